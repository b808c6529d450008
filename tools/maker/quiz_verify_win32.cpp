#include "tools/maker/quiz_verify.h"

#include <windows.h>

#include "tools/maker/file_io.h"
#include "tools/maker/pe_layout.h"
#include "tools/maker/quiz_module.h"

namespace lumio::maker {

namespace {

// As many bytes of the entry point's code as the start-up runs before it calls anything.
constexpr size_t kEntryBytes = 64;

// The version block's internal name, in the player's own language block (French,
// Windows-1252): "lumio" for every player this project builds.
bool namesLumio(const std::string& path) {
  const std::wstring wide = widen(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, block.data())) return false;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040C04E4\\InternalName", &value, &length) || !value)
    return false;
  return std::wstring(static_cast<const wchar_t*>(value)) == L"lumio";
}

}  // namespace

bool checkPlayer(const std::string& path, const std::vector<uint8_t>& player, std::string* problem) {
  PeLayout layout;
  std::string why;
  if (!readPeLayout(player, &layout, &why)) {
    *problem = "cannot be the player: " + why;
    return false;
  }
  if (!path.empty() && !namesLumio(path)) {
    *problem = "is not a Lumio player (its version block does not name it): --player names a player "
               "executable (lumio.exe)";
    return false;
  }
  if (sectionHeaderRoom(layout) < kSectionHeaderSize) {
    *problem = "has no room in its headers for the quiz's resources; build on a player made by this project";
    return false;
  }
  return true;
}

bool verifyWrittenQuiz(const std::string& path, const std::vector<uint8_t>& player,
                       const std::vector<ResourceEntry>& entries, std::string* problem) {
  auto fault = [&](const std::string& what) {
    *problem = "the written quiz did not come out as a working program (" + what + "); nothing was written";
    return false;
  };
  std::vector<uint8_t> written;
  std::string why;
  if (!readWholeFile(path, &written, &why)) return fault("it cannot be read back: " + why);
  PeLayout before, after;
  if (!readPeLayout(player, &before, &why)) return fault("the player: " + why);
  if (!readPeLayout(written, &after, &why)) return fault(why);
  if (entryCode(written, after, kEntryBytes) != entryCode(player, before, kEntryBytes))
    return fault("the code at its entry point is not the player's");
  std::vector<ModuleResource> found;
  if (!listQuizResources(path, &found, &why)) return fault("its resources cannot be read: " + why);
  size_t meant = 0;
  for (const ResourceEntry& e : entries) {
    if (e.bytes.empty()) continue;
    ++meant;
    bool same = false;
    for (const ModuleResource& r : found)
      if (r.type == e.type && r.id == e.id) same = r.bytes == e.bytes;
    if (!same) return fault("resource " + e.type + " " + std::to_string(e.id) + " is not what was written");
  }
  if (found.size() != meant) return fault("it holds quiz resources that were not written");
  return true;
}

}  // namespace lumio::maker
