/*
 * Makes, detects and removes links and shares by one of two routes: Win32 calls on Windows, Unix
 * shell commands under Wine. underWine chooses by probing kernel32 for a Wine export. On the Wine
 * route a path is translated by unixPath, quoted into a command and passed to runUnix, which waits
 * for a marker file. That marker shows that the command ended, not that it worked, so
 * makeSymbolicLink and removeName check the outcome with nameExists.
 */
#include "tests/support/file_links.h"

#include <windows.h>

#include <vector>

namespace lumio::testing {

namespace {

// Wine's own path translations, exported by its kernel32; absent on Windows.
using UnixNameFn = char*(CDECL*)(const WCHAR*);
using DosNameFn = WCHAR*(CDECL*)(const char*);

template <typename Fn>
Fn kernelFunction(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

bool underWine() { return kernelFunction<UnixNameFn>("wine_get_unix_file_name") != nullptr; }

std::wstring wide(const std::string& text) {
  std::vector<WCHAR> buffer(text.size() + 1);
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

// The Unix path of a Windows path whose last part may not exist yet.
std::string unixPath(const std::string& path) {
  char full[MAX_PATH] = {};
  if (!GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr)) return std::string();
  std::string folder = full;
  const size_t slash = folder.find_last_of('\\');
  if (slash == std::string::npos) return std::string();
  const std::string leaf = folder.substr(slash + 1);
  folder.resize(slash + 1);
  // Callers must have found Wine first, since the looked-up function is not tested for null. Only
  // the folder is translated: for C:\t\new.txt it is C:\t\, and if that gives /u/t the result is
  // /u/t/new.txt.
  char* translated = kernelFunction<UnixNameFn>("wine_get_unix_file_name")(wide(folder).c_str());
  if (!translated) return std::string();
  std::string result = translated;
  HeapFree(GetProcessHeap(), 0, translated);
  if (result.empty() || result.back() != '/') result += '/';
  return result + leaf;
}

// Runs a Unix shell command (Wine starts an ELF file as a Unix process) and waits, with a
// bound, for the marker file it makes last: the handle of such a process says nothing of its
// end.
bool runUnix(const std::string& command, const std::string& markerFolder) {
  static int counter = 0;
  // The process id and counter keep one command's marker from ending another's wait.
  const std::string marker = markerFolder + "\\unix-done-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(counter++);
  const std::string unixMarker = unixPath(marker);
  WCHAR* shell = kernelFunction<DosNameFn>("wine_get_dos_file_name")("/bin/sh");
  if (!shell || unixMarker.empty()) return false;
  // The semicolon, unlike &&, makes the marker even after a failed command, so the wait below need
  // not run to its limit.
  std::wstring commandLine = L"\"" + std::wstring(shell) + L"\" -c \"" + wide(command + "; touch '" + unixMarker + "'") + L"\"";
  HeapFree(GetProcessHeap(), 0, shell);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::vector<WCHAR> line(commandLine.begin(), commandLine.end());
  line.push_back(0);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Up to 1001 looks with 20 ms between them, so about 20 seconds before giving up. The marker is
  // deleted once seen, and a failed delete also gives false.
  for (int waited = 0; waited <= 20000; waited += 20) {
    if (GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return DeleteFileA(marker.c_str()) != 0;
    Sleep(20);
  }
  return false;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// ln -s stores the target as text, where a backslash would be an ordinary character of a Unix
// name.
std::string withSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

// Listed from the folder; a link that leads nowhere is not listed under Wine, but no new file
// can be made under its name.
bool nameExists(const std::string& path) {
  const std::string leaf = path.substr(path.find_last_of('\\') == std::string::npos ? 0 : path.find_last_of('\\') + 1);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folderOf(path) + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    bool listed = false;
    do {
      listed = lstrcmpiA(found.cFileName, leaf.c_str()) == 0;
    } while (!listed && FindNextFileA(search, &found));
    FindClose(search);
    if (listed) return true;
  }
  // CREATE_NEW never opens an existing file, so the delete below removes just the file this probe
  // made. Failure for another reason, such as a missing folder, counts as no such name.
  HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(probe);
  DeleteFileA(path.c_str());
  return false;
}

bool makeSymbolicLink(const std::string& link, const std::string& target) {
  if (underWine()) {
    const std::string unixLink = unixPath(link);
    return !unixLink.empty() && runUnix("ln -s " + quoted(withSlashes(target)) + " " + quoted(unixLink), folderOf(link)) &&
           nameExists(link);
  }
  using CreateLinkFn = BOOLEAN(WINAPI*)(const char*, const char*, DWORD);
  auto create = kernelFunction<CreateLinkFn>("CreateSymbolicLinkA");
  // 2: allowed without elevation where the system permits it.
  return create && create(link.c_str(), target.c_str(), 2);
}

bool makeHardLink(const std::string& link, const std::string& existing) {
  return CreateHardLinkA(link.c_str(), existing.c_str(), nullptr) != 0;
}

bool removeName(const std::string& path) {
  // DeleteFileA refuses a directory link, which RemoveDirectoryA takes; that call would remove an
  // empty folder too.
  if (!underWine()) return DeleteFileA(path.c_str()) || RemoveDirectoryA(path.c_str());
  const std::string unixName = unixPath(path);
  // rm -f accepts a missing name, so removing one gives true here but false on Windows.
  return !unixName.empty() && runUnix("rm -f " + quoted(unixName), folderOf(path)) && !nameExists(path);
}

namespace {

constexpr char kShareHost[] = "lumio-test-host";

// The prefix's dosdevices folder, from the Unix name of drive C:'s root.
std::string dosDevices() {
  char* translated = kernelFunction<UnixNameFn>("wine_get_unix_file_name")(L"C:\\");
  if (!translated) return std::string();
  std::string root = translated;
  HeapFree(GetProcessHeap(), 0, translated);
  const std::string tail = "/dosdevices/c:/";
  if (root.size() <= tail.size() || root.compare(root.size() - tail.size(), tail.size(), tail) != 0) return std::string();
  // /u/.wine/dosdevices/c:/ becomes /u/.wine/dosdevices: the 15-character tail is cut and its
  // first 11 characters are kept.
  return root.substr(0, root.size() - tail.size() + std::string("/dosdevices").size());
}

std::string shareName() { return "share-" + std::to_string(GetCurrentProcessId()); }

}  // namespace

std::string shareFolder(const std::string& folder) {
  char full[MAX_PATH] = {};
  if (!GetFullPathNameA(folder.c_str(), MAX_PATH, full, nullptr)) return std::string();
  if (!underWine()) {
    if (full[1] != ':') return std::string();
    return std::string("\\\\localhost\\") + full[0] + "$" + (full + 2);
  }
  const std::string devices = dosDevices();
  std::string folderPath = full;
  while (folderPath.size() > 3 && folderPath.back() == '\\') folderPath.pop_back();
  const std::string unixFolder = unixPath(folderPath);
  if (devices.empty() || unixFolder.empty()) return std::string();
  const std::string hostFolder = devices + "/unc/" + kShareHost;
  char temporary[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temporary);
  // -n makes ln replace an existing link to a folder instead of making the new one inside that
  // folder. The name is one per process, so a second share replaces the first.
  if (!runUnix("mkdir -p " + quoted(hostFolder) + " && ln -sfn " + quoted(unixFolder) + " " +
                   quoted(hostFolder + "/" + shareName()),
               folderOf(std::string(temporary) + "x")))
    return std::string();
  return std::string("\\\\") + kShareHost + "\\" + shareName();
}

void unshareFolder(const std::string& share) {
  // On Windows nothing was made, so nothing is undone. Under Wine the link's name is worked out
  // again from the process id, not read from the argument.
  if (share.empty() || !underWine()) return;
  const std::string devices = dosDevices();
  char temporary[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temporary);
  if (!devices.empty())
    runUnix("rm -f " + quoted(devices + "/unc/" + kShareHost + "/" + shareName()), folderOf(std::string(temporary) + "x"));
}

}  // namespace lumio::testing
