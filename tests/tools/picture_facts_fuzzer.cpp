// Fuzz target: any bytes as the header of every picture type the builder takes. The reader
// must stay inside the bytes; sizes it reports are never negative.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/maker/picture_facts.h"

using namespace lumio::maker;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  for (MediaType type : {MediaType::Png, MediaType::Jpeg, MediaType::Gif, MediaType::Bmp}) {
    const PictureFacts f = readPictureFacts(type, bytes);
    if (f.sized && (f.width < 0 || f.height < 0)) std::abort();
  }
  return 0;
}
