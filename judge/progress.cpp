// The progress file on disk: written from the box texts it is given, read back through a
// read-only mapping while the pane is built. The naming and line rules are in
// progress_format.cpp; this file only moves bytes between them and the file.
#include "judge/progress.h"

#include <windows.h>

#include <shlobj.h>

#include "content/win32_guards.h"

namespace lumio {

namespace {

// The executable's full path; the buffer grows for paths beyond MAX_PATH.
std::string modulePath() {
  std::vector<char> path(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::string();
    if (n < path.size()) return std::string(path.data(), n);
    if (path.size() >= 32768) return std::string(path.data(), n);
    path.resize(path.size() * 2);
  }
}

bool writeAll(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  if (!bytes.empty() && (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                         written != bytes.size()))
    return false;
  return FlushFileBuffers(file) != 0;
}

}  // namespace

std::string progressFileName() { return progressFileNameFor(modulePath()); }

namespace {

// The per-user folder that takes the progress file when the current folder cannot (a CD, a
// write-protected share or stick): %APPDATA%\Lumio. The variable is read first, as every
// user's session sets it; the shell's answer covers a process started without it.
std::string perUserFolder() {
  char folder[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("APPDATA", folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) {
    folder[0] = '\0';
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)) || !folder[0])
      return std::string();
  }
  return std::string(folder) + "\\Lumio";
}

// True when the current folder has nothing of that name: only then does a start look in the
// per-user folder, so only then may a save go there (a file that stays here would shadow it).
bool currentFolderHoldsNone(const std::string& name) {
  if (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A file of that name that the save must leave alone: creating it in place would fail on a
// read-only file or a directory, and the replacement must refuse them too (some platforms
// let a rename replace a read-only file).
bool refusesReplacement(const std::string& path) {
  const DWORD existing = GetFileAttributesA(path.c_str());
  return existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

// Writes `bytes` completely under a temporary name beside `path`, opened without sharing,
// and only then puts it in place of the old file, so a save that fails midway (disk full)
// leaves the previous file as it was. The temporary name is the file's own name plus
// ".tmp": a crash between the write and the replace leaves a file that the next save of
// the same quiz overwrites and moves, instead of a new stray name each time; ending in
// ".tmp", it is never another quiz's progress file (those end in "txt").
// On failure *error is the system's reason.
bool writeReplacing(const std::string& path, const std::string& bytes, DWORD* error) {
  const std::string temporary = path + ".tmp";
  FileHandle file(
      CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    *error = GetLastError();
    return false;
  }
  bool done = writeAll(file.get(), bytes);
  if (!done) *error = GetLastError();
  file.close();  // before the file is moved or deleted by name
  if (done && !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    *error = GetLastError();
    done = false;
  }
  if (!done) DeleteFileA(temporary.c_str());
  return done;
}

// A read-only mapping of the whole file, or null when it cannot be opened, is empty or is too
// big for the address space. The file is closed at once: the mapping holds it.
HANDLE mapWholeFile(const std::string& name, LARGE_INTEGER* size) {
  FileHandle file(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return nullptr;
  if (!GetFileSizeEx(file.get(), size) || size->QuadPart <= 0 || size->QuadPart >= 0x40000000) return nullptr;
  return CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr);
}

}  // namespace

// The progress file goes to the current folder. When it cannot be written there and the
// folder holds no progress file, it goes to the per-user folder under the same name, with
// the same bytes, so that closing from a read-only place loses nothing; the next start reads
// it back from there (openProgressReader). A sharing violation means another save of this
// quiz is writing here at this moment: the folder is writable, nothing moves elsewhere.
bool writeProgress(const std::vector<std::string>& boxTexts) {
  const std::string name = progressFileName();
  if (refusesReplacement(name)) return false;
  const bool holdsNone = currentFolderHoldsNone(name);
  const std::string bytes = progressBytes(boxTexts);

  DWORD error = ERROR_SUCCESS;
  if (writeReplacing(name, bytes, &error)) return true;
  if (!holdsNone || error == ERROR_SHARING_VIOLATION) return false;

  const std::string folder = perUserFolder();
  if (folder.empty()) return false;
  if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  const std::string fallback = folder + "\\" + name;
  if (refusesReplacement(fallback)) return false;
  return writeReplacing(fallback, bytes, &error);
}

// The mapping handle is kept in reader.platform; the file handle is closed at once, the
// mapping holds the file until closeProgressReader. Every failure reads as an empty file.
// The current folder's file is read; when there is none, the per-user folder's.
ProgressReader openProgressReader() {
  ProgressReader reader;
  std::string name = progressFileName();
  // A current folder without the file: the save may have gone to the per-user folder.
  if (currentFolderHoldsNone(name)) {
    const std::string folder = perUserFolder();
    if (!folder.empty()) name = folder + "\\" + name;
  }
  LARGE_INTEGER size = {};
  MappingHandle mapping(mapWholeFile(name, &size));
  if (!mapping.valid()) return reader;
  MappedView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
  if (!view.get()) return reader;
  // Both handed to the reader, which closeProgressReader releases.
  reader.bytes = static_cast<const uint8_t*>(view.release());
  reader.size = static_cast<size_t>(size.QuadPart);
  reader.platform = mapping.release();
  return reader;
}

void closeProgressReader(ProgressReader& reader) {
  {
    MappingHandle mapping(static_cast<HANDLE>(reader.platform));
    MappedView view(reader.bytes);
  }  // the view is unmapped, then the mapping closed
  reader = ProgressReader();
}

}  // namespace lumio
