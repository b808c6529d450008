/*
 * Gives the media tests a complete stage to play on. Shell opens go into one shared list instead
 * of reaching the shell, a quiz is built in memory and loaded from a module together with its
 * clips, and its question pane is shown in a real window. The recorders go in before anything is
 * clicked, and the fixture must outlive the windows made from it, since the pane's session and
 * painter work on its quiz.
 */
#include "tests/media/media_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "content/loader.h"
#include "content/quiz_layout.h"
#include "platform/message.h"
#include "ui/media.h"
#include "ui/question_pane.h"

namespace lumio::testing {

namespace {

// A null verb or file is kept as an empty string, since a std::string can't be built from null.
void recordOpen(HWND owner, const char* verb, const char* file, int show) {
  recordedOpens().push_back({owner, verb ? verb : "", file ? file : "", show});
}

constexpr char kMainClass[] = "LumioMediaTestMain";

void registerMainClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kMainClass;
  RegisterClassA(&wc);
  registered = true;
}

}  // namespace

std::vector<RecordedOpen>& recordedOpens() {
  static std::vector<RecordedOpen> opens;
  return opens;
}

void installRecorders() {
  recordedOpens().clear();
  recordMessages();
  setShellOpener(recordOpen);
}

void removeRecorders() {
  setMessageHandler(nullptr);
  setShellOpener(nullptr);
}

// Without the variable, the path is resolved from the directory current at the call, which in a
// MediaTest is already the private one. A missing clip comes back empty.
std::vector<uint8_t> clipBytes(const std::string& name) {
  const char* source = std::getenv("LUMIO_SOURCE_DIR");
  std::string dir = source ? source : "../../../..";
  return fileBytes(dir + "/tests/media/clips/" + name);
}

std::vector<uint8_t> allByteValues() {
  std::vector<uint8_t> bytes;
  // Rounds xor with 0, 0x5A and 0xB4, so each holds all 256 values in a different order: 768
  // bytes, 771 with the three below.
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<uint8_t>(b ^ (round * 0x5A)));
  bytes.push_back('\r');
  bytes.push_back('\n');
  bytes.push_back(0x1A);
  return bytes;
}

// True for a directory as well as a file.
bool fileExists(const std::string& name) { return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<uint8_t> fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

PrivateDirectory::PrivateDirectory() {
  char cwd[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, cwd);
  previous_ = cwd;
  static int counter = 0;
  // The process id separates programs running in parallel, the counter the objects within one
  // program.
  path_ = previous_ + "\\media-cwd-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
  CreateDirectoryA(path_.c_str(), nullptr);
  SetCurrentDirectoryA(path_.c_str());
}

PrivateDirectory::~PrivateDirectory() {
  // Windows won't remove a process's current directory, so step out of it first.
  SetCurrentDirectoryA(previous_.c_str());
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // Fails harmlessly on the "." and ".." entries.
      DeleteFileA((path_ + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(path_.c_str());
}

MediaQuizFixture::MediaQuizFixture(int kind, int questions,
                                   const std::vector<std::pair<int, std::vector<uint8_t>>>& clips) {
  QuizContent content;
  content.kind = kind;
  content.title = "Media";
  for (int n = 1; n <= questions; ++n) {
    content.questions.push_back({"answer" + std::to_string(n), "", "", "", ""});
    content.codes.push_back("code" + std::to_string(n));
  }
  std::vector<ResourceEntry> resources = quizResources(content);
  for (const auto& clip : clips) resources.push_back({kMediaResourceType, questionMediaId(clip.first), clip.second});
  module_ = std::make_unique<FixtureModule>(resources);

  quiz_ = makeQuizRecord();
  // If the module failed to load, the quiz stays as created; tests check error() first.
  if (module_->handle()) loadQuiz(*quiz_, module_->handle());
  setMediaModule(module_->handle());
}

// Runs before the members are destroyed, so the media code lets go of the module while it still
// exists.
MediaQuizFixture::~MediaQuizFixture() {
  setMediaModule(nullptr);
}

MediaWindows::MediaWindows(MediaQuizFixture& fixture)
    : paint_(std::make_unique<QuizPaint>(fixture.quiz())),
      session_(std::make_unique<Session>(fixture.quiz(), paint_.get())) {
  registerMainClass();
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  main_ = CreateWindowExA(0, kMainClass, "Media", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 640,
                          nullptr, nullptr, instance, nullptr);
  pane_ = createQuestionPane(*session_, main_, instance, fixture.module());
  SetWindowPos(pane_, nullptr, 0, 0, 960, 560, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(pane_, SW_SHOWNORMAL);
}

MediaWindows::~MediaWindows() { close(); }

// Clearing the handles makes a second call, such as the destructor's, do nothing.
void MediaWindows::close() {
  if (main_ && IsWindow(main_)) DestroyWindow(main_);
  main_ = nullptr;
  pane_ = nullptr;
}

// SendMessageA returns only after the click is handled, so its effects can be checked at once.
void MediaWindows::click(int id) { SendMessageA(GetDlgItem(pane_, id), BM_CLICK, 0, 0); }

void MediaWindows::scrollDown(int dy) {
  ScrollWindowEx(pane_, 0, -dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE);
}

RECT MediaWindows::childRect(int id) const {
  RECT r = {};
  HWND child = GetDlgItem(pane_, id);
  if (!child) return r;
  GetWindowRect(child, &r);
  // Converts the rectangle's two corners from screen to pane coordinates.
  MapWindowPoints(nullptr, pane_, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void pumpMessages(int milliseconds) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const DWORD now = GetTickCount();
    // The signed difference survives the tick counter's wrap: with end 0x10 and now 0xFFFFFFF0, 32
    // ms remain.
    if (static_cast<LONG>(end - now) <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
  }
}

}  // namespace lumio::testing
