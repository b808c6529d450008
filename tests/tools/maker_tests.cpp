// The quiz builder under Wine: sample round trips (source -> executable -> unpack -> source,
// same resources on rebuild), the loader reading a built quiz byte for byte, faulty sources
// with their messages and no file left behind, the warnings of check, try's verdicts.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/loader.h"
#include "content/message.h"
#include "content/quiz.h"
#include "tools/maker/maker.h"
#include "tools/maker/picture_fitting.h"
#include "tools/maker/quiz_module.h"
#include "tools/maker/quiz_resources.h"
#include "tools/maker/quiz_source.h"
#include "tools/maker/text_encoding.h"

namespace fs = std::filesystem;
using namespace lumio;
using namespace lumio::maker;

namespace {

// Unix paths from the build reach Wine through drive Z:, which maps the root.
std::string hostPath(const std::string& p) { return !p.empty() && p[0] == '/' ? "Z:" + p : p; }

const std::string kSampleDir = hostPath(LUMIO_SAMPLE_DIR);
const std::string kPlayer = hostPath(LUMIO_PLAYER_EXE);

struct RunResult {
  int status;
  std::string out, err;
};

RunResult run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = runMaker(args, out, err);
  return {status, out.str(), err.str()};
}

// A fresh folder beside the test program, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = fs::path(hostPath(LUMIO_TEST_BIN)) /
            ("maker-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(path_)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }

 private:
  fs::path path_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<ModuleResource> resourcesOf(const std::string& exe) {
  std::vector<ModuleResource> r;
  std::string error;
  EXPECT_TRUE(listQuizResources(exe, &r, &error)) << error;
  return r;
}

void expectSameResources(const std::vector<ModuleResource>& a, const std::vector<ModuleResource>& b,
                         const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].type, b[i].type) << what << " resource " << i;
    EXPECT_EQ(a[i].id, b[i].id) << what << " resource " << i;
    EXPECT_TRUE(a[i].bytes == b[i].bytes) << what << " " << a[i].type << " " << a[i].id << " differs";
  }
}

void expectSameQuiz(const QuizSource& a, const QuizSource& b) {
  const QuizContent &x = a.content, &y = b.content;
  EXPECT_EQ(x.firstByte, y.firstByte);
  EXPECT_EQ(x.kind, y.kind);
  EXPECT_EQ(x.answersPerQuestion, y.answersPerQuestion);
  EXPECT_EQ(x.title, y.title);
  EXPECT_EQ(x.author, y.author);
  EXPECT_EQ(x.description, y.description);
  EXPECT_EQ(x.firstAnswerLabel, y.firstAnswerLabel);
  EXPECT_EQ(x.secondAnswerLabel, y.secondAnswerLabel);
  EXPECT_EQ(x.revealMode, y.revealMode);
  EXPECT_EQ(x.red, y.red);
  EXPECT_EQ(x.green, y.green);
  EXPECT_EQ(x.blue, y.blue);
  EXPECT_EQ(x.codes, y.codes);
  ASSERT_EQ(x.questions.size(), y.questions.size());
  ASSERT_EQ(a.media.size(), b.media.size());
  for (size_t i = 0; i < x.questions.size(); ++i) {
    EXPECT_EQ(x.questions[i].firstAnswer, y.questions[i].firstAnswer) << "question " << i + 1;
    EXPECT_EQ(x.questions[i].secondAnswer, y.questions[i].secondAnswer) << "question " << i + 1;
    EXPECT_EQ(x.questions[i].prompt, y.questions[i].prompt) << "question " << i + 1;
    EXPECT_EQ(x.questions[i].revealText, y.questions[i].revealText) << "question " << i + 1;
    EXPECT_TRUE(a.media[i].picture.bytes == b.media[i].picture.bytes) << "question " << i + 1;
    EXPECT_TRUE(a.media[i].solvedPicture.bytes == b.media[i].solvedPicture.bytes) << "question " << i + 1;
    EXPECT_TRUE(a.media[i].clip.bytes == b.media[i].clip.bytes) << "question " << i + 1;
  }
}

QuizSource sourceOf(const std::string& path) {
  QuizSource q;
  std::vector<Diagnostic> errors;
  EXPECT_TRUE(readQuizSource(path, &q, &errors)) << (errors.empty() ? "" : formatDiagnostic(errors[0]));
  return q;
}

// What the builder stores by default: the source with its pictures fitted ahead of time.
QuizSource fittedSourceOf(const std::string& path) {
  QuizSource q = sourceOf(path);
  fitQuizPictures(&q);
  return q;
}

const char* const kSamples[] = {"capitales", "formes", "sons", "couleurs"};

std::string sampleSource(const std::string& name) { return kSampleDir + "/" + name + "/" + name + ".toml"; }
std::string sampleExe(const std::string& name) { return kSampleDir + "/" + name + ".exe"; }

// ---- samples ------------------------------------------------------------------------------

TEST(MakerSamples, BuiltResourcesAreWhatTheSourceDescribes) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    QuizSource source = fittedSourceOf(sampleSource(name));
    std::vector<ResourceEntry> expected;
    std::string error;
    ASSERT_TRUE(makeQuizResources(source, &expected, &error)) << error;
    std::vector<ModuleResource> want;
    for (const ResourceEntry& e : expected) want.push_back({e.type, e.id, e.bytes});
    // listQuizResources lists PATCH first, then by id with IMG before RCDATA.
    std::sort(want.begin() + 2, want.end(), [](const ModuleResource& a, const ModuleResource& b) {
      if (a.id != b.id) return a.id < b.id;
      return a.type == kImageType && b.type != kImageType;
    });
    expectSameResources(resourcesOf(sampleExe(name)), want, name);
  }
}

TEST(MakerSamples, UnpackThenBuildGivesTheSameSourceAndResources) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    TempDir dir;
    RunResult u = run({"unpack", sampleExe(name), "-o", dir.file("out")});
    ASSERT_EQ(u.status, 0) << u.err;
    std::string unpacked = dir.file("out") + "/" + name + ".toml";
    expectSameQuiz(fittedSourceOf(sampleSource(name)), sourceOf(unpacked));

    RunResult b = run({"build", unpacked, "-o", dir.file("again.exe"), "--player", kPlayer});
    ASSERT_EQ(b.status, 0) << b.err;
    expectSameResources(resourcesOf(sampleExe(name)), resourcesOf(dir.file("again.exe")), name);
  }
}

// ---- the player's loader on a built quiz --------------------------------------------------

std::vector<std::string> gMessages;
void recordMessage(WindowHandle, const char* text, const char*, unsigned) { gMessages.push_back(text); }

struct QuizDeleter {
  void operator()(Quiz* q) const {
    destroyQuiz(*q);
    delete q;
  }
};

TEST(MakerLoader, BuiltQuizLoadsWithTheSourceFieldsByteForByte) {
  MessageHandler previous = setMessageHandler(recordMessage);
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    gMessages.clear();
    QuizSource source = sourceOf(sampleSource(name));
    HMODULE module = LoadLibraryExA(sampleExe(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    std::unique_ptr<Quiz, QuizDeleter> quiz(new Quiz());
    initQuiz(*quiz);
    loadQuiz(*quiz, module);
    FreeLibrary(module);
    EXPECT_TRUE(gMessages.empty()) << gMessages[0];

    const QuizContent& c = source.content;
    EXPECT_EQ(quiz->kind, c.kind);
    EXPECT_EQ(quiz->questionCount, static_cast<int>(c.questions.size()));
    EXPECT_EQ(quiz->answersPerQuestion, c.answersPerQuestion);
    EXPECT_EQ(quiz->revealMode, c.revealMode);
    EXPECT_STREQ(quiz->title, c.title.c_str());
    EXPECT_STREQ(quiz->author, c.author.c_str());
    EXPECT_STREQ(quiz->description, c.description.c_str());
    EXPECT_STREQ(quiz->firstAnswerLabel, c.firstAnswerLabel.c_str());
    EXPECT_STREQ(quiz->secondAnswerLabel, c.secondAnswerLabel.c_str());
    EXPECT_EQ(quiz->backgroundRed, c.red);
    EXPECT_EQ(quiz->backgroundGreen, c.green);
    EXPECT_EQ(quiz->backgroundBlue, c.blue);
    for (int n = 1; n <= quiz->questionCount; ++n) {
      const Question* q = questionAt(*quiz, n);
      ASSERT_NE(q, nullptr);
      EXPECT_STREQ(q->firstAnswer, c.questions[n - 1].firstAnswer.c_str()) << n;
      EXPECT_STREQ(q->secondAnswer, c.questions[n - 1].secondAnswer.c_str()) << n;
      EXPECT_STREQ(q->prompt, c.questions[n - 1].prompt.c_str()) << n;
      EXPECT_STREQ(q->revealText, c.questions[n - 1].revealText.c_str()) << n;
      EXPECT_STREQ(quiz->codes[n - 1], c.codes[n - 1].c_str()) << n;
    }
  }
  setMessageHandler(previous);
}

// The converter's bytes against literal Windows-1252, so that a wrong table cannot pass by
// agreeing with itself.
TEST(MakerLoader, AccentedTextsArriveAsWindows1252Bytes) {
  MessageHandler previous = setMessageHandler(recordMessage);
  gMessages.clear();
  HMODULE module = LoadLibraryExA(sampleExe("capitales").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  std::unique_ptr<Quiz, QuizDeleter> quiz(new Quiz());
  initQuiz(*quiz);
  loadQuiz(*quiz, module);
  FreeLibrary(module);
  setMessageHandler(previous);
  EXPECT_TRUE(gMessages.empty());
  EXPECT_STREQ(quiz->title, "Culture g\xE9n\xE9rale");
  EXPECT_STREQ(quiz->author, " l'\xE9quipe Lumio");
  EXPECT_STREQ(questionAt(*quiz, 3)->prompt, "Qui a \xE9" "crit \xAB Les Mis\xE9rables \xBB ?");
  EXPECT_STREQ(quiz->codes[3], "\xC9l\xE8ve");
  EXPECT_STREQ(quiz->codes[9], "\xC0 toi");
  EXPECT_EQ(quiz->questionCount, 20);
}

// ---- text conversion ----------------------------------------------------------------------

TEST(MakerEncoding, Windows1252TableBothWays) {
  struct Case { const char* utf8; const char* cp1252; } cases[] = {
      {"\xE2\x82\xAC", "\x80"},            // euro sign
      {"\xC5\x93\xC5\x92", "\x9C\x8C"},    // oe, OE ligatures
      {"\xC5\xB8", "\x9F"},                // Y with diaeresis
      {"\xE2\x80\x99", "\x92"},            // right single quotation mark
      {"\xC3\xA9\xC3\x89\xC3\xBF", "\xE9\xC9\xFF"},
      {"\xC2\xA0\xC2\xAB", "\xA0\xAB"},    // no-break space, guillemet
  };
  for (const Case& c : cases) {
    EncodingResult r = utf8ToWindows1252(c.utf8);
    ASSERT_TRUE(r.ok) << c.utf8;
    EXPECT_EQ(r.text, c.cp1252);
    EXPECT_EQ(windows1252ToUtf8(c.cp1252), c.utf8);
  }
  // Every byte survives the trip out and back (unpack then build).
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EncodingResult back = utf8ToWindows1252(windows1252ToUtf8(all));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.text, all);
}

TEST(MakerEncoding, RefusesWhatHasNoWindows1252Form) {
  struct Case { const char* utf8; const char* problem; } cases[] = {
      {"\xC5\x8D", "'\xC5\x8D' (U+014D)"},           // o with macron
      {"a\xE2\x82\xB9", "(U+20B9)"},                 // rupee sign
      {"\xF0\x9F\x98\x80", "(U+1F600)"},             // an emoji
      {"\xC2\x80", "(U+0080)"},                      // a C1 control the code page maps elsewhere
      {"\xC0\xAF", "not valid UTF-8"},               // overlong
      {"\xE9t\xE9", "not valid UTF-8"},              // Latin-1 bytes, not UTF-8
      {"\xE2\x82", "not valid UTF-8"},               // cut short
      {"\xED\xA0\x80", "not valid UTF-8"},           // a surrogate
  };
  for (const Case& c : cases) {
    EncodingResult r = utf8ToWindows1252(c.utf8);
    EXPECT_FALSE(r.ok) << c.utf8;
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
  }
}

// ---- faulty sources -----------------------------------------------------------------------

const char kJpeg[] = "\xFF\xD8\xFF\xE0 not really a picture, but its signature";
const char kMp3[] = "ID3\x03 a clip";
const char kAvi[] = "RIFF\x10\0\0\0AVI LIST";

std::string textQuiz(const std::string& quizExtra, const std::string& questions) {
  return "[quiz]\ntitle = \"T\"\n" + quizExtra + "\n" + questions;
}
const std::string kOneQuestion = "[[question]]\nprompt = \"P\"\nanswer = \"Paris\"\n";

std::string manyQuestions(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "[[question]]\nprompt = \"P\"\nanswer = \"A" + std::to_string(i) + "\"\n";
  return s;
}

struct FaultCase {
  const char* name;
  std::string source;
  std::string message;  // expected in the error output, with its line where there is one
};

std::vector<FaultCase> faultCases() {
  std::string long260(260, 'a');
  std::string e260;  // 260 e-acute: 520 bytes of UTF-8, 260 in Windows-1252
  for (int i = 0; i < 260; ++i) e260 += "\xC3\xA9";
  return {
      {"toml syntax", "[quiz]\ntitle = \"T\n", "q.toml:2: not a valid TOML file"},
      {"no quiz table", kOneQuestion, "q.toml: quiz: the source needs a [quiz] table"},
      {"accent outside quotes", "[quiz]\ntitle = \"T\"\n\n[[question]]\nprompt = \"P\"\nanswer = Caf\xC3\xA9\n",
       "q.toml:6: the character '\xC3\xA9' (U+00E9) stands outside quotes"},
      {"accent in single quotes", "[quiz]\ntitle = 'Caf\xC3\xA9'\n" + kOneQuestion,
       "q.toml:2: the character '\xC3\xA9' (U+00E9) is in a 'single-quoted' text"},
      {"not UTF-8", "[quiz]\n# Latin-1\ntitle = \"Caf\xE9\"\n" + kOneQuestion, "q.toml:3: is not valid UTF-8"},
      {"no questions", textQuiz("", ""), "a quiz has 1 to 96 questions, this one has 0"},
      {"97 questions", textQuiz("", manyQuestions(97)), "a quiz has 1 to 96 questions, this one has 97"},
      {"no Windows-1252 form", "[quiz]\ntitle = \"\xC5\x8Csaka\"\n" + kOneQuestion,
       "q.toml:2: quiz title: has the character '\xC5\x8C' (U+014C), which has no Windows-1252 form"},
      {"bar in a text", textQuiz("", "[[question]]\nprompt = \"P\"\nanswer = \"a|b\"\n"),
       "q.toml:6: question 1 answer: contains '|'"},
      {"260 bytes", textQuiz("", "[[question]]\nprompt = \"" + long260 + "\"\nanswer = \"x\"\n"),
       "q.toml:5: question 1 prompt: is 260 bytes long in Windows-1252; the player keeps at most 259"},
      {"260 bytes after conversion", textQuiz("description = \"" + e260 + "\"", kOneQuestion),
       "q.toml:3: quiz description: is 260 bytes long"},
      {"line feed in a text", textQuiz("", "[[question]]\nprompt = \"a\\nb\"\nanswer = \"x\"\n"),
       "q.toml:5: question 1 prompt: contains a line break"},
      {"carriage return in a code", textQuiz("codes = [\"a\\rb\"]", kOneQuestion),
       "q.toml:3: quiz codes, code 1: contains a line break; a code is one line"},
      {"codes per question", textQuiz("codes = [\"a\", \"b\"]", kOneQuestion),
       "q.toml:3: quiz codes: has 2 codes for 1 questions"},
      {"two answers in a text quiz", textQuiz("answers = 2", kOneQuestion),
       "q.toml:3: quiz answers: a text quiz has one answer per question"},
      {"three answers", textQuiz("kind = \"picture\"\nanswers = 3", kOneQuestion),
       "q.toml:4: quiz answers: must be 1 or 2"},
      {"answer with two answers", "[quiz]\ntitle = \"T\"\nkind = \"audio\"\nanswers = 2\n"
                                  "[[question]]\nanswer = \"x\"\nclip = \"c.mp3\"\n",
       "q.toml:6: question 1 answer: this quiz has two answers per question"},
      {"kind", textQuiz("kind = \"quiz\"", kOneQuestion),
       "q.toml:3: quiz kind: is \"quiz\"; it must be one of \"text\", \"picture\", \"audio\", \"video\""},
      {"background", textQuiz("background = \"#12345\"", kOneQuestion),
       "q.toml:3: quiz background: must be a colour written \"#rrggbb\""},
      {"unknown field", textQuiz("titel = \"x\"", kOneQuestion), "q.toml:3: quiz: unknown field 'titel'"},
      {"reveal text without a reveal mode", textQuiz("", kOneQuestion + "reveal = \"x\"\n"),
       "q.toml:7: question 1 reveal: reveal texts are shown only with"},
      {"picture missing", "[quiz]\ntitle = \"T\"\nkind = \"picture\"\n[[question]]\nanswer = \"x\"\n",
       "q.toml:4: question 1 picture: is missing"},
      {"picture file missing", "[quiz]\ntitle = \"T\"\nkind = \"picture\"\n[[question]]\nanswer = \"x\"\n"
                               "picture = \"nope.jpg\"\n",
       "q.toml:6: question 1 picture: cannot read the file 'nope.jpg'"},
      {"picture not a picture", "[quiz]\ntitle = \"T\"\nkind = \"picture\"\n[[question]]\nanswer = \"x\"\n"
                                "picture = \"c.mp3\"\n",
       "q.toml:6: question 1 picture: the file 'c.mp3' is not a JPEG, BMP, GIF or PNG picture"},
      {"audio clip not MP3", "[quiz]\ntitle = \"T\"\nkind = \"audio\"\n[[question]]\nanswer = \"x\"\n"
                             "clip = \"v.avi\"\n",
       "q.toml:6: question 1 clip: the file 'v.avi' is not an MP3 file"},
      {"video clip not AVI, whatever its name", "[quiz]\ntitle = \"T\"\nkind = \"video\"\n[[question]]\n"
                                                "answer = \"x\"\nclip = \"fake.avi\"\n",
       "q.toml:6: question 1 clip: the file 'fake.avi' is not an AVI file"},
      {"picture in a text quiz", textQuiz("", kOneQuestion + "picture = \"p.jpg\"\n"),
       "q.toml:7: question 1 picture: pictures belong in a picture quiz"},
  };
}

TEST(MakerFaults, EachFaultySourceGivesItsMessageAndNoFile) {
  for (const FaultCase& c : faultCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("c.mp3", std::string(kMp3, sizeof kMp3 - 1));
    dir.write("v.avi", std::string(kAvi, sizeof kAvi - 1));
    dir.write("fake.avi", std::string(kMp3, sizeof kMp3 - 1));
    dir.write("p.jpg", std::string(kJpeg, sizeof kJpeg - 1));
    dir.write("q.toml", c.source);
    std::vector<std::string> before = dir.names();
    // Relative paths from the folder, so that messages name "q.toml" as a maker typed it.
    std::string cwd = fs::current_path().string();
    fs::current_path(dir.file(""));
    RunResult r = run({"build", "q.toml", "-o", "quiz.exe", "--player", kPlayer});
    fs::current_path(cwd);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "got: " << r.err;
    EXPECT_EQ(dir.names(), before) << "a file was left behind";
  }
}

TEST(MakerFaults, AFaultLeavesTheOldExecutableUntouched) {
  TempDir dir;
  dir.write("good.toml", textQuiz("", kOneQuestion));
  ASSERT_EQ(run({"build", dir.file("good.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer}).status, 0);
  std::string good = readFile(dir.file("quiz.exe"));
  dir.write("bad.toml", textQuiz("", "[[question]]\nprompt = \"P\"\nanswer = \"a|b\"\n"));
  EXPECT_EQ(run({"build", dir.file("bad.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer}).status, 1);
  EXPECT_TRUE(readFile(dir.file("quiz.exe")) == good);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"bad.toml", "good.toml", "quiz.exe"}));
  // A player that is no executable: nothing written either.
  dir.write("player.exe", "not a program");
  EXPECT_EQ(run({"build", dir.file("good.toml"), "-o", dir.file("other.exe"), "--player", dir.file("player.exe")}).status, 1);
  EXPECT_FALSE(fs::exists(dir.file("other.exe")));
}

TEST(MakerFaults, LimitsThemselvesAreAccepted) {
  TempDir dir;
  std::string e259;  // 259 e-acute: 518 bytes of UTF-8, 259 in Windows-1252
  for (int i = 0; i < 259; ++i) e259 += "\xC3\xA9";
  dir.write("q.toml", textQuiz("description = \"" + e259 + "\"", manyQuestions(96)));
  RunResult r = run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer});
  ASSERT_EQ(r.status, 0) << r.err;
  QuizSource back;
  std::vector<Diagnostic> errors;
  ASSERT_TRUE(readQuizModule(dir.file("quiz.exe"), &back, &errors));
  EXPECT_EQ(back.content.description, std::string(259, '\xE9'));
  EXPECT_EQ(back.content.questions.size(), 96u);
}

// Building on a player that already holds a bigger quiz keeps none of its media: either
// they are removed, or (where the platform's resource update cannot remove them, as under
// Wine) the build is refused and nothing is written.
TEST(MakerFaults, BuildingOnAQuizKeepsNoneOfItsOldMedia) {
  TempDir dir;
  dir.write("p.jpg", std::string(kJpeg, sizeof kJpeg - 1));
  dir.write("q.toml", "[quiz]\ntitle = \"T\"\nkind = \"picture\"\n[[question]]\nanswer = \"Rond\"\n"
                      "picture = \"p.jpg\"\n");
  RunResult r = run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--player", sampleExe("formes")});
  if (r.status != 0) {
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("already holds a quiz whose resources cannot be removed"), std::string::npos) << r.err;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"p.jpg", "q.toml"}));
    return;
  }
  std::vector<ModuleResource> res = resourcesOf(dir.file("quiz.exe"));
  ASSERT_EQ(res.size(), 3u);
  EXPECT_EQ(res[2].type, kImageType);
  EXPECT_EQ(res[2].id, 401);
  EXPECT_EQ(std::string(res[2].bytes.begin(), res[2].bytes.end()), std::string(kJpeg, sizeof kJpeg - 1));
}

// ---- check and try ------------------------------------------------------------------------

TEST(MakerCheck, WarnsOfAnswersTheJudgeTreatsSurprisingly) {
  struct Case { const char* name; std::string questions; std::string warning; } cases[] = {
      {"trailing space", "[[question]]\nprompt = \"P\"\nanswer = \"Paris \"\n",
       "q.toml:6: question 1 answer: 'Paris ' starts or ends with a space"},
      {"lower-case accent", "[[question]]\nprompt = \"P\"\nanswer = \"\xC3\x89" "cole normale\"\n"
                            "[[question]]\nprompt = \"P\"\nanswer = \"Molli\xC3\xA8re\"\n",
       "q.toml:9: question 2 answer: 'Molli\xC3\xA8re' has the lower-case accented letter '\xC3\xA8'"},
      {"three characters", "[[question]]\nprompt = \"P\"\nanswer = \"Nil\"\n",
       "'Nil' has 3 characters or fewer"},
      {"hint pair", "[[question]]\nprompt = \"P\"\nanswer = \"Napoleon\"\n"
                    "[[question]]\nprompt = \"P\"\nanswer = \"Napoleon Bonaparte\"\n",
       "would earn each other a hint (Trop long)"},
      {"same answer", "[[question]]\nprompt = \"P\"\nanswer = \"Paris\"\n"
                      "[[question]]\nprompt = \"P\"\nanswer = \"PARIS\"\n",
       "are the same answer to the judge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // One code per question, so that only the answer warnings are left to find.
    int n = 0;
    for (size_t p = 0; (p = c.questions.find("[[question]]", p)) != std::string::npos; ++p) ++n;
    std::string codes = "codes = [";
    for (int i = 0; i < n; ++i) codes += "\"c\",";
    dir.write("q.toml", textQuiz(codes + "]", c.questions));
    std::string cwd = fs::current_path().string();
    fs::current_path(dir.file(""));
    RunResult r = run({"check", "q.toml"});
    fs::current_path(cwd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.warning), std::string::npos) << r.out;
  }
  // A clean sample has none.
  RunResult clean = run({"check", sampleSource("capitales")});
  EXPECT_EQ(clean.status, 0);
  EXPECT_NE(clean.out.find("ok: no warnings"), std::string::npos) << clean.out;
  // And check reads an executable as well as a source.
  RunResult exe = run({"check", sampleExe("formes")});
  EXPECT_EQ(exe.status, 0) << exe.err;
  EXPECT_NE(exe.out.find("questions:   6"), std::string::npos) << exe.out;
}

TEST(MakerTry, PrintsThePlayersVerdict) {
  struct Case { std::vector<std::string> args; std::string verdict; } cases[] = {
      {{"1", "  canberra "}, "BRAVO\n"},
      {{"1", "Canbera"}, "Quasiment\n"},
      {{"1", "Canberar"}, "Anagramme\n"},
      {{"3", "Victor Hugo le grand"}, "Trop long\n"},
      {{"6", "Leonard de"}, "pas loin\n"},
      {{"6", "Leonart di Vinchi"}, "y a de l'id\xC3\xA9" "e\n"},
      {{"2", "Loire"}, "FAUX\n"},
      {{"2", "   "}, "?\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"try", sampleSource("capitales")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.verdict) << c.args[1];
  }
  // Two answers: each box against its own answer, from the executable as well.
  EXPECT_EQ(run({"try", sampleExe("formes"), "1", "rouge", "--box", "2"}).out, "BRAVO\n");
  EXPECT_EQ(run({"try", sampleExe("formes"), "1", "rouge"}).out, "FAUX\n");
  // The judge does not raise accented letters.
  EXPECT_EQ(run({"try", sampleExe("formes"), "2", "carr\xC3\xA9"}).out, "Quasiment\n");
  EXPECT_EQ(run({"try", sampleSource("capitales"), "21", "x"}).status, 2);
}

}  // namespace
