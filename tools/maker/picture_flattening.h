// Laying a PNG's transparent parts on a colour before the quiz stores it. The player's
// decoder drops transparency and shows the colour stored beneath it, often black; the pupil
// should see the picture over the colour shown around it, the question pane's background.
//
// Alpha is straight (not premultiplied), as PNG stores it. A sample c of largest value C,
// under an alpha a of largest value A, over a background byte b gives the byte
//     round(255 * (c/C * a/A + b/255 * (1 - a/A)))
// worked out exactly in integers, a half rounded up:
//     (2 * (255*c*a + b*C*(A - a)) + C*A) / (2*C*A)    (a 64-bit division)
// so the result does not depend on the platform, and one build is the next byte for byte.
// Where the alpha comes from:
//   - grey + alpha and RGBA (8 or 16 bits): every pixel's own, C = A = 2^depth - 1;
//   - a palette's tRNS: an alpha byte per entry (entries past its end are opaque), C = A = 255;
//     an index past PLTE's entries is black, as the player's decoder shows it;
//   - a grey or truecolour tRNS: the one colour it names, compared with every bit of the
//     samples at the file's depth, is fully transparent, every other one opaque.
// An opaque sample gives round(255*c/C): the value itself at 8 bits, the ramp's at 1, 2 and
// 4 bits, and at 16 bits the nearest byte (the player, which keeps a sample's high byte,
// shows at most one less). Computing code: no windows.h.
#pragma once

#include <cstdint>
#include <vector>

namespace lumio::maker {

struct Backdrop {
  uint8_t red = 0, green = 0, blue = 0;
};

// The picture laid on its backdrop: `height` top-down rows of `stride` bytes (a multiple of
// 4), each `width` pixels of blue, green, red, then zeros (a 24-bit DIB's layout).
struct FlatPicture {
  uint32_t width = 0, height = 0, stride = 0;
  std::vector<uint8_t> bgr;
};

// The blend above for one sample; `sampleMax` and `alphaMax` from 1 to 65535, `sample` and
// `alpha` at most those.
uint8_t blendSample(uint32_t sample, uint32_t sampleMax, uint32_t alpha, uint32_t alphaMax, uint8_t background);

// Decodes the PNG with the project's decoder and lays every pixel on `backdrop`. False,
// with *flat left empty, when the decoder does not read the file or its image data, or
// when the picture has more than kMaxPicturePixels.
bool flattenPng(const std::vector<uint8_t>& png, Backdrop backdrop, FlatPicture* flat);

}  // namespace lumio::maker
