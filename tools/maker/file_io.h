// Files by UTF-8 path (the builder's texts and paths are UTF-8 throughout). Platform part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumio::maker {

std::wstring widen(const std::string& utf8);
std::string narrowUtf8(const std::wstring& wide);
// The path in the system's ANSI code page, for calls that take only narrow paths.
std::string toAnsiPath(const std::string& utf8);

bool fileExists(const std::string& path);
bool deleteFile(const std::string& path);
bool makeDirectory(const std::string& path);  // true when it exists afterwards

// Creates (or truncates) `path` and writes `bytes`; on failure the file is deleted again
// and *error holds the system's reason.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Writes `bytes` to a temporary file beside `path`, then moves it over `path` in one step,
// so that `path` holds either its old content or the new one, never a part.
bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// A fresh temporary name in the folder of `path` ("dir/~name.PID-N.tmp").
std::string temporaryBeside(const std::string& path);
// Writes `bytes` into a file made new under a fresh temporary name beside `path`, passing by
// every name already there; *temp names it. On failure no file is left and *error says why.
bool writeTemporaryBeside(const std::string& path, const std::vector<uint8_t>& bytes, std::string* temp,
                          std::string* error);
// Whether another program holds the file open so that it cannot be replaced (an open
// quiz, a file an editor locks).
bool fileHeldOpen(const std::string& path);
// Moves `from` over `to` (MoveFileEx with replace); false with a reason on failure ("close
// the quiz first" when `to` is open).
bool replaceFile(const std::string& from, const std::string& to, std::string* error);

// The system's own text for an error code ("the system cannot find the path specified"),
// as a clause: lower-case start, no full stop. lastErrorText: the same for GetLastError().
std::string systemMessage(unsigned long code);
std::string lastErrorText();

bool isDirectory(const std::string& path);
// The resolved full path (absolute, long names, backslashes).
std::string fullPath(const std::string& path);
// Whether two paths name one file: the same resolved path, compared case-insensitively as
// Windows compares names, or (for files that exist) the same file reached by two names.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace lumio::maker
