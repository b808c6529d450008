// PE32 (Microsoft's PE/COFF format): the DOS header's e_lfanew at 0x3C, the "PE\0\0"
// signature, the 20-byte file header, the optional header (magic 0x10B) and the section
// table of 40-byte entries. Every offset is checked against the file's size before it is read.
#include "tools/maker/pe_layout.h"

#include <algorithm>

#include "tools/maker/catalogue.h"

namespace lumio::maker {

namespace {

bool read16(const std::vector<uint8_t>& b, uint64_t at, uint32_t* v) {
  if (at + 2 > b.size()) return false;
  *v = static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8;
  return true;
}

bool read32(const std::vector<uint8_t>& b, uint64_t at, uint32_t* v) {
  if (at + 4 > b.size()) return false;
  *v = static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
       static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  return true;
}

bool fail(std::string* problem, const std::string& why) {
  *problem = why;
  return false;
}

}  // namespace

bool readPeLayout(const std::vector<uint8_t>& file, PeLayout* layout, std::string* problem) {
  *layout = PeLayout();
  uint32_t peAt = 0, signature = 0;
  if (file.size() < 2 || file[0] != 'M' || file[1] != 'Z' || !read32(file, 0x3C, &peAt) ||
      !read32(file, peAt, &signature) || signature != 0x00004550)
    return fail(problem, say(MessageId::PeNotWindows));
  uint32_t count = 0, optionalSize = 0, magic = 0;
  const uint64_t header = static_cast<uint64_t>(peAt) + 4;
  const uint64_t optional = header + 20;
  if (!read16(file, header + 2, &count) || !read16(file, header + 16, &optionalSize) ||
      !read16(file, optional, &magic) || magic != 0x10B || optionalSize < 64 ||
      !read32(file, optional + 16, &layout->entryPoint) || !read32(file, optional + 60, &layout->headersSize))
    return fail(problem, say(MessageId::PeNot32Bit));
  const uint64_t table = optional + optionalSize;
  const uint64_t tableEnd = table + static_cast<uint64_t>(count) * kSectionHeaderSize;
  if (tableEnd > layout->headersSize || layout->headersSize > file.size())
    return fail(problem, say(MessageId::PeSectionTablePastHeaders));
  layout->sectionTableEnd = static_cast<uint32_t>(tableEnd);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = table + static_cast<uint64_t>(i) * kSectionHeaderSize;
    PeSection s;
    read32(file, at + 8, &s.virtualSize);
    read32(file, at + 12, &s.virtualAddress);
    read32(file, at + 16, &s.rawSize);
    read32(file, at + 20, &s.rawStart);
    if (s.rawSize && static_cast<uint64_t>(s.rawStart) + s.rawSize > file.size())
      return fail(problem, say(MessageId::PeSectionPastEnd, i + 1));
    if (s.rawSize && s.rawStart < layout->headersSize)
      return fail(problem, say(MessageId::PeSectionOverHeaders, i + 1));
    layout->sections.push_back(s);
  }
  std::vector<PeSection> inFile;
  for (const PeSection& s : layout->sections)
    if (s.rawSize) inFile.push_back(s);
  std::sort(inFile.begin(), inFile.end(), [](const PeSection& a, const PeSection& b) { return a.rawStart < b.rawStart; });
  for (size_t i = 1; i < inFile.size(); ++i)
    if (static_cast<uint64_t>(inFile[i - 1].rawStart) + inFile[i - 1].rawSize > inFile[i].rawStart)
      return fail(problem, say(MessageId::PeSectionsOverlap));
  if (entryCode(file, *layout, 1).empty()) return fail(problem, say(MessageId::PeEntryOutsideCode));
  return true;
}

uint32_t sectionHeaderRoom(const PeLayout& layout) {
  uint32_t end = layout.headersSize;
  for (const PeSection& s : layout.sections)
    if (s.rawSize) end = std::min(end, s.rawStart);
  return end > layout.sectionTableEnd ? end - layout.sectionTableEnd : 0;
}

std::vector<uint8_t> entryCode(const std::vector<uint8_t>& file, const PeLayout& layout, size_t count) {
  for (const PeSection& s : layout.sections) {
    const uint32_t inFile = std::min(s.rawSize, s.virtualSize ? s.virtualSize : s.rawSize);
    if (layout.entryPoint < s.virtualAddress || layout.entryPoint - s.virtualAddress >= inFile) continue;
    const uint64_t at = static_cast<uint64_t>(s.rawStart) + (layout.entryPoint - s.virtualAddress);
    const uint64_t end = std::min<uint64_t>({at + count, static_cast<uint64_t>(s.rawStart) + inFile, file.size()});
    if (at >= end) return {};
    return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return {};
}

}  // namespace lumio::maker
