// Fuzz property: whatever LzwCodec::pack accepts, LzwCodec::unpack gives back exactly. Input the packer
// refuses (empty, over 65535 bytes, packed output over 0x8000 bytes) must be refused with a
// status and no buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "content/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumio;
  uint8_t* packed = nullptr;
  size_t packedSize = 0;
  int status = LzwCodec::pack(data, size, &packed, &packedSize);
  if (status != kLzwOk) {
    if (packed || (status != kLzwEmptyInput && status != kLzwTooLarge)) std::abort();
    if (status == kLzwEmptyInput && size != 0) std::abort();
    return 0;
  }
  if (!packed || packedSize == 0 || packedSize > kLzwMaxPackedOutput) std::abort();
  uint8_t* unpacked = nullptr;
  size_t unpackedSize = 0;
  status = LzwCodec::unpack(packed, packedSize, &unpacked, &unpackedSize);
  if (status != kLzwOk || unpackedSize != size || std::memcmp(unpacked, data, size) != 0) std::abort();
  lzwFree(packed);
  lzwFree(unpacked);
  return 0;
}
