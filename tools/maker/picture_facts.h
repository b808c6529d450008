// What the builder needs to know of a picture without decoding it: its size in pixels, read
// from the file's header, and whether it carries transparency. Reads untrusted bytes: never
// past the end, any bytes at all.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/maker/media_type.h"

namespace lumio::maker {

struct PictureFacts {
  bool sized = false;         // width and height were found
  int64_t width = 0, height = 0;
  bool transparency = false;  // PNG with an alpha channel or a tRNS chunk
};

PictureFacts readPictureFacts(MediaType type, const std::vector<uint8_t>& bytes);

}  // namespace lumio::maker
