// Stands in for the player when the tests run `preview`: notes where it was started from,
// in which folder, and whether it carries a quiz; leaves a file beside itself as the player
// leaves its progress file; and ends at once, as a pupil closing the window would.
//   LUMIO_PREVIEW_RECORD=FILE  where the notes go (one item per line)
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "content/quiz_layout.h"

int main() {
  wchar_t self[MAX_PATH], folder[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  GetCurrentDirectoryW(MAX_PATH, folder);
  bool quiz = FindResourceA(nullptr, MAKEINTRESOURCEA(lumio::kQuizResourceId), lumio::kContentResourceType) != nullptr;
  if (FILE* left = _wfopen(L"answers.sav", L"wb")) {
    std::fputs("typed while previewing\r\n", left);
    std::fclose(left);
  }
  const char* record = std::getenv("LUMIO_PREVIEW_RECORD");
  if (!record) return 3;
  FILE* out = std::fopen(record, "wb");
  if (!out) return 4;
  std::fprintf(out, "%ls\n%ls\n%d\n", self, folder, quiz ? 1 : 0);
  std::fclose(out);
  return 0;
}
