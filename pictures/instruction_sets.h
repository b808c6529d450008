// Which of the decoder's loops this processor may run. The choice is made from the words the
// CPUID instruction gives, passed in as plain numbers, so that every combination of them can
// be tried on any machine; only processorCpuid() asks the processor. A loop built for an
// extension the processor lacks stops the player with an illegal instruction, and a machine
// that has the extension cannot tell: hence one small choice, tested alone.
#pragma once

#include <cstdint>

namespace lumio {

// The CPUID words the choice reads (leaf numbers as the processor manuals give them).
struct CpuidWords {
  uint32_t maxLeaf = 0;   // leaf 0, EAX: the highest basic leaf; a leaf above it is not asked
  uint32_t leaf1Ecx = 0;  // leaf 1, ECX: SSE3 bit 0, SSSE3 bit 9, SSE4.1 bit 19
  uint32_t leaf1Edx = 0;  // leaf 1, EDX: SSE2 bit 26
  uint32_t leaf7Ebx = 0;  // leaf 7 sub-leaf 0, EBX: BMI1 bit 3, BMI2 bit 8
};

namespace cpuid {
constexpr uint32_t kSse3 = 1u << 0, kSsse3 = 1u << 9, kSse41 = 1u << 19;  // leaf 1, ECX
constexpr uint32_t kSse2 = 1u << 26;                                       // leaf 1, EDX
constexpr uint32_t kBmi1 = 1u << 3, kBmi2 = 1u << 8;                       // leaf 7, EBX
}  // namespace cpuid

// This processor's words; all zero where there is no CPUID (not an x86 processor).
CpuidWords processorCpuid();

// The PNG decoder's pixel loops (fast_pixel_loops.h): the SSE4.1 build is compiled with
// everything up to SSE4.1, so it needs SSE2, SSE3, SSSE3 and SSE4.1.
enum class PixelLoopChoice { Plain, Sse2, Sse41 };
// The best the words allow; `sse41Allowed` false keeps to SSE2 (setPixelLoopSet).
PixelLoopChoice choosePixelLoops(const CpuidWords& words, bool sse41Allowed);

// The fast inflater's code loop: built twice, as the baseline allows and for BMI2.
enum class CodeLoopChoice { Plain, Bmi2 };
CodeLoopChoice chooseCodeLoop(const CpuidWords& words);

}  // namespace lumio
