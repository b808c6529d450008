// The choice of loops by the processor's CPUID words, on every combination of the bits it
// reads: a loop is never chosen without every extension it is built for (the player would
// stop with an illegal instruction there), and the best one is chosen whenever they are all
// there (the fast loops would go unused).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pictures/instruction_sets.h"

namespace lumio {
namespace {

using namespace cpuid;

std::string described(const CpuidWords& w, bool sse41Allowed) {
  char text[160];
  std::snprintf(text, sizeof text, "max leaf %u, leaf 1 ECX %08x EDX %08x, leaf 7 EBX %08x, SSE4.1 %s", w.maxLeaf,
                w.leaf1Ecx, w.leaf1Edx, w.leaf7Ebx, sse41Allowed ? "allowed" : "kept out");
  return text;
}

// Every combination of the bits the choice reads, their neighbours, and a few leaves.
template <typename Check>
void forEveryProcessor(Check check) {
  const uint32_t ecxBits[] = {kSse3, kSsse3, kSse41, 1u << 20 /* SSE4.2 */};
  const uint32_t ebxBits[] = {kBmi1, kBmi2, 1u << 5 /* AVX2 */};
  for (uint32_t maxLeaf : {0u, 1u, 6u, 7u, 13u})
    for (uint32_t ecx = 0; ecx < 16; ++ecx)
      for (uint32_t edx : {0u, kSse2, kSse2 | (1u << 25) /* SSE */, 1u << 25})
        for (uint32_t ebx = 0; ebx < 8; ++ebx) {
          CpuidWords w;
          w.maxLeaf = maxLeaf;
          for (int i = 0; i < 4; ++i)
            if (ecx & (1u << i)) w.leaf1Ecx |= ecxBits[i];
          w.leaf1Edx = edx;
          for (int i = 0; i < 3; ++i)
            if (ebx & (1u << i)) w.leaf7Ebx |= ebxBits[i];
          check(w);
        }
}

// Leaves above the highest one are not asked: what such words hold means nothing.
bool answered(const CpuidWords& w, uint32_t word, uint32_t bits, int leaf) {
  return w.maxLeaf >= uint32_t(leaf) && (word & bits) == bits;
}

TEST(InstructionSets, PixelLoopsOnlyWithEveryExtensionTheyAreBuiltFor) {
  forEveryProcessor([](const CpuidWords& w) {
    for (bool allowed : {true, false}) {
      SCOPED_TRACE(described(w, allowed));
      const bool sse2 = answered(w, w.leaf1Edx, kSse2, 1);
      const bool sse41 = sse2 && answered(w, w.leaf1Ecx, kSse3 | kSsse3 | kSse41, 1);
      const PixelLoopChoice choice = choosePixelLoops(w, allowed);
      const PixelLoopChoice best = sse41 && allowed ? PixelLoopChoice::Sse41
                                   : sse2           ? PixelLoopChoice::Sse2
                                                    : PixelLoopChoice::Plain;
      EXPECT_EQ(int(choice), int(best));
    }
  });
}

TEST(InstructionSets, Bmi2CodeLoopOnlyWithBmi2) {
  forEveryProcessor([](const CpuidWords& w) {
    SCOPED_TRACE(described(w, true));
    const bool bmi2 = answered(w, w.leaf7Ebx, kBmi2, 7);
    EXPECT_EQ(int(chooseCodeLoop(w)), int(bmi2 ? CodeLoopChoice::Bmi2 : CodeLoopChoice::Plain));
  });
}

// Processors as they answer: the bits of one lead to the loops below.
TEST(InstructionSets, KnownProcessors) {
  struct Case {
    const char* name;
    CpuidWords words;
    PixelLoopChoice pixels;
    CodeLoopChoice code;
  };
  const uint32_t sse = 1u << 25;
  const Case cases[] = {
      {"no CPUID words", {}, PixelLoopChoice::Plain, CodeLoopChoice::Plain},
      {"SSE only (a 32-bit processor of old)", {2, 0, sse, 0}, PixelLoopChoice::Plain, CodeLoopChoice::Plain},
      {"SSE2 and SSE3", {5, kSse3, sse | kSse2, 0}, PixelLoopChoice::Sse2, CodeLoopChoice::Plain},
      {"SSSE3, no SSE4.1", {10, kSse3 | kSsse3, sse | kSse2, 0}, PixelLoopChoice::Sse2, CodeLoopChoice::Plain},
      {"SSE4.1, highest leaf 6", {6, kSse3 | kSsse3 | kSse41, sse | kSse2, kBmi1 | kBmi2},
       PixelLoopChoice::Sse41, CodeLoopChoice::Plain},
      {"SSE4.1 and BMI1 without BMI2", {13, kSse3 | kSsse3 | kSse41, sse | kSse2, kBmi1},
       PixelLoopChoice::Sse41, CodeLoopChoice::Plain},
      {"BMI1 and BMI2", {13, kSse3 | kSsse3 | kSse41, sse | kSse2, kBmi1 | kBmi2}, PixelLoopChoice::Sse41,
       CodeLoopChoice::Bmi2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(int(choosePixelLoops(c.words, true)), int(c.pixels));
    EXPECT_EQ(int(choosePixelLoops(c.words, false)), int(c.pixels == PixelLoopChoice::Plain ? c.pixels : PixelLoopChoice::Sse2));
    EXPECT_EQ(int(chooseCodeLoop(c.words)), int(c.code));
  }
}

}  // namespace
}  // namespace lumio
