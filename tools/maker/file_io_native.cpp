// readWholeFile for the native build of the source reader (tests and fuzzing).
#include <fstream>
#include <iterator>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace lumio::maker
