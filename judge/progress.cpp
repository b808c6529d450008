// The progress file on disk: saved from the pane's answer boxes, read back through a
// read-only mapping while the pane is built. The naming and line rules are in
// progress_format.cpp; this file only moves bytes between the controls and the file.
#include "judge/progress.h"

#include <vector>

#include "content/message.h"
#include "ui/control_ids.h"

namespace lumio {

namespace {

const char kSaveFailedText[] = "Impossible d'enregistrer les r\xE9ponses.";
const char kSaveFailedCaption[] = "Lumio";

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

// Every box's text as the box shows it (up to 259 characters), CR LF after each.
std::string progressBytes(const Quiz& quiz) {
  HWND pane = static_cast<HWND>(quiz.paneWindow);
  const int boxes = quiz.questionCount * (quiz.answersPerQuestion == 2 ? 2 : 1);
  std::string bytes;
  for (int i = 1; i <= boxes; ++i) {
    char text[kTextSize] = {};
    GetDlgItemTextA(pane, kAnswerBoxBase + i, text, kTextSize);
    bytes += text;
    bytes += "\r\n";
  }
  return bytes;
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

// The new file is written completely under a temporary name in the same (current)
// directory, opened without sharing, and only then put in place of the old one. A save
// that fails midway (disk full, the name taken by a directory or a read-only file) thus
// leaves the previous progress file as it was, and the temporary file is removed.
//
// Without a pane there are no boxes to read: saving would replace the progress with empty
// lines, so nothing is written and the save reports failure.
bool saveProgress(const Quiz& quiz) {
  if (!quiz.paneWindow) return false;
  const std::string name = progressFileName();
  // Creating the file in place would fail on a read-only file or a directory of that name;
  // the replacement must refuse them too (some platforms let a rename replace a read-only
  // file).
  const DWORD existing = GetFileAttributesA(name.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  const std::string bytes = progressBytes(quiz);

  char temporary[MAX_PATH] = {};
  if (!GetTempFileNameA(".", "lmo", 0, temporary)) return false;  // creates the file, empty
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileA(temporary);
    return false;
  }
  const bool written = writeAll(file, bytes);
  CloseHandle(file);
  if (!written || !MoveFileExA(temporary, name.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temporary);
    return false;
  }
  return true;
}

// An explicit save ("Sauver", F2) that cannot write says so; the save on close stays
// silent, since the player is leaving and could do nothing about it.
void saveProgressOnRequest(const Quiz& quiz, HWND owner) {
  if (!saveProgress(quiz)) showMessage(owner, kSaveFailedText, kSaveFailedCaption, kMessageOk | kMessageIconError);
}

// The mapping handle is kept in reader.platform; the file handle is closed at once, the
// mapping holds the file until closeProgressReader. Every failure reads as an empty file.
ProgressReader openProgressReader() {
  ProgressReader reader;
  const std::string name = progressFileName();
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return reader;
  LARGE_INTEGER size = {};
  HANDLE mapping = nullptr;
  // A file too big for the address space can't be mapped; it reads as empty too.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x40000000)
    mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);
  if (!mapping) return reader;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (!view) {
    CloseHandle(mapping);
    return reader;
  }
  reader.bytes = static_cast<const uint8_t*>(view);
  reader.size = static_cast<size_t>(size.QuadPart);
  reader.platform = mapping;
  return reader;
}

void closeProgressReader(ProgressReader& reader) {
  if (reader.bytes) UnmapViewOfFile(reader.bytes);
  if (reader.platform) CloseHandle(static_cast<HANDLE>(reader.platform));
  reader = ProgressReader();
}

}  // namespace lumio
