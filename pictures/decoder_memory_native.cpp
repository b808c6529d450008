/*
 * Serves the decoder's blocks from the C runtime heap.
 */
#include <cstdlib>

#include "pictures/decoder_memory.h"

namespace lumio {

// Contents start indeterminate; null means failure.
void* platformDecoderAllocate(size_t size) { return std::malloc(size); }
void platformDecoderFree(void* block) { std::free(block); }

}  // namespace lumio
