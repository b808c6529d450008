#include <windows.h>

#include "pictures/decoder_memory.h"

namespace lumio {

// No flags: the memory is not cleared (the decoder writes or zeroes every byte it reads).
void* platformDecoderAllocate(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }
void platformDecoderFree(void* block) { HeapFree(GetProcessHeap(), 0, block); }

}  // namespace lumio
