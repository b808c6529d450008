// Any progress file content: every line the boxes receive holds at most 259 characters,
// never a CR or a NUL, and the reader always moves forward to the end of the bytes.
#include <cstdint>
#include <cstdlib>

#include "judge/progress_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lumio::ProgressReader reader;
  reader.bytes = data;
  reader.size = size;
  // Each call consumes at least one byte until the end, so size + 1 calls must reach it.
  for (size_t call = 0; call <= size + 1; ++call) {
    size_t before = reader.position;
    std::string line = lumio::nextLine(reader);
    if (line.size() > static_cast<size_t>(lumio::kMaxTextLength)) std::abort();
    if (line.find('\r') != std::string::npos || line.find('\0') != std::string::npos) std::abort();
    if (reader.position > size) std::abort();
    if (before < size && reader.position <= before) std::abort();
    if (before >= size && !line.empty()) std::abort();
  }
  if (reader.position != size) std::abort();
  return 0;
}
