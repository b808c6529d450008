// The whole player in this process on an audio quiz: the quiz builder wrote the quiz of
// startup_audio.toml into a copy of this program, which is what runs. A timer presses the
// first play button as a user would, then closes the main window; shutdown must let go of
// the clips and of the main window.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "content/quiz_layout.h"
#include "platform/message.h"
#include "tests/ui/ui_fixture.h"
#include "ui/main_window.h"

namespace lumio::testing {
namespace {

struct Seen {
  HWND main = nullptr;
  int kind = -1;
  bool clipWritten = false;
  int ticks = 0;
};
Seen seen;

bool fileExists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

void CALLBACK playThenClose(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND main = ourMainWindow();
  const Session* session = main ? mainSession(main) : nullptr;
  if (!session || !session->pane) return;
  if (seen.ticks++ == 0) {
    seen.main = main;
    seen.kind = session->quiz.kind;
    SendDlgItemMessageA(session->pane, kPlayButtonBase + 1, BM_CLICK, 0, 0);
    seen.clipWritten = fileExists("lumio1.mp3");
    return;
  }
  KillTimer(nullptr, timer);
  PostMessageA(main, WM_CLOSE, 0, 0);
}

TEST(AudioPlayer, ShutdownDeletesItsClipFilesAndTheMainWindow) {
  removeProgressFile();
  recordMessages();
  DeleteFileA("lumio1.mp3");
  ASSERT_FALSE(fileExists("lumio1.mp3"));
  // A clip name this run never writes, left by someone else: it stays as it is.
  std::ofstream("lumio2.mp3", std::ios::binary) << "old";
  ASSERT_TRUE(fileExists("lumio2.mp3"));
  SetTimer(nullptr, 0, 300, playThenClose);
  runPlayerCountingWindows();
  setMessageHandler(nullptr);

  ASSERT_EQ(seen.kind, Audio) << "the program runs without the quiz the builder writes into its copy";
  EXPECT_TRUE(recordedMessages().empty()) << "Wine provides a player: no message";
  EXPECT_TRUE(seen.clipWritten) << "the play button wrote clip 1";
  EXPECT_FALSE(fileExists("lumio1.mp3")) << "clip file left after closing: lumio1.mp3";
  EXPECT_TRUE(fileExists("lumio2.mp3")) << "a file this run did not write was deleted: lumio2.mp3";
  DeleteFileA("lumio2.mp3");
  EXPECT_FALSE(IsWindow(seen.main)) << "an audio quiz's shutdown ends the main window";
  removeProgressFile();
}

}  // namespace
}  // namespace lumio::testing
