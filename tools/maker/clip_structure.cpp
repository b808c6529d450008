// MPEG-1/2/2.5 audio layer III frame headers (ISO/IEC 11172-3, 13818-3) and the RIFF AVI
// form (Microsoft's AVI RIFF reference: "RIFF" size "AVI ", then LIST "hdrl" beginning with
// "avih", and LIST "movi"). Every size is checked against the bytes before it is used.
#include "tools/maker/clip_structure.h"

#include <cstring>

#include "tools/maker/catalogue.h"

namespace lumio::maker {

namespace {

// Bit rates in kbit/s by index, for MPEG-1 layer III and for MPEG-2 and 2.5 layer III.
const int kRatesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
const int kRatesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
const int kSampleRates[3] = {44100, 48000, 32000};  // MPEG-1; halved for 2, quartered for 2.5

// The length of the layer III frame whose header starts at `at`, or 0 when none starts there.
size_t frameLength(const std::vector<uint8_t>& b, size_t at) {
  if (at + 4 > b.size() || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0) return 0;
  const int version = (b[at + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1; 1 reserved
  if (version == 1 || ((b[at + 1] >> 1) & 3) != 1) return 0;
  const int rateIndex = b[at + 2] >> 4, sampleIndex = (b[at + 2] >> 2) & 3, padding = (b[at + 2] >> 1) & 1;
  if (rateIndex == 0 || rateIndex == 15 || sampleIndex == 3) return 0;
  const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
  const int sampleRate = kSampleRates[sampleIndex] / divisor;
  const int rate = (version == 3 ? kRatesV1 : kRatesV2)[rateIndex] * 1000;
  const int perFrame = version == 3 ? 144 : 72;
  return static_cast<size_t>(perFrame * rate / sampleRate + padding);
}

uint32_t little32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool fourcc(const std::vector<uint8_t>& b, size_t at, const char* code) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, code, 4) == 0;
}

}  // namespace

std::string mp3StructureProblem(const std::vector<uint8_t>& b) {
  size_t at = 0;
  if (b.size() >= 10 && std::memcmp(b.data(), "ID3", 3) == 0) {
    // The tag's size: four 7-bit bytes; a footer of 10 more bytes when its flag is set.
    for (int i = 6; i < 10; ++i)
      if (b[i] & 0x80) return say(MessageId::ClipId3Damaged);
    at = 10 + (static_cast<size_t>(b[6]) << 21 | static_cast<size_t>(b[7]) << 14 | static_cast<size_t>(b[8]) << 7 | b[9]);
    if (b[5] & 0x10) at += 10;
    if (at >= b.size()) return say(MessageId::ClipId3NoSound);
  }
  // A clip is a run of frames, each header where the one before ends; a short clip may end
  // in a cut frame or an ID3v1 tag (128 bytes from "TAG").
  constexpr int kFramesEnough = 4;
  int frames = 0;
  while (at < b.size() && frames < kFramesEnough) {
    const size_t length = frameLength(b, at);
    if (length == 0) {
      const bool tagAtEnd = b.size() - at == 128 && std::memcmp(b.data() + at, "TAG", 3) == 0;
      if (frames > 0 && tagAtEnd) return std::string();
      return say(frames == 0 ? MessageId::ClipNoMpegFrame : MessageId::ClipMpegFramesBreakOff);
    }
    // A frame cut by the end of the file closes a clip only after whole ones.
    if (at + length > b.size()) return frames > 0 ? std::string() : say(MessageId::ClipNoMpegFrame);
    ++frames;
    at += length;
  }
  return std::string();
}

std::string aviStructureProblem(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || !fourcc(b, 0, "RIFF") || !fourcc(b, 8, "AVI ")) return say(MessageId::ClipNoRiffAvi);
  const uint64_t end = 8 + static_cast<uint64_t>(little32(b, 4));
  if (end > b.size()) return say(MessageId::ClipRiffPastEnd);
  bool header = false, movie = false;
  for (uint64_t at = 12; at + 8 <= end;) {
    const uint64_t size = little32(b, at + 4);
    if (at + 8 + size > end) return say(MessageId::ClipChunkPastEnd);
    if (fourcc(b, at, "LIST") && size >= 4) {
      if (at == 12 && fourcc(b, at + 8, "hdrl")) header = size >= 12 && fourcc(b, at + 12, "avih");
      if (fourcc(b, at + 8, "movi")) movie = true;
    }
    at += 8 + size + (size & 1);
  }
  if (!header) return say(MessageId::ClipNoHeaderList);
  if (!movie) return say(MessageId::ClipNoMovieList);
  return std::string();
}

}  // namespace lumio::maker
