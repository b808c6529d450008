// The platform's side of the decoder's allocation seam (png_decoder.h): the process heap in
// the player, malloc natively. Nothing but png_decoder.cpp calls these.
#pragma once

#include <cstddef>

namespace lumio {

void* platformDecoderAllocate(size_t size);
void platformDecoderFree(void* block);

}  // namespace lumio
