// What a media file is, told by its first bytes (its name only decides nothing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumio::maker {

enum class MediaType { Unknown, Jpeg, Bmp, Gif, Png, Mp3, Avi };

MediaType detectMediaType(const std::vector<uint8_t>& bytes);
const char* mediaTypeName(MediaType type);   // "JPEG", "PNG", ...
const char* mediaExtension(MediaType type);  // "jpg", "png", ...
// The type the file name's extension suggests (Unknown for any other extension).
MediaType typeFromExtension(const std::string& path);
bool isPicture(MediaType type);  // a type the picture route reads (IMG or, for PNG, RCDATA)

}  // namespace lumio::maker
