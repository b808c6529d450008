// The reference inflater on hand-built zlib streams inside IDAT chunks: every block type,
// the reading across chunks, zero bits after the data, and each failure condition.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if LUMIO_TEST_WITH_ZLIB
#include <zlib.h>
#endif

#include "pictures/decoder_memory.h"
#include "pictures/inflate.h"
#include "pictures/png_decoder.h"
#include "tests/pictures/png_fixture.h"

namespace lumio::testing {
namespace {

struct Inflated {
  bool ok;
  uint32_t written;
  Bytes output;
};

Inflated inflateChunks(const std::vector<Bytes>& idats, uint32_t outputSize) {
  uint32_t firstIdat = 0;
  const Bytes file = idatFile(idats, &firstIdat);
  Inflated result{false, 0, Bytes(outputSize, 0xCD)};
  result.ok = inflateIdat(file.data(), static_cast<uint32_t>(file.size()), firstIdat,
                          result.output.data(), outputSize, &result.written);
  return result;
}

Inflated inflateOne(const Bytes& zlib, uint32_t outputSize) { return inflateChunks({zlib}, outputSize); }

Bytes sequence(size_t n) {
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return out;
}

// The zlib header and a fixed block's start (BFINAL given, BTYPE 1).
BitWriter fixedStart(bool last = true) {
  BitWriter w;
  w.byte(0x78);
  w.byte(0x01);
  w.field(last ? 1 : 0, 1);
  w.field(1, 2);
  return w;
}

// The zlib header and a final dynamic block's start (BTYPE 2) with its three count fields:
// HLIT (entries - 257), HDIST (entries - 1), HCLEN (code-length lengths - 4).
BitWriter dynamicStart(uint32_t hlitField, uint32_t hdistField, uint32_t hclenField) {
  BitWriter w;
  w.byte(0x78);
  w.byte(0x01);
  w.field(1, 1);
  w.field(2, 2);
  w.field(hlitField, 5);
  w.field(hdistField, 5);
  w.field(hclenField, 4);
  return w;
}

TEST(Inflate, StoredBlocksAreCopiedUnchangedAcrossBlocks) {
  const Bytes raw = sequence(70000);  // two stored blocks: 65535 + 4465
  const Inflated r = inflateOne(zlibStored(raw), 70000);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.written, 70000u);
  EXPECT_EQ(r.output, raw);
}

TEST(Inflate, StoredBlockOfLengthZeroProducesNothing) {
  // An empty non-final stored block, then a final one with 3 bytes.
  const Bytes zlib = {0x78, 0x01, 0, 0, 0, 0xFF, 0xFF, 1, 3, 0, 0xFC, 0xFF, 7, 8, 9, 0, 0, 0, 0};
  const Inflated r = inflateOne(zlib, 3);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output, (Bytes{7, 8, 9}));
}

#if LUMIO_TEST_WITH_ZLIB  // zlib is there for the native tree only
TEST(Inflate, DataSplitOverIdatChunksWithAnEmptyOneBetween) {
  const Bytes raw = sequence(1000);
  uLongf size = compressBound(raw.size());
  Bytes zlib(size);
  ASSERT_EQ(compress2(zlib.data(), &size, raw.data(), raw.size(), 9), Z_OK);
  zlib.resize(size);
  // Cut inside the header, inside the block, and an empty chunk between two pieces.
  const std::vector<Bytes> pieces = {Bytes(zlib.begin(), zlib.begin() + 1),
                                     Bytes(zlib.begin() + 1, zlib.begin() + 10), Bytes{},
                                     Bytes(zlib.begin() + 10, zlib.end())};
  const Inflated r = inflateChunks(pieces, 1000);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output, raw);
}

TEST(Inflate, ZlibLevelsAndStrategiesRoundTrip) {
  // Dynamic and fixed blocks as zlib writes them; output size exactly the data.
  const Bytes text = [] {
    Bytes t;
    for (int i = 0; i < 5000; ++i) t.push_back(static_cast<uint8_t>("abcabcabd"[i % 9] + (i % 97 == 0)));
    return t;
  }();
  for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE}) {
    SCOPED_TRACE(strategy);
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15, 8, strategy), Z_OK);
    Bytes zlib(deflateBound(&z, text.size()));
    z.next_in = const_cast<Bytef*>(text.data());
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = zlib.data();
    z.avail_out = static_cast<uInt>(zlib.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    zlib.resize(z.total_out);
    deflateEnd(&z);
    const Inflated r = inflateOne(zlib, static_cast<uint32_t>(text.size()));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.output, text);
  }
}
#endif

TEST(Inflate, DistanceOneLength258RepeatsThePreviousByte) {
  BitWriter w = fixedStart();
  w.fixedSymbol('A');
  w.fixedSymbol(285);  // length 258, no extra bits
  w.code(0, 5);        // distance code 0: distance 1
  w.fixedSymbol(256);
  const Inflated r = inflateOne(w.out, 259);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output, Bytes(259, 'A'));
}

TEST(Inflate, LengthAndDistanceExtraBits) {
  // 8 literals, then length 14 (symbol 266: base 13, extra bit 1) at distance 5 (code 4:
  // base 5, extra bit 0).
  BitWriter w = fixedStart();
  for (uint8_t c : Bytes{1, 2, 3, 4, 5, 6, 7, 8}) w.fixedSymbol(c);
  w.fixedSymbol(266);  // base 13, 1 extra bit
  w.field(1, 1);       // length 14
  w.code(4, 5);        // base 5, 1 extra bit
  w.field(0, 1);       // distance 5
  w.fixedSymbol(256);
  const Inflated r = inflateOne(w.out, 22);
  ASSERT_TRUE(r.ok);
  Bytes expected = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 14; ++i) expected.push_back(expected[expected.size() - 5]);
  EXPECT_EQ(r.output, expected);
}

TEST(Inflate, WrongCheckBitsAndWrongAdlerStillDecode) {
  Bytes zlib = zlibStored({1, 2, 3}, 0x78, 0x00);  // 0x7800 is not a multiple of 31
  zlib[zlib.size() - 1] = 0x99;                    // nor is the Adler-32 value right
  const Inflated r = inflateOne(zlib, 3);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output, (Bytes{1, 2, 3}));
}

TEST(Inflate, ZlibHeaderFailures) {
  struct Case {
    uint8_t cmf, flg;
    bool ok;
  };
  for (const Case& c : {Case{0x78, 0x01, true}, Case{0x08, 0x1D, true}, Case{0x88, 0x01, false},
                        Case{0xF8, 0x01, false}, Case{0x77, 0x01, false}, Case{0x79, 0x01, false},
                        Case{0x78, 0x20, false}}) {
    SCOPED_TRACE(int{c.cmf} * 256 + c.flg);
    EXPECT_EQ(inflateOne(zlibStored({5}, c.cmf, c.flg), 1).ok, c.ok);
  }
}

// A dynamic block whose code-length code has 2-bit codes for symbols 0, 1, 16 and 18
// (canonical: 0 → 00, 1 → 01, 16 → 10, 18 → 11), and whose literal/length code gives 'A' and
// 256 one bit each. The first code-length symbol is 16: with nothing before it, it repeats 0.
BitWriter dynamicAOnly(int hdistField = 0) {
  // HLIT 257, HCLEN 18: up to symbol 1 in the order.
  BitWriter w = dynamicStart(0, static_cast<uint32_t>(hdistField), 14);
  // Order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1.
  const int lengths[18] = {2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  for (int l : lengths) w.field(static_cast<uint32_t>(l), 3);
  w.code(2, 2);  // 16: three lengths, repeating 0
  w.field(0, 2);
  w.code(3, 2);  // 18: 62 zeros (lengths 3 .. 64)
  w.field(62 - 11, 7);
  w.code(1, 2);  // 'A' (65): length 1
  w.code(3, 2);  // 18: 138 zeros (66 .. 203)
  w.field(127, 7);
  w.code(3, 2);  // 18: 52 zeros (204 .. 255)
  w.field(52 - 11, 7);
  w.code(1, 2);  // 256: length 1
  for (int d = 0; d <= hdistField; ++d) w.code(0, 2);  // distance lengths 0
  return w;
}

TEST(Inflate, FirstCodeLengthSymbol16RepeatsZero) {
  BitWriter w = dynamicAOnly();
  // 'A' is code 0, end of block code 1.
  w.code(0, 1);
  w.code(0, 1);
  w.code(0, 1);
  w.code(1, 1);
  const Inflated r = inflateOne(w.out, 3);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output, (Bytes{'A', 'A', 'A'}));
}

// Canonical codes of a set of code lengths (RFC 1951 3.2.2), for writing test streams.
std::vector<uint32_t> canonicalCodes(const std::vector<uint8_t>& lengths) {
  uint32_t count[16] = {}, next[16] = {};
  for (uint8_t l : lengths) ++count[l];
  count[0] = 0;
  for (int l = 1, code = 0; l < 16; ++l) {
    code = (code + static_cast<int>(count[l - 1])) << 1;
    next[l] = static_cast<uint32_t>(code);
  }
  std::vector<uint32_t> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

// A final dynamic block's header whose code-length code gives symbols 0 to 15 four bits
// each (symbol s has code s), then the HLIT + HDIST lengths written with it.
BitWriter dynamicHeader(const std::vector<uint8_t>& litLen, const std::vector<uint8_t>& dist) {
  BitWriter w = dynamicStart(static_cast<uint32_t>(litLen.size() - 257), static_cast<uint32_t>(dist.size() - 1),
                             15);  // all 19 code-length lengths
  for (int s : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15})
    w.field(s >= 16 ? 0 : 4, 3);
  for (uint8_t l : litLen) w.code(l, 4);
  for (uint8_t l : dist) w.code(l, 4);
  return w;
}

TEST(Inflate, DynamicDistancesAndAllZeroDistanceLengths) {
  // 'A' 1 bit, 256 and 257 two bits each; one distance code (0, distance 1) of 1 bit.
  std::vector<uint8_t> litLen(258, 0);
  litLen['A'] = 1;
  litLen[256] = 2;
  litLen[257] = 2;
  const std::vector<uint32_t> codes = canonicalCodes(litLen);
  for (uint8_t distanceLength : {1, 0}) {
    SCOPED_TRACE(int{distanceLength});
    BitWriter w = dynamicHeader(litLen, {distanceLength});
    w.code(codes['A'], 1);
    w.code(codes[257], 2);  // length 3
    if (distanceLength) w.code(0, 1);
    else w.code(0, 15);     // no distance code exists: nothing can match
    w.code(codes[256], 2);
    const Inflated r = inflateOne(w.out, 4);
    EXPECT_EQ(r.ok, distanceLength == 1);
    if (r.ok) {
      EXPECT_EQ(r.output, (Bytes{'A', 'A', 'A', 'A'}));
    }
  }
}

TEST(Inflate, CodeLengthRepeatPastTheEntriesFails) {
  BitWriter over = dynamicStart(0, 0, 0);  // HLIT 257, HDIST 1: 258 entries; HCLEN 4: 16, 17, 18, 0
  for (int l : {0, 0, 1, 1}) over.field(static_cast<uint32_t>(l), 3);  // 0 → code 0, 18 → 1
  over.code(1, 1);
  over.field(127, 7);  // 138 zeros
  over.code(1, 1);
  over.field(110, 7);  // 121 more: 259 entries
  EXPECT_FALSE(inflateOne(over.out, 1).ok);
}

TEST(Inflate, IncompleteAndOverSubscribedCodesDecodeByTheCanonicalRule) {
  // Code-length code over-subscribed: five symbols of length 2 (0, 1, 8, 16, 18 would need
  // five 2-bit codes); canonical assignment gives 0 → 00, 1 → 01, 8 → 10, 16 → 11, and 18
  // matches nothing. Using only the reachable ones still decodes.
  BitWriter w = dynamicStart(0, 0, 14);  // HLIT 257, HDIST 1, HCLEN 18
  // Order 16, 17, 18, 0, 8, ..., 1.
  const int lengths[18] = {2, 0, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  for (int l : lengths) w.field(static_cast<uint32_t>(l), 3);
  // Literal/length lengths: 0 (x64), 'A' 1, then zeros to 255, 256 → length 1.
  for (int i = 0; i < 65; ++i) w.code(0, 2);
  w.code(1, 2);
  for (int i = 66; i < 256; ++i) w.code(0, 2);
  w.code(1, 2);
  w.code(0, 2);  // the one distance length
  w.code(0, 1);  // 'A'
  w.code(1, 1);  // end
  const Inflated r = inflateOne(w.out, 1);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.output, (Bytes{'A'}));

  // Incomplete literal/length code: 'A' length 2 (→ 00), end of block 256 length 2 (→ 01);
  // fifteen 1 bits match no code within the maximum length: failure after one byte.
  BitWriter bad = dynamicStart(0, 0, 14);
  // Code-length symbols 0 and 2 with length 2: 0 → 00, 2 → 01.
  const int cl[18] = {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
  for (int l : cl) bad.field(static_cast<uint32_t>(l), 3);
  for (int i = 0; i < 65; ++i) bad.code(0, 2);
  bad.code(1, 2);  // 'A' length 2
  for (int i = 66; i < 256; ++i) bad.code(0, 2);
  bad.code(1, 2);  // 256 length 2
  bad.code(0, 2);  // distance length 0
  bad.code(0, 2);  // 'A' = 00
  for (int i = 0; i < 15; ++i) bad.bit(1);  // matches no code within 15 bits
  const Inflated failed = inflateOne(bad.out, 4);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.written, 1u);
}

TEST(Inflate, DataEndingInsideABlockReadsZeroBits) {
  // A fixed block with two literals and no end code: the data stops, zero bits follow, and
  // seven zero bits are the end-of-block code. The stream ends normally with 2 of 5 bytes.
  BitWriter w = fixedStart();
  w.fixedSymbol('x');
  w.fixedSymbol('y');
  const Inflated r = inflateOne(w.out, 5);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.written, 2u);
  EXPECT_EQ(r.output[0], 'x');
  EXPECT_EQ(r.output[1], 'y');
  EXPECT_EQ(r.output[2], 0xCD) << "the plain entry leaves the rest alone";
}

TEST(Inflate, ImageDataLeftUnwrittenIsZeroed) {
  // Through the decoder: 2 x 2 grey, stream gives only the first row's 3 bytes. The heap
  // block starts out 0xCD; the rest of imageData must read 0.
  BitWriter w = fixedStart();
  for (uint8_t c : Bytes{0, 7, 8}) w.fixedSymbol(c);
  PngBuilder png;
  png.ihdr(2, 2, 8, 0).chunk("IDAT", w.out).iend();
  PngDecoder decoder;
  reset(decoder);
  decoder.tuning.allocate = [](size_t size) -> void* {
    void* block = platformDecoderAllocate(size);
    if (block) std::memset(block, 0xCD, size);
    return block;
  };
  ASSERT_TRUE(loadFromBytes(decoder, png.bytes.data(), static_cast<uint32_t>(png.bytes.size())));
  ASSERT_TRUE(decode(decoder));
  EXPECT_EQ(decoder.lastStatus, kDecoderOk);
  ASSERT_EQ(decoder.imageDataSize, 6u);
  EXPECT_EQ(Bytes(decoder.imageData, decoder.imageData + 6), (Bytes{0, 7, 8, 0, 0, 0}));
  release(decoder);
}

TEST(Inflate, NonFinalBlocksOfZeroBitsEnd) {
  // Only the header, then nothing: BFINAL 0 BTYPE 0 from the zero bits, LEN 0 and NLEN 0
  // disagree: a clear failure rather than an endless walk.
  EXPECT_FALSE(inflateOne({0x78, 0x01}, 10).ok);
  // No IDAT chunk at all: the zero header byte is not method 8.
  uint32_t firstIdat = 0;
  Bytes file = idatFile({}, &firstIdat);
  uint8_t out[4];
  uint32_t written = 0;
  EXPECT_FALSE(inflateIdat(file.data(), static_cast<uint32_t>(file.size()), UINT32_MAX, out, 4, &written));
  EXPECT_FALSE(inflateIdat(nullptr, 0, 0, out, 4, &written));
}

TEST(Inflate, OnlyTheFirstRunOfIdatChunksIsRead) {
  // Header and stored block split over IDAT, tEXt, IDAT: the second IDAT is never reached,
  // so the block's bytes read as zeros and the NLEN check fails...
  const Bytes zlib = zlibStored({1, 2, 3});
  PngBuilder png;
  png.ihdr(1, 1, 8, 0);
  const uint32_t firstIdat = static_cast<uint32_t>(png.bytes.size());
  png.chunk("IDAT", Bytes(zlib.begin(), zlib.begin() + 4)).chunk("tEXt", {'a', 0})
      .chunk("IDAT", Bytes(zlib.begin() + 4, zlib.end()));
  uint8_t out[3];
  uint32_t written = 0;
  EXPECT_FALSE(inflateIdat(png.bytes.data(), static_cast<uint32_t>(png.bytes.size()), firstIdat, out, 3, &written));
  // ...and a chunk whose length runs past the end of the file ends the data the same way.
  PngBuilder lying;
  lying.ihdr(1, 1, 8, 0);
  putBigEndian32(lying.bytes, 0x7FFFFFF0);
  lying.bytes.insert(lying.bytes.end(), {'I', 'D', 'A', 'T'});
  lying.bytes.insert(lying.bytes.end(), zlib.begin(), zlib.end());
  EXPECT_FALSE(inflateIdat(lying.bytes.data(), static_cast<uint32_t>(lying.bytes.size()), firstIdat, out, 3, &written));
}

TEST(Inflate, FailureConditions) {
  struct Case {
    const char* name;
    Bytes zlib;
    uint32_t outputSize;
  };
  auto fixed = [](auto&& body) {
    BitWriter w = fixedStart();
    body(w);
    return w.out;
  };
  const Case cases[] = {
      {"block type 3", {0x78, 0x01, 0x07, 0, 0}, 8},
      {"NLEN not the complement of LEN", {0x78, 0x01, 1, 3, 0, 0xFC, 0xFE, 1, 2, 3}, 3},
      {"stored bytes past the output", zlibStored({1, 2, 3, 4}), 3},
      {"literal past the output", fixed([](BitWriter& w) {
         w.fixedSymbol(1);
         w.fixedSymbol(2);
         w.fixedSymbol(256);
       }), 1},
      {"copy past the output", fixed([](BitWriter& w) {
         w.fixedSymbol(1);
         w.fixedSymbol(257);
         w.code(0, 5);
         w.fixedSymbol(256);
       }), 3},
      {"distance before the first byte", fixed([](BitWriter& w) {
         w.fixedSymbol(1);
         w.fixedSymbol(257);
         w.code(1, 5);  // distance 2 with 1 byte written
         w.fixedSymbol(256);
       }), 8},
      {"literal/length symbol 286", fixed([](BitWriter& w) { w.fixedSymbol(286); }), 8},
      {"literal/length symbol 287", fixed([](BitWriter& w) { w.fixedSymbol(287); }), 8},
      {"distance code 30", fixed([](BitWriter& w) {
         w.fixedSymbol(1);
         w.fixedSymbol(257);
         w.code(30, 5);
       }), 8},
      {"distance code 31", fixed([](BitWriter& w) {
         w.fixedSymbol(1);
         w.fixedSymbol(257);
         w.code(31, 5);
       }), 8},
      {"empty code-length code", {0x78, 0x01, 0x05, 0, 0, 0, 0, 0, 0, 0}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Inflated r = inflateOne(c.zlib, c.outputSize);
    EXPECT_FALSE(r.ok);
    EXPECT_LE(r.written, c.outputSize);
    for (uint32_t i = c.outputSize; i < r.output.size(); ++i) EXPECT_EQ(r.output[i], 0xCD);
  }
}

TEST(Inflate, SetsTheDecoderStatus) {
  const Bytes good = simplePng(1, 1, 8, 0, {0, 1});
  PngBuilder bad;
  bad.ihdr(1, 1, 8, 0).chunk("IDAT", {0x78, 0x01, 0x07}).iend();
  const Bytes* files[] = {&good, &bad.bytes};
  for (const Bytes* file : files) {
    PngDecoder decoder;
    reset(decoder);
    ASSERT_TRUE(loadFromBytes(decoder, file->data(), static_cast<uint32_t>(file->size())));
    const bool ok = decode(decoder);
    EXPECT_EQ(ok, file == &good);
    EXPECT_EQ(decoder.lastStatus, ok ? kDecoderOk : kDecoderBadData);
    EXPECT_EQ(decoder.stage, ok ? DecoderStage::Decoded : DecoderStage::Loaded);
    if (!ok) {
      EXPECT_EQ(decoder.imageData, nullptr);
    }
    release(decoder);
  }
}

}  // namespace
}  // namespace lumio::testing
