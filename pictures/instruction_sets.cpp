/*
 * Gathers the CPUID feature words and picks loops from them by bit tests alone; a leaf the
 * processor does not report stays zero, which reads as extension absent.
 */
#include "pictures/instruction_sets.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace lumio {

CpuidWords processorCpuid() {
  CpuidWords words;
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  // __get_cpuid_max also answers 0 on a 32-bit processor without the instruction.
  words.maxLeaf = __get_cpuid_max(0, nullptr);
  if (words.maxLeaf >= 1) {
    __cpuid(1, a, b, c, d);
    words.leaf1Ecx = c;
    words.leaf1Edx = d;
  }
  if (words.maxLeaf >= 7) {
    // Leaf 7 is divided into sub-leaves chosen by ECX, so the sub-leaf 0 is passed explicitly.
    __cpuid_count(7, 0, a, b, c, d);
    words.leaf7Ebx = b;
  }
#endif
  return words;
}

namespace {

// True only if every bit asked for is set: SSE4.1 without SSSE3 fails the combined test and falls
// back to Sse2.
bool has(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

}  // namespace

PixelLoopChoice choosePixelLoops(const CpuidWords& words, bool sse41Allowed) {
  if (words.maxLeaf < 1 || !has(words.leaf1Edx, cpuid::kSse2)) return PixelLoopChoice::Plain;
  if (sse41Allowed && has(words.leaf1Ecx, cpuid::kSse3 | cpuid::kSsse3 | cpuid::kSse41))
    return PixelLoopChoice::Sse41;
  return PixelLoopChoice::Sse2;
}

CodeLoopChoice chooseCodeLoop(const CpuidWords& words) {
  const bool bmi2 = words.maxLeaf >= 7 && has(words.leaf7Ebx, cpuid::kBmi2);
  return bmi2 ? CodeLoopChoice::Bmi2 : CodeLoopChoice::Plain;
}

}  // namespace lumio
