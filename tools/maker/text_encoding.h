// UTF-8 (quiz sources, the console) to Windows-1252 (the player's texts) and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumio::maker {

struct EncodingResult {
  bool ok = true;
  std::string text;       // the converted bytes
  std::string problem;    // when !ok: what is wrong, naming the character and its U+ code
};

// Every character of `utf8` to its Windows-1252 byte. A character without one, or a
// malformed UTF-8 sequence, fails with a description.
EncodingResult utf8ToWindows1252(const std::string& utf8);

// Every Windows-1252 byte to UTF-8. Total: the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same value, which
// utf8ToWindows1252 maps back, so an unpacked quiz rebuilds to the same bytes.
std::string windows1252ToUtf8(const std::string& bytes);

// Decodes the UTF-8 sequence at s[i] and moves i past it; false (i unchanged) for a
// malformed one: overlong forms, surrogates, values past U+10FFFF, a cut sequence.
bool decodeUtf8At(std::string_view s, size_t& i, uint32_t* codePoint);

// How much of `s` ends on a whole character: all of it, less a multi-byte sequence cut at
// its end (whose last bytes are still to come). Bytes that cannot start or continue a
// sequence count as whole: they are the console's to show as it can.
size_t wholeUtf8Prefix(std::string_view s);

// UTF-16 without its signature, in the given byte order, to UTF-8. False at the first unit
// that cannot stand where it is: a surrogate without its partner, or a last byte with no
// second one. *badAt is then that unit's byte offset and *utf8 holds the text before it.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string* utf8, size_t* badAt);

// "U+00E9" for a code point.
std::string codePointName(uint32_t codePoint);

}  // namespace lumio::maker
