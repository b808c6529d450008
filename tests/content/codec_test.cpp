// The content codec: known byte vectors, round trips through widening and dictionary
// resets, every failure status, and hand-built hostile streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "content/lzw.h"
#include "content/lzw_internal.h"
#include "platform/message.h"
#include "tests/content/failing_allocator.h"
#include "tests/content/lzw_stream.h"
#include "tests/support/message_recorder.h"

namespace lumio {
namespace {

using testing::CodeStream;
using testing::parseCodes;
using Bytes = std::vector<uint8_t>;

struct Result {
  int status = 0;
  Bytes bytes;
};

Result unpack(const Bytes& in) {
  uint8_t* out = nullptr;
  size_t size = 0;
  Result r;
  r.status = LzwCodec::unpack(in.data(), in.size(), &out, &size);
  EXPECT_LE(size, kLzwMaxUnpackedOutput);
  if (out) r.bytes.assign(out, out + size);
  lzwFree(out);
  return r;
}

Result pack(const Bytes& in) {
  uint8_t* out = nullptr;
  size_t size = 0;
  Result r;
  r.status = LzwCodec::pack(in.data(), in.size(), &out, &size);
  EXPECT_LE(size, kLzwMaxPackedOutput);
  if (out) r.bytes.assign(out, out + size);
  lzwFree(out);
  return r;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes randomBytes(size_t n, unsigned seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(0, alphabet - 1);
  Bytes b(n);
  for (auto& c : b) c = static_cast<uint8_t>(d(rng));
  return b;
}

std::vector<uint32_t> codeValues(const Bytes& packed) {
  std::vector<uint32_t> v;
  for (const auto& c : parseCodes(packed)) v.push_back(c.code);
  return v;
}

TEST(LzwVectors, KnownStreams) {
  struct Case {
    const char* input;
    Bytes packed;
    std::vector<uint32_t> codes;
  } cases[] = {
      {"ABABABA", {0x20, 0x90, 0xA0, 0x70, 0x58, 0x00}, {65, 66, 259, 261, 256}},
      {"A", {0x20, 0xC0, 0x00}, {65, 256}},
      // AAA goes out as 260 before the unpacker has added it.
      {"AAAAAAA", {}, {65, 259, 260, 65, 256}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Result p = pack(bytesOf(c.input));
    ASSERT_EQ(p.status, kLzwOk);
    if (!c.packed.empty()) {
      EXPECT_EQ(p.bytes, c.packed);
    }
    EXPECT_EQ(codeValues(p.bytes), c.codes);
    for (const auto& pc : parseCodes(p.bytes)) EXPECT_EQ(pc.width, 9);
    Result u = unpack(p.bytes);
    ASSERT_EQ(u.status, kLzwOk);
    EXPECT_EQ(u.bytes, bytesOf(c.input));
  }
}

TEST(LzwVectors, UnpackRebuildsCodeEqualToNextFree) {
  // 65, 259, 260, 256 by hand: each code is the next free one when it arrives.
  CodeStream s;
  s.code(65).code(259).code(260).end();
  Result u = unpack(s.bytes());
  ASSERT_EQ(u.status, kLzwOk);
  EXPECT_EQ(u.bytes, bytesOf("AAAAAA"));
}

TEST(LzwRoundTrip, GivesTheInputBack) {
  struct Case {
    const char* name;
    Bytes input;
  } cases[] = {
      {"one byte", {0x00}},
      {"every byte value", [] { Bytes b; for (int i = 0; i < 256; ++i) b.push_back(uint8_t(i)); return b; }()},
      {"text", bytesOf("Le lumio des capitales|Paris|Rome|Berlin|Madrid|Lisbonne|\r\n")},
      {"long run", Bytes(60000, 'x')},
      {"random, small alphabet, max input", randomBytes(65535, 1, 4)},
      {"random, full alphabet", randomBytes(20000, 2)},
      {"random, resets with long strings", randomBytes(40000, 3, 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result p = pack(c.input);
    ASSERT_EQ(p.status, kLzwOk);
    Result u = unpack(p.bytes);
    ASSERT_EQ(u.status, kLzwOk);
    EXPECT_EQ(u.bytes, c.input);
  }
}

TEST(LzwRoundTrip, DictionaryResetAndWidening) {
  Bytes input = randomBytes(12000, 7);
  Result p = pack(input);
  ASSERT_EQ(p.status, kLzwOk);
  auto codes = parseCodes(p.bytes);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back().code, 256u);

  // Up to the first reset: 3837 string codes (one per slot 259..4095), widened to 12 bits
  // by exactly three 257s, each sent right before the first code that needs it.
  size_t firstReset = 0;
  while (firstReset < codes.size() && codes[firstReset].code != 258) ++firstReset;
  ASSERT_LT(firstReset, codes.size()) << "no reset in " << codes.size() << " codes";
  int dataCodes = 0, widens = 0;
  for (size_t i = 0; i < firstReset; ++i) {
    if (codes[i].code == 257) {
      ++widens;
      // The next code (after any further 257s) does not fit the width before this one.
      size_t j = i + 1;
      while (j < firstReset && codes[j].code == 257) ++j;
      ASSERT_LT(j, firstReset);
      EXPECT_NE(codes[j].code >> codes[i].width, 0u) << "widened for a code that fits, at " << i;
    } else {
      ++dataCodes;
    }
  }
  EXPECT_EQ(dataCodes, 4096 - 259);
  EXPECT_EQ(widens, 3);
  EXPECT_EQ(codes[firstReset].width, 12);
  EXPECT_EQ(codes[firstReset + 1].width, 9);
  // Codes below 512 travel in 9 bits until one needs more.
  for (size_t i = 0; i < firstReset && codes[i].code != 257; ++i) EXPECT_EQ(codes[i].width, 9);

  Result u = unpack(p.bytes);
  ASSERT_EQ(u.status, kLzwOk);
  EXPECT_EQ(u.bytes, input);
}

TEST(LzwRoundTrip, ResetKeepsTheCurrentString) {
  // A, B, reset, C, 259, end: after the reset the first code adds "B" + "C" at 259, so 259
  // is "BC", not a string of the new round alone.
  CodeStream s;
  s.code('A').code('B').reset().code('C').code(259).end();
  Result u = unpack(s.bytes());
  ASSERT_EQ(u.status, kLzwOk);
  EXPECT_EQ(u.bytes, bytesOf("ABCBC"));
}

TEST(LzwRoundTrip, PackerUsesTheReAddedStringAfterReset) {
  // Small alphabets make the string re-added at 259 come up again soon after a reset; the
  // round trip shows both sides agree on it.
  int used = 0;
  for (int alphabet : {2, 3, 4}) {
    SCOPED_TRACE(alphabet);
    Bytes input = randomBytes(65535, 20 + alphabet, alphabet);
    Result p = pack(input);
    ASSERT_EQ(p.status, kLzwOk);
    bool afterReset = false;
    for (const auto& c : parseCodes(p.bytes)) {
      if (c.code == 258) afterReset = true;
      if (afterReset && c.code == 259) {
        ++used;
        break;
      }
    }
    EXPECT_EQ(unpack(p.bytes).bytes, input);
  }
  EXPECT_GT(used, 0);
}

TEST(LzwWidth, UnpackWidensOnlyOnCode257) {
  // 300 single-byte codes add slots up to 558 without any 257: the codes stay 9 bits wide.
  CodeStream s;
  for (int i = 0; i < 300; ++i) s.code('A');
  s.code('d').end();
  Result u = unpack(s.bytes());
  ASSERT_EQ(u.status, kLzwOk);
  Bytes letters(300, 'A');
  letters.push_back('d');
  EXPECT_EQ(u.bytes, letters);

  // With one 257 the next codes are 10 bits wide: code 520 (a slot added above) and the end.
  CodeStream w;
  for (int i = 0; i < 300; ++i) w.code('A');
  w.widen().raw(520, 10).raw(256, 10);
  Result v = unpack(w.bytes());
  ASSERT_EQ(v.status, kLzwOk);
  // Every slot 259..557 holds "AA" (P "A" plus the next code's "A").
  EXPECT_EQ(v.bytes, Bytes(302, 'A'));
}

TEST(LzwWidth, UnpackAcceptsCodesExactly32BitsWide) {
  // 23 widenings take the width from 9 to 32, the widest allowed (one more is refused, see
  // LzwStatus.UnpackFailures); codes of that width still decode.
  CodeStream s;
  s.code(65);
  for (int i = 0; i < 23; ++i) s.widen();
  ASSERT_EQ(s.width(), 32);
  s.raw(66, 32).raw(259, 32).raw(256, 32);
  Result u = unpack(s.bytes());
  EXPECT_EQ(u.status, kLzwOk);
  EXPECT_EQ(u.bytes, bytesOf("ABAB"));
}

TEST(LzwWidth, PackerSendsWideCodesOnlyAfter257) {
  Bytes input = randomBytes(3000, 5);
  Result p = pack(input);
  ASSERT_EQ(p.status, kLzwOk);
  int width = 9;
  bool sawWide = false;
  for (const auto& c : parseCodes(p.bytes)) {
    EXPECT_EQ(c.width, width);
    if (c.code == 257) {
      ++width;
      continue;
    }
    if (c.code >= 512) sawWide = true;
    EXPECT_EQ(c.code >> width, 0u);
  }
  EXPECT_TRUE(sawWide);
}

TEST(LzwStatus, UnpackFailures) {
  auto cutAfterCodes = [] {
    CodeStream s;
    s.code(65).code(66);  // 18 bits: the pad bits of the last byte are a cut code
    return s.bytes();
  };
  auto cutOnByteBoundary = [] {
    CodeStream s;
    for (int i = 0; i < 8; ++i) s.code(65);  // 72 bits, no end code
    return s.bytes();
  };
  auto codeAboveNextFree = [] {
    CodeStream s;
    s.code(65).code(260).end();
    return s.bytes();
  };
  auto widthAbove32 = [] {
    CodeStream s;
    s.code(65);
    for (int i = 0; i < 24; ++i) s.widen();  // width 33
    s.raw(256, 33);
    return s.bytes();
  };
  auto cutWithPartialNot256 = [] {
    // 65(9) 257(9) 257(10) 65(11) then nine bits 100000001 where 11 are due.
    CodeStream s;
    s.code(65).widen().widen().raw(65, 11).raw(0x101, 9);
    return s.bytes();
  };
  struct Case {
    const char* name;
    Bytes input;
    int status;
  } cases[] = {
      {"one byte", {0x20}, kLzwEmptyInput},
      {"cut right after a complete code", cutAfterCodes(), kLzwInvalid},
      {"cut on a byte boundary", cutOnByteBoundary(), kLzwInvalid},
      {"code above the next free code", codeAboveNextFree(), kLzwInvalid},
      {"width above 32", widthAbove32(), kLzwInvalid},
      {"cut inside a code whose bits are not 256", cutWithPartialNot256(), kLzwInvalid},
      {"input over 65535 bytes", Bytes(65536, 0), kLzwTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unpack(c.input).status, c.status);
  }
  uint8_t* out = reinterpret_cast<uint8_t*>(1);
  size_t size = 1;
  EXPECT_EQ(LzwCodec::unpack(nullptr, 0, &out, &size), kLzwEmptyInput);
  EXPECT_EQ(out, nullptr);
  uint8_t byte = 0;
  EXPECT_EQ(LzwCodec::unpack(&byte, 0, &out, &size), kLzwEmptyInput);
}

TEST(LzwStatus, CutCodeWhoseBitsAre256EndsTheStream) {
  // 65(9) 257(9) 257(10) 65(11), then the nine bits 100000000 and the input ends: the
  // gathered bits are taken as the code, 256.
  CodeStream s;
  s.code(65).widen().widen().raw(65, 11).raw(256, 9);
  ASSERT_EQ(s.bitCount() % 8, 0u);
  Result u = unpack(s.bytes());
  EXPECT_EQ(u.status, kLzwOk);
  EXPECT_EQ(u.bytes, bytesOf("AA"));
}

TEST(LzwStatus, PackFailures) {
  uint8_t* out = nullptr;
  size_t size = 0;
  EXPECT_EQ(LzwCodec::pack(nullptr, 0, &out, &size), kLzwEmptyInput);
  EXPECT_EQ(pack(Bytes(65536, 'a')).status, kLzwTooLarge);
  // Random bytes pack to more than 0x8000 bytes: refused, nothing handed back.
  Result r = pack(randomBytes(40000, 9));
  EXPECT_EQ(r.status, kLzwTooLarge);
  EXPECT_TRUE(r.bytes.empty());
  // The limit itself is reachable: 65535 compressible bytes fit.
  EXPECT_EQ(pack(Bytes(65535, 'a')).status, kLzwOk);
}

TEST(LzwHostile, DictionaryPast4095WithoutReset) {
  struct Case {
    int codesAfterFirst;
    int status;
  } cases[] = {
      {4095 - 259 + 1, kLzwOk},        // fills slots 259..4095 exactly
      {4095 - 259 + 2, kLzwTooLarge},  // one more string than there are slots
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codesAfterFirst);
    CodeStream s;
    s.code('A');
    for (int i = 0; i < c.codesAfterFirst; ++i) s.code('A');
    s.end();
    Result u = unpack(s.bytes());
    EXPECT_EQ(u.status, c.status);
    if (c.status == kLzwOk) {
      EXPECT_EQ(u.bytes, Bytes(c.codesAfterFirst + 1, 'A'));
    }
  }
}

// A chain 65, 259, 260, ... (each code the next free one) of `chain` codes produces strings
// of length 1 .. chain + 1; then `singles` codes of 'A' and the end code.
Bytes chainStream(int chain, int singles) {
  CodeStream s;
  s.code('A');
  for (int i = 0; i < chain; ++i) s.code(259 + i);
  for (int i = 0; i < singles; ++i) s.code('A');
  s.end();
  return s.bytes();
}

TEST(LzwHostile, OutputLimitOf120000Bytes) {
  // 488 chain codes give (489 * 490) / 2 = 119805 bytes; the singles top it up.
  Result exact = unpack(chainStream(488, 195));
  EXPECT_EQ(exact.status, kLzwOk);
  EXPECT_EQ(exact.bytes.size(), 120000u);
  EXPECT_EQ(exact.bytes, Bytes(120000, 'A'));
  Result over = unpack(chainStream(488, 196));
  EXPECT_EQ(over.status, kLzwTooLarge);
  EXPECT_LE(over.bytes.size(), 120000u);
}

TEST(LzwHostile, ChainCarriedAcrossResets) {
  // Strings that keep growing by one byte per code across resets, as a stream that wants
  // to outgrow the working buffers would; refused before any buffer overflows.
  CodeStream s;
  s.code('A');
  uint32_t next = 259;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 600; ++i) s.code(next++);
    s.reset();
    next = 259;
  }
  s.end();
  Result u = unpack(s.bytes());
  EXPECT_EQ(u.status, kLzwTooLarge);
  EXPECT_LE(u.bytes.size(), kLzwMaxUnpackedOutput);
}

// Every allocation of a call failed in turn: the status is kLzwOutOfMemory, the codec says
// which allocation it was (the player's message about it is the loader's: loader_test.cpp)
// and shows nothing itself.
TEST(LzwStatus, OutOfMemory) {
  Bytes plain = bytesOf("ABABABA");
  Bytes packed = {0x20, 0x90, 0xA0, 0x70, 0x58, 0x00};
  using Op = int (*)(const lzw_detail::Allocator&, const uint8_t*, size_t, uint8_t**, size_t*,
                     lzw_detail::FailedAllocation*);
  struct Case {
    const char* name;
    Op op;
    const Bytes* input;
    size_t outputSize;
  } cases[] = {
      {"unpack", lzw_detail::unpack, &packed, kLzwMaxUnpackedOutput},
      {"pack", lzw_detail::pack, &plain, kLzwMaxPackedOutput},
  };
  testing::MessageRecording recording;
  std::vector<testing::RecordedMessage>& messages = testing::recordedMessages();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool sawOutput = false;
    for (int failOn = 1;; ++failOn) {
      SCOPED_TRACE(failOn);
      testing::FailingAllocator a{failOn, 0, {}};
      lzw_detail::Allocator alloc = a.allocator();
      messages.clear();
      uint8_t* out = nullptr;
      size_t size = 0;
      auto failed = lzw_detail::FailedAllocation::Output;  // overwritten by every call
      int status = c.op(alloc, c.input->data(), c.input->size(), &out, &size, &failed);
      lzwFree(out);
      EXPECT_TRUE(messages.empty());
      if (a.calls < failOn) {  // every allocation succeeded
        EXPECT_EQ(status, kLzwOk);
        EXPECT_EQ(failed, lzw_detail::FailedAllocation::None);
        break;
      }
      EXPECT_EQ(status, kLzwOutOfMemory);
      if (a.sizes.back() == c.outputSize) {
        sawOutput = true;
        EXPECT_EQ(failed, lzw_detail::FailedAllocation::Output);
      } else {
        EXPECT_EQ(failed, lzw_detail::FailedAllocation::WorkingState);
      }
    }
    EXPECT_TRUE(sawOutput);
  }
}

}  // namespace
}  // namespace lumio
