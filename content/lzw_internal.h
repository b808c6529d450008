// The codec's entry points with the allocator made explicit, so that tests can make any one
// allocation fail and check the out-of-memory paths. The player uses lzw.h only.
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

int unpack(const Allocator& alloc, const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize);
int pack(const Allocator& alloc, const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize);

}  // namespace lumio::lzw_detail
