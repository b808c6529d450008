// LzwCodec: packing and unpacking of the quiz content resources.
//
// Lempel-Ziv-Welch with variable-width codes, the format both the player (unpacking) and the
// quiz builder (packing) speak:
//   - codes 0..255 are single bytes, 256 ends the stream, 257 makes every following code one
//     bit wider, 258 restarts the dictionary (next free code 259, width 9), 259..4095 are
//     dictionary strings in the order they were added;
//   - codes are written back to back, most significant bit first, starting at 9 bits; the
//     width changes only on an explicit 257 or 258, never by counting dictionary entries;
//   - after a reset the packer re-adds, at 259, the string it added just before the reset;
//     the unpacker gets the same entry because its current string survives the reset.
//
// Trade-offs: clarity over speed. Every dictionary string is stored whole in one arena, so
// unpacking a code is one copy of its string; the packer finds "P followed by c" through a
// small hash table and confirms with a byte compare. All working state is allocated at the
// start of a call and freed at its end; nothing is kept between calls.
//
// Status values (see lzw.h):
//    0  kLzwOk           success
//   -4  kLzwOutOfMemory  working state or output buffer could not be allocated (which of the
//                        two, lzw_internal.h reports; the codec shows no message)
//   -5  kLzwEmptyInput   empty input, or it ends before the first code is complete
//   -6  kLzwTooWide      LzwCodec::pack: a code would need more than 32 bits
//   -7  kLzwInvalid      LzwCodec::unpack: a code above the next free code, the input ending inside
//                        a code (or right after one) without the end code, a width above 32
//   -8  kLzwTooLarge     a limit of the format is exceeded:
//                        LzwCodec::unpack: packed input over 65535 bytes, output over 120000 bytes,
//                          a string added past code 4095 without a reset, a string longer
//                          than the 4096-byte working buffers;
//                        LzwCodec::pack: input over 65535 bytes, packed output over 0x8000 bytes.
//                        None of these streams is produced by LzwCodec::pack within its limits;
//                        they are refused rather than written past a buffer.
#include "content/lzw.h"

#include <cstdlib>
#include <cstring>

#include "content/lzw_internal.h"

namespace lumio {

namespace {

constexpr uint32_t kEndCode = 256;
constexpr uint32_t kWidenCode = 257;
constexpr uint32_t kResetCode = 258;
constexpr uint32_t kFirstFreeCode = 259;
constexpr uint32_t kDictionarySlots = 4096;  // codes 0..4095
constexpr size_t kMaxStringLength = 4096;    // the working buffers' size
constexpr int kStartWidth = 9;
constexpr int kMaxWidth = 32;

using lzw_detail::FailedAllocation;

// One allocation of a call; on failure *failed (when asked for) says which kind it was.
void* allocate(const lzw_detail::Allocator& alloc, size_t size, FailedAllocation kind, FailedAllocation* failed) {
  void* p = alloc.allocate(alloc.context, size);
  if (!p && failed) *failed = kind;
  return p;
}

// Frees what it holds when the call ends, whatever the outcome.
struct FreeOnExit {
  void* p;
  explicit FreeOnExit(void* pointer) : p(pointer) {}
  ~FreeOnExit() { std::free(p); }
  FreeOnExit(const FreeOnExit&) = delete;
  FreeOnExit& operator=(const FreeOnExit&) = delete;
};

// ---------------------------------------------------------------------------------------
// Unpacking

// The one reader of the packed input; it alone notices when the input runs out.
struct BitReader {
  const uint8_t* data;  // packed bytes
  size_t size;          // their count
  size_t pos;           // byte holding the next unread bit
  int bitOffset;        // bits of data[pos] already taken (0..7), taken from the top

  // Gathers `width` bits, most significant first. Returns false when the input runs out
  // first; *value then holds the bits gathered so far (*gathered of them).
  bool read(int width, uint64_t* value, int* gathered) {
    uint64_t v = 0;
    int count = 0;
    while (count < width) {
      if (pos >= size) {
        *value = v;
        *gathered = count;
        return false;
      }
      int available = 8 - bitOffset;
      int take = width - count < available ? width - count : available;
      uint32_t bits = (static_cast<uint32_t>(data[pos]) >> (available - take)) & ((1u << take) - 1);
      v = (v << take) | bits;
      count += take;
      bitOffset += take;
      if (bitOffset == 8) {
        bitOffset = 0;
        ++pos;
      }
    }
    *value = v;
    *gathered = count;
    return true;
  }
};

// Arena bound: the single bytes, then per dictionary round the strings added in it. Each
// string added is the current string plus one byte, and the current string is written to
// the output in the same step, so one round adds at most (output limit + one byte per
// slot) bytes.
constexpr size_t kUnpackArenaSize = 256 + kLzwMaxUnpackedOutput + kDictionarySlots;

struct UnpackState {
  uint32_t offset[kDictionarySlots];   // start of each slot's string in arena
  uint16_t length[kDictionarySlots];   // its length (the format's 16-bit count)
  uint8_t current[kMaxStringLength];   // P, the current string; survives a reset
  size_t currentLength;                // length of P
  size_t arenaUsed;                    // bytes of arena in use (256 after a reset)
  uint8_t arena[kUnpackArenaSize];     // every dictionary string, stored whole
};

struct Output {
  uint8_t* data;    // kLzwMaxUnpackedOutput bytes
  size_t size;      // bytes written

  bool append(const uint8_t* bytes, size_t n) {
    if (n > kLzwMaxUnpackedOutput - size) return false;
    std::memcpy(data + size, bytes, n);
    size += n;
    return true;
  }
};

void setCurrent(UnpackState& s, uint32_t code) {
  std::memcpy(s.current, s.arena + s.offset[code], s.length[code]);
  s.currentLength = s.length[code];
}

void resetDictionary(UnpackState& s) {
  s.arenaUsed = 256;
}

int unpackStream(UnpackState& s, BitReader& in, Output& out) {
  for (uint32_t b = 0; b < 256; ++b) {
    s.arena[b] = static_cast<uint8_t>(b);
    s.offset[b] = b;
    s.length[b] = 1;
  }
  resetDictionary(s);
  uint32_t nextFree = kFirstFreeCode;
  int width = kStartWidth;

  uint64_t code = 0;
  int gathered = 0;
  if (!in.read(width, &code, &gathered)) return kLzwEmptyInput;
  // The first code's low 8 bits are the current string, whatever the code.
  setCurrent(s, static_cast<uint32_t>(code & 0xFF));

  for (;;) {
    bool complete = in.read(width, &code, &gathered);
    if (!complete && code != kEndCode) return kLzwInvalid;
    if (code == kEndCode) return out.append(s.current, s.currentLength) ? kLzwOk : kLzwTooLarge;
    if (code == kWidenCode) {
      if (++width > kMaxWidth) return kLzwInvalid;
      continue;
    }
    if (code == kResetCode) {
      nextFree = kFirstFreeCode;
      width = kStartWidth;
      resetDictionary(s);
      continue;
    }
    if (code > nextFree) return kLzwInvalid;
    if (nextFree >= kDictionarySlots) return kLzwTooLarge;  // full, and no reset came
    if (s.currentLength + 1 > kMaxStringLength) return kLzwTooLarge;
    if (s.currentLength > kLzwMaxUnpackedOutput - out.size) return kLzwTooLarge;
    size_t newLength = s.currentLength + 1;
    if (newLength > kUnpackArenaSize - s.arenaUsed) return kLzwTooLarge;

    uint32_t b = static_cast<uint32_t>(code);
    // N = P + first byte of b's string; for b equal to the next free code that string is
    // N itself, whose first byte is P's.
    uint8_t firstByte = b == nextFree ? s.current[0] : s.arena[s.offset[b]];
    uint8_t* n = s.arena + s.arenaUsed;
    std::memcpy(n, s.current, s.currentLength);
    n[s.currentLength] = firstByte;
    s.offset[nextFree] = static_cast<uint32_t>(s.arenaUsed);
    s.length[nextFree] = static_cast<uint16_t>(newLength);
    s.arenaUsed += newLength;
    ++nextFree;

    out.append(s.current, s.currentLength);  // room checked above
    setCurrent(s, b);
  }
}

// ---------------------------------------------------------------------------------------
// Packing

constexpr uint32_t kHashSlots = 8192;  // power of two, over twice the dictionary size

struct PackTables {
  uint32_t offset[kDictionarySlots];   // start of each slot's string in the arena
  uint16_t length[kDictionarySlots];   // its length
  uint32_t hash[kDictionarySlots];     // hash of each slot's string
  uint16_t table[kHashSlots];          // open addressing: dictionary codes, 0 = empty
};

struct BitWriter {
  uint8_t* data;     // kLzwMaxPackedOutput bytes
  size_t size;       // whole bytes written
  uint32_t partial;  // bits of the byte being filled
  int partialBits;   // how many (0..7)

  bool write(uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      partial = (partial << 1) | static_cast<uint32_t>((value >> i) & 1);
      if (++partialBits == 8) {
        if (size >= kLzwMaxPackedOutput) return false;
        data[size++] = static_cast<uint8_t>(partial);
        partial = 0;
        partialBits = 0;
      }
    }
    return true;
  }

  bool flush() {
    if (partialBits == 0) return true;
    if (size >= kLzwMaxPackedOutput) return false;
    data[size++] = static_cast<uint8_t>(partial << (8 - partialBits));
    partial = 0;
    partialBits = 0;
    return true;
  }
};

uint32_t hashStep(uint32_t h, uint8_t byte) { return (h ^ byte) * 16777619u; }
constexpr uint32_t kHashBasis = 2166136261u;

struct Packer {
  PackTables& t;
  uint8_t* arena;       // dictionary strings, stored whole; single bytes at 0..255
  size_t arenaSize;
  size_t arenaUsed;
  uint32_t nextFree;
  int width;
  BitWriter& out;

  void reset() {
    std::memset(t.table, 0, sizeof t.table);
    arenaUsed = 256;
    nextFree = kFirstFreeCode;
  }

  // The code of (string of p) followed by c, or 0 when it is not in the dictionary.
  uint32_t find(uint32_t p, uint8_t c, uint32_t h) const {
    size_t len = t.length[p];
    for (uint32_t i = h & (kHashSlots - 1);; i = (i + 1) & (kHashSlots - 1)) {
      uint32_t code = t.table[i];
      if (code == 0) return 0;
      if (t.hash[code] == h && t.length[code] == len + 1 &&
          std::memcmp(arena + t.offset[code], arena + t.offset[p], len) == 0 &&
          arena[t.offset[code] + len] == c)
        return code;
    }
  }

  // Adds `len` bytes at `bytes` (may lie in the arena) as the next free code.
  int add(const uint8_t* prefix, size_t prefixLength, uint8_t c, uint32_t h) {
    size_t len = prefixLength + 1;
    if (len > kMaxStringLength || len > arenaSize - arenaUsed) return kLzwTooLarge;
    std::memmove(arena + arenaUsed, prefix, prefixLength);
    arena[arenaUsed + prefixLength] = c;
    t.offset[nextFree] = static_cast<uint32_t>(arenaUsed);
    t.length[nextFree] = static_cast<uint16_t>(len);
    t.hash[nextFree] = h;
    uint32_t i = h & (kHashSlots - 1);
    while (t.table[i] != 0) i = (i + 1) & (kHashSlots - 1);
    t.table[i] = static_cast<uint16_t>(nextFree);
    arenaUsed += len;
    ++nextFree;
    return kLzwOk;
  }

  // Emits a code, first widening with 257 while it does not fit the current width.
  int emit(uint64_t code) {
    while ((code >> width) != 0) {
      if (!out.write(kWidenCode, width)) return kLzwTooLarge;
      if (++width > kMaxWidth) return kLzwTooWide;
    }
    return out.write(code, width) ? kLzwOk : kLzwTooLarge;
  }
};

int packStream(Packer& k, const uint8_t* in, size_t inSize) {
  for (uint32_t b = 0; b < 256; ++b) {
    k.arena[b] = static_cast<uint8_t>(b);
    k.t.offset[b] = b;
    k.t.length[b] = 1;
    k.t.hash[b] = hashStep(kHashBasis, static_cast<uint8_t>(b));
  }
  k.reset();
  k.width = kStartWidth;

  uint32_t p = in[0];
  for (size_t i = 1; i < inSize; ++i) {
    uint8_t c = in[i];
    uint32_t h = hashStep(k.t.hash[p], c);
    uint32_t found = k.find(p, c, h);
    if (found) {
      p = found;
      continue;
    }
    uint32_t added = k.nextFree;
    int status = k.add(k.arena + k.t.offset[p], k.t.length[p], c, h);
    if (status == kLzwOk) status = k.emit(p);
    if (status != kLzwOk) return status;
    p = c;
    if (k.nextFree == kDictionarySlots) {
      // Dictionary full: reset, and add the string just added again at 259.
      if (!k.out.write(kResetCode, k.width)) return kLzwTooLarge;
      size_t len = k.t.length[added];
      uint32_t addedHash = k.t.hash[added];
      size_t from = k.t.offset[added];
      k.reset();
      k.width = kStartWidth;
      status = k.add(k.arena + from, len - 1, k.arena[from + len - 1], addedHash);
      if (status != kLzwOk) return status;
    }
  }
  int status = k.emit(p);
  if (status != kLzwOk) return status;
  if (!k.out.write(kEndCode, k.width) || !k.out.flush()) return kLzwTooLarge;
  return kLzwOk;
}

}  // namespace

namespace lzw_detail {

Allocator systemAllocator() {
  return Allocator{[](void*, size_t size) { return std::malloc(size); }, nullptr};
}

int unpack(const Allocator& alloc, const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize,
           FailedAllocation* failed) {
  *out = nullptr;
  *outSize = 0;
  if (failed) *failed = FailedAllocation::None;
  if (!in || inSize == 0) return kLzwEmptyInput;
  if (inSize > kLzwMaxInput) return kLzwTooLarge;

  auto* state = static_cast<UnpackState*>(allocate(alloc, sizeof(UnpackState), FailedAllocation::WorkingState, failed));
  if (!state) return kLzwOutOfMemory;
  FreeOnExit stateGuard(state);
  auto* buffer = static_cast<uint8_t*>(allocate(alloc, kLzwMaxUnpackedOutput, FailedAllocation::Output, failed));
  if (!buffer) return kLzwOutOfMemory;

  BitReader reader{in, inSize, 0, 0};
  Output output{buffer, 0};
  int status = unpackStream(*state, reader, output);
  // On failure the bytes produced so far go back too; the caller frees them.
  *out = buffer;
  *outSize = output.size;
  return status;
}

int pack(const Allocator& alloc, const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize,
         FailedAllocation* failed) {
  *out = nullptr;
  *outSize = 0;
  if (failed) *failed = FailedAllocation::None;
  if (!in || inSize == 0) return kLzwEmptyInput;
  if (inSize > kLzwMaxInput) return kLzwTooLarge;

  // Arena bound per round: the single bytes, the string re-added at 259, and each string
  // added, which is a run of input consumed in that round plus one byte.
  size_t arenaSize = 256 + kMaxStringLength + inSize + kDictionarySlots;
  auto* tables = static_cast<PackTables*>(allocate(alloc, sizeof(PackTables), FailedAllocation::WorkingState, failed));
  if (!tables) return kLzwOutOfMemory;
  FreeOnExit tablesGuard(tables);
  auto* arena = static_cast<uint8_t*>(allocate(alloc, arenaSize, FailedAllocation::WorkingState, failed));
  if (!arena) return kLzwOutOfMemory;
  FreeOnExit arenaGuard(arena);
  auto* buffer = static_cast<uint8_t*>(allocate(alloc, kLzwMaxPackedOutput, FailedAllocation::Output, failed));
  if (!buffer) return kLzwOutOfMemory;

  BitWriter writer{buffer, 0, 0, 0};
  Packer packer{*tables, arena, arenaSize, 0, kFirstFreeCode, kStartWidth, writer};
  int status = packStream(packer, in, inSize);
  if (status != kLzwOk) {
    std::free(buffer);
    return status;
  }
  *out = buffer;
  *outSize = writer.size;
  return kLzwOk;
}

}  // namespace lzw_detail

int LzwCodec::unpack(const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize) {
  return lzw_detail::unpack(lzw_detail::systemAllocator(), in, inSize, out, outSize);
}

int LzwCodec::pack(const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize) {
  return lzw_detail::pack(lzw_detail::systemAllocator(), in, inSize, out, outSize);
}

void lzwFree(uint8_t* buffer) { std::free(buffer); }

}  // namespace lumio
