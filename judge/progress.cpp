// The progress file on disk: written from the box texts it is given, read back through a
// read-only mapping while the pane is built. The naming and line rules are in
// progress_format.cpp; this file only moves bytes between them and the file.
#include "judge/progress.h"

#include <windows.h>

#include <shlobj.h>

#include "content/own_files.h"
#include "platform/win32_guards.h"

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

// The per-user folder that takes the progress file when the current folder cannot, or must
// not (a network share, used by a whole class): %APPDATA%\Lumio. The variable is read first,
// as every user's session sets it; the shell's answer covers a process started without it.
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

std::string perUserFile() { return perUserProgressPath(); }

// A current folder on a network share or a remote drive: each pupil of the class who starts
// the quiz from there keeps the answers in their own per-user folder.
bool currentFolderIsShared() {
  char folder[MAX_PATH] = {};
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH) return false;
  if (isSharePath(folder)) return true;
  if (!folder[0] || folder[1] != ':') return false;
  const char root[] = {folder[0], ':', '\\', '\0'};
  return GetDriveTypeA(root) == DRIVE_REMOTE;
}

// True when the current folder has nothing of that name: then the per-user folder is the
// quiz's only home here (a CD, a locked stick), and a save that goes there says nothing.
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

// The temporary file beside `path`, made new: the file's own name plus ".tmp", or, when that
// name is taken (a leftover of a crash, another copy saving at this moment, or a link someone
// left), a name of this process. A name already there is never opened, truncated or deleted:
// under Wine nothing tells a link from a plain file, and a delete through it removes its target.
FileHandle createTemporary(const std::string& path, OwnFile* made) {
  const std::string process = std::to_string(GetCurrentProcessId());
  for (int attempt = 0; attempt < 10; ++attempt) {
    const std::string name = attempt == 0 ? path + ".tmp" : path + "." + process + "-" + std::to_string(attempt) + ".tmp";
    FileHandle file = createOwnFile(name, made);
    if (file.valid()) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return file;
  }
  return FileHandle(INVALID_HANDLE_VALUE);
}

// Writes `bytes` completely into a temporary file made new beside `path`, and only then puts
// it in place of the old file, so a save that fails midway (disk full) leaves the previous
// file as it was. A temporary file of a failed save is deleted again.
bool writeReplacing(const std::string& path, const std::string& bytes) {
  if (refusesReplacement(path)) return false;
  OwnFile temporary;
  FileHandle file = createTemporary(path, &temporary);
  if (!file.valid()) return false;
  bool done = writeAll(file.get(), bytes);
  done = file.close() && done;  // before the file is moved or deleted by name
  if (done && !MoveFileExA(temporary.path.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) done = false;
  if (!done) deleteOwnFile(temporary);
  return done;
}

bool writePerUser(const std::string& bytes, std::string* where) {
  const std::string folder = perUserFolder();
  if (folder.empty()) return false;
  if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  *where = perUserFile();
  return writeReplacing(*where, bytes);
}

// When a file was last written; false when there is none to read.
bool lastWritten(const std::string& path, ULONGLONG* when) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  *when = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return true;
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

// The progress file goes to the current folder. When it cannot go there for any reason
// (read-only, a folder of that name, the disk full, the file held by another program or by a
// second copy saving at the same moment), it goes to this copy's file in the per-user folder,
// and the caller says where, unless the current folder holds no progress file at all: the
// per-user folder is then the quiz's usual home here. From a network share the answers always
// go to the per-user folder, each pupil's own.
SaveResult writeProgress(const std::vector<std::string>& boxTexts) {
  SaveResult result;
  const std::string bytes = progressBytes(boxTexts);
  if (currentFolderIsShared()) {
    result.outcome = writePerUser(bytes, &result.perUserFile) ? SaveOutcome::SavedHome : SaveOutcome::Failed;
    return result;
  }
  const std::string name = progressFileName();
  const bool holdsNone = currentFolderHoldsNone(name);
  if (writeReplacing(name, bytes)) {
    result.outcome = SaveOutcome::SavedHome;
    return result;
  }
  if (!writePerUser(bytes, &result.perUserFile)) {
    result.outcome = SaveOutcome::Failed;
    return result;
  }
  result.outcome = holdsNone ? SaveOutcome::SavedHome : SaveOutcome::SavedPerUser;
  return result;
}

// This copy's file in the per-user folder, keyed by the executable's full path.
std::string perUserProgressPath() {
  const std::string folder = perUserFolder();
  return folder.empty() ? folder : folder + "\\" + perUserProgressNameFor(modulePath());
}

// The mapping handle is kept in reader.platform; the file handle is closed at once, the
// mapping holds the file until closeProgressReader. Every failure reads as an empty file.
// Of the current folder's file and this copy's per-user file, the one written last is read
// (the other when it cannot be); from a network share, only the per-user one.
ProgressReader openProgressReader() {
  ProgressReader reader;
  std::vector<std::string> candidates;
  const std::string here = progressFileName();
  const std::string perUser = perUserFile();
  ULONGLONG hereTime = 0, perUserTime = 0;
  const bool hasHere = !currentFolderIsShared() && lastWritten(here, &hereTime);
  const bool hasPerUser = !perUser.empty() && lastWritten(perUser, &perUserTime);
  const bool perUserFirst = hasPerUser && (!hasHere || perUserTime > hereTime);
  if (perUserFirst) candidates.push_back(perUser);
  if (hasHere) candidates.push_back(here);
  if (hasPerUser && !perUserFirst) candidates.push_back(perUser);
  for (const std::string& name : candidates) {
    LARGE_INTEGER size = {};
    MappingHandle mapping(mapWholeFile(name, &size));
    if (!mapping.valid()) continue;
    MappedView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
    if (!view.get()) continue;
    // Both handed to the reader, which closeProgressReader releases.
    reader.bytes = static_cast<const uint8_t*>(view.release());
    reader.size = static_cast<size_t>(size.QuadPart);
    reader.platform = mapping.release();
    break;
  }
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
