// The whole player in this process: start-up, the message loop and shutdown, driven by a
// timer that closes the main window as a user would. This program has no quiz resources,
// so the loader's fallback quiz is what opens.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "judge/progress.h"
#include "platform/message.h"
#include "tests/support/gdi_ledger.h"
#include "tests/ui/ui_fixture.h"
#include "ui/main_window.h"
#include "ui/startup.h"

namespace lumio::testing {
namespace {
bool refuseQuizRecords = false;
}  // namespace
}  // namespace lumio::testing

// The player makes its record with a non-throwing new: while refuseQuizRecords is set, an
// allocation of a record's size finds no memory. Every other one is served as the runtime
// serves it (from malloc, which its delete frees).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (lumio::testing::refuseQuizRecords && size == sizeof(lumio::Quiz)) return nullptr;
  return std::malloc(size ? size : 1);
}

namespace lumio::testing {
namespace {

// First of this program's tests: it must register the main window class itself, and leaves
// it unregistered for the next test (no window of the class exists on this path).
TEST(Player, NoMemoryForTheRecordEndsBeforeAnyWindow) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  recordMessages();
  GdiLedger ledger;
  ASSERT_TRUE(ledger.installed());
  refuseQuizRecords = true;
  // Without the refusal the player would open and wait for a close that never comes.
  ASSERT_EQ(::operator new(sizeof(Quiz), std::nothrow), nullptr) << "the record allocation is not refused";
  const int exitCode = runPlayer(instance);
  refuseQuizRecords = false;
  setMessageHandler(nullptr);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(ledger.live(), 0u) << "no font or brush is made, or each is released";
  EXPECT_EQ(ourMainWindow(), nullptr);
  EXPECT_TRUE(recordedMessages().empty());
  EXPECT_TRUE(UnregisterClassA(kMainWindowClass, instance));
}

struct Seen {
  bool windowAtFirstMessage = true;
  std::string caption;
  RECT rect = {};
  bool paneShown = false;
  std::string score;
  int focusAfterTab = 0;  // the control id focused a tick after Tab
  int closes = 0;
};
Seen seen;

void noteMessage(WindowHandle, const char* text, const char* caption, unsigned flags) {
  if (recordedMessages().empty()) seen.windowAtFirstMessage = ourMainWindow() != nullptr;
  recordedMessages().push_back({nullptr, text, caption, flags});
}

void CALLBACK closeSoon(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND main = ourMainWindow();
  const Session* session = main ? mainSession(main) : nullptr;
  if (!session || !session->pane) return;
  // First a Tab pressed in the first box, as the keyboard delivers it: through the queue, so
  // that the message loop's dialog navigation moves the focus. The close comes a tick later.
  // Other test programs share the desktop: when one of their windows takes the activation
  // between the key and this tick, the focus left this thread and the Tab proved nothing, so
  // the key is pressed again (a bounded number of times).
  HWND pane = session->pane;
  static int presses = 0;
  bool pressAgain = presses == 0;
  if (presses > 0) {
    HWND focus = GetFocus();
    seen.focusAfterTab = GetDlgCtrlID(focus);
    const bool focusTakenAway = GetForegroundWindow() != main || focus == nullptr;
    pressAgain = focusTakenAway && presses < 10;
  }
  if (pressAgain) {
    ++presses;
    SetForegroundWindow(main);
    SetFocus(GetDlgItem(pane, 4001));
    PostMessageA(GetDlgItem(pane, 4001), WM_KEYDOWN, VK_TAB, 0x000F0001);
    return;
  }
  KillTimer(nullptr, timer);
  char caption[128] = {};
  GetWindowTextA(main, caption, sizeof caption);
  seen.caption = caption;
  GetWindowRect(main, &seen.rect);
  seen.paneShown = IsWindowVisible(session->pane);
  if (session->header) seen.score = textOf(session->header, 32);
  ++seen.closes;
  PostMessageA(main, WM_CLOSE, 0, 0);
}

TEST(Player, StartsShowsTheFallbackQuizAndSavesOnClose) {
  // The fallback quiz's first answer is "test": restored and judged while the pane is built,
  // it scores in the header only if the header exists by then.
  writeProgressFile("test\r\n");
  recordedMessages().clear();
  setMessageHandler(noteMessage);
  SetTimer(nullptr, 0, 200, closeSoon);
  runPlayerCountingWindows();
  setMessageHandler(nullptr);

  ASSERT_FALSE(recordedMessages().empty());
  EXPECT_FALSE(seen.windowAtFirstMessage) << "the loader's message comes before any window";
  EXPECT_EQ(seen.closes, 1);
  EXPECT_EQ(seen.caption, "Nom du lumio");
  EXPECT_EQ(seen.rect.right - seen.rect.left, 544);
  EXPECT_EQ(seen.rect.bottom - seen.rect.top, 375);
  EXPECT_TRUE(seen.paneShown);
  EXPECT_EQ(seen.score, " 1 / 7") << "the restored answer is scored at start";
  EXPECT_EQ(seen.focusAfterTab, 4002) << "Tab moves from the first box to the second";
  // The progress file was written on close, one line per box of the 7 questions.
  std::string lines;
  for (int i = 1; i < 7; ++i) lines += "\r\n";
  EXPECT_EQ(readProgressFile(), "test\r\n" + lines) << "nothing else was typed";
  EXPECT_EQ(ourMainWindow(), nullptr) << "the main window is destroyed at shutdown";
  removeProgressFile();
}

TEST(Player, ClassRegistrationFailureIsReported) {
  // The class exists already (the test above registered it), so registering it fails.
  recordMessages();
  EXPECT_FALSE(registerMainWindowClass(GetModuleHandleA(nullptr)));
  EXPECT_EQ(runPlayer(GetModuleHandleA(nullptr)), 0);
  setMessageHandler(nullptr);
  ASSERT_EQ(recordedMessages().size(), 1u);
  const RecordedMessage& m = recordedMessages()[0];
  EXPECT_EQ(m.text, "Erreur dans la cr\xE9" "ation de la fen\xEA" "tre principale");
  EXPECT_EQ(m.caption, "Lumio information");
  EXPECT_EQ(m.flags, static_cast<unsigned>(MB_ICONINFORMATION | MB_OK));
  EXPECT_EQ(m.owner, nullptr);
}

}  // namespace
}  // namespace lumio::testing
