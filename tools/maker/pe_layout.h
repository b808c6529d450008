// The layout of a 32-bit Windows executable, read from its bytes: where its headers end,
// where its sections lie in the file and where its entry point's code is. The builder checks
// a player before it writes a quiz into a copy of it, and the copy after. Computing code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumio::maker {

struct PeSection {
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  uint32_t rawStart = 0;
  uint32_t rawSize = 0;
};

struct PeLayout {
  uint32_t headersSize = 0;       // SizeOfHeaders: the headers' room in the file
  uint32_t sectionTableEnd = 0;   // where the last section header ends
  uint32_t entryPoint = 0;        // its address once loaded
  std::vector<PeSection> sections;
};

// Reads the layout; false, with a plain reason, when the bytes are no 32-bit executable or
// its headers do not hold together (a section table beyond the headers' room, a section
// beyond the file's end, within the headers or over another section, an entry point
// outside every section).
bool readPeLayout(const std::vector<uint8_t>& file, PeLayout* layout, std::string* problem);

// Bytes of free room after the section table, inside the headers: the resource update needs
// one more section header (40 bytes) there when it adds the resource section.
uint32_t sectionHeaderRoom(const PeLayout& layout);
constexpr uint32_t kSectionHeaderSize = 40;

// Up to `count` bytes of code at the entry point (fewer when its section ends first).
std::vector<uint8_t> entryCode(const std::vector<uint8_t>& file, const PeLayout& layout, size_t count);

}  // namespace lumio::maker
