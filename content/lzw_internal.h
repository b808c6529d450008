// The codec's entry points with the allocator made explicit, so that tests can make any one
// allocation fail and check the out-of-memory paths, and with the allocation that failed
// reported, so that the loader can tell the player when it was the output buffer (the
// codec itself shows nothing). Everything else uses lzw.h only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumio::lzw_detail {

// Allocates `size` bytes (malloc semantics: null on failure). Every buffer the codec hands
// back or uses is obtained through it and released with std::free.
struct Allocator {
  void* (*allocate)(void* context, size_t size);
  void* context;
};

Allocator systemAllocator();

// With kLzwOutOfMemory, which allocation failed; None for every other outcome.
enum class FailedAllocation {
  None,
  WorkingState,  // the dictionary, tables or arena of one call
  Output,        // the buffer handed back to the caller
};

// `failed` may be null.
int unpack(const Allocator& alloc, const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize,
           FailedAllocation* failed = nullptr);
int pack(const Allocator& alloc, const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize,
         FailedAllocation* failed = nullptr);

}  // namespace lumio::lzw_detail
