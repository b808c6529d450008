#include "tools/maker/file_io.h"

#include <windows.h>

#include <atomic>
#include <cwctype>

#include "platform/win32_guards.h"
#include "tools/maker/catalogue.h"
#include "tools/maker/messages.h"
#include "tools/maker/quiz_source.h"

namespace lumio::maker {

std::wstring widen(const std::string& utf8) {
  // The conversion call fails for a length of 0, so empty text is answered here. For other text
  // the first call measures and the second fills; the length passed leaves out the terminator, so
  // none ends up in the string.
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
  // The result is exact only for characters that the ANSI code page has; the system substitutes
  // others.
  int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

std::string systemMessage(unsigned long code) {
  // Plain words, and what to do, where the system's own would leave a teacher stuck; never
  // "success" for a failure that set no code.
  switch (code) {
    case ERROR_SUCCESS: return say(MessageId::FileSystemNoReason);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return say(MessageId::FileDiskFull);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return say(MessageId::OutOfMemory);
    default: break;
  }
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring w = n && text ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  // One clause of a sentence: no trailing full stop or line end, a lower-case start.
  while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L'.' || w.back() == L' '))
    w.pop_back();
  if (w.empty()) return say(MessageId::FileNoReason, code);
  if (w.size() > 1 && iswupper(w[0]) && !iswupper(w[1])) w[0] = static_cast<wchar_t>(towlower(w[0]));
  return narrowUtf8(w);
}

std::string lastErrorText() { return systemMessage(GetLastError()); }

bool isDirectory(const std::string& path) {
  DWORD a = GetFileAttributesW(widen(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled out
  // first.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* problem) {
  bytes->clear();
  if (isDirectory(path)) {
    if (problem) *problem = say(MessageId::FileIsFolder);
    return false;
  }
  FileHandle f(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) {
    if (problem) *problem = lastErrorText();
    return false;
  }
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(f.get(), &size) && size.QuadPart < 0x40000000;  // 1 GiB: no quiz file is near
  if (!ok && problem) *problem = say(MessageId::FileTooLarge);
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ok = bytes->empty() ||
         (ReadFile(f.get(), bytes->data(), static_cast<DWORD>(bytes->size()), &got, nullptr) && got == bytes->size());
    if (!ok && problem) *problem = lastErrorText();
  }
  f.close();
  if (!ok) bytes->clear();
  return ok;
}

std::string fullPath(const std::string& path) {
  std::wstring w = widen(path);
  // Given no buffer, the call returns the length with the terminator; the second call returns it
  // without. For "C:\a" that is 5, then 4, and the resize drops the extra character.
  DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(w.c_str(), n, &full[0], nullptr);
  full.resize(n);
  // Short 8.3 names of existing files become their long names.
  DWORD m = GetLongPathNameW(full.c_str(), nullptr, 0);
  // The call returns 0 for a path that does not exist, such as an output not yet built, and the
  // path then stays as it is.
  if (m) {
    std::wstring longName(m, L'\0');
    m = GetLongPathNameW(full.c_str(), &longName[0], m);
    if (m) full = longName.substr(0, m);
  }
  for (wchar_t& c : full)
    if (c == L'/') c = L'\\';
  return narrowUtf8(full);
}

namespace {

bool fileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  // Access 0 asks for attributes only, so a file that another program has open can still be
  // identified. FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder.
  FileHandle f(CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return f.valid() && GetFileInformationByHandle(f.get(), info) != 0;
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
  // Names compared as the file system compares them: letters in either case are one.
  std::wstring x = widen(fullPath(a)), y = widen(fullPath(b));
  if (!x.empty()) CharUpperBuffW(&x[0], static_cast<DWORD>(x.size()));
  if (!y.empty()) CharUpperBuffW(&y[0], static_cast<DWORD>(y.size()));
  if (x == y) return true;
  // Two names of one file (a link): the same volume and file index.
  BY_HANDLE_FILE_INFORMATION p, q;
  // If either file cannot be opened the answer is false, and p and q are compared only after both
  // were filled.
  return fileIdentity(a, &p) && fileIdentity(b, &q) && p.dwVolumeSerialNumber == q.dwVolumeSerialNumber &&
         p.nFileIndexHigh == q.nFileIndexHigh && p.nFileIndexLow == q.nFileIndexLow;
}

bool fileExists(const std::string& path) {
  return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool deleteFile(const std::string& path) { return DeleteFileW(widen(path).c_str()) != 0; }

bool makeDirectory(const std::string& path) {
  if (CreateDirectoryW(widen(path).c_str(), nullptr)) return true;
  // Creation also fails when the folder is already there, which counts as success. A file of that
  // name does not, and missing parent folders are not made.
  DWORD a = GetFileAttributesW(widen(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string temporaryBeside(const std::string& path) {
  // One for the process by design: two temporaries of one run never share a name, beside one
  // file or from two threads (the workbench builds on a thread of its own while it saves).
  static std::atomic<int> counter{0};
  size_t slash = path.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "~" + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(counter.fetch_add(1)) + ".tmp";
}

bool fileHeldOpen(const std::string& path) {
  // Taking it for deletion, with every sharing granted, fails only while another handle
  // refuses that: an editor's, or the image of a running program.
  FileHandle f(CreateFileW(widen(path).c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return !f.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

bool replaceFile(const std::string& from, const std::string& to, std::string* error) {
  if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  const DWORD code = GetLastError();
  // A quiz that is open cannot be replaced: Windows says "access denied" for a running
  // program, "sharing violation" for a file another program holds. A read-only file is
  // denied too, and is not open.
  const DWORD attributes = GetFileAttributesW(widen(to).c_str());
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (error)
    *error = code == ERROR_SHARING_VIOLATION || (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                                                 !readOnly && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                 ? say(MessageId::FileInUse)
                 : say(MessageId::FileCannotWrite, to, systemMessage(code));
  return false;
}

namespace {

// Writes `bytes` into `path`, opened as `disposition` says; on failure a file it opened is
// deleted again. *openError holds why the file could not be opened, 0 once it was.
bool writeOpened(const std::string& path, DWORD disposition, const std::vector<uint8_t>& bytes, std::string* error,
                 DWORD* openError) {
  FileHandle f(
      CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  *openError = f.valid() ? 0 : GetLastError();
  if (!f.valid()) {
    if (error) *error = systemMessage(*openError);
    return false;
  }
  DWORD written = 0;
  bool ok = bytes.empty() || WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  if (!ok && error) *error = lastErrorText();
  if (ok && !bytes.empty() && written != bytes.size()) {  // a short write: the disk took no more
    ok = false;
    if (error) *error = systemMessage(ERROR_DISK_FULL);
  }
  if (!f.close() && ok) {  // a write is complete only once its file is closed
    ok = false;
    if (error) *error = lastErrorText();
  }
  if (!ok) deleteFile(path);
  return ok;
}

}  // namespace

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  DWORD openError = 0;
  return writeOpened(path, CREATE_ALWAYS, bytes, error, &openError);
}

bool writeTemporaryBeside(const std::string& path, const std::vector<uint8_t>& bytes, std::string* temp,
                          std::string* error) {
  // A name that is taken may be anything (a leftover, another program's file, a link to a
  // file elsewhere): it is passed by, never opened.
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = temporaryBeside(path);
    DWORD openError = 0;
    if (writeOpened(*temp, CREATE_NEW, bytes, error, &openError)) return true;
    if (openError != ERROR_FILE_EXISTS && openError != ERROR_ALREADY_EXISTS) return false;
  }
  if (error) *error = systemMessage(ERROR_FILE_EXISTS);
  return false;
}

bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::string temp;
  if (!writeTemporaryBeside(path, bytes, &temp, error)) {
    if (error) *error = say(MessageId::FileCannotWrite, path, *error);
    return false;
  }
  if (replaceFile(temp, path, error)) return true;
  deleteFile(temp);
  return false;
}

}  // namespace lumio::maker
