// The whole player in this process on a text quiz: the quiz builder wrote the quiz of
// startup_text.toml into a copy of this program, which is what runs. A timer closes the main
// window as a user would; shutdown must end every window of the run, the main window too.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/message.h"
#include "tests/ui/ui_fixture.h"
#include "ui/main_window.h"

namespace lumio::testing {
namespace {

struct Seen {
  HWND main = nullptr;
  int kind = -1;
};
Seen seen;

void CALLBACK closeOnce(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND main = ourMainWindow();
  const Session* session = main ? mainSession(main) : nullptr;
  if (!session || !session->pane) return;
  KillTimer(nullptr, timer);
  seen.main = main;
  seen.kind = session->quiz.kind;
  PostMessageA(main, WM_CLOSE, 0, 0);
}

TEST(TextPlayer, ShutdownEndsEveryWindowOnce) {
  removeProgressFile();
  recordMessages();
  SetTimer(nullptr, 0, 200, closeOnce);
  runPlayerCountingWindows();
  setMessageHandler(nullptr);
  ASSERT_EQ(seen.kind, Text) << "the program runs without the quiz the builder writes into its copy";
  EXPECT_TRUE(recordedMessages().empty());
  EXPECT_FALSE(IsWindow(seen.main)) << "a text quiz's shutdown ends the main window";
  removeProgressFile();
}

}  // namespace
}  // namespace lumio::testing
