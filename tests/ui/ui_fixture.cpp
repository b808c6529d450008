/*
 * Opens the player's real windows inside a test process, drives them and reads them back. A test
 * either builds the windows step by step on a quiz filled in memory, and then drains the message
 * queue itself, or runs the whole player under a window ledger, which blocks until something such
 * as a timer closes the main window. The readers query live controls by handle or identifier, so
 * they need the windows still open. The progress file on disk outlives a run, so tests write or
 * remove it before the player starts.
 */
#include "tests/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "judge/progress.h"
#include "platform/message.h"
#include "ui/header_bar.h"
#include "ui/main_window.h"
#include "ui/question_pane.h"
#include "ui/startup.h"

namespace lumio::testing {

TestQuiz::TestQuiz(int kind, int answersPerQuestion) : quiz_(makeQuizRecord()) {
  quiz_->kind = kind;
  quiz_->answersPerQuestion = answersPerQuestion;
  // Starts at zero because add raises it once per appended question.
  quiz_->questionCount = 0;
  copyText(quiz_->title, "Capitales");
  copyText(quiz_->author, "Test");
  copyText(quiz_->description, "Les capitales d'Europe");
  copyText(quiz_->firstAnswerLabel, "Artiste");
  copyText(quiz_->secondAnswerLabel, "Titre");
}

TestQuiz::~TestQuiz() = default;

// The prompt is the second parameter here but the last one of appendQuestion. Two swapped texts
// would still compile and would put the prompt in an answer's place.
void TestQuiz::add(const char* firstAnswer, const char* prompt, const char* secondAnswer) {
  appendQuestion(*quiz_, firstAnswer, secondAnswer, prompt);
  ++quiz_->questionCount;
}

PlayerWindows openPlayerWindows(Quiz& quiz, HMODULE pictures, bool settle) {
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // A window class registers once per process and a second attempt fails, so success is remembered
  // across calls; a failure is tried again at the next call.
  if (!registered) registered = registerMainWindowClass(instance);
  PlayerWindows w;
  // The paint set comes before the main window, which is created with a reference to it. Being
  // held by pointer, it keeps its address when the struct is returned.
  w.paint = std::make_unique<QuizPaint>(quiz);
  w.main = createMainWindow(quiz, *w.paint, instance);
  w.session = mainSession(w.main);
  centreOnDesktop(w.main);
  w.header = createHeaderBar(*w.session, w.main, instance);
  ShowWindow(w.header, SW_SHOWNORMAL);
  // The session must know the header before the pane is built: restored answers are judged during
  // that build, and their score shows only in a header that exists.
  w.session->header = w.header;
  w.pane = createQuestionPane(*w.session, w.main, instance, pictures);
  w.session->pane = w.pane;
  RECT client;
  GetClientRect(w.main, &client);
  layoutMainWindow(w.main, client.right, client.bottom);
  ShowWindow(w.main, SW_SHOWNORMAL);
  ShowWindow(w.pane, SW_SHOWNORMAL);
  SendMessageA(w.pane, WM_VSCROLL, SB_TOP, 0);
  if (settle) pump();
  return w;
}

void closePlayerWindows(PlayerWindows& w) {
  if (w.main && IsWindow(w.main)) closeWindows(w.main);
  // Resetting the struct frees the paint set, so it comes after the windows that draw with it are
  // closed.
  w = PlayerWindows{};
  pump();
}

void expectEveryWindowEndedOnce(const WindowLedger& ledger) {
  // A failed ASSERT leaves only this function, and the counts below mean nothing without an
  // installed ledger.
  ASSERT_TRUE(ledger.installed());
  EXPECT_EQ(ledger.of(kMainWindowClass).created, 1);
  EXPECT_EQ(ledger.of(kMainWindowClass).destroyed, 1) << "the main window";
  // "#32770" is the system's dialog class. A system message box has it too, so one shown during
  // the run would raise this count.
  EXPECT_EQ(ledger.of("#32770").created, 2);
  EXPECT_EQ(ledger.of("#32770").destroyed, 2) << "the header and the pane";
  for (const char* control : {"Static", "Edit", "Button"}) {
    const WindowCount count = ledger.of(control);
    EXPECT_EQ(count.destroyed, count.created) << control;
  }
  // Without this, a ledger that saw no controls would pass the loop above with 0 equal to 0.
  EXPECT_GT(ledger.of("Static").created, 0) << "the ledger saw the controls";
}

void runPlayerCountingWindows() {
  // Made before the player starts, so that it sees the first window created.
  WindowLedger ledger;
  EXPECT_EQ(runPlayer(GetModuleHandleA(nullptr)), 0);
  expectEveryWindowEndedOnce(ledger);
}

namespace {
// Returning FALSE ends the enumeration at the first match; TRUE moves on to the next top-level
// window.
BOOL CALLBACK findOurs(HWND window, LPARAM found) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (pid != GetCurrentProcessId() || lstrcmpA(cls, kMainWindowClass) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}
}  // namespace

HWND ourMainWindow() {
  HWND found = nullptr;
  EnumWindows(findOurs, reinterpret_cast<LPARAM>(&found));
  return found;
}

void pump() {
  MSG msg;
  // Runs until the queue is empty, so messages posted by the handlers it calls are handled as
  // well.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::string textOf(HWND parent, int id) {
  // Zeroed first, so a missing control reads as an empty text; a text longer than 1023 bytes is
  // cut.
  char text[1024] = {};
  GetDlgItemTextA(parent, id, text, sizeof text);
  return text;
}

RECT placeOf(HWND control) {
  RECT r = {};
  GetWindowRect(control, &r);
  // A RECT has the layout of two POINTs, hence the count of 2: both corners go from screen to
  // parent coordinates in one call.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT placeOf(HWND parent, int id) { return placeOf(GetDlgItem(parent, id)); }

// GetDlgItem stops at the first child with an identifier; walking the siblings also finds those
// that share it.
std::vector<HWND> childrenWithId(HWND parent, int id) {
  std::vector<HWND> found;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgCtrlID(child) == id) found.push_back(child);
  return found;
}

SCROLLINFO scrollInfo(HWND pane, int bar) {
  SCROLLINFO si = {};
  // GetScrollInfo needs the size filled in. If the call fails, the zeroed fields are returned.
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(pane, bar, &si);
  return si;
}

int scrollPos(HWND pane, int bar) { return scrollInfo(pane, bar).nPos; }

void setPaneClientSize(HWND pane, int width, int height) {
  RECT window, client;
  GetWindowRect(pane, &window);
  GetClientRect(pane, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are its size. The difference is the
  // frame plus the scroll bars shown at this moment: a window 320 wide with a client of 300 gives
  // 20, so asking for 200 sets 220.
  int extraX = (window.right - window.left) - client.right;
  int extraY = (window.bottom - window.top) - client.bottom;
  SetWindowPos(pane, nullptr, 0, 0, width + extraX, height + extraY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void typeInto(HWND box, const std::string& text) {
  // The cast keeps accented bytes positive: 0xE9 in a signed char would otherwise be widened to a
  // huge wParam. Sent rather than posted, each character is handled before the next one, without
  // pump.
  for (char c : text) SendMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 1);
}

std::vector<uint8_t> bmpFile(int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 2 needs 6 bytes and takes (6 + 3) &
  // ~3 = 8, so a 2 x 3 picture has 24 pixel bytes in a file of 78.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t pixels = rowBytes * static_cast<uint32_t>(height);
  std::vector<uint8_t> b(54 + pixels, 0x80);
  auto put32 = [&](size_t at, uint32_t v) {
    // BMP fields are little-endian, so the lowest byte goes first: 54 is stored as 36 00 00 00 in
    // hexadecimal.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  for (size_t i = 0; i < 54; ++i) b[i] = 0;
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  put32(34, pixels);
  return b;
}

std::string readProgressFile() {
  // Binary mode keeps each "\r\n" as it is on disk. A file that does not open yields no
  // characters, so a missing file and an empty one read alike.
  std::ifstream in(progressFileName(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both places: a save that went to the per-user folder would come back at the next start.
void removeProgressFile() {
  DeleteFileA(progressFileName().c_str());
  const std::string perUser = perUserProgressPath();
  if (!perUser.empty()) DeleteFileA(perUser.c_str());
}

void writeProgressFile(const std::string& bytes) {
  // Binary again, or Windows would turn "\r\n" into "\r\r\n". The stream closes on return, so the
  // bytes are on file before the caller starts the player.
  std::ofstream out(progressFileName(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace lumio::testing
