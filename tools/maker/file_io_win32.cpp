#include "tools/maker/file_io.h"

#include <windows.h>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
  return w;
}

std::string narrowUtf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &s[0], n, nullptr, nullptr);
  return s;
}

std::string toAnsiPath(const std::string& utf8) {
  std::wstring w = widen(utf8);
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

std::string lastErrorText() { return "error " + std::to_string(GetLastError()); }

bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  HANDLE f = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(f, &size) && size.QuadPart < 0x40000000;  // 1 GiB: no quiz file is near
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ok = bytes->empty() ||
         (ReadFile(f, bytes->data(), static_cast<DWORD>(bytes->size()), &got, nullptr) && got == bytes->size());
  }
  CloseHandle(f);
  if (!ok) bytes->clear();
  return ok;
}

bool fileExists(const std::string& path) {
  return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool deleteFile(const std::string& path) { return DeleteFileW(widen(path).c_str()) != 0; }

bool makeDirectory(const std::string& path) {
  if (CreateDirectoryW(widen(path).c_str(), nullptr)) return true;
  DWORD a = GetFileAttributesW(widen(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string temporaryBeside(const std::string& path) {
  static int counter = 0;
  size_t slash = path.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "~" + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(counter++) + ".tmp";
}

bool replaceFile(const std::string& from, const std::string& to, std::string* error) {
  if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  if (error) *error = "cannot write '" + to + "' (" + lastErrorText() + ")";
  return false;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  HANDLE f = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    if (error) *error = "cannot create '" + path + "' (" + lastErrorText() + ")";
    return false;
  }
  DWORD written = 0;
  bool ok = bytes.empty() || (WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                              written == bytes.size());
  if (!ok && error) *error = "cannot write '" + path + "' (" + lastErrorText() + ")";
  if (!CloseHandle(f) && ok) {
    ok = false;
    if (error) *error = "cannot write '" + path + "' (" + lastErrorText() + ")";
  }
  if (!ok) deleteFile(path);
  return ok;
}

bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::string temp = temporaryBeside(path);
  if (!writeWholeFile(temp, bytes, error)) {
    if (error) *error = "cannot write '" + path + "': " + *error;
    return false;
  }
  if (replaceFile(temp, path, error)) return true;
  deleteFile(temp);
  return false;
}

}  // namespace lumio::maker
