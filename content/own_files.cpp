#include "content/own_files.h"

namespace lumio {

namespace {

bool identify(HANDLE file, OwnFile* identity) {
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!GetFileInformationByHandle(file, &info)) return false;
  identity->volume = info.dwVolumeSerialNumber;
  identity->indexHigh = info.nFileIndexHigh;
  identity->indexLow = info.nFileIndexLow;
  return true;
}

}  // namespace

FileHandle createOwnFile(const std::string& path, OwnFile* made) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return file;
  made->path = path;
  if (!identify(file.get(), made)) {
    // A file whose identity is unknown could never be deleted safely: give it up now, while
    // the handle still proves it is the one just made.
    const DWORD error = GetLastError();
    file.close();
    DeleteFileA(path.c_str());
    SetLastError(error);
    return FileHandle(INVALID_HANDLE_VALUE);
  }
  return file;
}

bool deleteOwnFile(const OwnFile& file) {
  if (file.path.empty()) return true;
  OwnFile now;
  {
    // Opened for nothing but its identity, letting every other user go on; a name that
    // cannot be opened at all is gone already, or no longer ours to judge.
    FileHandle opened(CreateFileA(file.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!opened.valid()) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (!identify(opened.get(), &now)) return false;
  }
  if (now.volume != file.volume || now.indexHigh != file.indexHigh || now.indexLow != file.indexLow) return false;
  return DeleteFileA(file.path.c_str()) != 0;
}

}  // namespace lumio
