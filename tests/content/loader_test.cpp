// loadQuiz on resource-only fixture modules, with the message boxes recorded.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "content/loader.h"
#include "content/loader_internal.h"
#include "content/lzw.h"
#include "content/quiz.h"
#include "content/quiz_record.h"
#include "content/quiz_writer.h"
#include "platform/message.h"
#include "tests/content/failing_allocator.h"
#include "tests/support/fixture_module.h"
#include "tests/support/message_recorder.h"

namespace lumio {
namespace {

using testing::FixtureModule;

using Message = lumio::testing::RecordedMessage;
using lumio::testing::recordMessage;
// A reference to the recorder's one shared list, not a copy. It outlives a single test, so each
// test must start from a cleared list.
std::vector<Message>& messages = lumio::testing::recordedMessages();

// The literal is split after \xE9 because a hex escape takes in every hex digit that follows.
// Joined up, the "e" of "es" would be read as part of the escape, as would the "c" of "cryptage"
// in the two strings below.
const char kQuizMissing[] = "Reponses non trouv\xE9" "es";
const char kQuizDamaged[] = "Erreur dans le d\xE9" "cryptage des reponses";
const char kCodesDamaged[] = "Erreur dans le d\xE9" "cryptage des codes";

// The quiz's colour as the windows paint it.
COLORREF colourOf(const Quiz& quiz) { return RGB(quiz.backgroundRed, quiz.backgroundGreen, quiz.backgroundBlue); }

// A record as start-up makes it, released at the end.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quiz = makeQuizRecord();
    ASSERT_NE(quiz, nullptr);
    messages.clear();
    // The handler being replaced is kept so that TearDown can put it back.
    previous = setMessageHandler(recordMessage);
  }
  void TearDown() override {
    setMessageHandler(previous);
    quiz.reset();
  }

  // The module lives only as long as this call, so what a test checks afterwards must stand in the
  // record itself. A failed ASSERT here leaves load but not the calling test, which then goes on
  // with an unloaded record.
  void load(const std::vector<ResourceEntry>& resources) {
    FixtureModule module(resources);
    ASSERT_NE(module.handle(), nullptr) << module.error();
    loadQuiz(*quiz, module.handle());
  }

  void expectOneMessage(const char* text) {
    // Must be fatal: the lines below index messages[0], which does not exist when the list is
    // empty.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text);
    EXPECT_EQ(messages[0].caption, "Lumio");
    EXPECT_EQ(messages[0].owner, nullptr);
    EXPECT_EQ(messages[0].flags, static_cast<unsigned>(MB_OK));  // OK button, no icon
  }

  // Counts by following the links instead of trusting questionCount, because the two can differ:
  // the fallback quiz has a count of 7 and 2 entries.
  int listLength() const {
    int n = 0;
    for (const Question* e = quiz->firstQuestion; e; e = e->next) ++n;
    return n;
  }

  QuizRecord quiz;
  MessageHandler previous = nullptr;
};

// Builds four questions and four codes whose texts end in their own number, so a text stored in
// the wrong place shows up. The three colour values differ for the same reason.
QuizContent contentOfKind(int kind) {
  QuizContent c;
  c.kind = kind;
  c.answersPerQuestion = kind == Text ? 1 : 2;
  c.title = "Quiz " + std::to_string(kind);
  c.author = "Auteur";
  c.description = "Une description";
  c.firstAnswerLabel = "Nom";
  c.secondAnswerLabel = "Lieu";
  for (int i = 1; i <= 4; ++i) {
    std::string n = std::to_string(i);
    // The order is first answer, second answer, prompt, reveal text, and the extra text that mode
    // 3 carries and the reader skips.
    c.questions.push_back({"un" + n, "deux" + n, "question " + n, "vu" + n, "ignore" + n});
    c.codes.push_back("CODE-" + n);
  }
  c.revealMode = 3;
  c.red = 200;
  c.green = 150;
  c.blue = 100;
  return c;
}

TEST_F(LoaderTest, OneQuizOfEachKind) {
  for (int kind : {Text, Picture, Audio, Video}) {
    SCOPED_TRACE(kind);
    // A fresh record per kind, so values left by the previous kind cannot satisfy the checks.
    quiz = makeQuizRecord();
    messages.clear();
    QuizContent content = contentOfKind(kind);
    load(testing::quizResources(content));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(quiz->kind, kind);
    EXPECT_EQ(std::string(quiz->title), content.title);
    EXPECT_STREQ(quiz->author, "Auteur");
    EXPECT_STREQ(quiz->secondAnswerLabel, "Lieu");
    EXPECT_EQ(quiz->questionCount, 4);
    EXPECT_EQ(quiz->answersPerQuestion, content.answersPerQuestion);
    EXPECT_EQ(quiz->revealMode, ShowTextAndSwapPicture);
    ASSERT_EQ(listLength(), 4);
    EXPECT_STREQ(questionAt(*quiz, 4)->firstAnswer, "un4");
    EXPECT_STREQ(questionAt(*quiz, 4)->secondAnswer, kind == Text ? "" : "deux4");
    EXPECT_STREQ(questionAt(*quiz, 4)->prompt, "question 4");
    EXPECT_STREQ(questionAt(*quiz, 4)->revealText, "vu4");
    EXPECT_STREQ(quiz->codes[0], "CODE-1");
    EXPECT_STREQ(quiz->codes[3], "CODE-4");
    // The fifth slot lies past the four questions and must stay empty.
    EXPECT_STREQ(quiz->codes[4], "");
    EXPECT_EQ(quiz->backgroundRed, 200);
    EXPECT_EQ(quiz->backgroundGreen, 150);
    EXPECT_EQ(quiz->backgroundBlue, 100);
    EXPECT_EQ(colourOf(*quiz), RGB(200, 150, 100));
  }
}

TEST_F(LoaderTest, TextQuizWithTwoAnswersNumbersOneBoxPerQuestion) {
  QuizContent content = contentOfKind(Text);
  // The second answers are now in the data and must be read to keep the later texts in step,
  // although the stored count drops to 1.
  content.answersPerQuestion = 2;
  load(testing::quizResources(content));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(quiz->answersPerQuestion, 1);
  EXPECT_STREQ(questionAt(*quiz, 2)->secondAnswer, "deux2");
  EXPECT_STREQ(questionAt(*quiz, 2)->prompt, "question 2");
  EXPECT_STREQ(quiz->codes[1], "CODE-2");
}

TEST_F(LoaderTest, CodesMissingKeepsTheWholeQuiz) {
  QuizContent content = contentOfKind(Picture);
  load({testing::packedResource(104, writeQuizBytes(content))});
  expectOneMessage(kCodesDamaged);
  EXPECT_EQ(quiz->questionCount, 4);
  EXPECT_EQ(listLength(), 4);
  // The quiz content is already in the record when the codes turn out to be missing, and that
  // failure must not undo it.
  EXPECT_STREQ(questionAt(*quiz, 3)->revealText, "vu3");
  for (const auto& code : quiz->codes) EXPECT_STREQ(code, "");
  EXPECT_EQ(colourOf(*quiz), RGB(200, 150, 100));
}

TEST_F(LoaderTest, CodesDamaged) {
  QuizContent content = contentOfKind(Audio);
  // The 16 bits give one nine-bit code, 001000001 = 65, and leave 7 bits where the next code needs
  // nine.
  ResourceEntry codes{"PATCH", 105, {0x20, 0xC0}};  // 65, then a cut code
  load({testing::packedResource(104, writeQuizBytes(content)), codes});
  expectOneMessage(kCodesDamaged);
  EXPECT_EQ(quiz->questionCount, 4);
  EXPECT_STREQ(quiz->codes[0], "");
}

TEST_F(LoaderTest, QuizDamagedKeepsTheDefaults) {
  // Read nine bits at a time, these bytes give 65, 67 and 511. The last is the code that is out of
  // range.
  ResourceEntry damaged{"PATCH", 104, {0x20, 0x90, 0xFF, 0xFF}};  // a code above the next free one
  QuizContent content = contentOfKind(Picture);
  load({damaged, testing::packedResource(105, writeCodeBytes(content))});
  expectOneMessage(kQuizDamaged);
  // A new record has a count of 2 with no entries. After the failed load the count is 0, which
  // agrees with the empty list.
  EXPECT_EQ(quiz->questionCount, 0);
  EXPECT_EQ(quiz->firstQuestion, nullptr);
  EXPECT_STREQ(quiz->title, "nom du lumio");
  EXPECT_STREQ(quiz->author, " createur");
  EXPECT_EQ(quiz->kind, Text);
  EXPECT_EQ(quiz->answersPerQuestion, 1);
  EXPECT_STREQ(quiz->codes[0], "");  // PATCH 105 is not read
  EXPECT_EQ(quiz->backgroundRed, 90);
  EXPECT_EQ(colourOf(*quiz), RGB(90, 95, 150));
}

TEST_F(LoaderTest, QuizTruncatedBeforeTheColourKeepsTheDefaultColour) {
  QuizContent content = contentOfKind(Picture);
  std::vector<uint8_t> bytes = writeQuizBytes(content);
  // The colour is the last three bytes, so every text before it is still whole and the load counts
  // as a success.
  bytes.resize(bytes.size() - 2);  // one colour byte left
  load({testing::packedResource(104, bytes), testing::packedResource(105, writeCodeBytes(content))});
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(quiz->questionCount, 4);
  EXPECT_EQ(colourOf(*quiz), RGB(90, 95, 150));
  EXPECT_STREQ(quiz->codes[3], "CODE-4");
}

TEST_F(LoaderTest, QuizMissingInstallsTheFallback) {
  QuizContent content = contentOfKind(Picture);
  // Only the codes are there: they are not read for the fallback quiz.
  for (bool withCodes : {false, true}) {
    SCOPED_TRACE(withCodes);
    quiz = makeQuizRecord();
    messages.clear();
    std::vector<ResourceEntry> resources;
    if (withCodes) resources.push_back(testing::packedResource(105, writeCodeBytes(content)));
    load(resources);
    expectOneMessage(kQuizMissing);
    EXPECT_EQ(messages[0].text, std::string("Reponses non trouv\xE9" "es"));
    // The 18 characters of "Reponses non trouv" put the accented byte at index 18. The cast
    // matters where char is signed, since 0xE9 would otherwise compare as -23.
    EXPECT_EQ(static_cast<unsigned char>(messages[0].text[18]), 0xE9u);
    EXPECT_STREQ(quiz->title, "Nom du lumio");
    EXPECT_EQ(quiz->questionCount, 7);
    // Seven questions are announced over two entries, so questionAt answers the numbers past the
    // second with the last entry.
    EXPECT_EQ(listLength(), 2);
    EXPECT_EQ(questionAt(*quiz, 7), quiz->lastQuestion);
    EXPECT_EQ(quiz->kind, Picture);
    EXPECT_EQ(quiz->revealMode, ShowTextAndSwapPicture);
    EXPECT_STREQ(quiz->codes[0], "");
    EXPECT_EQ(quiz->backgroundRed, 53);
    EXPECT_EQ(quiz->backgroundGreen, 203);
    EXPECT_EQ(quiz->backgroundBlue, 163);
    EXPECT_EQ(colourOf(*quiz), RGB(53, 203, 163));
  }
}

TEST_F(LoaderTest, QuizOfZeroBytesInstallsTheFallback) {
  HMODULE module = LoadLibraryExA(testing::besideExecutable("lumio_fixture_empty_quiz.dll").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << "lumio_fixture_empty_quiz.dll, error " << GetLastError();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(104), "PATCH");
  ASSERT_NE(found, nullptr);
  // Makes sure the fixture really holds a resource that is found but empty. Otherwise this test
  // would merely repeat the missing-resource case.
  ASSERT_EQ(SizeofResource(module, found), 0u);
  loadQuiz(*quiz, module);
  // Released before the checks, so they also show that the record does not lean on the module's
  // memory.
  FreeLibrary(module);
  expectOneMessage(kQuizMissing);
  EXPECT_STREQ(quiz->title, "Nom du lumio");
  EXPECT_EQ(quiz->questionCount, 7);
  EXPECT_EQ(listLength(), 2);
  EXPECT_EQ(colourOf(*quiz), RGB(53, 203, 163));
}

// The codec's output buffer failing is told to the player once, before the loader's own
// message; its working state failing gives the loader's message alone. The n-th allocation
// of the whole load fails: PATCH 104 takes the first two (state, output), PATCH 105 the next
// two. Only the messages are compared, so the record is loaded into again each time.
TEST_F(LoaderTest, OutOfMemoryIsToldOnlyForTheOutputBuffer) {
  const char kNoMemory[] = "Impossible d'allouer la memoire";
  struct Case {
    int failOn;
    std::vector<std::string> texts;
  } cases[] = {
      {1, {kQuizDamaged}},
      {2, {kNoMemory, kQuizDamaged}},
      {3, {kCodesDamaged}},
      {4, {kNoMemory, kCodesDamaged}},
      {5, {}},  // every allocation succeeds
  };
  QuizContent content = contentOfKind(Picture);
  FixtureModule module(testing::quizResources(content));
  ASSERT_NE(module.handle(), nullptr) << module.error();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failOn);
    messages.clear();
    // A new allocator for each case restarts the call count, so failOn counts from the first
    // allocation of this load.
    testing::FailingAllocator failing{c.failOn, 0, {}};
    loadQuizWith(*quiz, module.handle(), failing.allocator());
    // Must be fatal, because the loop below indexes messages by the expected count.
    ASSERT_EQ(messages.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(messages[i].text, c.texts[i]) << i;
    if (c.texts.size() == 2) {
      EXPECT_EQ(messages[0].caption, "information");
      EXPECT_EQ(messages[0].owner, nullptr);
      EXPECT_EQ(messages[0].flags, static_cast<unsigned>(MB_OK));
      // failOn is 1-based, so cases 2 and 4 look at sizes[1] and sizes[3]. The allocator notes a
      // size before refusing it, so the failed request is in the list, and it asks for the full
      // output limit whatever the packed size.
      EXPECT_EQ(failing.sizes[c.failOn - 1], kLzwMaxUnpackedOutput);
    }
  }
}

}  // namespace
}  // namespace lumio
