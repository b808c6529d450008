#include "tools/maker/picture_flattening.h"

#include <cstring>

#include "pictures/fast_png.h"
#include "pictures/png_decoder.h"
#include "pictures/png_format.h"
#include "tools/maker/quiz_source.h"

namespace lumio::maker {

namespace {

// The tRNS chunk's data, which the player's decoder leaves aside: it comes after PLTE and
// before the first IDAT. The decoder has checked the chunk structure up to there.
struct Transparency {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

Transparency findTransparency(const PngDecoder& d) {
  Transparency t;
  for (size_t at = 8; at + 12 <= d.sourceSize;) {
    const uint8_t* chunk = d.source + at;
    const uint32_t length = readBigEndian32(chunk);
    if (chunkTypeIs(chunk + 4, "IDAT") || length > d.sourceSize - at - 12) break;
    if (chunkTypeIs(chunk + 4, "tRNS")) {
      t.data = chunk + 8;
      t.size = length;
      break;
    }
    at += 12 + size_t{length};
  }
  return t;
}

uint32_t be16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }

// One pixel's samples at the file's depth: colour (grey in all three), alpha.
struct Samples {
  uint32_t red, green, blue, alpha;
};

class Flattener {
 public:
  Flattener(const PngDecoder& d, Backdrop backdrop, FlatPicture* flat)
      : d_(d), backdrop_(backdrop), flat_(flat), key_(findTransparency(d)) {
    const uint32_t depth = d.bitDepth;
    sampleMax_ = d.colourType == 3 ? 255 : (1u << depth) - 1;
    // A colour key applies only when the chunk holds all of it; otherwise the decoder's
    // files are taken as opaque.
    keyed_ = (d.colourType == 0 && key_.size >= 2) || (d.colourType == 2 && key_.size >= 6);
    alphaMax_ = d.colourType == 4 || d.colourType == 6 ? sampleMax_ : d.colourType == 3 ? 255 : 1;
  }

  // Lays the reconstructed row's `pixels` pixels at columns start, start + step, ... of row y.
  void placeRow(const uint8_t* row, uint32_t pixels, uint32_t y, uint32_t start, uint32_t step) {
    uint8_t* out = flat_->bgr.data() + size_t{y} * flat_->stride;
    for (uint32_t i = 0; i < pixels; ++i) {
      const Samples s = samplesAt(row, i);
      uint8_t* p = out + size_t{start + i * step} * 3;
      p[0] = blendSample(s.blue, sampleMax_, s.alpha, alphaMax_, backdrop_.blue);
      p[1] = blendSample(s.green, sampleMax_, s.alpha, alphaMax_, backdrop_.green);
      p[2] = blendSample(s.red, sampleMax_, s.alpha, alphaMax_, backdrop_.red);
    }
  }

 private:
  // The k-th sample of pixel i of a row, at the file's depth.
  uint32_t sample(const uint8_t* row, uint32_t i, uint32_t k) const {
    const uint32_t depth = d_.bitDepth;
    const size_t index = size_t{i} * channelsOf(d_.colourType) + k;
    if (depth == 16) return be16(row + 2 * index);
    if (depth == 8) return row[index];
    const size_t bit = index * depth;  // below 8 bits a pixel is one sample
    return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
  }

  Samples samplesAt(const uint8_t* row, uint32_t i) const {
    switch (d_.colourType) {
      case 0: {
        const uint32_t g = sample(row, i, 0);
        return {g, g, g, keyed_ && g == be16(key_.data) ? 0u : 1u};
      }
      case 2: {
        const uint32_t r = sample(row, i, 0), g = sample(row, i, 1), b = sample(row, i, 2);
        const bool key = keyed_ && r == be16(key_.data) && g == be16(key_.data + 2) && b == be16(key_.data + 4);
        return {r, g, b, key ? 0u : 1u};
      }
      case 3: {
        const uint32_t index = sample(row, i, 0);
        const uint32_t alpha = index < key_.size ? key_.data[index] : 255;
        if (index >= d_.paletteCount) return {0, 0, 0, alpha};
        const uint8_t* entry = d_.palette + size_t{index} * 3;
        return {entry[0], entry[1], entry[2], alpha};
      }
      case 4: {
        const uint32_t g = sample(row, i, 0);
        return {g, g, g, sample(row, i, 1)};
      }
      default:
        return {sample(row, i, 0), sample(row, i, 1), sample(row, i, 2), sample(row, i, 3)};
    }
  }

  const PngDecoder& d_;
  Backdrop backdrop_;
  FlatPicture* flat_;
  Transparency key_;
  uint32_t sampleMax_ = 255, alphaMax_ = 1;
  bool keyed_ = false;
};

// Every row of the decoded image reconstructed and laid on the backdrop; false on a filter
// type the decoder refuses.
bool flattenRows(const PngDecoder& d, Flattener& flattener) {
  const uint32_t bits = bitsPerPixel(d.colourType, d.bitDepth);
  const uint32_t unit = filterUnit(bits);
  const uint32_t fullRow = static_cast<uint32_t>(rowBytes(d.width, bits));
  std::vector<uint8_t> buffers(size_t{fullRow} * 2);
  uint8_t* const rows[2] = {buffers.data(), buffers.data() + fullRow};
  const uint8_t* in = d.imageData;
  const Adam7Pass whole = {0, 1, 0, 1};
  const Adam7Pass* passes = d.interlaceMethod ? kAdam7Passes : &whole;
  for (int p = 0; p < (d.interlaceMethod ? 7 : 1); ++p) {
    const PassRows shape = passRows(passes[p], d.width, d.height, bits);
    const uint8_t* previous = nullptr;  // each pass starts without a row above
    for (uint32_t r = 0; r < shape.height; ++r) {
      uint8_t* into = previous == rows[0] ? rows[1] : rows[0];
      const uint8_t* row = unfilterRow(in, shape.rowBytes, previous, unit, into);
      if (!row) return false;
      flattener.placeRow(row, shape.width, passes[p].rowStart + r * passes[p].rowStep, passes[p].columnStart,
                         passes[p].columnStep);
      previous = row;
      in += size_t{shape.rowBytes} + 1;
    }
  }
  return true;
}

}  // namespace

uint8_t blendSample(uint32_t sample, uint32_t sampleMax, uint32_t alpha, uint32_t alphaMax, uint8_t background) {
  const uint64_t c = sample, cMax = sampleMax, a = alpha, aMax = alphaMax, b = background;
  const uint64_t numerator = 2 * (255 * c * a + b * cMax * (aMax - a)) + cMax * aMax;
  return static_cast<uint8_t>(numerator / (2 * cMax * aMax));
}

bool flattenPng(const std::vector<uint8_t>& png, Backdrop backdrop, FlatPicture* flat) {
  *flat = FlatPicture();
  if (png.size() > UINT32_MAX) return false;
  PngDecoder d;
  reset(d);
  bool ok = loadFromBytes(d, png.data(), static_cast<uint32_t>(png.size()));
  // The header alone tells the size: a picture the builder refuses is never decoded here.
  ok = ok && uint64_t{d.width} * d.height <= static_cast<uint64_t>(kMaxPicturePixels) && fastDecode(d);
  uint32_t stride = 0;
  ok = ok && dibLayout(d.width, d.height, 24, &stride);
  if (ok) {
    flat->width = d.width;
    flat->height = d.height;
    flat->stride = stride;
    flat->bgr.assign(size_t{stride} * d.height, 0);
    Flattener flattener(d, backdrop, flat);
    ok = flattenRows(d, flattener);
  }
  release(d);
  if (!ok) *flat = FlatPicture();
  return ok;
}

}  // namespace lumio::maker
