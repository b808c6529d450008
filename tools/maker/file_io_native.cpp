// readWholeFile for the native build of the source reader (tests and fuzzing).
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "tools/maker/catalogue.h"
#include "tools/maker/quiz_source.h"

namespace lumio::maker {

// Earlier content of *bytes is dropped even on failure; problem may be null. An empty file
// succeeds with no bytes.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* problem) {
  bytes->clear();
  struct stat st;
  // A folder can open like a file on POSIX systems, so it is ruled out first. A failed stat falls
  // through to the open below.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (problem) *problem = say(MessageId::FileIsFolder);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (problem) *problem = std::strerror(errno);
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() && problem) *problem = say(MessageId::FileUnreadable);
  return !in.bad();
}

}  // namespace lumio::maker
