// Files this process made itself, and only those: a file is created new (never opened through
// a name that is already there, whether a file, a folder or a link someone left), and it is
// deleted by name only while that name still leads to the very file that was made. Under
// Wine a delete through a symbolic link removes the link's target, and nothing on the Win32
// side tells such a link from a plain file, so a name found already taken is never reused.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32_guards.h"

namespace lumio {

// What identifies a file made by this process: its path and the volume and index the system
// gave it when it was made.
struct OwnFile {
  std::string path;
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
};

// Creates `path` for writing, without sharing, only when no file, folder or link of that name
// exists. On success *made holds the file's identity; otherwise the handle is invalid and
// GetLastError() the reason.
FileHandle createOwnFile(const std::string& path, OwnFile* made);

// Deletes `file` by its path, when the name still leads to the file that was made; a name
// that now leads elsewhere (replaced by another file or a link) is left alone. True when the
// file is gone; false when it still stands (held open by another program, say) or the name
// is no longer ours.
bool deleteOwnFile(const OwnFile& file);

}  // namespace lumio
