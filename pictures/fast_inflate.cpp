// Fast inflater: see fast_inflate.h for what it promises. Format notes sit next to the code
// they explain; every failure below is one of the reference inflater's failure conditions.
#include "pictures/fast_inflate.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

#include "pictures/deflate_format.h"
#include "pictures/instruction_sets.h"
#include "pictures/png_format.h"

namespace lumio {
namespace {

// ---------------------------------------------------------------------------------------------
// Byte source: the data of consecutive IDAT chunks, then zeros for ever.

// The bit buffer is a machine word: 64 bits on a 64-bit processor, 32 in the player's 32-bit
// build, where 64-bit shifts take several instructions and two of its few registers. (Both
// widths are built on a 64-bit processor, so that tests check the narrow one there too.)
using NativeWord = std::conditional_t<sizeof(void*) >= 8, uint64_t, uint32_t>;

template <typename BitWord>
inline BitWord loadWord(const uint8_t* p) {
  BitWord v;
  std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = sizeof v == 8 ? BitWord(__builtin_bswap64(v)) : BitWord(__builtin_bswap32(uint32_t(v)));
#endif
  return v;
}

struct ChunkWalk {
  const uint8_t* source;
  size_t sourceSize;
  size_t nextHeader;  // offset of the chunk header to look at once the current data is used
  bool ended;         // no more IDAT data: every further byte is zero

  // Moves to the next non-empty IDAT chunk of the run; false once the data has ended.
  // Chunk headers are checked without forming pointers past the source.
  bool advance(const uint8_t** in, const uint8_t** inEnd) {
    while (!ended) {
      size_t h = nextHeader;
      if (sourceSize < 8 || h > sourceSize - 8) break;
      const uint8_t* p = source + h;
      uint32_t length = readBigEndian32(p);
      if (!chunkTypeIs(p + 4, "IDAT")) break;
      if (length > sourceSize - h - 8) break;
      // The next header follows this chunk's data and its 4-byte CRC (never checked).
      nextHeader = h + 8 + size_t(length) + 4;
      if (length == 0) continue;  // an empty IDAT is passed over
      *in = p + 8;
      *inEnd = p + 8 + length;
      return true;
    }
    ended = true;
    return false;
  }
};

// ---------------------------------------------------------------------------------------------
// Huffman tables.
//
// Decoding rule of the reference: read bits one at a time, most significant code bit first;
// at length L accept when codes of length L exist and code < first[L] + count[L], first[L]
// being (first[L-1] + count[L-1]) * 2 from first[1] = 0, nothing checked for completeness.
// Two facts make a lookup table give exactly the same answers for any set of lengths:
//  - whenever length L is reached without a match, code >= first[L] (by induction: a miss at
//    L means code >= first[L] + count[L] = first[L+1] / 2);
//  - a code matched at length l cannot lie in the interval of a longer length L, since
//    first[L] >= 2^(L-l) * (first[l] + count[l]).
// So the L-bit values decoded at length L are exactly [first[L], min(first[L]+count[L], 2^L)),
// the intervals of different lengths cover disjoint bit patterns, and every pattern not
// covered by any length up to the maximum matches nothing: failure. Codes longer than the
// first-level table are looked up in a sub-table under their first bits.

// Table entry, laid out so that the hot loop needs one test per kind and one subtraction per
// drop. Literals (bit 31 set):
//   bits 0-7   bits to drop: the code length, or both codes' lengths for a pair
//   bits 8-15  the second literal of a pair: the first-level table's width held two codes
//   bits 16-23 the literal;  bits 24-27 its own code length;  bit 30 pair, so that bits 30-31
//              hold 2 + the literals after the first (the loop moves on by that, less one)
// Everything else (bit 31 clear):
//   bits 0-5   bits to drop: the code length, plus the extra bits of a length or distance
//   bit 6      a length with a literal before it: the first-level table's width held a literal
//              code and a length code after it, so that the commonest match, one right after
//              a literal, costs one look-up less. Bit 6 is above every drop and below the
//              bits a 64-bit shift looks at, and it changes the bit count only by 64 (see
//              codesLoop)
//   bits 8-11  code length (a length's or distance's extra bits start above it; with a
//              literal before, both codes' lengths); for a link, the width of its sub-table;
//              bit 12 is always clear, so that a shift by bits 8-12 (all a 32-bit shift looks
//              at) needs no mask
//   bit 13     end of block;  bit 14  link to a sub-table;  bit 15  exceptional (end of block,
//              link, or a code that matches nothing / a symbol never valid: 286, 287, 30, 31).
//              Bits 13-14 of a length with a literal before it are its literal's low bits.
//   bits 16-30 the base of a length or distance, or a sub-table's start; a length's base
//              takes bits 16-24, and bits 25-30 hold a literal before it, less its low bits
constexpr uint32_t kLiteralFlag = 1u << 31;
constexpr uint32_t kPairFlag = 1u << 30;
constexpr uint32_t kExceptional = 1u << 15;
constexpr uint32_t kLinkFlag = 1u << 14;
constexpr uint32_t kEndFlag = 1u << 13;
constexpr uint32_t kBadEntry = kExceptional;
constexpr uint32_t kLiteralBeforeFlag = 1u << 6;

inline bool isLiteral(uint32_t e) { return (e & kLiteralFlag) != 0; }
inline bool isExceptional(uint32_t e) { return (e & kExceptional) != 0; }
inline bool isLink(uint32_t e) {
  return (e & (kLiteralFlag | kExceptional | kLinkFlag)) == (kExceptional | kLinkFlag);
}
inline bool isEnd(uint32_t e) { return (e & kEndFlag) != 0; }
inline unsigned dropOf(uint32_t e) { return e & 0x3F; }
// A length entry's literal before it (see kLiteralBeforeFlag), and that literal in the place
// the entry keeps it.
inline unsigned literalsBefore(uint32_t e) { return (e >> 6) & 1; }
inline uint8_t literalBeforeOf(uint32_t e) { return uint8_t(((e >> 23) & 0xFC) | ((e >> 13) & 3)); }
constexpr uint32_t literalBeforeBits(uint32_t literal) {
  return kLiteralBeforeFlag | ((literal & 0xFC) << 23) | ((literal & 3) << 13);
}
inline uint32_t lengthBaseOf(uint32_t e) { return (e >> 16) & 0x1FF; }
inline unsigned codeLengthOf(uint32_t e) { return (e >> 8) & 31; }
inline uint32_t valueOf(uint32_t e) { return e >> 16; }  // of an entry that is not a literal
inline uint32_t literalOf(uint32_t e) { return (e >> 16) & 0xFF; }
inline unsigned literalLengthOf(uint32_t e) { return (e >> 24) & 15; }

// Entries without their code length, which build() adds (to the drop and to bits 8-11).
constexpr uint32_t baseEntry(uint32_t base, uint32_t extra) { return (base << 16) | extra; }

constexpr uint32_t literalLengthEntry(unsigned symbol) {
  // A single literal holds its byte in the place of a pair's second byte too (see codes()).
  if (symbol < 256) return kLiteralFlag | (symbol << 16) | (symbol << 8);
  if (symbol == 256) return kExceptional | kEndFlag;
  if (symbol <= 285) return baseEntry(deflate::kLengthBase[symbol - 257], deflate::kLengthExtra[symbol - 257]);
  return kBadEntry;
}
constexpr uint32_t distanceEntry(unsigned symbol) {
  if (symbol < 30) return baseEntry(deflate::kDistanceBase[symbol], deflate::kDistanceExtra[symbol]);
  return kBadEntry;
}
constexpr uint32_t plainEntry(unsigned symbol) { return kLiteralFlag | (symbol << 16); }

constexpr unsigned kMaxSymbols = 288;

// Each alphabet's entries by symbol, worked out once: the table builds look them up.
struct SymbolEntries {
  uint32_t literalLength[kMaxSymbols];
  uint32_t distance[32];
  uint32_t plain[19];
  constexpr SymbolEntries() : literalLength(), distance(), plain() {
    for (unsigned s = 0; s < kMaxSymbols; ++s) literalLength[s] = literalLengthEntry(s);
    for (unsigned s = 0; s < 32; ++s) distance[s] = distanceEntry(s);
    for (unsigned s = 0; s < 19; ++s) plain[s] = plainEntry(s);
  }
};
constexpr SymbolEntries kSymbolEntries;
constexpr unsigned kMaxCodeLength = 15;

inline uint32_t withCodeLength(uint32_t e, unsigned length) {
  if (e & kLiteralFlag) return e | length | (length << 24);
  return e == kBadEntry ? e : e + (length | (length << 8));
}

struct ByteReversal {
  uint8_t of[256];
  constexpr ByteReversal() : of() {
    for (unsigned v = 0; v < 256; ++v)
      for (unsigned b = 0; b < 8; ++b) of[v] = uint8_t(of[v] | (((v >> b) & 1u) << (7 - b)));
  }
};
constexpr ByteReversal kByteReversal;

// The low `length` bits of code (at most 16) in reverse order.
inline uint32_t reverseBits(uint32_t code, unsigned length) {
  const uint32_t r = (uint32_t(kByteReversal.of[code & 0xFF]) << 8) | kByteReversal.of[(code >> 8) & 0xFF];
  return r >> (16 - length);
}

// A first-level table of TableBits, and sub-tables for the codes longer than that. Every
// long code has a TableBits-bit prefix; all codes sharing a prefix get one sub-table as wide
// as the longest of them needs. Codes of different lengths never share a bit pattern (see
// above), so each sub-table slot holds at most one code, and a slot no code covers matches
// nothing at any length: failure. Sub-table room: each of at most Symbols long codes
// brings at most one sub-table of at most 2^(MaxLength - TableBits) slots.
template <unsigned TableBits, unsigned Symbols, unsigned MaxLength = kMaxCodeLength>
struct HuffmanTable {
  static constexpr uint32_t kMainSize = 1u << TableBits;
  // Literals with a length after them (kLiteralBeforeFlag) in tables of 11 bits or more, the
  // 64-bit buffer's: with 10 bits few pairs of codes fit, and in the 32-bit build the match
  // path's extra registers measured slower than the look-up they save.
  static constexpr bool kLengthsAfterLiterals = TableBits >= 11;
  static constexpr uint32_t kSubRoom = MaxLength > TableBits ? Symbols << (MaxLength - TableBits) : 0;
  uint32_t table[kMainSize + kSubRoom];

  // lengths[0, n): code length of each symbol (0: absent); every length is at most maxLen.
  void build(const uint8_t* lengths, unsigned n, unsigned maxLen, const uint32_t* entryOf,
             bool pairs = false) {
    uint16_t count[16] = {};
    for (unsigned s = 0; s < n; ++s) ++count[lengths[s]];
    count[0] = 0;
    uint32_t first[16], limit[16];
    uint16_t next[16];
    uint16_t symbols[Symbols];
    uint32_t code = 0;
    uint16_t position = 0;
    for (unsigned l = 1; l <= kMaxCodeLength; ++l) {
      first[l] = code;
      // Codes past 2^l can't be read in l bits: the one-bit rule never matches them.
      const uint32_t end = code + count[l];
      limit[l] = end < (1u << l) ? end : (1u << l);
      next[l] = position;
      position = uint16_t(position + count[l]);
      code = (code + count[l]) * 2;
    }
    for (unsigned s = 0; s < n; ++s)
      if (lengths[s] != 0) symbols[next[lengths[s]]++] = uint16_t(s);

    // The first-level table is made a length at a time: while codes of length l are placed,
    // it is 2^l entries wide, and going to l + 1 doubles it by copying it after itself. A
    // pattern of l bits decoded by no code up to l stays so with either next bit, and the
    // codes of length l + 1 land only on such patterns (above), so this is the same table as
    // writing each code's entry at every index it starts, with a few block copies instead of
    // a scattered store per index. Pairable literals are noted on the way (see pairLiterals).
    table[0] = kBadEntry;
    uint32_t size = 1;
    unsigned at = 0;  // position in symbols of the current length's first symbol
    const unsigned top = maxLen < TableBits ? maxLen : TableBits;
    // Literals are noted without a branch (which codes are literals is the data's whim),
    // shortest first. Each code placed takes its own index, so there are at most as many as
    // the table's width holds.
    uint16_t literals[kMainSize < Symbols ? kMainSize : Symbols];
    unsigned literalCount = 0;
    unsigned shortestLength = kMaxCodeLength + 1;  // of the length codes in the first-level table
    for (unsigned l = 1; l <= top; ++l) {
      std::memcpy(table + size, table, size * sizeof table[0]);
      size *= 2;
      for (uint32_t c = first[l]; c < limit[l]; ++c) {
        const uint32_t e = entryOf[symbols[at + (c - first[l])]];
        // The table is indexed by the next bits in reading order: the code reversed.
        const uint32_t index = reverseBits(c, l);
        table[index] = withCodeLength(e, l);
        literals[literalCount] = uint16_t(index);
        literalCount += e >> 31;
        // Lengths are placed shortest first too: the first one placed is the shortest.
        const bool isLength = (e & (kLiteralFlag | kExceptional)) == 0;
        if (kLengthsAfterLiterals && isLength && shortestLength > l) shortestLength = l;
      }
      at += count[l];
    }
    for (; size < kMainSize; size *= 2) std::memcpy(table + size, table, size * sizeof table[0]);
    if (maxLen > TableBits) buildSubTables(first, limit, count, symbols, at, maxLen, entryOf);
    if (pairs && literalCount != 0)
      pairLiterals(literals, literalCount, std::min(literalLengthOf(table[literals[0]]), shortestLength));
  }

  // Where a literal's code leaves room in the table's width for a whole second code, the
  // entry holds both: two literals (a pair, still a literal entry), or a literal and a length
  // (a length entry with its literal before it; its extra bits may lie past the table's
  // width, they are read from the bit buffer). The bits after the first code index the entry
  // of the second code (the bits above them are never looked at: that code is no longer than
  // they are). That entry may have been paired already: a pair keeps its first literal and
  // that literal's code length where a single literal has them. Only the literal codes short
  // enough to leave room for the shortest literal or length code are visited, each at the
  // indexes it starts; which of those pair is the data's whim, so the choice is made without
  // a branch.
  // literals: the first-level index of each literal code of at most TableBits bits.
  void pairLiterals(const uint16_t* literals, unsigned n, unsigned shortest) {
    if (shortest >= TableBits) return;
    // What each entry a second code can start at brings: for a literal, its literal in bits
    // 8-15 and its length in the low byte (added to the first's entry); for a length, its
    // whole entry (the first literal's bits are added to it). Beside it, the length of its
    // code, or one no first code leaves room for, and whether it is a literal. (Without
    // lengths after literals, a tail's low byte is that length, as the table build is the
    // 32-bit build's.)
    const uint32_t tails = 1u << (TableBits - shortest);
    constexpr uint32_t kLengthTails = kLengthsAfterLiterals ? kMainSize / 2 : 1;
    uint32_t tail[kMainSize / 2], need[kLengthTails], literal[kLengthTails];
    for (uint32_t k = 0; k < tails; ++k) {
      const uint32_t second = table[k];
      const uint32_t isLit = 0u - (second >> 31);  // all ones for a literal, without a branch
      tail[k] = (((second >> 8) & 0xFF00) | literalLengthOf(second)) & isLit;
      if constexpr (kLengthsAfterLiterals) {
        const uint32_t usable = isLit | (((second & kExceptional) >> 15) - 1);  // literal or length
        tail[k] |= second & ~isLit;
        need[k] = ((isLit ? literalLengthOf(second) : codeLengthOf(second)) & usable) | (0xFF & ~usable);
        literal[k] = isLit;
      } else {
        tail[k] |= 0xFF & ~isLit;
      }
    }
    for (unsigned j = 0; j < n; ++j) {
      const uint32_t index = literals[j];
      const uint32_t e = table[index];
      const unsigned length = literalLengthOf(e);
      if (length + shortest > TableBits) break;  // and so for the longer ones after it
      const unsigned room = TableBits - length;
      const uint32_t head = (e & ~0xFFFFu) | kPairFlag | length;
      const uint32_t before = literalBeforeBits(literalOf(e)) | length | (length << 8);
      // The code starts at index + k * 2^length for every k of the bits after it: four k at
      // a time in SSE2 lanes, then one at a time.
      const uint32_t span = 1u << room;
      const size_t stride = size_t(1) << length;
      uint32_t* slot = table + index;
      uint32_t k = 0;
      const __m128i heads = _mm_set1_epi32(int(head)), befores = _mm_set1_epi32(int(before));
      const __m128i singles = _mm_set1_epi32(int(e)), rooms = _mm_set1_epi32(int(room));
      for (; k + 4 <= span; k += 4, slot += 4 * stride) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail + k));
        __m128i needs, add;
        if constexpr (kLengthsAfterLiterals) {
          needs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(need + k));
          const __m128i lit = _mm_loadu_si128(reinterpret_cast<const __m128i*>(literal + k));
          add = _mm_or_si128(_mm_and_si128(lit, heads), _mm_andnot_si128(lit, befores));
        } else {
          needs = _mm_and_si128(t, _mm_set1_epi32(0xFF));
          add = heads;
        }
        const __m128i apart = _mm_cmpgt_epi32(needs, rooms);
        __m128i v = _mm_or_si128(_mm_and_si128(apart, singles), _mm_andnot_si128(apart, _mm_add_epi32(t, add)));
        for (unsigned lane = 0; lane < 4; ++lane, v = _mm_srli_si128(v, 4))
          slot[lane * stride] = uint32_t(_mm_cvtsi128_si32(v));
      }
      for (; k < span; ++k, slot += stride) {
        if constexpr (kLengthsAfterLiterals)
          slot[0] = need[k] <= room ? tail[k] + (literal[k] ? head : before) : e;
        else
          slot[0] = (tail[k] & 0xFF) <= room ? tail[k] + head : e;
      }
    }
  }

  void buildSubTables(const uint32_t* first, const uint32_t* limit, const uint16_t* count, const uint16_t* symbols,
                      unsigned at, unsigned maxLen, const uint32_t* entryOf) {
    // Long codes: first the width of each prefix's sub-table, then its slots.
    uint8_t width[kMainSize];
    bool any = false;
    for (unsigned l = TableBits + 1; l <= maxLen; ++l)
      if (limit[l] > first[l]) any = true;
    if (!any) return;
    for (uint32_t i = 0; i < kMainSize; ++i) width[i] = 0;
    for (unsigned l = TableBits + 1; l <= maxLen; ++l)
      for (uint32_t c = first[l]; c < limit[l]; ++c) width[c >> (l - TableBits)] = uint8_t(l - TableBits);
    uint32_t nextFree = kMainSize;
    for (unsigned l = TableBits + 1; l <= maxLen; ++l) {
      for (uint32_t c = first[l]; c < limit[l]; ++c) {
        const uint32_t prefix = c >> (l - TableBits);
        const uint32_t slot = reverseBits(prefix, TableBits);
        uint32_t start;
        if (!isLink(table[slot])) {
          start = nextFree;
          const uint32_t size = 1u << width[prefix];
          for (uint32_t i = 0; i < size; ++i) table[start + i] = kBadEntry;
          nextFree += size;
          table[slot] = kExceptional | kLinkFlag | (start << 16) | (uint32_t(width[prefix]) << 8);
        } else {
          start = valueOf(table[slot]);
        }
        const uint32_t e = entryOf[symbols[at + (c - first[l])]];
        const uint32_t withLength = withCodeLength(e, l);
        const unsigned rest = l - TableBits;
        for (uint32_t i = reverseBits(c & ((1u << rest) - 1), rest); i < (1u << width[prefix]); i += (1u << rest))
          table[start + i] = withLength;
      }
      at += count[l];
    }
  }

  // The entry of the code at the start of bits (at least 15 valid bits) in a table of this
  // shape.
  template <typename BitWord>
  static inline uint32_t lookup(const uint32_t* table, BitWord bits) {
    uint32_t e = table[bits & (kMainSize - 1)];
    if (isLink(e)) e = table[valueOf(e) + (uint32_t(bits >> TableBits) & ((1u << codeLengthOf(e)) - 1))];
    return e;
  }
};

// The value of a length or distance entry: its base plus the extra bits above its code.
template <typename BitWord>
inline uint32_t baseValue(uint32_t e, BitWord bits) {
  return valueOf(e) + ((uint32_t(bits) & ((1u << dropOf(e)) - 1)) >> codeLengthOf(e));
}
// The same for a length, whose entry may hold a literal above its base.
template <typename BitWord>
inline uint32_t lengthValue(uint32_t e, BitWord bits) {
  return lengthBaseOf(e) + ((uint32_t(bits) & ((1u << dropOf(e)) - 1)) >> codeLengthOf(e));
}

constexpr unsigned kDistBits = 8;
constexpr unsigned kCodeLengthBits = 7;

using DistTable = HuffmanTable<kDistBits, 32>;

// Pairing literals costs up to a pass over the first-level table; for small pictures it can
// take longer than it saves.
constexpr size_t kPairingWorthFrom = 16384;

// A block's two tables, handed to the hot loop together.
template <unsigned LitBits>
struct CodeTables {
  HuffmanTable<LitBits, kMaxSymbols> lit;
  DistTable dist;
};

// The fixed codes' tables never change: built once, on first use.
template <unsigned LitBits>
struct FixedTables : CodeTables<LitBits> {
  FixedTables() {
    uint8_t lengths[288];
    for (unsigned i = 0; i < 288; ++i) lengths[i] = deflate::fixedLitLenLength(int(i));
    this->lit.build(lengths, 288, deflate::kFixedLitLenMaxLength, kSymbolEntries.literalLength, true);
    // Fixed distances are 5 plain bits, most significant first: the same as 32 codes of
    // length 5, with 30 and 31 invalid.
    for (unsigned i = 0; i < 32; ++i) lengths[i] = deflate::kFixedDistanceBits;
    this->dist.build(lengths, 32, deflate::kFixedDistanceBits, kSymbolEntries.distance);
  }
};

template <unsigned LitBits>
const FixedTables<LitBits>& fixedTables() {
  static const FixedTables<LitBits> tables;
  return tables;
}

// ---------------------------------------------------------------------------------------------
// The inflater state: bit buffer over the byte source, output window.

template <typename BitWord>
struct Inflater {
  static constexpr unsigned kWordBits = 8 * sizeof(BitWord);
  // Bits counted valid after any refill: 56 (a length and a distance with their extra bits
  // fit, 15 + 5 + 15 + 13) or 24 (a length with its extra bits, or a distance code alone).
  static constexpr unsigned kRefilled = kWordBits - 8;
  // The first-level literal/length table: 11 bits, or 10 with a 32-bit buffer, where two
  // entries of 10 bits and the look-up after them fit in one refill (2 x 10 + 10 of 32).
  static constexpr unsigned kLitBits = kWordBits == 64 ? 11 : 10;
  // Room below which a window that does not hold the output's end is slid: more than the fast
  // loop needs, so it runs right after, and less than kInflateWindowFloor leaves after a slide.
  static constexpr size_t kSlideRoom = 512;
  static_assert(kSlideRoom < kInflateWindowFloor - deflate::kWindowSize, "a slide leaves room to go on");
  using LitTable = HuffmanTable<kLitBits, kMaxSymbols>;

  ChunkWalk walk;
  const uint8_t* in = nullptr;     // next unread byte of the current chunk's data
  const uint8_t* inEnd = nullptr;  // end of the current chunk's data
  BitWord bitbuf = 0;              // bits not yet used, next bit in bit 0
  unsigned bitcount = 0;           // valid bits in bitbuf; bits above are 0 or the coming bits
  // The output goes into a window: the whole output, or the caller's buffer that slide() makes
  // room in. outStart is the window's first byte, the output's byte windowBase.
  uint8_t* outStart;
  uint8_t* out;
  uint8_t* outEnd;                 // end of the window's room, or the end of the output
  size_t outputSize = 0;           // bytes of the whole output
  size_t windowBase = 0;
  size_t windowSize = 0;
  InflateSink sink = nullptr;      // null: the window is the whole output
  void* sinkContext = nullptr;
  size_t taken = 0;                // bytes of the window the sink has taken

  // The window holds the output's end: from there on the ends of output are the real ones.
  bool windowHoldsEnd() const { return outputSize - windowBase <= windowSize; }
  void placeOutEnd() { outEnd = outStart + (windowHoldsEnd() ? outputSize - windowBase : windowSize); }
  // Output bytes still to be made, in the window or after it.
  size_t remaining() const { return outputSize - windowBase - size_t(out - outStart); }
  bool slide();

  CodeTables<kLitBits> dynamic;  // a dynamic block's codes

  // Byte by byte near a chunk boundary and after the end of the data (zeros).
  void refillSlow() {
    while (bitcount < kRefilled) {
      if (in == inEnd && !walk.advance(&in, &inEnd)) {
        // Missing data reads as zero bits: whole zero bytes are added, so that bitcount % 8
        // still counts the unread bits of the last real byte (a stored block aligns on it).
        bitbuf &= (bitcount == 0) ? 0 : (~BitWord(0) >> (kWordBits - bitcount));
        bitcount += (kWordBits - 1 - bitcount) & ~7u;
        return;
      }
      bitbuf |= BitWord(*in++) << bitcount;
      bitcount += 8;
    }
  }

  // The refill of the fast loop: needs a word of readable bytes of the current chunk at `in`.
  // Afterwards kRefilled to kWordBits - 1 bits are valid; the bits above them are those of the
  // next byte.
  inline void refillWord() {
    bitbuf |= loadWord<BitWord>(in) << bitcount;
    in += (kWordBits - 1 - bitcount) >> 3;
    bitcount |= kRefilled;
  }

  // Afterwards at least kRefilled bits are valid.
  inline void refill() {
    if (bitcount >= kRefilled) return;
    if (inEnd - in >= ptrdiff_t(sizeof(BitWord))) refillWord();
    else refillSlow();
  }

  inline uint32_t bits(unsigned n) const { return uint32_t(bitbuf & ((BitWord(1) << n) - 1)); }
  inline void drop(unsigned n) {
    bitbuf >>= n;
    bitcount -= n;
  }
  inline uint32_t take(unsigned n) {
    uint32_t v = bits(n);
    drop(n);
    return v;
  }

  bool stored();
  bool dynamicTables();
  bool codes(const CodeTables<kLitBits>& tables);
  bool codesPlain(const CodeTables<kLitBits>& tables);
  bool codesBmi2(const CodeTables<kLitBits>& tables);
  bool codesLoop(const CodeTables<kLitBits>& tables);
  bool run();
};

// Hands the sink what it has not taken, then keeps in the window the last 32 KB made (all a
// back-reference can reach, so the distance checks against outStart stay exact) and what the
// sink left, and moves them to its start. False when that leaves too little room to go on.
template <typename BitWord>
bool Inflater<BitWord>::slide() {
  const size_t made = size_t(out - outStart);
  taken += sink(sinkContext, outStart + taken, made - taken);
  size_t keep = made < deflate::kWindowSize ? made : deflate::kWindowSize;
  if (made - taken > keep) keep = made - taken;
  const size_t dropped = made - keep;
  if (dropped != 0) std::memmove(outStart, outStart + dropped, keep);
  windowBase += dropped;
  taken -= dropped;
  out = outStart + keep;
  placeOutEnd();
  return windowHoldsEnd() || size_t(outEnd - out) >= kSlideRoom;
}

// Stored block: go to a byte boundary, LEN and NLEN, then LEN bytes straight from the chunks.
template <typename BitWord>
bool Inflater<BitWord>::stored() {
  drop(bitcount & 7);
  refill();
  uint32_t len = take(16);
  refill();
  uint32_t nlen = take(16);
  if (nlen != (~len & 0xFFFFu)) return false;
  // What does not fit in the output is a failure once the output is full, as with the
  // reference: the bytes that fit are written first.
  const bool fits = len <= remaining();
  if (!fits) len = uint32_t(remaining());
  // A full window is slid before each piece (only while the output's end lies beyond it).
  auto room = [&]() -> size_t {
    if (out == outEnd && !windowHoldsEnd() && !slide()) return 0;
    return size_t(outEnd - out);
  };
  // Whole bytes still in the bit buffer come first.
  while (len != 0 && bitcount >= 8) {
    if (room() == 0) return false;
    *out++ = uint8_t(bitbuf);
    drop(8);
    --len;
  }
  if (len == 0) return fits;
  // The bit buffer is empty now; what sits above bitcount is just the bytes read next.
  bitbuf = 0;
  bitcount = 0;
  while (len != 0) {
    size_t n = room();
    if (n == 0) return false;
    if (n > len) n = len;
    if (in == inEnd && !walk.advance(&in, &inEnd)) {
      std::memset(out, 0, n);  // past the end of the data: zero bytes
    } else {
      if (n > size_t(inEnd - in)) n = size_t(inEnd - in);
      std::memcpy(out, in, n);
      in += n;
    }
    out += n;
    len -= uint32_t(n);
  }
  return fits;
}

// Dynamic block header: the code-length code, then the literal/length and distance lengths.
template <typename BitWord>
bool Inflater<BitWord>::dynamicTables() {
  refill();
  unsigned nlen = take(5) + 257;
  unsigned ndist = take(5) + 1;
  unsigned ncode = take(4) + 4;
  uint8_t lengths[320];
  for (unsigned i = 0; i < 19; ++i) lengths[i] = 0;
  for (unsigned i = 0; i < ncode; ++i) {
    refill();
    lengths[deflate::kCodeLengthOrder[i]] = uint8_t(take(3));
  }
  HuffmanTable<kCodeLengthBits, 19, 7> lencode;
  lencode.build(lengths, 19, 7, kSymbolEntries.plain);

  unsigned index = 0;
  const unsigned total = nlen + ndist;
  while (index < total) {
    refill();
    uint32_t e = lencode.table[bits(kCodeLengthBits)];
    if (!isLiteral(e)) return false;  // the maximum length 7 fits: no sub-tables
    drop(dropOf(e));
    unsigned symbol = literalOf(e);
    if (symbol < 16) {
      lengths[index++] = uint8_t(symbol);
      continue;
    }
    // Format note: a repeat of the previous length may come first; it then repeats 0.
    uint8_t value = 0;
    unsigned repeat;
    if (symbol == 16) {
      if (index > 0) value = lengths[index - 1];
      repeat = 3 + take(2);
    } else if (symbol == 17) {
      repeat = 3 + take(3);
    } else {
      repeat = 11 + take(7);
    }
    if (index + repeat > total) return false;
    while (repeat--) lengths[index++] = value;
  }
  dynamic.lit.build(lengths, nlen, 15, kSymbolEntries.literalLength, remaining() >= kPairingWorthFrom);
  dynamic.dist.build(lengths + nlen, ndist, 15, kSymbolEntries.distance);
  return true;
}

// How far past its end a back-reference's copy may run: 32 bytes with the 32-byte steps below,
// taken on a 64-bit processor only (in the 32-bit build, short of registers, they measured
// slower), else 16.
constexpr size_t kCopyRunAhead = sizeof(void*) >= 8 ? 32 : 16;

// Copies a back-reference when the output has room for the copy plus kCopyRunAhead bytes, in
// steps of 8, 16 or 32 bytes that run at most that far past the end of the copy. copyMatch
// puts back the first 16 of those; the 32-byte steps put back the 16 after them themselves.
inline void copyMatchRunningAhead(uint8_t* o, uint32_t distance, uint32_t length) {
  const uint8_t* src = o - distance;
  uint8_t* const end = o + length;
  if (distance >= 16) {
    // Each 16-byte step reads only bytes already final: they lie at least 16 behind. Past the
    // first 16, on a 64-bit processor, two steps at a time, so that a match of up to 48 bytes
    // takes one pass of the loop (drawn pictures have many of 17 to 48 bytes). The two loops
    // are kept apart, each after its own test of the length: sharing the step past the
    // first 16 measured 4-10% slower.
    std::memcpy(o, src, 16);
    if (kCopyRunAhead == 32 && length > 16) {
      __m128i* const after2 = reinterpret_cast<__m128i*>(end + 16);
      const __m128i kept2 = _mm_loadu_si128(after2);
      o += 16;
      src += 16;
      do {
        std::memcpy(o, src, 16);
        std::memcpy(o + 16, src + 16, 16);
        o += 32;
        src += 32;
      } while (o < end);
      _mm_storeu_si128(after2, kept2);
    } else {
      o += 16;
      src += 16;
      while (o < end) {
        std::memcpy(o, src, 16);
        o += 16;
        src += 16;
      }
    }
  } else if ((distance & (distance - 1)) == 0) {
    // A pattern of 1, 2, 4 or 8 bytes (a run of one byte, or of one 8-bit RGBA pixel: the
    // commonest short distance in such pictures) fills 16 bytes exactly: the pattern is read
    // once and stored 16 bytes at a time, where copying it piece by piece would read back
    // bytes it had just stored in other widths. The empty asm keeps the compiler from turning
    // the loop into a call to memset, which costs more than the whole of a short run.
    __m128i run;
    if (distance == 1) {
      run = _mm_set1_epi8(char(*src));
    } else if (distance == 2) {
      uint16_t v;
      std::memcpy(&v, src, 2);
      run = _mm_set1_epi16(short(v));
    } else if (distance == 4) {
      uint32_t v;
      std::memcpy(&v, src, 4);
      run = _mm_set1_epi32(int(v));
    } else {
      run = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src));
      run = _mm_unpacklo_epi64(run, run);
    }
    do {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), run);
      o += 16;
      __asm__("" : "+r"(o));
    } while (o < end);
  } else {
    if (distance >= 8) {
      // Each word reads only bytes already final: they lie at least a word behind.
      std::memcpy(o, src, 8);
      std::memcpy(o + 8, src + 8, 8);
    } else {
      // Short distances repeat a pattern of 3, 5, 6 or 7 bytes. The first 8 bytes go in two steps
      // that leave the source at least 8 bytes behind, then a whole word is safe.
      static constexpr uint8_t kStep1[8] = {0, 1, 2, 1, 4, 4, 4, 4};
      static constexpr uint8_t kStep2[8] = {8, 8, 8, 7, 8, 9, 10, 11};
      o[0] = src[0];
      o[1] = src[1];
      o[2] = src[2];
      o[3] = src[3];
      src += kStep1[distance];
      std::memcpy(o + 4, src, 4);
      src -= kStep2[distance];
      std::memcpy(o + 8, src + 8, 8);
    }
    o += 16;
    // The rest repeats the pattern from a whole number of periods back that is at least 16
    // bytes: 16-byte steps that read only bytes already final.
    static constexpr uint8_t kBack16[16] = {0, 0, 16, 18, 16, 20, 18, 21, 16, 18, 20, 22, 24, 26, 28, 30};
    src = o - kBack16[distance];
    while (o < end) {
      std::memcpy(o, src, 16);
      o += 16;
      src += 16;
    }
  }
}

// A back-reference copied with word-wide steps, leaving the output past it as it was: the 16
// bytes after the copy are read before and stored back after (and the 16 after those by the
// 32-byte steps, the only ones that run further).
// So the bytes past what the stream produced are never changed, as with the reference.
inline void copyMatch(uint8_t* o, uint32_t distance, uint32_t length) {
  __m128i* const after = reinterpret_cast<__m128i*>(o + length);
  const __m128i kept = _mm_loadu_si128(after);
  copyMatchRunningAhead(o, distance, length);
  _mm_storeu_si128(after, kept);
}

// Symbols of one Huffman block, until end of block; the hot loop. While the current chunk
// holds at least 16 more bytes and the output has room for three literal pairs and the longest
// match with the kCopyRunAhead bytes its copy runs past it, the bit buffer is refilled
// without branches and nothing is bounds-checked; otherwise one symbol at a time with every
// check, exactly as the reference (a copy that runs past the end writes what fits, then
// fails). The fast loop keeps the bit buffer and input position in locals: the byte stores to
// the output could alias the members, which would force them out to memory after every
// literal.
template <typename BitWord>
__attribute__((always_inline)) inline bool Inflater<BitWord>::codesLoop(const CodeTables<kLitBits>& tables) {
  const uint32_t* const lt = tables.lit.table;
  const uint32_t* const dt = tables.dist.table;
  uint8_t* o = out;
  constexpr size_t kFastRoom = 3 * 2 + 258 + kCopyRunAhead;
  static_assert(kFastRoom <= kSlideRoom, "a slid window leaves the fast loop its room");
  constexpr BitWord kLitMask = LitTable::kMainSize - 1;
  constexpr BitWord kDistMask = DistTable::kMainSize - 1;
  for (;;) {
    uint32_t e;
    if (inEnd - in >= 16 && size_t(outEnd - o) >= kFastRoom) {
      BitWord bb = bitbuf;
      // Only the low bits of bc below the word's width count: a whole entry is subtracted from
      // it, since the entry's bits 0-5 are its bits to drop (never more than bc) and bit 6 adds
      // only a multiple of 64, which saves taking the entry apart.
      unsigned bc = bitcount;
      const uint8_t* ip = in;
      const uint8_t* const chunkFastEnd = inEnd - 16;  // the entry test above keeps it in the chunk
      uint8_t* const fastEnd = outEnd - kFastRoom;
      const uint8_t* const start = outStart;
      int ended = 0;  // 1: end of block, -1: damaged data
      // A refill from the chunk fills the whole word with coming bits (only kRefilled or a
      // few more are counted). Each look-up ahead below comes where at least kLitBits of the
      // word's bits are still unused since the last refill (at most 48 of 64 used, or 20 of
      // 32), so the entry of the next symbol is looked up as soon as the current one's bits
      // are dropped, before the refill it does not need. (After a match: before the copy with
      // the 64-bit buffer; after it with the 32-bit one, whose few registers the copy needs.)
      auto refillFromChunk = [&] {
        bb |= loadWord<BitWord>(ip) << (bc & (kWordBits - 1));
        ip += (~bc & (kWordBits - 1)) >> 3;
        bc |= kRefilled;
      };
      refillFromChunk();
      e = lt[bb & kLitMask];
      // Writes the one or two literals of entry e and looks up the next entry. A single
      // literal's entry holds its byte twice, so the second store rewrites the same byte and
      // nothing past the output is ever written.
      auto takeLiterals = [&] {
        bb >>= dropOf(e);
        bc -= e;
        const size_t count = (e >> 30) - 1;  // 1 or 2
        o[0] = uint8_t(e >> 16);
        o[count - 1] = uint8_t(e >> 8);
        o += count;
        e = lt[bb & kLitMask];
      };
      do {
        // Only adds bits above the ones e was looked up with.
        refillFromChunk();
        if (isLiteral(e)) {
          takeLiterals();
          // Up to four entries per refill of 56 bits (four codes of at most 11 bits, and the
          // look-up after them), two per refill of 24 (codes of at most 10 bits).
          if (isLiteral(e)) {
            takeLiterals();
            if (kWordBits == 64 && isLiteral(e)) {
              takeLiterals();
              if (isLiteral(e)) takeLiterals();
            }
          }
          continue;
        }
        if (isExceptional(e)) {
          if (isLink(e)) e = lt[valueOf(e) + (uint32_t(bb >> kLitBits) & ((1u << codeLengthOf(e)) - 1))];
          if (isLiteral(e)) {  // never a pair: sub-table entries are single
            bb >>= dropOf(e);
            bc -= e;
            *o++ = uint8_t(e >> 16);
            e = lt[bb & kLitMask];
            continue;
          }
          if (isExceptional(e)) {
            bb >>= dropOf(e);
            bc -= e;
            ended = isEnd(e) ? 1 : -1;
            break;
          }
        }
        // 56 bits hold a length code with its extra bits (and a literal code before it) and a
        // distance code with its own; 24 bits one of the three parts at a time.
        constexpr bool kWithLiterals = LitTable::kLengthsAfterLiterals;
        const uint32_t length = kWithLiterals ? lengthValue(e, bb) : baseValue(e, bb);
        // A literal before the length is made once the distance is known, as the reference
        // makes it before it fails on that distance.
        const unsigned before = kWithLiterals ? literalsBefore(e) : 0;
        const uint8_t literalBefore = kWithLiterals ? literalBeforeOf(e) : 0;
        bb >>= dropOf(e);
        bc -= e;  // with a literal before, 64 more: the bits refills and the end look at stay
        if (kWordBits == 32) refillFromChunk();
        uint32_t d = dt[bb & kDistMask];
        if (isExceptional(d)) {
          if (isLink(d)) d = dt[valueOf(d) + (uint32_t(bb >> kDistBits) & ((1u << codeLengthOf(d)) - 1))];
          if (isExceptional(d)) {
            if (before) *o++ = literalBefore;
            ended = -1;
            break;
          }
        }
        // With 24 bits a distance code and its extra bits are taken together when they fit in
        // what the refill just gave and leave the look-up after the match its kLitBits: for
        // nearly every distance, so the test is well predicted and saves a refill.
        uint32_t distance;
        if (kWordBits == 64 || dropOf(d) <= kWordBits - kLitBits) {
          distance = baseValue(d, bb);
          bb >>= dropOf(d);
          bc -= d;
        } else {
          const unsigned codeLength = codeLengthOf(d), extra = dropOf(d) - codeLength;
          bb >>= codeLength;
          bc -= codeLength;
          refillFromChunk();
          distance = valueOf(d) + (uint32_t(bb) & ((1u << extra) - 1));
          bb >>= extra;
          bc -= extra;
        }
        if (distance > size_t(o - start) + before) {
          if (before) *o++ = literalBefore;
          ended = -1;
          break;
        }
        if (kWithLiterals) {
          // Stored either way: without a literal before, the copy rewrites that byte.
          *o = literalBefore;
          o += before;
        }
        if (kWordBits == 64) e = lt[bb & kLitMask];
        copyMatch(o, distance, length);
        o += length;
        if (kWordBits == 32) e = lt[bb & kLitMask];
      } while (ip <= chunkFastEnd && o <= fastEnd);
      bitbuf = bb;
      bitcount = bc & (kWordBits - 1);
      in = ip;
      out = o;
      if (ended != 0) return ended > 0;
      continue;
    }

    out = o;
    // Near the end of a window that does not hold the output's end: slid before the next
    // symbol, so a match is never cut by it.
    if (size_t(outEnd - o) < kSlideRoom && !windowHoldsEnd()) {
      if (!slide()) return false;
      o = out;
      continue;
    }
    refill();
    e = LitTable::lookup(lt, bitbuf);
    if (isLiteral(e)) {  // one literal at a time here, the first of a pair
      if (o == outEnd) return false;
      drop(literalLengthOf(e));
      *o++ = uint8_t(literalOf(e));
      continue;
    }
    if (isExceptional(e)) {
      drop(dropOf(e));
      return isEnd(e);
    }
    if (literalsBefore(e)) {
      if (o == outEnd) return false;
      *o++ = literalBeforeOf(e);
      out = o;  // made, whatever follows
    }
    const uint32_t length = lengthValue(e, bitbuf);
    drop(dropOf(e));
    refill();
    const uint32_t d = DistTable::lookup(dt, bitbuf);
    if (isExceptional(d)) return false;
    // The code, then its extra bits: together they may need more than a refill gives.
    drop(codeLengthOf(d));
    refill();
    const uint32_t distance = valueOf(d) + take(dropOf(d) - codeLengthOf(d));
    if (distance > size_t(o - outStart)) return false;
    const size_t room = size_t(outEnd - o);
    if (room >= length + kCopyRunAhead) {
      copyMatch(o, distance, length);
      o += length;
      continue;
    }
    // Near the end of the output: byte by byte, and what does not fit is a failure once the
    // output is full.
    const uint32_t fits = length <= room ? length : uint32_t(room);
    const uint8_t* src = o - distance;
    for (uint32_t i = 0; i < fits; ++i) o[i] = src[i];
    o += fits;
    if (fits < length) {
      out = o;
      return false;
    }
  }
}

// The loop is compiled twice: as the baseline allows, and for processors with BMI2, whose
// shifts by a register (one instruction, no flags) shorten the chain from one symbol to the
// next. The processor is asked once (instruction_sets.h chooses).
template <typename BitWord>
bool Inflater<BitWord>::codesPlain(const CodeTables<kLitBits>& tables) { return codesLoop(tables); }

template <typename BitWord>
__attribute__((target("bmi2"))) bool Inflater<BitWord>::codesBmi2(const CodeTables<kLitBits>& tables) {
  return codesLoop(tables);
}

template <typename BitWord>
bool Inflater<BitWord>::codes(const CodeTables<kLitBits>& tables) {
  static const CodeLoopChoice loop = chooseCodeLoop(processorCpuid());
  return loop == CodeLoopChoice::Bmi2 ? codesBmi2(tables) : codesPlain(tables);
}

template <typename BitWord>
bool Inflater<BitWord>::run() {
  refill();
  uint32_t cmf = take(8);
  uint32_t flg = take(8);
  if (!deflate::zlibHeaderAccepted(cmf, flg)) return false;
  for (;;) {
    refill();
    uint32_t final = take(1);
    uint32_t type = take(2);
    bool ok;
    if (type == 0) {
      ok = stored();
    } else if (type == 1) {
      ok = codes(fixedTables<kLitBits>());
    } else if (type == 2) {
      ok = dynamicTables() && codes(dynamic);
    } else {
      ok = false;
    }
    if (!ok) return false;
    if (final) return true;  // the Adler-32 after it is not read: it is never compared
  }
}

// Inflates into `output` of outputSize bytes, or through `window` when it is not null.
template <typename BitWord>
bool inflateWith(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat, uint8_t* output,
                 uint32_t outputSize, const InflateWindow* window, uint32_t* written) {
  Inflater<BitWord> inf;
  inf.walk.source = source;
  inf.walk.sourceSize = source ? sourceSize : 0;
  // As the reference: an offset below 4 (no room for the CRC its reader skips first) or past
  // the source means there is no IDAT data.
  inf.walk.ended = source == nullptr || firstIdat < 4 || firstIdat >= sourceSize;
  inf.walk.nextHeader = firstIdat;
  inf.outputSize = outputSize;
  inf.outStart = window ? window->bytes : output;
  inf.windowSize = window ? window->size : outputSize;
  inf.sink = window ? window->sink : nullptr;
  inf.sinkContext = window ? window->context : nullptr;
  inf.out = inf.outStart;
  inf.placeOutEnd();
  bool ok = (!window || window->size >= kInflateWindowFloor) && inf.run();
  if (ok && window) {
    // Everything made goes to the sink; what it leaves is moved to the window's start.
    const size_t made = size_t(inf.out - inf.outStart);
    inf.taken += inf.sink(inf.sinkContext, inf.outStart + inf.taken, made - inf.taken);
    std::memmove(inf.outStart, inf.outStart + inf.taken, made - inf.taken);
  }
  if (written) *written = uint32_t(inf.windowBase + size_t(inf.out - inf.outStart));
  return ok;
}

}  // namespace

// The 32-bit build compiles this file for a 16-byte aligned stack (pictures/CMakeLists.txt);
// the entry points make it so, whatever their callers kept.
#if defined(__i386__)
#define LUMIO_REALIGNS_STACK __attribute__((force_align_arg_pointer))
#else
#define LUMIO_REALIGNS_STACK
#endif

LUMIO_REALIGNS_STACK bool fastInflateIdat(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat,
                                          uint8_t* output, uint32_t outputSize, uint32_t* written) {
  return inflateWith<NativeWord>(source, sourceSize, firstIdat, output, outputSize, nullptr, written);
}

LUMIO_REALIGNS_STACK bool fastInflateIdatNarrow(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat,
                                                uint8_t* output, uint32_t outputSize, uint32_t* written) {
  return inflateWith<uint32_t>(source, sourceSize, firstIdat, output, outputSize, nullptr, written);
}

LUMIO_REALIGNS_STACK bool fastInflateIdatThrough(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat,
                                                 uint32_t outputSize, const InflateWindow& window,
                                                 uint32_t* written) {
  return inflateWith<NativeWord>(source, sourceSize, firstIdat, nullptr, outputSize, &window, written);
}

LUMIO_REALIGNS_STACK bool fastInflateIdatThroughNarrow(const uint8_t* source, uint32_t sourceSize,
                                                       uint32_t firstIdat, uint32_t outputSize,
                                                       const InflateWindow& window, uint32_t* written) {
  return inflateWith<uint32_t>(source, sourceSize, firstIdat, nullptr, outputSize, &window, written);
}

}  // namespace lumio
