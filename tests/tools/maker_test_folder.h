// What the builder's Wine test programs share: Unix paths from the build as Wine sees them,
// the built samples and player, and a fresh folder beside the test program.
// The including target defines LUMIO_SAMPLE_DIR, LUMIO_PLAYER_EXE and LUMIO_TEST_BIN.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace lumio::maker::testing {

// Unix paths from the build reach Wine through drive Z:, which maps the root.
inline std::string hostPath(const std::string& p) { return !p.empty() && p[0] == '/' ? "Z:" + p : p; }

inline const std::string kSampleDir = hostPath(LUMIO_SAMPLE_DIR);
inline const std::string kPlayer = hostPath(LUMIO_PLAYER_EXE);

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder beside the test program, removed with everything in it at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "maker") {
    static int counter = 0;
    path_ = std::filesystem::path(hostPath(LUMIO_TEST_BIN)) /
            (prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Every file below the folder with its bytes (folders as "name/").
  std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> c;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_)) {
      std::string name = std::filesystem::relative(e.path(), path_).generic_string();
      if (e.is_directory()) c[name + "/"] = "";
      else c[name] = readBytes(e.path());
    }
    return c;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(path_)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace lumio::maker::testing
