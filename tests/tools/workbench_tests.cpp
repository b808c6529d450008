// The workbench's window in this process: each sample source opened through the same call
// as the file dialog, a drop or the program's argument, saved under a new name through the
// same call as "Enregistrer sous", and both built with the builder's library: the quizzes
// must be byte for byte the same. Then what it keeps, drops and refuses.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>
#include <sstream>

#include "tests/tools/maker_test_folder.h"
#include "tools/maker/commands.h"
#include "tools/maker/file_io.h"
#include "tools/maker/maker.h"
#include "tools/maker/quiz_source.h"
#include "tools/maker/text_fit.h"
#include "tools/maker/text_encoding.h"
#include "tools/workbench/controls.h"
#include "tools/workbench/document.h"
#include "tools/workbench/texts.h"
#include "tools/workbench/window.h"

namespace lumio::workbench {
namespace {

using maker::testing::readBytes;
using maker::testing::TempDir;

// The window, destroyed at the end of the test.
// The workbench as a French teacher sees it (its texts follow the user's language).
class Window {
 public:
  explicit Window(maker::Language language = maker::Language::French) {
    maker::setMessageLanguage(language);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    registerWorkbenchClass(instance);
    window_ = createWorkbenchWindow(instance, "");
  }
  ~Window() {
    if (window_) DestroyWindow(window_);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {}  // the quit message it posts
  }
  HWND get() const { return window_; }
  int tableRows() const {
    return static_cast<int>(SendMessageW(GetDlgItem(window_, kQuestionTable), LVM_GETITEMCOUNT, 0, 0));
  }
  std::wstring text(int id) const {
    wchar_t buffer[1024] = {};
    GetWindowTextW(GetDlgItem(window_, id), buffer, 1024);
    return buffer;
  }

 private:
  HWND window_ = nullptr;
};

std::string build(const std::string& source, const std::string& output) {
  maker::Settings settings;
  settings.player = maker::testing::kPlayer;
  std::ostringstream err;
  maker::QuizSource quiz;
  EXPECT_EQ(maker::buildQuiz(source, output, "not written", settings, err, &quiz), 0) << source << ": " << err.str();
  return readBytes(output);
}

void copySample(const std::string& name, const TempDir& dir) {
  for (const auto& e : std::filesystem::directory_iterator(maker::testing::kSampleDir + "/" + name))
    std::filesystem::copy_file(e.path(), dir.file(e.path().filename().string()));
}

TEST(Workbench, EverySampleRoundTripsToTheSameQuiz) {
  for (const char* name : {"capitales", "formes", "sons", "couleurs"}) {
    SCOPED_TRACE(name);
    TempDir dir("workbench");
    copySample(name, dir);
    std::string original = dir.file(std::string(name) + ".toml");
    std::string resaved = dir.file(std::string(name) + "-atelier.toml");
    Window w;
    ASSERT_TRUE(w.get());
    ASSERT_TRUE(openInWorkbench(w.get(), original));
    maker::QuizSource read;
    std::vector<maker::Diagnostic> errors;
    ASSERT_TRUE(maker::readQuizSource(original, &read, &errors));
    EXPECT_EQ(w.tableRows(), static_cast<int>(read.content.questions.size()));
    EXPECT_EQ(w.text(kTitleEdit), maker::widen(maker::windows1252ToUtf8(read.content.title)));
    std::string before = readBytes(original);
    ASSERT_TRUE(saveWorkbenchAs(w.get(), resaved));
    EXPECT_EQ(readBytes(original), before) << "the source opened was changed";
    std::string a = build(original, dir.file("a.exe"));
    std::string b = build(resaved, dir.file("b.exe"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the quiz built from the workbench's source differs";
  }
}

bool contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

const char kSmallQuiz[] =
    "[quiz]\ntitle = \"Petit quiz\"\n\n[[question]]\nprompt = \"Capitale de la France ?\"\nanswer = \"PARIS\"\n";

TEST(Workbench, SaysWhatASourceWrittenByHandLosesAndKeepsAWrittenOneWhole) {
  TempDir dir("workbench");
  Window w;
  dir.write("plain.toml", kSmallQuiz);
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("plain.toml")));
  // Its own layout: told before anything is lost.
  EXPECT_TRUE(contains(w.text(kStatusLabel), text(Text::WbHandWritten))) << maker::narrowUtf8(w.text(kStatusLabel));
  ASSERT_TRUE(saveWorkbenchAs(w.get(), dir.file("saved.toml")));
  Window again;
  ASSERT_TRUE(openInWorkbench(again.get(), dir.file("saved.toml")));
  EXPECT_FALSE(contains(again.text(kStatusLabel), text(Text::WbHandWritten)));
  EXPECT_EQ(again.text(kPromptEdit), L"Capitale de la France ?");
  // Its heading is in the language of the workbench that saved it; another language's
  // workbench still knows the file for its own.
  using maker::Language;
  const std::pair<Language, Language> crossings[] = {{Language::English, Language::French},
                                                     {Language::French, Language::English}};
  for (const auto& [from, to] : crossings) {
    const std::string name = from == Language::English ? "english.toml" : "french.toml";
    Window writer(from);
    ASSERT_TRUE(openInWorkbench(writer.get(), dir.file("plain.toml")));
    ASSERT_TRUE(saveWorkbenchAs(writer.get(), dir.file(name)));
    Window reader(to);
    ASSERT_TRUE(openInWorkbench(reader.get(), dir.file(name)));
    EXPECT_FALSE(contains(reader.text(kStatusLabel), text(Text::WbHandWritten))) << name;
  }
}

TEST(Workbench, ADamagedSourceIsRefusedInTheWindowAndLeftAsItWas) {
  TempDir dir("workbench");
  Window w;
  dir.write("good.toml", kSmallQuiz);
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("good.toml")));
  const std::string damaged = "[quiz\ntitle = \"Cass\xC3\xA9\"\n";
  dir.write("damaged.toml", damaged);
  EXPECT_FALSE(openInWorkbench(w.get(), dir.file("damaged.toml")));
  EXPECT_TRUE(contains(w.text(kStatusLabel), L"damaged.toml")) << maker::narrowUtf8(w.text(kStatusLabel));
  EXPECT_EQ(w.text(kTitleEdit), L"Petit quiz") << "the quiz that was open stays open";
  EXPECT_EQ(readBytes(dir.file("damaged.toml")), damaged);
  EXPECT_FALSE(openInWorkbench(w.get(), dir.file("missing.toml")));
  EXPECT_FALSE(maker::fileExists(dir.file("missing.toml")));
}

TEST(Workbench, AMissingPictureOpensWithItsFaultAndStaysNamedWhenSaved) {
  TempDir dir("workbench");
  copySample("formes", dir);
  std::filesystem::remove(dir.file("cercle.jpg"));
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("formes.toml")));
  EXPECT_TRUE(contains(w.text(kStatusLabel), text(Text::WbOpenedWithErrors)));
  EXPECT_EQ(w.text(kMediaEdit), L"cercle.jpg");
  ASSERT_TRUE(saveWorkbenchAs(w.get(), dir.file("copie.toml")));
  EXPECT_NE(readBytes(dir.file("copie.toml")).find("picture = \"cercle.jpg\""), std::string::npos);
}

TEST(Workbench, TryJudgesTheTypedAnswerAsThePlayerDoes) {
  TempDir dir("workbench");
  dir.write("q.toml", kSmallQuiz);
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("q.toml")));
  struct Case {
    const wchar_t* typed;
    const wchar_t* verdict;
  };
  // The player's own verdict texts (judge/verdict.h), as the label shows them.
  for (const Case& c : {Case{L"  paris ", L"BRAVO"}, Case{L"LONDRES", L"FAUX"}, Case{L"PARSI", L"Anagramme"}}) {
    SetWindowTextW(GetDlgItem(w.get(), kTryEdit), c.typed);
    SendMessageW(w.get(), WM_COMMAND, MAKEWPARAM(kTryButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(w.get(), kTryButton)));
    EXPECT_EQ(w.text(kVerdictLabel), c.verdict) << maker::narrowUtf8(c.typed);
  }
}

TEST(Workbench, TheFocusedTextShowsInThePlayersLabelWithWhatIsCut) {
  TempDir dir("workbench");
  const std::string longPrompt =
      "Quelle est la ville o\xC3\xB9 se trouvent la tour Eiffel, le Louvre, Notre-Dame et l'Arc de triomphe "
      "de l'\xC3\x89toile, au bord de la Seine ?";
  dir.write("q.toml", "[quiz]\ntitle = \"Q\"\n\n[[question]]\nprompt = \"" + longPrompt +
                          "\"\nanswer = \"PARIS\"\n\n[[question]]\nprompt = \"Court ?\"\nanswer = \"OUI\"\n");
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("q.toml")));
  HWND prompt = GetDlgItem(w.get(), kPromptEdit);
  // What the edit control tells its parent when the teacher clicks into it.
  SendMessageW(w.get(), WM_COMMAND, MAKEWPARAM(kPromptEdit, EN_SETFOCUS), reinterpret_cast<LPARAM>(prompt));
  HWND sample = GetDlgItem(w.get(), kPreviewSample);
  ASSERT_TRUE(sample);
  RECT r{};
  GetWindowRect(sample, &r);
  EXPECT_EQ(r.right - r.left, kPromptBox.width);
  EXPECT_EQ(r.bottom - r.top, kPromptBox.height);
  EXPECT_EQ(w.text(kPreviewSample), maker::widen(longPrompt));
  // What is cut, asked of the same measure the check uses.
  auto measure = maker::makeScreenMeasure();
  ASSERT_TRUE(measure);
  maker::VisibleText v = measure->visible(maker::utf8ToWindows1252(longPrompt).text, kPromptBox);
  ASSERT_FALSE(v.whole) << "the fixture's prompt must be wider than the player's label";
  EXPECT_EQ(w.text(kPreviewNote),
            fill(v.cutBothEnds ? Text::WbPreviewCutBothEnds : Text::WbPreviewCut,
                 {maker::widen(maker::windows1252ToUtf8(v.shown))}));
  // Typing follows at once: a short prompt shows whole.
  SetWindowTextW(prompt, L"Court ?");
  EXPECT_EQ(w.text(kPreviewSample), L"Court ?");
  EXPECT_EQ(w.text(kPreviewNote), text(Text::WbPreviewWhole));
}

TEST(Workbench, AFolderOfPicturesBecomesAPictureQuizThatBuilds) {
  TempDir dir("workbench");
  const std::string formes = maker::testing::kSampleDir + "/formes/";
  for (const char* name : {"ovale.png", "carre.png", "cercle.jpg"})
    std::filesystem::copy_file(formes + name, dir.file(name));
  dir.write("notes.txt", "pas une image");
  dir.write("quiz.toml", "not touched");
  Window w;
  ASSERT_TRUE(newFromFolderInWorkbench(w.get(), dir.file("")));
  EXPECT_EQ(w.tableRows(), 3);
  // In the order of the names, the answer proposed from each name.
  EXPECT_EQ(w.text(kAnswerEdit), L"carre");
  EXPECT_EQ(w.text(kMediaEdit), L"carre.png");
  SendMessageW(w.get(), WM_COMMAND, MAKEWPARAM(kCheckButton, BN_CLICKED), 0);
  EXPECT_TRUE(contains(w.text(kStatusLabel), L"pr\u00EAt")) << maker::narrowUtf8(w.text(kStatusLabel));
  ASSERT_TRUE(saveWorkbenchAs(w.get(), dir.file("formes.toml")));
  EXPECT_EQ(readBytes(dir.file("quiz.toml")), "not touched");
  EXPECT_FALSE(build(dir.file("formes.toml"), dir.file("formes.exe")).empty());

  TempDir empty("workbench");
  empty.write("notes.txt", "pas une image");
  EXPECT_FALSE(newFromFolderInWorkbench(w.get(), empty.file("")));
  EXPECT_EQ(w.tableRows(), 3) << "the quiz that was open stays open";
}

TEST(Workbench, AnnulerTakesBackOneChangeAtATime) {
  TempDir dir("workbench");
  dir.write("q.toml", kSmallQuiz);
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("q.toml")));
  auto click = [&](int id) {
    SendMessageW(w.get(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w.get(), id)));
  };
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w.get(), kUndoButton))) << "nothing to take back yet";
  // Typing into one field, letter by letter, is one change.
  for (const wchar_t* typed : {L"P", L"Pe", L"Peti"}) SetWindowTextW(GetDlgItem(w.get(), kTitleEdit), typed);
  click(kAddButton);
  EXPECT_EQ(w.tableRows(), 2);
  click(kUndoButton);
  EXPECT_EQ(w.tableRows(), 1);
  EXPECT_EQ(w.text(kTitleEdit), L"Peti");
  click(kUndoButton);
  EXPECT_EQ(w.text(kTitleEdit), L"Petit quiz");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w.get(), kUndoButton)));
  // Undoing never writes: the file is as it was.
  EXPECT_EQ(readBytes(dir.file("q.toml")), kSmallQuiz);
}

TEST(Workbench, TheSelectedQuestionsPictureShowsAsAThumbnail) {
  TempDir dir("workbench");
  copySample("formes", dir);
  std::filesystem::remove(dir.file("carre.png"));  // the second question's picture
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("formes.toml")));
  auto shown = [&]() {
    return reinterpret_cast<HBITMAP>(SendMessageW(GetDlgItem(w.get(), kThumbnail), STM_GETIMAGE, IMAGE_BITMAP, 0));
  };
  HBITMAP first = shown();
  ASSERT_TRUE(first) << "cercle.jpg, fitted as the player fits it";
  BITMAP facts{};
  ASSERT_TRUE(GetObjectW(first, sizeof facts, &facts));
  EXPECT_GT(facts.bmWidth, 0);
  EXPECT_GT(facts.bmHeight, 0);
  EXPECT_LE(facts.bmWidth, kThumbnailWidth);
  EXPECT_LE(facts.bmHeight, kThumbnailHeight);
  EXPECT_TRUE(facts.bmWidth == kThumbnailWidth || facts.bmHeight == kThumbnailHeight) << "fitted to the box";
  // A missing picture shows none (and no message box waits).
  ListView_SetItemState(GetDlgItem(w.get(), kQuestionTable), 1, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(w.text(kMediaEdit), L"carre.png");
  EXPECT_FALSE(shown());
}

// The table drawn as on the screen, into a bitmap of its client area.
struct TableImage {
  HWND table;
  std::vector<COLORREF> pixels;
  int width = 0, height = 0;
  explicit TableImage(HWND t) : table(t) {
    RECT client{};
    GetClientRect(table, &client);
    width = client.right;
    height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ before = SelectObject(dc, bitmap);
    SendMessageW(table, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  // How many pixels of the box are neither the window's colour nor the grid's.
  int colouredIn(const RECT& box) const {
    int n = 0;
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (int y = std::max<LONG>(box.top, 0); y < std::min<LONG>(box.bottom, height); ++y)
      for (int x = std::max<LONG>(box.left, 0); x < std::min<LONG>(box.right, width); ++x) {
        COLORREF c = pixels[static_cast<size_t>(y) * width + x];
        if (c != window && (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c))) ++n;
      }
    return n;
  }
};

TEST(Workbench, EveryRowWithAPictureShowsItsThumbnail) {
  TempDir dir("workbench");
  copySample("formes", dir);
  std::filesystem::remove(dir.file("carre.png"));  // the second question's picture
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("formes.toml")));
  HWND table = GetDlgItem(w.get(), kQuestionTable);
  ShowWindow(w.get(), SW_SHOWNA);
  const int rows = w.tableRows();
  ASSERT_GE(rows, 4);
  TableImage image(table);
  for (int row = 0; row < rows; ++row) {
    RECT cell{};
    cell.top = 4;  // the picture column
    cell.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(table, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell)));
    if (cell.bottom > image.height) break;  // below the table's edge
    EXPECT_GE(cell.bottom - cell.top, kRowThumbnailHeight) << "row " << row + 1 << " holds its thumbnail";
    RECT thumbnail{cell.left, cell.top, cell.left + kRowThumbnailWidth + 2 * kRowThumbnailMargin, cell.bottom};
    // The samples' shapes are coloured but the last, a black oval; a missing picture leaves
    // its cell plain.
    if (row == 5) continue;
    if (row == 1)
      EXPECT_EQ(image.colouredIn(thumbnail), 0) << "carre.png is missing";
    else
      EXPECT_GT(image.colouredIn(thumbnail), 20) << "row " << row + 1 << " shows no thumbnail";
  }
  // A text quiz keeps rows of one line.
  TempDir text("workbench");
  copySample("capitales", text);
  ASSERT_TRUE(openInWorkbench(w.get(), text.file("capitales.toml")));
  RECT row{};
  row.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(table, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
  EXPECT_LT(row.bottom - row.top, kRowThumbnailHeight);
}

TEST(Workbench, TheBuilderCountsEachPictureItTakesWithoutChangingTheQuiz) {
  TempDir dir("workbench");
  copySample("formes", dir);
  const std::string plain = build(dir.file("formes.toml"), dir.file("plain.exe"));
  maker::Settings settings;
  settings.player = maker::testing::kPlayer;
  int counted = 0;
  settings.pictureDone = [&counted]() { ++counted; };
  std::ostringstream err;
  maker::QuizSource quiz;
  ASSERT_EQ(maker::buildQuiz(dir.file("formes.toml"), dir.file("counted.exe"), "not written", settings, err, &quiz), 0)
      << err.str();
  int pictures = 0;
  for (const maker::QuestionMedia& m : quiz.media)
    pictures += (m.picture.name.empty() ? 0 : 1) + (m.solvedPicture.name.empty() ? 0 : 1);
  EXPECT_GT(pictures, 0);
  EXPECT_EQ(counted, pictures) << "one step per picture and per solved picture";
  EXPECT_EQ(readBytes(dir.file("counted.exe")), plain) << "counting changes nothing built";
}

// Answers the first message box this process shows with `button` (IDOK: its only button),
// and keeps its text.
class MessageBoxAnswerer {
 public:
  explicit MessageBoxAnswerer(int button = IDOK) : button_(button), thread_([this]() { run(); }) {}
  ~MessageBoxAnswerer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::wstring text() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return text_;
  }
  // Whether a box (or any dialog of this process) was shown and answered.
  bool answered() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return answered_;
  }

 private:
  static BOOL CALLBACK find(HWND window, LPARAM found) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (pid != GetCurrentProcessId() || std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  void run() {
    // Bounded: a test that shows no box ends it with stop_.
    for (int i = 0; i < 600 && !stop_; ++i) {
      HWND box = nullptr;
      EnumWindows(find, reinterpret_cast<LPARAM>(&box));
      if (box) {
        wchar_t said[2048] = {};
        GetDlgItemTextW(box, 0xFFFF, said, 2048);  // the box's message
        text_ = said;
        PostMessageW(box, WM_COMMAND, button_, 0);
        answered_ = true;
        return;
      }
      Sleep(50);
    }
  }
  const int button_;
  std::atomic<bool> stop_{false};
  std::wstring text_;
  bool answered_ = false;
  std::thread thread_;
};

// Building over another quiz (or beside pupils' answers its questions would shift) asks with
// the builder's own words, and a no leaves the file as it was.
TEST(Workbench, BuildingOverAnotherQuizAsksWithWhatWouldBeLost) {
  TempDir dir("workbench");
  dir.write("autre.toml", "[quiz]\ntitle = \"Les fleuves\"\n\n[[question]]\nprompt = \"Le plus long ?\"\n"
                          "answer = \"Loire\"\n\n[[question]]\nprompt = \"A Paris ?\"\nanswer = \"Seine\"\n");
  const std::string before = build(dir.file("autre.toml"), dir.file("q.exe"));
  ASSERT_FALSE(before.empty());
  dir.write("q.toml", kSmallQuiz);
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("q.toml")));
  MessageBoxAnswerer answerer(IDNO);
  SendMessageW(w.get(), WM_COMMAND, MAKEWPARAM(kBuildButton, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w.get(), kBuildButton)));
  const std::wstring said = answerer.text();
  EXPECT_TRUE(contains(said, L"autre quiz")) << maker::narrowUtf8(said);
  EXPECT_TRUE(contains(said, L"Les fleuves")) << maker::narrowUtf8(said);
  EXPECT_TRUE(contains(said, L"Petit quiz")) << maker::narrowUtf8(said);
  EXPECT_FALSE(contains(said, L"--force")) << "the command line's remedy: " << maker::narrowUtf8(said);
  EXPECT_EQ(readBytes(dir.file("q.exe")), before);
}

TEST(Workbench, ASaveThatCannotBeWrittenSaysSoInFrenchAndChangesNothing) {
  TempDir dir("workbench");
  dir.write("q.toml", kSmallQuiz);
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("q.toml")));
  const std::string target = dir.file("missing-folder\\copie.toml");
  MessageBoxAnswerer answerer;
  EXPECT_FALSE(saveWorkbenchAs(w.get(), target));
  std::wstring said = answerer.text();
  EXPECT_TRUE(contains(said, L"Impossible d'enregistrer")) << maker::narrowUtf8(said);
  EXPECT_TRUE(contains(said, L"copie.toml")) << maker::narrowUtf8(said);
  EXPECT_FALSE(maker::fileExists(target));
  EXPECT_EQ(readBytes(dir.file("q.toml")), kSmallQuiz);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"q.toml"}) << "no temporary file left";
}

TEST(Workbench, ADoubleClickOnAMessageGoesToItsRow) {
  TempDir dir("workbench");
  copySample("formes", dir);
  std::filesystem::remove(dir.file("triangle.jpg"));  // the third question's picture
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("formes.toml")));
  HWND list = GetDlgItem(w.get(), kMessageList);
  // The message about question 3, found by what the list shows.
  int found = -1;
  for (int i = 0; i < ListView_GetItemCount(list) && found < 0; ++i) {
    wchar_t where[64] = {};
    LVITEMW cell{};
    cell.iSubItem = 1;
    cell.pszText = where;
    cell.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&cell));
    if (std::wstring(where) == fill(Text::WbWhereQuestion, {L"3"})) found = i;
  }
  ASSERT_GE(found, 0) << "no message about question 3";
  EXPECT_EQ(w.text(kMediaEdit), L"cercle.jpg") << "the first row is shown first";
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = kMessageList;
  click.hdr.code = NM_DBLCLK;
  click.iItem = found;
  SendMessageW(w.get(), WM_NOTIFY, kMessageList, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(ListView_GetNextItem(GetDlgItem(w.get(), kQuestionTable), -1, LVNI_SELECTED), 2);
  EXPECT_EQ(w.text(kMediaEdit), L"triangle.jpg");
}

// The messages the list shows, each as its message column reads.
std::vector<std::wstring> listedMessages(const Window& w) {
  HWND list = GetDlgItem(w.get(), kMessageList);
  std::vector<std::wstring> messages;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) {
    wchar_t message[1024] = {};
    LVITEMW cell{};
    cell.iSubItem = 2;
    cell.pszText = message;
    cell.cchTextMax = 1024;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&cell));
    messages.push_back(message);
  }
  return messages;
}

// "Importer…" makes the quiz `lumio-maker import` makes and opens it unsaved: nothing is
// written, not even the source beside the list; saving asks where, and the quiz saved
// builds to the same bytes as the command line's source.
TEST(Workbench, ImportingAListOpensTheQuizImportMakesAndWritesNothing) {
  TempDir dir("workbench");
  dir.write("liste.csv", "question;r\xE9ponse\r\nQuelle est la capitale de la France ?;Paris\r\n"
                         "Qui a \xE9" "crit \"Candide\" ?;Voltaire\r\n");
  dir.write("liste.toml", "the teacher's own source");
  Window w;
  EXPECT_EQ(w.text(kImportButton), L"Importer\u2026");
  {
    // The button asks for the list with the file dialog; a cancel changes nothing.
    MessageBoxAnswerer answerer(IDCANCEL);
    SendMessageW(w.get(), WM_COMMAND, MAKEWPARAM(kImportButton, BN_CLICKED), 0);
    EXPECT_TRUE(answerer.answered()) << "no file dialog";
  }
  EXPECT_EQ(w.tableRows(), 1);
  ASSERT_TRUE(importInWorkbench(w.get(), dir.file("liste.csv")));
  EXPECT_EQ(w.tableRows(), 2);
  EXPECT_EQ(w.text(kTitleEdit), L"liste");
  EXPECT_EQ(w.text(kPromptEdit), L"Quelle est la capitale de la France ?");
  EXPECT_EQ(w.text(kAnswerEdit), L"Paris");
  EXPECT_TRUE(contains(w.text(kStatusLabel), L"2 questions")) << maker::narrowUtf8(w.text(kStatusLabel));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"liste.csv", "liste.toml"}));
  // "Enregistrer" asks where (the file dialog), and a cancel writes nothing.
  {
    MessageBoxAnswerer answerer(IDCANCEL);
    SendMessageW(w.get(), WM_COMMAND, MAKEWPARAM(kSaveButton, BN_CLICKED), 0);
    EXPECT_TRUE(answerer.answered()) << "saved without asking where";
  }
  EXPECT_EQ(readBytes(dir.file("liste.toml")), "the teacher's own source");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"liste.csv", "liste.toml"}));
  ASSERT_TRUE(saveWorkbenchAs(w.get(), dir.file("atelier.toml")));
  std::ostringstream out, err;
  ASSERT_EQ(maker::runMaker({"import", dir.file("liste.csv"), "-o", dir.file("commande.toml")}, out, err), 0)
      << err.str();
  EXPECT_TRUE(build(dir.file("atelier.toml"), dir.file("atelier.exe")) ==
              build(dir.file("commande.toml"), dir.file("commande.exe")))
      << "the workbench's import differs from the command line's";
}

// A damaged list: its faults in the message list by row, in French; nothing written, and
// the quiz that was open stays open.
TEST(Workbench, ADamagedListGivesItsRowsInFrenchAndKeepsTheOpenQuiz) {
  TempDir dir("workbench");
  dir.write("q.toml", kSmallQuiz);
  const std::string list = "question;r\xC3\xA9ponse\nA;Paris\nB;Rome;Italie\nC\n";
  dir.write("liste.csv", list);
  Window w;
  ASSERT_TRUE(openInWorkbench(w.get(), dir.file("q.toml")));
  EXPECT_FALSE(importInWorkbench(w.get(), dir.file("liste.csv")));
  EXPECT_EQ(w.tableRows(), 1);
  EXPECT_EQ(w.text(kPromptEdit), L"Capitale de la France ?");
  // After what the list says of the open quiz (written by hand: its notice stays first).
  std::vector<std::wstring> messages = listedMessages(w);
  ASSERT_GE(messages.size(), 2u);
  messages.erase(messages.begin(), messages.end() - 2);
  EXPECT_EQ(messages[0].rfind(L"ligne 3 : cette ligne a plus de cases que les 2 colonnes", 0), 0u)
      << maker::narrowUtf8(messages[0]);
  EXPECT_EQ(messages[1].rfind(L"ligne 4 : cette ligne a moins de cases que les 2 colonnes", 0), 0u)
      << maker::narrowUtf8(messages[1]);
  EXPECT_EQ(listedMessages(w).size(), 3u) << "the hand-written notice and the two rows";
  EXPECT_TRUE(contains(w.text(kStatusLabel), L"ne peut pas \u00EAtre import\u00E9e"))
      << maker::narrowUtf8(w.text(kStatusLabel));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"liste.csv", "q.toml"}));
  EXPECT_EQ(readBytes(dir.file("liste.csv")), list);
  EXPECT_EQ(readBytes(dir.file("q.toml")), kSmallQuiz);
}

// The commands' row holds one more button: every text shows whole, in both languages.
TEST(Workbench, TheCommandButtonsShowTheirWholeTexts) {
  for (maker::Language language : {maker::Language::French, maker::Language::English}) {
    Window w(language);
    for (int id : {kNewButton, kFromFolderButton, kImportButton, kOpenButton, kSaveButton, kSaveAsButton,
                   kCheckButton, kPreviewButton, kBuildButton, kOpenFolderButton}) {
      HWND button = GetDlgItem(w.get(), id);
      ASSERT_NE(button, nullptr) << id;
      const std::wstring label = w.text(id);
      HDC dc = GetDC(button);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
      SIZE size{};
      GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
      SelectObject(dc, old);
      ReleaseDC(button, dc);
      RECT client{};
      GetClientRect(button, &client);
      // The button's edges and its focus rectangle take a few pixels on each side.
      const int margin = 2 * (GetSystemMetrics(SM_CXEDGE) + 3);
      EXPECT_LE(size.cx + margin, client.right) << maker::narrowUtf8(label);
    }
  }
}

// The workbench's texts come from the builder's catalogue in the user's language; the
// French ones reach the window as the player's code page writes them.
TEST(Workbench, TextsFollowTheLanguageAndAccentsAreWindows1252) {
  auto bytesOf = [](const std::wstring& shown) {
    char bytes[64] = {};
    WideCharToMultiByte(1252, 0, shown.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
    return std::string(bytes);
  };
  {
    Window english(maker::Language::English);
    EXPECT_EQ(bytesOf(english.text(kCheckButton)), "Check");
  }
  Window french;
  EXPECT_EQ(bytesOf(french.text(kCheckButton)), "V\xE9rifier");
  EXPECT_EQ(bytesOf(fill(Text::WbStatusBuilt, {L"q.exe"})), "Quiz construit : q.exe");
}

}  // namespace
}  // namespace lumio::workbench
