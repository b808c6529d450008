// The judge, the reveal rules, the score and the progress file over real controls: an
// invisible "pane" and "header" window holding edit and static controls with the player's
// identifiers, judged through the same calls the pane makes.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/quiz.h"
#include "content/quiz_layout.h"
#include "content/quiz_record.h"
#include "judge/progress.h"
#include "judge/verdict.h"
#include "platform/message.h"
#include "tests/support/file_links.h"
#include "tests/support/fixture_module.h"
#include "tests/support/message_recorder.h"
#include "ui/box_judge.h"
#include "ui/progress_save.h"

namespace lumio {
namespace {

const char kWindowClass[] = "LumioJudgeTestWindow";

// A control that does not exist reads as an empty string, because the buffer starts zeroed, so a
// match with "" does not prove that the control is there. Text beyond 1023 characters is cut.
std::string textOf(HWND parent, int id) {
  char text[1024] = {};
  GetDlgItemTextA(parent, id, text, sizeof text);
  return text;
}

// Reads the control's own style bit rather than calling IsWindowVisible: the parent windows of
// these tests stay hidden, and IsWindowVisible would then answer false for a shown label too.
bool shown(HWND parent, int id) {
  HWND control = GetDlgItem(parent, id);
  return control && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Gives the handle the label currently holds without taking it over; null when no bitmap was set.
HBITMAP imageOf(HWND parent, int id) {
  return reinterpret_cast<HBITMAP>(SendDlgItemMessageA(parent, id, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// GetObjectType returns 0 for a handle that was deleted, so this tells a live bitmap from a
// released one.
bool isBitmap(HBITMAP bitmap) { return GetObjectType(bitmap) == OBJ_BITMAP; }

// A 2 x 2 24-bit BMP file, something the picture service reads.
std::vector<uint8_t> tinyBmp() {
  // 70 bytes = 14 of file header + 40 of info header + 16 of pixels. A row of two pixels takes 6
  // bytes and is padded to 8, and there are two rows.
  std::vector<uint8_t> b(70, 0);
  // Writes the lowest byte first, as the BMP format wants: put32(2, 70) stores 46 00 00 00 from
  // offset 2 on.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 70);
  // The pixels start right behind the two headers, 14 + 40 = 54; the loop below fills from the
  // same offset.
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  b[26] = 1;
  b[28] = 24;
  put32(34, 16);
  for (size_t i = 54; i < 70; ++i) b[i] = 0xC0;
  return b;
}

using Recorded = lumio::testing::RecordedMessage;
using lumio::testing::recordMessage;
using lumio::testing::makeHardLink;
using lumio::testing::makeSymbolicLink;
using lumio::testing::nameExists;
using lumio::testing::removeName;
using lumio::testing::shareFolder;
using lumio::testing::unshareFolder;
// A reference to the recorder's own list, not a copy: clearing it in SetUp is what keeps one
// test's messages out of the next.
std::vector<Recorded>& messages = lumio::testing::recordedMessages();

// The defaults give the plainest quiz: one box per question, nothing revealed, no pictures. The
// number of questions is not set here; build() takes it from the length of `answers`.
struct QuizSetup {
  int answersPerQuestion = 1;
  int revealMode = None;
  bool pictureLabels = false;
  std::vector<std::pair<std::string, std::string>> answers;  // first, second
};

class JudgeWindows : public ::testing::Test {
 protected:
  // GoogleTest runs this once for each fixture class that inherits it, so the class name is
  // registered again by later suites. That attempt fails because the name is taken, the first
  // registration stays in force, and the result is therefore not checked.
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
  }

  void SetUp() override {
    quiz_ = makeQuizRecord();
    session_ = std::make_unique<Session>(*quiz_, nullptr);
    messages.clear();
    setMessageHandler(recordMessage);
  }

  void TearDown() override {
    destroyWindows();
    session_.reset();
    quiz_.reset();
    setMessageHandler(nullptr);
  }

  HWND topLevel() {
    // Created without WS_VISIBLE and not shown later, so nothing appears on the screen during the
    // run.
    return CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, 1000, 600, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }

  HWND child(HWND parent, const char* cls, const char* text, DWORD style, int id) {
    // For a child window the menu argument carries the control's identifier; the step through
    // INT_PTR widens the int to pointer size before the cast.
    return CreateWindowExA(0, cls, text, WS_CHILD | style, 0, 0, 100, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  }

  // The quiz, the pane's boxes, labels, reveal labels and picture labels, and the header's
  // score label and code box. The pane handle stays out of the session, as during construction.
  void build(const QuizSetup& setup) {
    quiz_->answersPerQuestion = setup.answersPerQuestion;
    quiz_->revealMode = setup.revealMode;
    quiz_->questionCount = static_cast<int>(setup.answers.size());
    quiz_->kind = setup.pictureLabels ? Picture : Text;
    for (size_t i = 0; i < setup.answers.size(); ++i) {
      appendQuestion(*quiz_, setup.answers[i].first.c_str(), setup.answers[i].second.c_str(), "");
      char code[16];
      std::snprintf(code, sizeof code, "code%zu", i + 1);
      copyText(quiz_->codes[i], code);
    }
    pane_ = topLevel();
    header_ = topLevel();
    ASSERT_TRUE(pane_ && header_);
    session_->header = header_;
    const int per = setup.answersPerQuestion;
    for (int n = 1; n <= quiz_->questionCount; ++n) {
      if (setup.revealMode >= ShowText) {
        char reveal[32];
        std::snprintf(reveal, sizeof reveal, "reveal %d", n);
        child(pane_, "Static", reveal, 0, kRevealLabelBase + n);  // created hidden
      }
      if (setup.pictureLabels) child(pane_, "STATIC", "", WS_VISIBLE | SS_BITMAP, kPictureLabelBase + n);
      for (int k = 1; k <= per; ++k) {
        int box = answerBoxId(n, k, per);
        child(pane_, "Edit", "", WS_VISIBLE | ES_AUTOHSCROLL, box);
        child(pane_, "Static", "?", WS_VISIBLE, verdictLabelId(box));
      }
    }
    char score[32];
    std::snprintf(score, sizeof score, " 0 / %d", quiz_->questionCount);
    child(header_, "Static", score, WS_VISIBLE, kScoreLabel);
    child(header_, "edit", "", WS_VISIBLE | ES_READONLY, kCodeBox);
  }

  void destroyWindows() {
    // Destroying a parent destroys its controls too. Setting the handles to null makes a second
    // call harmless, which matters when a test tears the windows down itself and TearDown follows.
    for (HWND* w : {&pane_, &header_}) {
      if (*w) DestroyWindow(*w);
      *w = nullptr;
    }
  }

  // Types into box `boxId` and leaves it: the judge runs.
  void answer(int boxId, const char* text) {
    SetDlgItemTextA(pane_, boxId, text);
    judgeAnswer(*session_, pane_, boxId);
  }
  void answerQuestion(int n, const char* text) { answer(answerBoxId(n, 1, quiz_->answersPerQuestion), text); }

  std::string verdict(int boxId) { return textOf(pane_, verdictLabelId(boxId)); }

  QuizRecord quiz_;
  std::unique_ptr<Session> session_;  // no paint set: nothing here is painted
  HWND pane_ = nullptr;
  HWND header_ = nullptr;
};

// ---- Verdict labels

TEST_F(JudgeWindows, LabelsShowTheVerdictTexts) {
  struct Row {
    const char* accepted;
    const char* typed;
    const char* verdict;
  };
  // Each row gets its own question. "Prais" has the letters of "Paris" in another order, "Pari"
  // lacks one letter and "Par" two. The last verdict is split into two literals because a hex
  // escape takes as many hex digits as follow, and the final "e" would be read as part of it.
  const Row rows[] = {
      {"Paris", "  paris ", "BRAVO"},
      {"Paris", "Londres", "FAUX"},
      {"Paris", "Prais", "Anagramme"},
      {"Paris", "Pari", "Quasiment"},
      {"Paris", "Par", "Presque"},
      {"Napoleon", "Napoleon Bonaparte", "Trop long"},
      {"Constantinople", "Constantin", "Trop court"},
      {"Constantinople", "Constant", "pas loin"},
      {"Christophe Colomb", "Christofe Kolomb", "y a de l'id\xE9" "e"},
  };
  QuizSetup setup;
  for (const Row& r : rows) setup.answers.push_back({r.accepted, ""});
  build(setup);
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Row 0 belongs to question 1, so to box 4001, and row 8 to box 4009.
    int box = answerBoxId(static_cast<int>(i) + 1, 1, 1);
    answer(box, rows[i].typed);
    EXPECT_EQ(rows[i].verdict, verdict(box)) << rows[i].typed;
  }
  // The accented verdict reads back as its exact bytes.
  std::string idea = verdict(answerBoxId(9, 1, 1));
  // Stops the test before the two index reads below if the text is shorter than expected. The
  // accented letter is one byte, so the 13 bytes put it at index 11 and the last "e" at 12.
  ASSERT_EQ(13u, idea.size());
  EXPECT_EQ(0xE9, static_cast<unsigned char>(idea[11]));
  EXPECT_EQ(0x65, static_cast<unsigned char>(idea[12]));
  // Emptying a box brings back "?".
  answer(answerBoxId(1, 1, 1), "   ");
  // Three blanks count as an empty box, not as a wrong answer.
  EXPECT_EQ("?", verdict(answerBoxId(1, 1, 1)));
}

TEST_F(JudgeWindows, ALongBoxIsJudgedOnItsFirst259Characters) {
  const std::string accepted(259, 'x');
  QuizSetup setup;
  setup.answers = {{accepted, ""}};
  build(setup);
  // 259 + 20 = 279 characters go in. The verdict can be a full match only if the 20 trailing
  // letters are cut off before the comparison.
  answer(4001, (accepted + "yyyyyyyyyyyyyyyyyyyy").c_str());
  EXPECT_EQ("BRAVO", verdict(4001));
}

TEST_F(JudgeWindows, AnUnchangedVerdictChangesNothing) {
  QuizSetup setup;
  setup.revealMode = ShowText;
  setup.answers = {{"Paris", ""}, {"Rome", ""}};
  build(setup);
  answer(4001, "Paris");
  // These two checks prove that the first judging did write the score and show the text; without
  // them the sentinels below could survive for the wrong reason.
  ASSERT_EQ(" 1 / 2", textOf(header_, kScoreLabel));
  ASSERT_TRUE(shown(pane_, 8001));

  // Sentinels that any recount or reveal would overwrite.
  SetDlgItemTextA(header_, kScoreLabel, "sentinel");
  SetDlgItemTextA(header_, kCodeBox, "sentinel");
  // Hidden behind the judge's back: a reveal that ran again would show the label and fail the last
  // check of this step.
  ShowWindow(GetDlgItem(pane_, 8001), SW_HIDE);
  answer(4001, "  paris");  // another text, the same verdict
  EXPECT_EQ("sentinel", textOf(header_, kScoreLabel));
  EXPECT_EQ("sentinel", textOf(header_, kCodeBox));
  EXPECT_FALSE(shown(pane_, 8001));

  answer(4002, "");  // a never-answered box: its label already reads "?"
  EXPECT_EQ("?", verdict(4002));
  EXPECT_EQ("sentinel", textOf(header_, kScoreLabel));
}

// ---- Score and code

TEST_F(JudgeWindows, ScoreAndCodeFollowTheSolvedQuestions) {
  QuizSetup setup;
  for (int n = 1; n <= 20; ++n) setup.answers.push_back({"Answer" + std::to_string(n), ""});
  build(setup);
  EXPECT_EQ(0, updateScore(*session_, pane_));  // no pane in the session yet: no re-layout
  EXPECT_EQ(" 0 / 20", textOf(header_, kScoreLabel));
  EXPECT_EQ("      ", textOf(header_, kCodeBox));

  for (int n : {19, 2, 7}) answerQuestion(n, ("answer" + std::to_string(n)).c_str());
  EXPECT_EQ(" 3 / 20", textOf(header_, kScoreLabel));
  EXPECT_EQ("code3", textOf(header_, kCodeBox));
  answerQuestion(5, "Answer5 ");
  EXPECT_EQ(" 4 / 20", textOf(header_, kScoreLabel));
  EXPECT_EQ("code4", textOf(header_, kCodeBox));
  answerQuestion(5, "Answer");  // a hint is not solved
  EXPECT_EQ(" 3 / 20", textOf(header_, kScoreLabel));
  EXPECT_EQ("code3", textOf(header_, kCodeBox));

  for (int n : {19, 2, 7}) answerQuestion(n, "faux");
  EXPECT_EQ(" 0 / 20", textOf(header_, kScoreLabel));
  EXPECT_EQ("      ", textOf(header_, kCodeBox));

  session_->pane = pane_;  // once built, a recount re-lays the pane out
  EXPECT_EQ(1, updateScore(*session_, pane_));
}

TEST_F(JudgeWindows, TwoAnswersPerQuestionCountOnlyWhenBothAreRight) {
  QuizSetup setup;
  setup.answersPerQuestion = 2;
  setup.answers = {{"Paris", "France"}, {"Rome", "Italie"}};
  build(setup);
  answer(4001, "paris");
  // One letter short: the box earns a hint, but its question stays unsolved, so the score stays at
  // 0 although the other box is right.
  answer(4002, "Franc");
  EXPECT_EQ("BRAVO", verdict(4001));
  EXPECT_EQ("Quasiment", verdict(4002));
  EXPECT_EQ(" 0 / 2", textOf(header_, kScoreLabel));
  answer(4002, "france");
  EXPECT_EQ(" 1 / 2", textOf(header_, kScoreLabel));
  EXPECT_EQ("code1", textOf(header_, kCodeBox));

  // Each box is judged against its own answer only.
  answer(4003, "Italie");
  answer(4004, "Rome");
  EXPECT_EQ("FAUX", verdict(4003));
  EXPECT_EQ("FAUX", verdict(4004));
  answer(4003, "Rome");
  answer(4004, "Italie");
  EXPECT_EQ(" 2 / 2", textOf(header_, kScoreLabel));
  EXPECT_EQ("code2", textOf(header_, kCodeBox));
}

// ---- Reveal modes

TEST_F(JudgeWindows, ShowTextRevealsWhileTheQuestionIsSolved) {
  QuizSetup setup;
  setup.revealMode = ShowText;
  setup.answers = {{"Oslo", ""}, {"Rome", ""}, {"Bern", ""}, {"Paris", ""}};
  build(setup);
  EXPECT_FALSE(shown(pane_, 8004));
  // Only the last question is solved, so its label 8004 has to appear while the neighbouring 8003
  // stays hidden: this mode works question by question.
  answerQuestion(4, "Paris");
  EXPECT_TRUE(shown(pane_, 8004));
  EXPECT_FALSE(shown(pane_, 8003));
  answerQuestion(4, "Pari");
  EXPECT_FALSE(shown(pane_, 8004));
  answerQuestion(4, "paris");
  EXPECT_TRUE(shown(pane_, 8004));
}

TEST_F(JudgeWindows, ShowTextWaitsForBothBoxesOfAQuestion) {
  QuizSetup setup;
  setup.revealMode = ShowText;
  setup.answersPerQuestion = 2;
  setup.answers = {{"Paris", "France"}};
  build(setup);
  answer(4001, "Paris");
  EXPECT_FALSE(shown(pane_, 8001));
  answer(4002, "France");
  EXPECT_TRUE(shown(pane_, 8001));
  // Spoiling either box is enough to take the text away again; here it is the first, though the
  // second one completed the question.
  answer(4001, "Lyon");
  EXPECT_FALSE(shown(pane_, 8001));
}

TEST_F(JudgeWindows, ShowAllTextsAtEndWaitsForEveryAnswer) {
  QuizSetup setup;
  setup.revealMode = ShowAllTextsAtEnd;
  setup.answersPerQuestion = 2;
  setup.answers = {{"Paris", "France"}, {"Rome", "Italie"}, {"Bern", "Suisse"}};
  build(setup);
  const char* right[] = {"Paris", "France", "Rome", "Italie", "Bern", "Suisse"};
  for (int i = 0; i < 5; ++i) answer(4001 + i, right[i]);
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(shown(pane_, 8000 + n)) << n;
  EXPECT_FALSE(session_->allRevealed);
  answer(4006, "Suisse");
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(shown(pane_, 8000 + n)) << n;
  EXPECT_TRUE(session_->allRevealed);

  answer(4004, "Itali");  // wrong in question 2: only its text goes
  EXPECT_FALSE(shown(pane_, 8002));
  EXPECT_TRUE(shown(pane_, 8001));
  EXPECT_TRUE(shown(pane_, 8003));
  EXPECT_FALSE(session_->allRevealed);
  answer(4004, "Italie");
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(shown(pane_, 8000 + n)) << n;
  EXPECT_TRUE(session_->allRevealed);
}

TEST_F(JudgeWindows, SwapPictureWithoutASolvedPictureLeavesTheFlagClear) {
  QuizSetup setup;
  setup.revealMode = ShowTextAndSwapPicture;
  setup.pictureLabels = true;
  for (int n = 1; n <= 5; ++n) setup.answers.push_back({"Answer" + std::to_string(n), ""});
  build(setup);
  HBITMAP question = CreateBitmap(4, 4, 1, 1, nullptr);
  SendDlgItemMessageA(pane_, 9905, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(question));
  // The test executable holds no IMG 10405.
  answerQuestion(5, "Answer5");
  EXPECT_TRUE(shown(pane_, 8005));
  EXPECT_FALSE(session_->pictureSwapped[5]);
  EXPECT_EQ(question, imageOf(pane_, 9905));
  EXPECT_TRUE(isBitmap(question));
  DeleteObject(question);
}

class SolvedPictures : public JudgeWindows {
 protected:
  void SetUp() override {
    JudgeWindows::SetUp();
    module_ = std::make_unique<testing::FixtureModule>(
        std::vector<ResourceEntry>{{kMediaResourceType, solvedPictureId(5), tinyBmp()},
                                   {kMediaResourceType, solvedPictureId(2), tinyBmp()}});
    ASSERT_TRUE(module_->handle()) << module_->error();
    session_->solvedPictures = module_->handle();
  }
  void TearDown() override {
    JudgeWindows::TearDown();
    module_.reset();
  }
  std::unique_ptr<testing::FixtureModule> module_;
};

TEST_F(SolvedPictures, TheFirstSolvingSwapsThePictureOnce) {
  QuizSetup setup;
  setup.revealMode = SwapPicture;
  setup.pictureLabels = true;
  for (int n = 1; n <= 5; ++n) setup.answers.push_back({"Answer" + std::to_string(n), ""});
  build(setup);
  HBITMAP question = CreateBitmap(4, 4, 1, 1, nullptr);
  SendDlgItemMessageA(pane_, 9905, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(question));

  answerQuestion(5, "Answer");  // not solved: nothing swapped
  EXPECT_EQ(question, imageOf(pane_, 9905));
  EXPECT_FALSE(session_->pictureSwapped[5]);

  answerQuestion(5, "answer5");
  EXPECT_TRUE(session_->pictureSwapped[5]);
  HBITMAP solved = imageOf(pane_, 9905);
  ASSERT_TRUE(solved);
  EXPECT_NE(question, solved);
  EXPECT_TRUE(isBitmap(solved));
  EXPECT_FALSE(isBitmap(question)) << "the question picture must be released";

  answerQuestion(5, "faux");
  answerQuestion(5, "Answer5");
  EXPECT_EQ(solved, imageOf(pane_, 9905)) << "solving again must not load again";
  EXPECT_FALSE(session_->pictureSwapped[4]);
  DeleteObject(solved);
}

TEST_F(SolvedPictures, ModeThreeShowsTheTextThenSwaps) {
  QuizSetup setup;
  setup.revealMode = ShowTextAndSwapPicture;
  setup.pictureLabels = true;
  setup.answersPerQuestion = 2;
  setup.answers = {{"Oslo", "Norvege"}, {"Rome", "Italie"}};
  build(setup);
  answer(4003, "Rome");
  EXPECT_FALSE(session_->pictureSwapped[2]);
  EXPECT_EQ(nullptr, imageOf(pane_, 9902));
  answer(4004, "Italie");
  EXPECT_TRUE(shown(pane_, 8002));
  EXPECT_TRUE(session_->pictureSwapped[2]);
  HBITMAP solved = imageOf(pane_, 9902);
  EXPECT_TRUE(isBitmap(solved));
  DeleteObject(solved);
}

// While the pane is being built, box 1 of a question is judged before box 2 exists. A
// missing box holds no answer, not even an empty one, so a second accepted answer that is
// empty does not make the question solved yet.
TEST_F(SolvedPictures, ABoxNotCreatedYetHoldsNoAnswer) {
  QuizSetup setup;
  setup.revealMode = ShowTextAndSwapPicture;
  setup.pictureLabels = true;
  setup.answersPerQuestion = 2;
  setup.answers = {{"Oslo", "Norvege"}, {"Rome", ""}};
  build(setup);
  DestroyWindow(GetDlgItem(pane_, verdictLabelId(4004)));
  DestroyWindow(GetDlgItem(pane_, 4004));
  ASSERT_EQ(GetDlgItem(pane_, 4004), nullptr);
  answer(4003, "Rome");
  EXPECT_EQ("BRAVO", verdict(4003));
  EXPECT_FALSE(shown(pane_, 8002));
  EXPECT_FALSE(session_->pictureSwapped[2]);
  EXPECT_EQ(nullptr, imageOf(pane_, 9902));
}

TEST_F(SolvedPictures, NoPictureLabelNoSwap) {
  QuizSetup setup;  // a text quiz: no picture labels
  setup.revealMode = SwapPicture;
  for (int n = 1; n <= 5; ++n) setup.answers.push_back({"Answer" + std::to_string(n), ""});
  build(setup);
  answerQuestion(5, "Answer5");
  EXPECT_EQ("BRAVO", verdict(4005));
  EXPECT_FALSE(session_->pictureSwapped[5]);
}

// ---- Progress file

class ProgressFile : public JudgeWindows {
 protected:
  void SetUp() override {
    JudgeWindows::SetUp();
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    previous_ = previous;
    directory_ = previous_ + "\\progress-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(directory_.c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(directory_.c_str()));
    // The per-user folder of these tests: beside the test folder (not inside it, where it
    // would count as a stray file), and never the session's own.
    char appData[MAX_PATH] = {};
    if (GetEnvironmentVariableA("APPDATA", appData, MAX_PATH) < MAX_PATH) previousAppData_ = appData;
    appData_ = previous_ + "\\appdata-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(appData_.c_str(), nullptr);
    SetEnvironmentVariableA("APPDATA", appData_.c_str());
  }
  void TearDown() override {
    JudgeWindows::TearDown();
    SetFileAttributesA(kName, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(kName);
    RemoveDirectoryA(kName);
    RemoveDirectoryA(kTemporaryName);
    SetCurrentDirectoryA(previous_.c_str());
    RemoveDirectoryA(directory_.c_str());
    // Whatever a test left in the per-user folder, so that the next one starts without it.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((appData_ + "\\Lumio\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileA((appData_ + "\\Lumio\\" + found.cFileName).c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    RemoveDirectoryA((appData_ + "\\Lumio").c_str());
    RemoveDirectoryA(appData_.c_str());
    SetEnvironmentVariableA("APPDATA", previousAppData_.empty() ? nullptr : previousAppData_.c_str());
  }

  // This copy's file in the per-user folder: keyed by the test program's full path.
  std::string perUserFile() const { return appData_ + "\\Lumio\\" + perUserProgressNameFor(modulePath()); }
  static std::string modulePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
  }
  SaveOutcome save() { return saveProgress(*session_).outcome; }
  static std::string readFileAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static void writeFile(const std::string& bytes) {
    // Binary again, so that the tests decide about line ends: in text mode Windows would turn a
    // lone LF into CR LF.
    std::ofstream out(kName, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string readFile() {
    std::ifstream in(kName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Files other than the progress file in the directory (a temporary left behind).
  std::vector<std::string> strayFiles() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      std::string name = found.cFileName;
      // Folders are listed too, not just files, so a test that places a folder here itself has to
      // allow for it.
      if (name != "." && name != ".." && name != kName) names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
  }

  // What the pane's construction does: one line per box, in creation order, then judging.
  void restore() {
    ProgressReader reader = openProgressReader();
    const int boxes = quiz_->questionCount * quiz_->answersPerQuestion;
    // The line order is the order of the box identifiers. When the file has fewer lines than there
    // are boxes, the rest are given an empty text, which also clears what they held before.
    for (int i = 1; i <= boxes; ++i) answer(kAnswerBoxBase + i, nextLine(reader).c_str());
    closeProgressReader(reader);
    EXPECT_EQ(nullptr, reader.bytes);
  }
  std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (int i = 1; i <= quiz_->questionCount * quiz_->answersPerQuestion; ++i)
      texts.push_back(textOf(pane_, kAnswerBoxBase + i));
    return texts;
  }

  // The name comes from the test executable, so renaming that program means changing both
  // constants; the first test of this fixture catches a mismatch.
  static constexpr const char* kName = "ui_judge_tests.txt";
  static constexpr const char* kTemporaryName = "ui_judge_tests.txt.tmp";
  std::string previous_, directory_, appData_, previousAppData_;
};

// A folder where no file can be created, whoever the test runs as: Wine maps drive Z: to
// the Unix root, and the kernel's /proc refuses new files even to root (a folder made
// read-only with chmod or the read-only attribute would not stop a root user under Wine).
// It stands for a CD, a write-protected share or a locked stick.
const char kUnwritableFolder[] = "Z:\\proc";

bool canCreateFileIn(const std::string& folder) {
  const std::string probe = folder + "\\lumio-probe.tmp";
  // Tries a real creation instead of reading attributes, which would not show every refusal.
  // CREATE_NEW leaves a file that already has this name untouched, and the probe is deleted after
  // its handle is closed.
  HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  DeleteFileA(probe.c_str());
  return true;
}

TEST_F(ProgressFile, NamedAfterTheTestExecutable) { EXPECT_EQ(kName, progressFileName()); }

TEST_F(ProgressFile, SavedByteForByte) {
  QuizSetup setup;
  setup.answersPerQuestion = 2;
  setup.answers = {{"Paris", "France"}, {"Rome", "Italie"}, {"\xC9" "dith", "Piaf"}};
  build(setup);
  session_->pane = pane_;
  ASSERT_EQ(SaveOutcome::SavedHome, save());
  EXPECT_EQ("\r\n\r\n\r\n\r\n\r\n\r\n", readFile()) << "six empty lines, twelve bytes";

  SetDlgItemTextA(pane_, 4001, "  Paris ");
  SetDlgItemTextA(pane_, 4004, "itALie");
  SetDlgItemTextA(pane_, 4005, "\xC9" "dith");
  SetDlgItemTextA(pane_, 4006, std::string(300, 'z').c_str());
  ASSERT_EQ(SaveOutcome::SavedHome, save());
  EXPECT_EQ("  Paris \r\n\r\n\r\nitALie\r\n\xC9" "dith\r\n" + std::string(259, 'z') + "\r\n", readFile());
  EXPECT_TRUE(strayFiles().empty());
}

TEST_F(ProgressFile, RestoredAndJudgedAsSaved) {
  writeFile("  Paris \r\nRom\r\n\r\nextra\r\n");
  QuizSetup setup;
  setup.revealMode = ShowText;
  setup.answers = {{"Paris", ""}, {"Rome", ""}, {"Bern", ""}};
  build(setup);
  restore();
  EXPECT_EQ((std::vector<std::string>{"  Paris ", "Rom", ""}), boxTexts());
  EXPECT_EQ("BRAVO", verdict(4001));
  EXPECT_EQ("Quasiment", verdict(4002));
  EXPECT_EQ("?", verdict(4003));
  EXPECT_EQ(" 1 / 3", textOf(header_, kScoreLabel));
  EXPECT_EQ("code1", textOf(header_, kCodeBox));
  EXPECT_TRUE(shown(pane_, 8001));

  // The extra line is lost at the next save; the boxes come back byte for byte.
  session_->pane = pane_;
  ASSERT_EQ(SaveOutcome::SavedHome, save());
  EXPECT_EQ("  Paris \r\nRom\r\n\r\n", readFile());
}

TEST_F(ProgressFile, FewerLinesThanBoxesAndLfOnlyFiles) {
  QuizSetup setup;
  setup.answers = {{"Paris", ""}, {"Rome", ""}, {"Bern", ""}};
  build(setup);
  writeFile("Paris\r\n");
  restore();
  EXPECT_EQ((std::vector<std::string>{"Paris", "", ""}), boxTexts());

  writeFile("Paris\nRome\n");  // LF only: one line, the LF bytes included
  ProgressReader reader = openProgressReader();
  EXPECT_EQ("Paris\nRome\n", nextLine(reader));
  EXPECT_EQ("", nextLine(reader));
  closeProgressReader(reader);
  // Opens a reader of its own and so starts again at the first line, whatever the reader above has
  // consumed.
  restore();
  EXPECT_EQ((std::vector<std::string>{"Paris\nRome\n", "", ""}), boxTexts());
  // The second word ended up in the first box, so the text is judged as one overlong answer.
  EXPECT_EQ("Trop long", verdict(4001));
}

TEST_F(ProgressFile, MissingOrEmptyFileReadsAsEmpty) {
  ProgressReader reader = openProgressReader();
  EXPECT_EQ(nullptr, reader.bytes);
  EXPECT_EQ("", nextLine(reader));
  closeProgressReader(reader);

  writeFile("");
  reader = openProgressReader();
  // A file that exists but is empty must behave like no file when lines are asked for.
  EXPECT_EQ(0u, reader.size);
  EXPECT_EQ("", nextLine(reader));
  closeProgressReader(reader);
}

// Any save that cannot replace the progress file here keeps the answers in this copy's
// per-user file and leaves the file here as it was; the pupil is told where they went.
TEST_F(ProgressFile, AFileThatCannotBeReplacedKeepsTheAnswersPerUserAndSaysWhere) {
  QuizSetup setup;
  setup.answers = {{"Paris", ""}, {"Rome", ""}};
  build(setup);
  SetDlgItemTextA(pane_, 4001, "new answer");

  writeFile("old\r\n");
  session_->pane = nullptr;  // no pane: nothing to read, nothing written
  EXPECT_EQ(SaveOutcome::Failed, save());
  EXPECT_EQ("old\r\n", readFile());
  session_->pane = pane_;

  HANDLE held = INVALID_HANDLE_VALUE;
  const struct {
    const char* what;
    std::function<void()> make, undo;
  } cases[] = {
      {"a read-only file", [] { SetFileAttributesA(kName, FILE_ATTRIBUTE_READONLY); },
       [] { SetFileAttributesA(kName, FILE_ATTRIBUTE_NORMAL); }},
      {"a file another program holds without sharing",
       [&] { held = CreateFileA(kName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr); },
       [&] { CloseHandle(held); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("old\r\n");
    DeleteFileA(perUserFile().c_str());
    c.make();
    messages.clear();
    saveProgressAndTell(*session_, header_);
    c.undo();
    EXPECT_EQ("old\r\n", readFile());
    EXPECT_EQ("new answer\r\n\r\n", readFileAt(perUserFile()));
    EXPECT_TRUE(strayFiles().empty()) << "a failed save's temporary file is deleted";
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("Les r\xE9ponses sont enregistr\xE9" "es dans " + perUserFile() + ".", messages[0].text);
    EXPECT_EQ("Lumio", messages[0].caption);
    EXPECT_EQ(static_cast<unsigned>(MB_OK | MB_ICONINFORMATION), messages[0].flags);
    EXPECT_EQ(static_cast<WindowHandle>(header_), messages[0].owner);
  }

  // The name taken by a directory: the same, and the directory stays.
  DeleteFileA(kName);
  ASSERT_TRUE(CreateDirectoryA(kName, nullptr));
  EXPECT_EQ(SaveOutcome::SavedPerUser, save());
  EXPECT_TRUE(strayFiles().empty());
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA(kName) & FILE_ATTRIBUTE_DIRECTORY);
}

// The temporary file is made new every time: a leftover of its name, whatever it is, is
// never written through, truncated or deleted, and neither is what it leads to.
TEST_F(ProgressFile, ATemporaryNameAlreadyTakenIsNeverOpened) {
  const std::string victims = previous_ + "\\victims-" + std::to_string(GetCurrentProcessId());
  const std::string victim = victims + "\\victim2.txt";
  const std::string target = "../victims-" + std::to_string(GetCurrentProcessId()) + "/victim2.txt";
  CreateDirectoryA(victims.c_str(), nullptr);
  const struct {
    const char* what;
    std::function<bool()> make;
  } cases[] = {
      {"a leftover of a crashed save",
       [] {
         std::ofstream(kTemporaryName, std::ios::binary) << "half-written\r\nli";
         return true;
       }},
      {"a symbolic link out of the folder", [&] { return makeSymbolicLink(kTemporaryName, target); }},
      {"a hard link to a file out of the folder", [&] { return makeHardLink(kTemporaryName, victim); }},
      {"a link that leads nowhere yet",
       [&] { return makeSymbolicLink(kTemporaryName, target.substr(0, target.size() - 4) + "-new.txt"); }},
      {"a folder", [] { return CreateDirectoryA(kTemporaryName, nullptr) != 0; }},
  };
  QuizSetup setup;
  setup.answers = {{"Paris", ""}, {"Rome", ""}};
  build(setup);
  session_->pane = pane_;
  SetDlgItemTextA(pane_, 4002, "Rome");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(victim, std::ios::binary | std::ios::trunc) << "mine";
    ASSERT_TRUE(c.make());
    const std::vector<std::string> before = strayFiles();
    EXPECT_EQ(SaveOutcome::SavedHome, save());
    EXPECT_EQ("\r\nRome\r\n", readFile());
    EXPECT_EQ(before, strayFiles()) << "the leftover stays, and nothing more is left";
    EXPECT_TRUE(nameExists(kTemporaryName));
    EXPECT_EQ("mine", readFileAt(victim));
    EXPECT_FALSE(nameExists(victims + "\\victim2-new.txt"));
    if (!RemoveDirectoryA(kTemporaryName)) {
      EXPECT_TRUE(removeName(kTemporaryName));
    }
  }
  removeName(victim);
  RemoveDirectoryA(victims.c_str());
}

// Closing from a folder that cannot be written keeps the answers in the per-user folder,
// and the next start finds them there: answer, close, reopen, answers back. A folder that
// holds no progress file makes the per-user folder the quiz's usual place: nothing is said.
TEST_F(ProgressFile, AnUnwritableFolderKeepsTheAnswersPerUser) {
  ASSERT_TRUE(SetCurrentDirectoryA(kUnwritableFolder));
  ASSERT_FALSE(canCreateFileIn(".")) << kUnwritableFolder << " takes new files here";
  QuizSetup setup;
  setup.answers = {{"Paris", ""}, {"Rome", ""}, {"Bern", ""}};
  build(setup);
  session_->pane = pane_;
  answerQuestion(1, "  paris ");
  answerQuestion(3, "Ber");
  ASSERT_EQ(SaveOutcome::SavedHome, save());  // the close's save
  EXPECT_EQ("  paris \r\n\r\nBer\r\n", readFileAt(perUserFile()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((perUserFile() + ".tmp").c_str()));

  destroyWindows();
  freeQuestions(*quiz_);
  session_->pane = nullptr;
  build(setup);
  restore();
  EXPECT_EQ((std::vector<std::string>{"  paris ", "", "Ber"}), boxTexts());
  EXPECT_EQ("BRAVO", verdict(4001));
  EXPECT_EQ("Quasiment", verdict(4003));
  EXPECT_EQ(" 1 / 3", textOf(header_, kScoreLabel));

  session_->pane = pane_;
  SetDlgItemTextA(pane_, 4002, "Rome");
  saveProgressAndTell(*session_, header_);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ("  paris \r\nRome\r\nBer\r\n", readFileAt(perUserFile()));
}

// A process started without APPDATA still has a per-user folder: the shell's.
TEST_F(ProgressFile, WithoutAppDataTheShellNamesThePerUserFolder) {
  char shellFolder[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, shellFolder)));
  const std::string expected = std::string(shellFolder) + "\\Lumio\\" + perUserProgressNameFor(modulePath());
  ASSERT_TRUE(SetCurrentDirectoryA(kUnwritableFolder));
  SetEnvironmentVariableA("APPDATA", nullptr);
  EXPECT_EQ(expected, perUserProgressPath());
  QuizSetup setup;
  setup.answers = {{"Paris", ""}};
  build(setup);
  session_->pane = pane_;
  SetDlgItemTextA(pane_, 4001, "Paris");
  const bool existed = GetFileAttributesA(expected.c_str()) != INVALID_FILE_ATTRIBUTES;
  EXPECT_EQ(SaveOutcome::SavedHome, save());
  EXPECT_EQ("Paris\r\n", readFileAt(expected));
  if (!existed) DeleteFileA(expected.c_str());
  RemoveDirectoryA((std::string(shellFolder) + "\\Lumio").c_str());  // only when nothing else is left there
}

// Two quizzes of the same name keep apart: a per-user file of another copy (another key), or
// of the bare name, is never read for this one.
TEST_F(ProgressFile, ThePerUserFileBelongsToThisCopyOnly) {
  ASSERT_TRUE(SetCurrentDirectoryA(kUnwritableFolder));
  ASSERT_TRUE(CreateDirectoryA((appData_ + "\\Lumio").c_str(), nullptr));
  const std::string other = appData_ + "\\Lumio\\" + perUserProgressNameFor("C:\\autre\\" + std::string(kName));
  const std::string bare = appData_ + "\\Lumio\\" + kName;
  ASSERT_NE(other, perUserFile());
  std::ofstream(other, std::ios::binary) << "Rome\r\n";
  std::ofstream(bare, std::ios::binary) << "Rome\r\n";
  QuizSetup setup;
  setup.answers = {{"Paris", ""}};
  build(setup);
  restore();
  EXPECT_EQ((std::vector<std::string>{""}), boxTexts());
  std::ofstream(perUserFile(), std::ios::binary) << "Paris\r\n";
  restore();
  EXPECT_EQ((std::vector<std::string>{"Paris"}), boxTexts());
  DeleteFileA(other.c_str());
  DeleteFileA(bare.c_str());
}

// Of the file here and the per-user one, the start reads the one written last: the answers
// that a failed save put in the per-user folder come back, and once a save here works again,
// its file is the newer one.
TEST_F(ProgressFile, TheStartReadsTheNewerOfTheTwoFiles) {
  QuizSetup setup;
  setup.answers = {{"Paris", ""}, {"Rome", ""}};
  build(setup);
  session_->pane = pane_;
  SetDlgItemTextA(pane_, 4001, "Paris");
  ASSERT_EQ(SaveOutcome::SavedHome, save());
  EXPECT_EQ("Paris\r\n\r\n", readFile());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((appData_ + "\\Lumio").c_str()))
      << "nothing goes to the per-user folder";

  auto setWritten = [](const std::string& path, int minutesAgo) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    SYSTEMTIME now;
    GetSystemTime(&now);
    FILETIME time;
    SystemTimeToFileTime(&now, &time);
    ULARGE_INTEGER t = {{time.dwLowDateTime, time.dwHighDateTime}};
    t.QuadPart -= static_cast<ULONGLONG>(minutesAgo) * 60 * 10000000;
    time = {t.LowPart, t.HighPart};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
  };
  ASSERT_TRUE(CreateDirectoryA((appData_ + "\\Lumio").c_str(), nullptr));
  std::ofstream(perUserFile(), std::ios::binary) << "Lyon\r\nRome\r\n";
  setWritten(kName, 10);
  setWritten(perUserFile(), 5);
  restore();
  EXPECT_EQ((std::vector<std::string>{"Lyon", "Rome"}), boxTexts());
  setWritten(perUserFile(), 20);
  restore();
  EXPECT_EQ((std::vector<std::string>{"Paris", ""}), boxTexts());
  DeleteFileA(kName);
  restore();
  EXPECT_EQ((std::vector<std::string>{"Lyon", "Rome"}), boxTexts());

  // A read-only file here: the save goes per-user, and the start reads it back from there.
  writeFile("old\r\n");
  setWritten(kName, 10);
  ASSERT_TRUE(SetFileAttributesA(kName, FILE_ATTRIBUTE_READONLY));
  SetDlgItemTextA(pane_, 4001, "new");
  EXPECT_EQ(SaveOutcome::SavedPerUser, save());
  EXPECT_EQ("old\r\n", readFile());
  EXPECT_EQ("new\r\nRome\r\n", readFileAt(perUserFile()));
  restore();
  EXPECT_EQ((std::vector<std::string>{"new", "Rome"}), boxTexts());
  SetFileAttributesA(kName, FILE_ATTRIBUTE_NORMAL);
}

// A quiz started from a network share: each pupil's answers go to their own per-user file
// and come from there; the share's folder gets nothing, and a file lying there is not read.
TEST_F(ProgressFile, AQuizOnANetworkShareKeepsEachPupilsAnswersPerUser) {
  const std::string share = shareFolder(directory_);
  ASSERT_FALSE(share.empty()) << "no share could be made of " << directory_;
  ASSERT_TRUE(SetCurrentDirectoryA(share.c_str())) << share;
  writeFile("Lyon\r\n");  // another pupil's, from an earlier version
  QuizSetup setup;
  setup.answers = {{"Paris", ""}, {"Rome", ""}};
  build(setup);
  restore();
  EXPECT_EQ((std::vector<std::string>{"", ""}), boxTexts());
  session_->pane = pane_;
  SetDlgItemTextA(pane_, 4002, "Rome");
  saveProgressAndTell(*session_, header_);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ("Lyon\r\n", readFile());
  EXPECT_EQ("\r\nRome\r\n", readFileAt(perUserFile()));
  SetDlgItemTextA(pane_, 4002, "");
  restore();
  EXPECT_EQ((std::vector<std::string>{"", "Rome"}), boxTexts());
  SetCurrentDirectoryA(directory_.c_str());
  unshareFolder(share);
}

TEST_F(ProgressFile, ASaveThatFailsInBothPlacesSaysSo) {
  ASSERT_TRUE(SetCurrentDirectoryA(kUnwritableFolder));
  SetEnvironmentVariableA("APPDATA", kUnwritableFolder);
  QuizSetup setup;
  setup.answers = {{"Paris", ""}};
  build(setup);
  session_->pane = pane_;
  SetDlgItemTextA(pane_, 4001, "Paris");
  saveProgressAndTell(*session_, header_);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("Impossible d'enregistrer les r\xE9ponses.", messages[0].text);
  EXPECT_EQ("Lumio", messages[0].caption);
  EXPECT_EQ(static_cast<unsigned>(MB_OK | MB_ICONERROR), messages[0].flags);
  EXPECT_EQ(static_cast<WindowHandle>(header_), messages[0].owner);
}

TEST_F(ProgressFile, ASaveThatWorksSaysNothing) {
  QuizSetup setup;
  setup.answers = {{"Paris", ""}};
  build(setup);
  session_->pane = pane_;
  saveProgressAndTell(*session_, header_);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ("\r\n", readFile());
}

}  // namespace
}  // namespace lumio
