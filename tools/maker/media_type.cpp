/*
 * Two independent guesses at a file's type, one from its bytes and one from its name, and the
 * names that go with a type. detectMediaType tries signatures in turn and returns the first match,
 * without reading past the end of a short buffer. typeFromExtension looks at the path alone and
 * opens nothing. Both answer Unknown instead of failing.
 */
#include "tools/maker/media_type.h"

#include <algorithm>
#include <cstring>

namespace lumio::maker {

namespace {

// The length comes from strlen, so a signature passed here cannot contain a zero byte. The size
// test comes first: "AVI " at offset 8 needs at least 12 bytes.
bool startsWith(const std::vector<uint8_t>& b, const char* magic, size_t at = 0) {
  size_t n = std::strlen(magic);
  return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

// An MPEG audio frame header: 11 sync bits, a defined version, layer III, a bit-rate index
// other than "free" or "bad", a defined sample rate.
bool isMp3Frame(const std::vector<uint8_t>& b, size_t at) {
  // FF FB 90 with any fourth byte passes: FB gives version bits 3 and layer bits 1, and 90 gives
  // bit-rate index 9 and sample-rate index 0.
  if (b.size() < at + 4) return false;
  uint8_t h1 = b[at + 1], h2 = b[at + 2];
  if (b[at] != 0xFF || (h1 & 0xE0) != 0xE0) return false;
  if (((h1 >> 3) & 3) == 1) return false;      // reserved version
  if (((h1 >> 1) & 3) != 1) return false;      // layer III
  int rate = h2 >> 4;
  if (rate == 0 || rate == 15) return false;
  return ((h2 >> 2) & 3) != 3;                 // reserved sample rate
}

}  // namespace

MediaType detectMediaType(const std::vector<uint8_t>& b) {
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return MediaType::Jpeg;
  if (startsWith(b, "\x89PNG\r\n\x1A\n")) return MediaType::Png;
  if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) return MediaType::Gif;
  // Two letters alone are a weak signature, so a minimum length is asked for too; 26 bytes is also
  // the least the BMP header reader accepts.
  if (startsWith(b, "BM") && b.size() >= 26) return MediaType::Bmp;
  // RIFF is a container shared with other formats such as WAV; the form type at offset 8 tells
  // them apart.
  if (startsWith(b, "RIFF") && startsWith(b, "AVI ", 8)) return MediaType::Avi;
  if (startsWith(b, "ID3") || isMp3Frame(b, 0)) return MediaType::Mp3;
  return MediaType::Unknown;
}

const char* mediaTypeName(MediaType type) {
  switch (type) {
    case MediaType::Jpeg: return "JPEG";
    case MediaType::Bmp: return "BMP";
    case MediaType::Gif: return "GIF";
    case MediaType::Png: return "PNG";
    case MediaType::Mp3: return "MP3";
    case MediaType::Avi: return "AVI";
    case MediaType::Unknown: break;
  }
  return "unknown";
}

const char* mediaExtension(MediaType type) {
  switch (type) {
    case MediaType::Jpeg: return "jpg";
    case MediaType::Bmp: return "bmp";
    case MediaType::Gif: return "gif";
    case MediaType::Png: return "png";
    case MediaType::Mp3: return "mp3";
    case MediaType::Avi: return "avi";
    case MediaType::Unknown: break;
  }
  return "bin";
}

MediaType typeFromExtension(const std::string& path) {
  // The last dot of the whole path counts, so "a.b/c" yields "b/c", which matches nothing and ends
  // as Unknown.
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return MediaType::Unknown;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe") return MediaType::Jpeg;
  if (ext == "bmp") return MediaType::Bmp;
  if (ext == "gif") return MediaType::Gif;
  if (ext == "png") return MediaType::Png;
  if (ext == "mp3") return MediaType::Mp3;
  if (ext == "avi") return MediaType::Avi;
  return MediaType::Unknown;
}

bool isPicture(MediaType type) {
  return type == MediaType::Jpeg || type == MediaType::Bmp || type == MediaType::Gif ||
         type == MediaType::Png;
}

}  // namespace lumio::maker
