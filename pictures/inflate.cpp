// Inflate for the PNG decoder; see inflate.h for what it promises and trades.
//
// Every condition that ends decoding with a failure:
//   - zlib header: compression method not 8, window information above 7, preset dictionary
//   - block type 3
//   - stored block whose NLEN is not the one's complement of LEN
//   - a bit sequence that matches no code within the table's maximum length (this includes
//     any distance code when every distance length is 0)
//   - literal/length symbol 286 or 287, distance code 30 or 31
//   - a code-length repeat running past HLIT + HDIST entries
//   - a distance reaching back before the first byte of the output
//   - a byte that would be written past the end of the output
// Not checked: the header check bits, the Adler-32 value, the IDAT CRCs, and a stream that
// ends (final block complete) before the output is full.

#include "pictures/inflate.h"

#include <cstring>

#include "pictures/deflate_format.h"
#include "pictures/png_steps.h"
#include "pictures/png_format.h"

namespace lumio {

namespace {

// ---- Byte and bit source -------------------------------------------------------------------

void startReader(IdatReader& in, const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat) {
  in.source = source;
  in.sourceSize = sourceSize;
  in.left = 0;
  in.currentByte = 0;
  in.bitsLeft = 0;
  // The reader starts in front of the first chunk as if a previous chunk's data had just
  // ended, so its first move skips a 4-byte "CRC" and lands on firstIdat.
  in.ended = source == nullptr || firstIdat < 4 || firstIdat >= sourceSize;
  in.position = in.ended ? 0 : firstIdat - 4;
}

// The next byte of the IDAT data; 0 once the data has ended.
uint8_t nextByte(IdatReader& in) {
  while (in.left == 0) {
    if (in.ended) return 0;
    // Skip the finished chunk's CRC and look at the next chunk header. A zero-length IDAT is
    // passed over by the same loop.
    const uint64_t header = uint64_t{in.position} + 4;
    if (header + 8 > in.sourceSize || !chunkTypeIs(in.source + header + 4, "IDAT")) {
      in.ended = true;
      return 0;
    }
    const uint32_t length = readBigEndian32(in.source + header);
    if (length > in.sourceSize - (header + 8)) {  // its data would run past the end
      in.ended = true;
      return 0;
    }
    in.position = static_cast<uint32_t>(header + 8);
    in.left = length;
  }
  --in.left;
  return in.source[in.position++];
}

// Bits come least significant first within each byte.
uint32_t nextBit(IdatReader& in) {
  if (in.bitsLeft == 0) {
    in.currentByte = nextByte(in);
    in.bitsLeft = 8;
  }
  const uint32_t bit = in.currentByte & 1;
  in.currentByte >>= 1;
  --in.bitsLeft;
  return bit;
}

// A field of n bits (n <= 16), least significant bit first.
uint32_t readBits(IdatReader& in, int n) {
  uint32_t value = 0;
  for (int i = 0; i < n; ++i) value |= nextBit(in) << i;
  return value;
}

void dropBits(IdatReader& in) { in.bitsLeft = 0; }

// ---- Canonical Huffman tables ----------------------------------------------------------------

using deflate::kMaxCodeLength;
constexpr int kMaxLitLenSymbols = deflate::kLitLenSymbols;
constexpr int kMaxDistanceSymbols = deflate::kDistanceSymbols;

struct Huffman {
  int maxLength;                       // codes longer than this match nothing
  uint16_t count[kMaxCodeLength + 1];  // codes of each length (count[0] unused)
  uint32_t first[kMaxCodeLength + 1];  // first code value of each length; limit = first + count
  uint16_t offset[kMaxCodeLength + 1]; // index in `symbol` of the first symbol of each length
  uint16_t symbol[kMaxLitLenSymbols];  // symbols grouped by length, in increasing order
};

// Builds the table from code lengths as they come: over-subscribed or incomplete sets are
// not refused (decoding simply fails on a sequence that matches nothing).
void buildTable(Huffman& table, const uint8_t* lengths, int symbols, int maxLength) {
  table.maxLength = maxLength;
  std::memset(table.count, 0, sizeof table.count);
  for (int s = 0; s < symbols; ++s) ++table.count[lengths[s]];
  table.count[0] = 0;
  uint32_t code = 0;
  uint16_t index = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    table.first[length] = code;
    table.offset[length] = index;
    index = static_cast<uint16_t>(index + table.count[length]);
    code = (code + table.count[length]) << 1;
  }
  uint16_t next[kMaxCodeLength + 1];
  std::memcpy(next, table.offset, sizeof next);
  for (int s = 0; s < symbols; ++s)
    if (lengths[s] != 0) table.symbol[next[lengths[s]]++] = static_cast<uint16_t>(s);
}

// One symbol, reading the code bit by bit, most significant code bit first. -1: no match.
int decodeSymbol(IdatReader& in, const Huffman& table) {
  uint32_t code = 0;
  for (int length = 1; length <= table.maxLength; ++length) {
    code = (code << 1) | nextBit(in);
    // An unmatched code is never below its length's first code (canonical construction), so
    // the index below stays inside this length's symbols.
    if (table.count[length] != 0 && code < table.first[length] + table.count[length])
      return table.symbol[table.offset[length] + (code - table.first[length])];
  }
  return -1;
}

// ---- Blocks ------------------------------------------------------------------------------

struct Output {
  uint8_t* data;
  uint32_t size;
  uint32_t written;
};

bool storedBlock(IdatReader& in, Output& out) {
  dropBits(in);
  const uint32_t lo = nextByte(in);
  const uint32_t len = lo | uint32_t{nextByte(in)} << 8;
  const uint32_t nlo = nextByte(in);
  const uint32_t nlen = nlo | uint32_t{nextByte(in)} << 8;
  if (nlen != (~len & 0xFFFF)) return false;
  for (uint32_t i = 0; i < len; ++i) {
    if (out.written == out.size) return false;
    out.data[out.written++] = nextByte(in);
  }
  return true;
}

// Literals, lengths and distances until the end-of-block symbol. A null distance table
// means a fixed block, whose distance codes are 5 plain bits, most significant first.
bool codesBlock(IdatReader& in, Output& out, const Huffman& litLen, const Huffman* distance) {
  for (;;) {
    const int symbol = decodeSymbol(in, litLen);
    if (symbol < 0) return false;
    if (symbol < 256) {
      if (out.written == out.size) return false;
      out.data[out.written++] = static_cast<uint8_t>(symbol);
      continue;
    }
    if (symbol == deflate::kEndOfBlock) return true;
    if (symbol > deflate::kLastLengthSymbol) return false;
    const int index = symbol - deflate::kFirstLengthSymbol;
    const uint32_t length = deflate::kLengthBase[index] + readBits(in, deflate::kLengthExtra[index]);

    int code;
    if (distance) {
      code = decodeSymbol(in, *distance);
      if (code < 0) return false;
    } else {
      code = 0;
      for (int i = 0; i < deflate::kFixedDistanceBits; ++i) code = (code << 1) | static_cast<int>(nextBit(in));
    }
    if (code > deflate::kLastDistanceCode) return false;
    const uint32_t back = deflate::kDistanceBase[code] + readBits(in, deflate::kDistanceExtra[code]);
    if (back > out.written) return false;
    // Byte by byte on purpose: a copy may overlap the bytes it produces (distance 1 repeats
    // the last byte).
    for (uint32_t i = 0; i < length; ++i) {
      if (out.written == out.size) return false;
      out.data[out.written] = out.data[out.written - back];
      ++out.written;
    }
  }
}

bool fixedBlock(IdatReader& in, Output& out) {
  uint8_t lengths[kMaxLitLenSymbols];
  for (int s = 0; s < kMaxLitLenSymbols; ++s) lengths[s] = deflate::fixedLitLenLength(s);
  Huffman litLen;
  buildTable(litLen, lengths, kMaxLitLenSymbols, deflate::kFixedLitLenMaxLength);
  return codesBlock(in, out, litLen, nullptr);
}

bool dynamicBlock(IdatReader& in, Output& out) {
  const int hlit = static_cast<int>(readBits(in, 5)) + 257;
  const int hdist = static_cast<int>(readBits(in, 5)) + 1;
  const int hclen = static_cast<int>(readBits(in, 4)) + 4;

  uint8_t lengths[kMaxLitLenSymbols + kMaxDistanceSymbols] = {};
  for (int i = 0; i < hclen; ++i)
    lengths[deflate::kCodeLengthOrder[i]] = static_cast<uint8_t>(readBits(in, 3));
  Huffman codeLength;
  buildTable(codeLength, lengths, deflate::kCodeLengthSymbols, deflate::kMaxCodeLengthLength);

  const int total = hlit + hdist;
  int index = 0;
  while (index < total) {
    const int symbol = decodeSymbol(in, codeLength);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[index++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t repeated = 0;
    int times;
    if (symbol == 16) {
      // As the very first symbol there is no previous length: it repeats 0.
      repeated = index > 0 ? lengths[index - 1] : 0;
      times = 3 + static_cast<int>(readBits(in, 2));
    } else if (symbol == 17) {
      times = 3 + static_cast<int>(readBits(in, 3));
    } else {
      times = 11 + static_cast<int>(readBits(in, 7));
    }
    if (index + times > total) return false;
    while (times-- > 0) lengths[index++] = repeated;
  }

  Huffman litLen;
  Huffman distance;
  buildTable(litLen, lengths, hlit, kMaxCodeLength);
  buildTable(distance, lengths + hlit, hdist, kMaxCodeLength);
  return codesBlock(in, out, litLen, &distance);
}

bool inflateStream(IdatReader& in, Output& out) {
  const uint32_t cmf = nextByte(in);
  const uint32_t flg = nextByte(in);
  if (!deflate::zlibHeaderAccepted(cmf, flg)) return false;
  for (;;) {
    const uint32_t last = nextBit(in);
    const uint32_t type = readBits(in, 2);
    bool ok;
    switch (type) {
      case 0: ok = storedBlock(in, out); break;
      case 1: ok = fixedBlock(in, out); break;
      case 2: ok = dynamicBlock(in, out); break;
      default: ok = false; break;
    }
    if (!ok) return false;
    if (last) break;
  }
  dropBits(in);
  for (int i = 0; i < 4; ++i) nextByte(in);  // Adler-32, read and not compared
  return true;
}

}  // namespace

bool inflateIdat(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat, uint8_t* output,
                 uint32_t outputSize, uint32_t* written) {
  IdatReader in;
  startReader(in, source, sourceSize, firstIdat);
  Output out{output, outputSize, 0};
  const bool ok = inflateStream(in, out);
  if (written) *written = out.written;
  return ok;
}

bool inflateImageData(PngDecoder& decoder) { return inflateImageDataWith(decoder, inflateIdat); }

}  // namespace lumio
