// UTF-8 to Windows-1252 and back, with the code page's own table for 0x80-0x9F; every
// other byte is the Latin-1 code point of the same value.
#include "tools/maker/text_encoding.h"

#include <cstdio>

#include "tools/maker/catalogue.h"

namespace lumio::maker {

namespace {

// Code points of bytes 0x80..0x9F. The five bytes that Windows-1252 leaves undefined map
// to the C1 control of the same value, as the platform's own conversion does.
constexpr uint32_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

uint32_t byteToCodePoint(uint8_t b) {
  if (b >= 0x80 && b <= 0x9F) return kHighTable[b - 0x80];
  return b;
}

// The byte of a code point, or -1 when Windows-1252 has none.
int codePointToByte(uint32_t cp) {
  // Code points 0x80 to 0x9F skip this shortcut and go through the table: U+0081 is listed there
  // and gives 0x81, while U+0080 is not and gives -1. The euro sign, U+20AC, sits at index 0 and
  // gives 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHighTable[i] == cp) return 0x80 + i;
  return -1;
}

// Checks nothing, so callers must pass a code point that UTF-8 may hold. The lead byte carries the
// top bits and each later byte six more: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Needs i < s.size(), as s[i] is read before any check. On failure *cp is left unwritten as well.
bool decodeUtf8At(std::string_view s, size_t& i, uint32_t* cp) {
  uint8_t b = static_cast<uint8_t>(s[i]);
  int extra;
  uint32_t value, minimum;
  if (b < 0x80) { *cp = b; ++i; return true; }
  // `minimum` is the smallest value that needs this many bytes. It exposes overlong forms below:
  // C0 80 decodes to 0, under 0x80, and is refused.
  if ((b & 0xE0) == 0xC0) { extra = 1; value = b & 0x1F; minimum = 0x80; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; value = b & 0x0F; minimum = 0x800; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; value = b & 0x07; minimum = 0x10000; }
  else return false;
  if (i + extra >= s.size()) return false;  // cut short
  for (int k = 1; k <= extra; ++k) {
    uint8_t c = static_cast<uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    value = (value << 6) | (c & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *cp = value;
  i += extra + 1;
  return true;
}

size_t wholeUtf8Prefix(std::string_view s) {
  size_t end = s.size();
  size_t continuation = 0;
  // Steps back over three continuation bytes at most, as the longest sequence has three after its
  // lead.
  while (continuation < 3 && continuation < end &&
         (static_cast<unsigned char>(s[end - 1 - continuation]) & 0xC0) == 0x80)
    ++continuation;
  // Empty text, or up to three continuation bytes alone: there is no byte left to read as a lead.
  if (continuation == end) return end;
  unsigned char lead = static_cast<unsigned char>(s[end - 1 - continuation]);
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // "a" followed by E2 82 has one continuation byte and a lead announcing three bytes; 3 > 2, so
  // the cut is at 3 - 1 - 1 = 1, just after the "a".
  return length > continuation + 1 ? end - continuation - 1 : end;
}

bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string* utf8, size_t* badAt) {
  utf8->clear();
  auto unitAt = [&](size_t i) -> uint32_t {
    const uint32_t a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? a << 8 | b : b << 8 | a;
  };
  for (size_t i = 0; i < bytes.size();) {
    *badAt = i;
    if (bytes.size() - i < 2) return false;
    const uint32_t unit = unitAt(i);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a second half first
    if (unit < 0xD800 || unit > 0xDFFF) {
      appendUtf8(*utf8, unit);
      i += 2;
      continue;
    }
    // A first half needs two more bytes after its own; checking here keeps unitAt inside the text.
    if (bytes.size() - i < 4) return false;
    const uint32_t low = unitAt(i + 2);
    if (low < 0xDC00 || low > 0xDFFF) return false;  // a first half alone
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    appendUtf8(*utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    i += 4;
  }
  return true;
}

std::string codePointName(uint32_t codePoint) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
  return buffer;
}

EncodingResult utf8ToWindows1252(const std::string& utf8) {
  EncodingResult result;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    if (!decodeUtf8At(utf8, i, &cp)) {
      result.ok = false;
      // A failed decode leaves i on the sequence's first byte, so i + 1 is its position counted
      // from 1, in bytes rather than characters.
      result.problem = say(MessageId::EncNotUtf8, i + 1);
      return result;
    }
    int b = codePointToByte(cp);
    if (b < 0) {
      std::string shown;
      appendUtf8(shown, cp);
      result.ok = false;
      result.problem = say(MessageId::EncNoWindows1252, shown, codePointName(cp));
      return result;
    }
    result.text += static_cast<char>(b);
  }
  return result;
}

std::string windows1252ToUtf8(const std::string& bytes) {
  std::string out;
  for (char c : bytes) appendUtf8(out, byteToCodePoint(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace lumio::maker
