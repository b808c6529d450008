// The progress file's computing rules: the name taken from the executable's path, the bytes
// of a save, and the line reader of the restore side. The reader must survive any bytes at all: it never reads
// past `size`, never returns more than kMaxTextLength characters and always moves forward.
#include "judge/progress_format.h"

#include <cctype>

namespace lumio {

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;

bool sameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Only the backslash separates directories here: the platform hands the module's path with
// backslashes, and a '/' is kept as part of the name.
//
// Two guards keep the rule from ever breaking:
// - A name of fewer than three characters has no three characters to replace; it gets ".txt"
//   appended instead ("ab" -> "ab.txt", an empty name -> ".txt").
// - A name whose replacement gives the name itself (an executable called "Quiz.txt" or
//   "txt") would make the save overwrite the executable; it gets ".txt" appended too.
std::string progressFileNameFor(const std::string& executablePath) {
  size_t slash = executablePath.find_last_of('\\');
  std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
  if (name.size() < 3) return name + ".txt";
  std::string progress = name.substr(0, name.size() - 3) + "txt";
  if (sameIgnoringAsciiCase(progress, name)) return name + ".txt";
  return progress;
}

namespace {

// FNV-1a, 32 bits: short, and spread well enough over paths to tell the copies of one user's
// quizzes apart.
uint32_t pathHash(const std::string& path) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : path) {
    hash ^= static_cast<uint32_t>(std::tolower(c));
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

std::string perUserProgressNameFor(const std::string& executablePath) {
  const std::string name = progressFileNameFor(executablePath);
  static const char kDigits[] = "0123456789abcdef";
  std::string key = "-";
  const uint32_t hash = pathHash(executablePath);
  for (int shift = 28; shift >= 0; shift -= 4) key += kDigits[(hash >> shift) & 0xF];
  // Beside the name, before its ".txt" (every progress name ends in "txt").
  const size_t stem = name.size() >= 4 && name.compare(name.size() - 4, 4, ".txt") == 0 ? name.size() - 4 : name.size() - 3;
  return name.substr(0, stem) + key + name.substr(stem);
}

bool isSharePath(const std::string& folder) {
  if (folder.size() < 3 || folder[0] != '\\' || folder[1] != '\\') return false;
  // "\\?\" and "\\.\" lead to local names, except the long form of a share's path.
  if (folder[2] == '?' || folder[2] == '.') return sameIgnoringAsciiCase(folder.substr(0, 8), "\\\\?\\UNC\\");
  return true;
}

std::string progressBytes(const std::vector<std::string>& boxTexts) {
  std::string bytes;
  for (const std::string& text : boxTexts) {
    bytes.append(text, 0, static_cast<size_t>(kMaxTextLength));
    bytes += "\r\n";
  }
  return bytes;
}

// A line ends only at a CR; the bytes from the CR up to the next LF are dropped with it.
// NUL bytes add nothing. A line longer than kMaxTextLength characters is cut there (no box
// can hold more) and the rest of it, up to its CR, is skipped.
std::string nextLine(ProgressReader& reader) {
  std::string text;
  if (!reader.bytes) return text;
  const size_t size = reader.size;
  size_t p = reader.position;
  if (p >= size) {
    reader.position = size;
    return text;
  }
  for (; p < size && reader.bytes[p] != kCr; ++p) {
    uint8_t c = reader.bytes[p];
    if (c != 0 && text.size() < static_cast<size_t>(kMaxTextLength)) text.push_back(static_cast<char>(c));
  }
  if (p < size)
    while (p < size && reader.bytes[p] != kLf) ++p;
  reader.position = p < size ? p + 1 : size;
  return text;
}

}  // namespace lumio
