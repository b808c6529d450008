/*
 * Checks a player's headers before a quiz goes into it, then reads the finished copy back from
 * disk and compares it with that player and with the resources meant for it. Both checks stop at
 * the first failure and put its reason, worded through the catalogue, in *problem, which they
 * leave untouched on success. The copy is opened by its path, so it must be completely written
 * before verifyWrittenQuiz is called.
 */
#include "tools/maker/quiz_verify.h"

#include <windows.h>

#include "tools/maker/catalogue.h"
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
  // 040C is the language (French) and 04E4 is 1252 in hexadecimal. The value found points into
  // block, which must therefore outlive the comparison below.
  if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040C04E4\\InternalName", &value, &length) || !value)
    return false;
  return std::wstring(static_cast<const wchar_t*>(value)) == L"lumio";
}

}  // namespace

bool checkPlayer(const std::string& path, const std::vector<uint8_t>& player, std::string* problem) {
  PeLayout layout;
  std::string why;
  if (!readPeLayout(player, &layout, &why)) {
    *problem = say(MessageId::PlayerUnusable, why);
    return false;
  }
  if (!path.empty() && !namesLumio(path)) {
    *problem = say(MessageId::PlayerNotLumio);
    return false;
  }
  if (sectionHeaderRoom(layout) < kSectionHeaderSize) {
    *problem = say(MessageId::PlayerNoRoom);
    return false;
  }
  return true;
}

bool verifyWrittenQuiz(const std::string& path, const std::vector<uint8_t>& player,
                       const std::vector<ResourceEntry>& entries, std::string* problem) {
  auto fault = [&](const std::string& what) {
    *problem = say(MessageId::WrittenNotWorking, what);
    return false;
  };
  std::vector<uint8_t> written;
  std::string why;
  if (!readWholeFile(path, &written, &why)) return fault(say(MessageId::WrittenUnreadable, why));
  PeLayout before, after;
  if (!readPeLayout(player, &before, &why)) return fault(say(MessageId::WrittenPlayerFault, why));
  if (!readPeLayout(written, &after, &why)) return fault(why);
  // Each file is searched through its own layout, so the code is compared by content even if it
  // stands at another offset in the copy.
  if (entryCode(written, after, kEntryBytes) != entryCode(player, before, kEntryBytes))
    return fault(say(MessageId::WrittenEntryChanged));
  std::vector<ModuleResource> found;
  if (!listQuizResources(path, &found, &why)) return fault(say(MessageId::WrittenResourcesUnreadable, why));
  size_t meant = 0;
  for (const ResourceEntry& e : entries) {
    // An entry without bytes is not expected in the copy, so it is not counted: of three entries
    // with one empty, meant ends at 2, and a third resource found fails the count below.
    if (e.bytes.empty()) continue;
    ++meant;
    bool same = false;
    for (const ModuleResource& r : found)
      if (r.type == e.type && r.id == e.id) same = r.bytes == e.bytes;
    if (!same) return fault(say(MessageId::WrittenResourceDiffers, e.type, e.id));
  }
  if (found.size() != meant) return fault(say(MessageId::WrittenExtraResources));
  return true;
}

}  // namespace lumio::maker
