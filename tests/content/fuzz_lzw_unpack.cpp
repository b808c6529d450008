// Fuzz target: LzwCodec::unpack on arbitrary bytes. Whatever the status, the output stays within
// its 120000 bytes and every allocation is released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "content/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* out = nullptr;
  size_t outSize = 0;
  int status = lumio::LzwCodec::unpack(data, size, &out, &outSize);
  if (outSize > lumio::kLzwMaxUnpackedOutput) std::abort();
  if (status == lumio::kLzwOk && !out) std::abort();
  // Touch every byte handed back, so a wrong count is caught by the sanitizer.
  volatile uint8_t sink = 0;
  for (size_t i = 0; i < outSize; ++i) sink = sink ^ out[i];
  lumio::lzwFree(out);
  return 0;
}
