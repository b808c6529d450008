// An allocator for the codec's explicit entry points that fails its n-th call and records
// the sizes asked for: the out-of-memory paths of the codec and of the loader.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "content/lzw_internal.h"

namespace lumio::testing {

struct FailingAllocator {
  int failOn;  // 1-based; 0 never fails
  int calls = 0;
  std::vector<size_t> sizes;
  static void* allocate(void* self, size_t size) {
    auto* a = static_cast<FailingAllocator*>(self);
    a->sizes.push_back(size);
    return ++a->calls == a->failOn ? nullptr : std::malloc(size);
  }
  lzw_detail::Allocator allocator() { return lzw_detail::Allocator{allocate, this}; }
};

}  // namespace lumio::testing
