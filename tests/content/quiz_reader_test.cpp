// Reading unpacked quiz content and code lines, the writer's layout, and the quiz model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "content/quiz.h"
#include "content/quiz_record.h"
#include "content/quiz_reader.h"
#include "content/quiz_writer.h"

namespace lumio {
namespace {

using Bytes = std::vector<uint8_t>;

// A record with the defaults that need no platform object.
struct QuizHolder {
  QuizRecord quiz = makeQuizRecord();
  // Lets a test pass *q where a Quiz& is wanted and write q->field as if it held the record
  // directly.
  Quiz& operator*() { return *quiz; }
  Quiz* operator->() { return quiz.get(); }
};

// Follows the links and ignores questionCount, so comparing the two is a real check that they
// agree.
int listLength(const Quiz& q) {
  int n = 0;
  for (const Question* e = q.firstQuestion; e; e = e->next) ++n;
  return n;
}

// Every text field of the record and of its entries holds a terminator within its 260 bytes.
void expectTerminated(const Quiz& q) {
  // Taking the field as an array reference fixes its size at compile time. The search is bounded
  // by that size, whereas strlen would run past a field with no terminator.
  auto ok = [](const char (&f)[kTextSize]) { return std::memchr(f, 0, kTextSize) != nullptr; };
  EXPECT_TRUE(ok(q.title) && ok(q.author) && ok(q.description) && ok(q.firstAnswerLabel) &&
              ok(q.secondAnswerLabel));
  for (const auto& c : q.codes) EXPECT_TRUE(ok(c));
  for (const Question* e = q.firstQuestion; e; e = e->next)
    EXPECT_TRUE(ok(e->firstAnswer) && ok(e->secondAnswer) && ok(e->prompt) && ok(e->revealText));
}

// Builds content in which each numbered text names its field and its question, so a reader that
// slips by one text gives a visibly wrong value. The questions argument also sets the number of
// code lines.
QuizContent sampleContent(int kind, int answers, int mode, int questions = 3) {
  QuizContent c;
  // This byte comes before the kind and has no counterpart in the record. A value other than zero
  // shows up plainly in the expected bytes of WriterBytes.
  c.firstByte = 0x55;
  c.kind = kind;
  c.answersPerQuestion = answers;
  c.title = "Capitales d'Europe";
  c.author = "Zo\xE9";
  c.description = "Trouvez les capitales";
  c.firstAnswerLabel = "Pays";
  c.secondAnswerLabel = "Ville";
  for (int i = 1; i <= questions; ++i) {
    std::string n = std::to_string(i);
    c.questions.push_back({"first" + n, "second" + n, "prompt" + n, "reveal" + n, "skipped" + n});
    c.codes.push_back("code" + n);
  }
  c.revealMode = mode;
  c.red = 10;
  c.green = 20;
  c.blue = 30;
  return c;
}

TEST(QuizReader, WriterLayoutRoundTrip) {
  // The modes cover those that carry reveal texts (2, 3 and 4), those that carry none (0, 1 and
  // 5), and 255, a value with no meaning of its own that must still be stored as read.
  struct Case {
    int kind, answers, mode;
  } cases[] = {
      {Text, 1, 0}, {Picture, 2, 1}, {Audio, 2, 2}, {Video, 1, 3}, {Picture, 1, 4},
      {Picture, 2, 5}, {Audio, 1, 255}, {Video, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " answers " + std::to_string(c.answers) +
                 " mode " + std::to_string(c.mode));
    QuizContent content = sampleContent(c.kind, c.answers, c.mode);
    QuizHolder q;
    Bytes data = writeQuizBytes(content);
    ASSERT_TRUE(readQuizContent(*q, data.data(), data.size()));
    EXPECT_EQ(q->kind, c.kind);
    EXPECT_STREQ(q->title, content.title.c_str());
    EXPECT_STREQ(q->author, "Zo\xE9");
    EXPECT_STREQ(q->description, content.description.c_str());
    EXPECT_STREQ(q->firstAnswerLabel, "Pays");
    EXPECT_STREQ(q->secondAnswerLabel, "Ville");
    EXPECT_EQ(q->questionCount, 3);
    EXPECT_EQ(q->answersPerQuestion, c.answers);
    EXPECT_EQ(q->revealMode, c.mode);
    ASSERT_EQ(listLength(*q), 3);
    // Just these modes are followed by texts per question. For the others the colour comes
    // straight after the mode byte.
    bool revealed = c.mode == 2 || c.mode == 3 || c.mode == 4;
    for (int n = 1; n <= 3; ++n) {
      const Question* e = questionAt(*q, n);
      const QuestionContent& want = content.questions[n - 1];
      EXPECT_STREQ(e->firstAnswer, want.firstAnswer.c_str());
      // With one answer per question the data holds no second answer, so the field must stay empty
      // and the next text must be taken as the prompt.
      EXPECT_STREQ(e->secondAnswer, c.answers == 2 ? want.secondAnswer.c_str() : "");
      EXPECT_STREQ(e->prompt, want.prompt.c_str());
      // Mode 3's second text per question is skipped, never stored.
      EXPECT_STREQ(e->revealText, revealed ? want.revealText.c_str() : "");
    }
    // The colour comes last: right only when every text before it was read in step.
    EXPECT_EQ(q->backgroundRed, 10);
    EXPECT_EQ(q->backgroundGreen, 20);
    EXPECT_EQ(q->backgroundBlue, 30);

    Bytes codes = writeCodeBytes(content);
    // Must follow readQuizContent, since the number of lines read comes from the questionCount it
    // stored.
    readCodeLines(*q, codes.data(), codes.size());
    EXPECT_STREQ(q->codes[0], "code1");
    EXPECT_STREQ(q->codes[2], "code3");
    EXPECT_STREQ(q->codes[3], "");
  }
}

TEST(QuizReader, WriterBytes) {
  QuizContent c = sampleContent(Picture, 2, 3, 1);
  c.title = "T";
  c.author = c.description = c.firstAnswerLabel = c.secondAnswerLabel = "";
  // The header is the first byte, the kind plus one (Picture is 1, so 2), one question and two
  // answers. "T|" and four bare '|' are the five quiz texts. Mode 3 brings two texts for the
  // question, and 10, 20, 30 end the data as 0A 14 1E.
  std::string expected = std::string("\x55\x02\x01\x02", 4) + "T|||||first1|second1|prompt1|" +
                         std::string("\x03", 1) + "reveal1|skipped1|" + std::string("\x0A\x14\x1E", 3);
  EXPECT_EQ(writeQuizBytes(c), Bytes(expected.begin(), expected.end()));
  EXPECT_EQ(writeCodeBytes(c), (Bytes{'c', 'o', 'd', 'e', '1', 0x0D, 0x0A}));
}

TEST(QuizReader, EmptyTextsKindZeroAndNoQuestions) {
  // Kind byte 0, no questions, every text empty: the mode byte follows the fifth '|'.
  Bytes data = {0, 0, 0, 1, '|', '|', '|', '|', '|', 2, 7, 8, 9, 0xEE};
  QuizHolder q;
  ASSERT_TRUE(readQuizContent(*q, data.data(), data.size()));
  // The stored kind is the byte less one, so a zero byte gives -1 and is not clamped to Text.
  EXPECT_EQ(q->kind, -1);
  EXPECT_EQ(q->questionCount, 0);
  EXPECT_EQ(q->firstQuestion, nullptr);
  EXPECT_STREQ(q->title, "");
  EXPECT_STREQ(q->author, "");
  EXPECT_EQ(q->revealMode, ShowText);
  EXPECT_EQ(q->backgroundRed, 7);
  EXPECT_EQ(q->backgroundGreen, 8);
  EXPECT_EQ(q->backgroundBlue, 9);
  // No line is read, whatever the codes hold.
  Bytes codes = {'x', 0x0D, 0x0A};
  readCodeLines(*q, codes.data(), codes.size());
  EXPECT_STREQ(q->codes[0], "");
}

TEST(QuizReader, LongTextsAreCutAt259) {
  // A field holds 260 bytes including its terminator, so 259 characters fit. The cases sit just
  // below, at and just above that limit, with one far beyond it.
  struct Case {
    size_t length;
    size_t kept;
  } cases[] = {{258, 258}, {259, 259}, {260, 259}, {1000, 259}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    QuizContent content = sampleContent(Picture, 2, 2, 2);
    std::string longText(c.length, 'x');
    // A distinct last character shows where the cut falls: at length 259 the 'z' is kept, at 260
    // it is dropped and 259 'x' remain.
    longText.back() = 'z';
    // The long text goes into a quiz text, an answer, a reveal text and a code line, so the limit
    // is tested at each stage of the reading.
    content.title = longText;
    content.questions[0].secondAnswer = longText;
    content.questions[1].revealText = longText;
    content.codes[0] = longText;
    QuizHolder q;
    Bytes data = writeQuizBytes(content);
    ASSERT_TRUE(readQuizContent(*q, data.data(), data.size()));
    EXPECT_EQ(std::strlen(q->title), c.kept);
    EXPECT_EQ(std::string(q->title), longText.substr(0, c.kept));
    EXPECT_EQ(std::strlen(questionAt(*q, 1)->secondAnswer), c.kept);
    EXPECT_EQ(std::strlen(questionAt(*q, 2)->revealText), c.kept);
    // The rest of a long text is skipped: the next fields are in step.
    EXPECT_STREQ(q->author, "Zo\xE9");
    EXPECT_STREQ(questionAt(*q, 1)->prompt, "prompt1");
    EXPECT_EQ(q->backgroundBlue, 30);

    Bytes codes = writeCodeBytes(content);
    readCodeLines(*q, codes.data(), codes.size());
    EXPECT_EQ(std::strlen(q->codes[0]), c.kept);
    // The excess of the first line has to be skipped up to its CR, or the leftover would be taken
    // as the second code.
    EXPECT_STREQ(q->codes[1], "code2");
    expectTerminated(*q);
  }
}

TEST(QuizReader, MoreThan96QuestionsKeepsTheFirst96) {
  // 96 is the limit itself, 97 the first count beyond it, and 255 the largest that the one-byte
  // count can hold.
  for (int count : {96, 97, 100, 255}) {
    SCOPED_TRACE(count);
    // Mode 3 gives each dropped question two reveal texts, so the reader has that many more to
    // pass over before it reaches the colour.
    QuizContent content = sampleContent(Picture, 2, 3, count);
    QuizHolder q;
    Bytes data = writeQuizBytes(content);
    ASSERT_TRUE(readQuizContent(*q, data.data(), data.size()));
    // The count is cut to the number of entries kept. With 255 questions, the texts of the last
    // 159 are read and thrown away.
    EXPECT_EQ(q->questionCount, 96);
    ASSERT_EQ(listLength(*q), 96);
    EXPECT_STREQ(questionAt(*q, 96)->firstAnswer, "first96");
    // Reveal texts of dropped questions don't land on the last kept one.
    EXPECT_STREQ(questionAt(*q, 96)->revealText, "reveal96");
    EXPECT_EQ(q->backgroundRed, 10);  // every group was read: still in step
    EXPECT_EQ(q->backgroundBlue, 30);

    Bytes codes = writeCodeBytes(content);
    readCodeLines(*q, codes.data(), codes.size());
    EXPECT_STREQ(q->codes[95], "code96");
  }
}

TEST(QuizReader, AnswersPerQuestionRules) {
  // Only the byte 2 means two answers. 0, 1, 3 and 255 all lead to the one-answer layout and a
  // stored count of 1.
  struct Case {
    int kind, answersByte;
    bool secondRead;  // the layout has a second answer per question
    int stored;
  } cases[] = {
      {Picture, 1, false, 1}, {Picture, 2, true, 2}, {Audio, 0, false, 1}, {Video, 3, false, 1},
      {Picture, 255, false, 1},
      // A text quiz builds one box per question: its second answers are read and kept, and
      // its boxes are numbered by the one-answer rule.
      {Text, 2, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " byte " + std::to_string(c.answersByte));
    // The content is written with the layout the reader is expected to follow, so that the patched
    // byte below and the texts agree.
    QuizContent content = sampleContent(c.kind, c.secondRead ? 2 : 1, 2);
    Bytes data = writeQuizBytes(content);
    // Offset 3 is the answers-per-question byte, after the leading byte, the kind and the count.
    // Patching it gives values such as 0 or 255 without involving the writer.
    data[3] = static_cast<uint8_t>(c.answersByte);
    QuizHolder q;
    ASSERT_TRUE(readQuizContent(*q, data.data(), data.size()));
    EXPECT_EQ(q->answersPerQuestion, c.stored);
    EXPECT_STREQ(questionAt(*q, 2)->secondAnswer, c.secondRead ? "second2" : "");
    // The prompt comes straight after the answers, so it is wrong at once if a second answer was
    // read or skipped by mistake.
    EXPECT_STREQ(questionAt(*q, 2)->prompt, "prompt2");
    EXPECT_STREQ(questionAt(*q, 3)->revealText, "reveal3");
    EXPECT_EQ(q->backgroundGreen, 20);
  }
}

TEST(QuizReader, DamagedContent) {
  // The literals below are passed with an explicit length because they start with, or contain, a
  // zero byte at which a plain C string would end.
  auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  // Missing data leaves empty texts and does not lower the count. With a count of 3 and the data
  // ending at "a2", the list still has three entries: a1 with its prompt, a2 without one, and an
  // empty third. A cut before the count byte leaves no questions and clears the title.
  struct Case {
    const char* name;
    Bytes data;
    bool colourRead;
    const char* title;
    const char* description;
    int questionCount;
    int revealMode;
    const char* lastPrompt;  // prompt of the last entry, when there is one
  } cases[] = {
      {"nothing", {}, false, "", "", 0, None, nullptr},
      {"header only, one byte", {0}, false, "", "", 0, None, nullptr},
      {"header cut before the count", {0, 2}, false, "", "", 0, None, nullptr},
      {"title without its '|'", bytes(std::string("\0\2\1\1Titre", 9)), false, "Titre", "", 1, None, ""},
      {"data ends inside the questions", bytes(std::string("\0\2\3\1T|A|D|||a1|p1|a2", 20)), false, "T", "D", 3,
       None, ""},
      {"data ends before the mode byte", bytes(std::string("\0\2\1\1T|A|D|||a1|p1|", 18)), false, "T", "D", 1,
       None, "p1"},
      {"two colour bytes", bytes(std::string("\0\2\1\1T|A|D|||a1|p1|\0\1\2", 21)), false, "T", "D", 1, None,
       "p1"},
      {"reveal texts missing", bytes(std::string("\0\2\1\1T|A|D|||a1|p1|\3", 19)), false, "T", "D", 1, 3,
       "p1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuizHolder q;
    q->backgroundRed = 90;
    // The return value says whether all three colour bytes were there, not whether the texts were
    // complete.
    EXPECT_EQ(readQuizContent(*q, c.data.data(), c.data.size()), c.colourRead);
    EXPECT_STREQ(q->title, c.title);
    EXPECT_STREQ(q->description, c.description);
    EXPECT_EQ(q->questionCount, c.questionCount);
    // The entries must match the count even when their texts ran out, because other code finds a
    // question by its number.
    EXPECT_EQ(listLength(*q), c.questionCount);
    EXPECT_EQ(q->revealMode, c.revealMode);
    if (c.lastPrompt) {
      EXPECT_STREQ(questionAt(*q, c.questionCount)->prompt, c.lastPrompt);
    }
    // Without its three bytes the colour stays as the defaults set it.
    EXPECT_EQ(q->backgroundRed, 90);
    EXPECT_EQ(q->backgroundGreen, 95);
    EXPECT_EQ(q->backgroundBlue, 150);
    expectTerminated(*q);
  }
  // A header cut short keeps the kind and answers per question as they were.
  QuizHolder q;
  Bytes one = {0};
  readQuizContent(*q, one.data(), one.size());
  EXPECT_EQ(q->kind, Text);
  EXPECT_EQ(q->answersPerQuestion, 1);
}

TEST(QuizReader, EveryTruncationStaysConsistent) {
  QuizContent content = sampleContent(Picture, 2, 3, 4);
  Bytes full = writeQuizBytes(content);
  // The upper bound is included, so the last pass reads the whole content and is the one that must
  // report a colour.
  for (size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    // A copy of exactly len bytes, so any read past it is caught by the sanitizer.
    std::unique_ptr<uint8_t[]> cut(new uint8_t[len + 1]);
    std::memcpy(cut.get(), full.data(), len);
    QuizHolder q;
    bool colour = readQuizContent(*q, cut.get(), len);
    // The last colour byte is also the last byte of the data, so a cut at any point loses the
    // colour.
    EXPECT_EQ(colour, len == full.size());
    EXPECT_EQ(listLength(*q), q->questionCount);
    // The colour is stored whole or not at all. With one byte missing, red and green are present
    // in the data, yet red must still be 90.
    EXPECT_EQ(q->backgroundRed, colour ? 10 : 90);
    expectTerminated(*q);
  }
}

TEST(QuizReader, CodeLines) {
  auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  struct Case {
    // A line ends at CR, and the byte after it is skipped unseen: in "A1\rxB2\r\n" the x is lost
    // and the second code is B2. Lines that the data does not reach come out empty.
    const char* name;
    Bytes data;
    int questionCount;
    std::vector<std::string> codes;  // codes[0 .. questionCount)
  } cases[] = {
      {"plain lines", bytes("A1\r\nB2\r\nC3\r\n"), 3, {"A1", "B2", "C3"}},
      {"lines after the count are not read", bytes("A1\r\nB2\r\n"), 1, {"A1", ""}},
      {"a line of only CR LF is empty", bytes("A1\r\n\r\nC3\r\n"), 3, {"A1", "", "C3"}},
      {"the byte after CR is skipped, whatever it is", bytes("A1\rxB2\r\n"), 2, {"A1", "B2"}},
      {"missing CR: the line runs to the end", bytes("A1\r\nB2"), 3, {"A1", "B2", ""}},
      {"data ends before the last line", bytes("A1\r\n"), 4, {"A1", "", "", ""}},
      {"CR without LF at the very end", bytes("A1\r"), 2, {"A1", ""}},
      {"no data", {}, 2, {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuizHolder q;
    // Reading code lines depends on the count alone, so no entries are needed in the list.
    q->questionCount = c.questionCount;
    readCodeLines(*q, c.data.data(), c.data.size());
    for (size_t k = 0; k < c.codes.size(); ++k) EXPECT_EQ(std::string(q->codes[k]), c.codes[k]) << k;
  }
  // A count past 96 (only through a damaged record) reads at most 96 lines.
  QuizHolder q;
  q->questionCount = 200;
  std::string many;
  // A hundred lines are on offer, so the limit of 96 is what stops the reading, not the end of the
  // data.
  for (int i = 0; i < 100; ++i) many += "c" + std::to_string(i) + "\r\n";
  Bytes data = bytes(many);
  readCodeLines(*q, data.data(), data.size());
  EXPECT_STREQ(q->codes[95], "c95");
}

TEST(QuizReader, FallbackQuiz) {
  QuizHolder q;
  installFallbackQuiz(*q);
  EXPECT_STREQ(q->title, "Nom du lumio");
  EXPECT_STREQ(q->author, "Createur lumio");
  EXPECT_STREQ(q->description, "Explications du lumio");
  EXPECT_STREQ(q->firstAnswerLabel, "TEST");
  EXPECT_STREQ(q->secondAnswerLabel, "TEST");
  EXPECT_EQ(q->questionCount, 7);
  EXPECT_EQ(q->answersPerQuestion, 1);
  EXPECT_EQ(q->revealMode, ShowTextAndSwapPicture);
  EXPECT_EQ(q->kind, Picture);
  EXPECT_EQ(q->backgroundRed, 53);
  EXPECT_EQ(q->backgroundGreen, 203);
  EXPECT_EQ(q->backgroundBlue, 163);
  // The fallback announces 7 questions but has 2 entries, so code that goes by question number
  // must use questionAt and not expect an entry for each number.
  ASSERT_EQ(listLength(*q), 2);
  for (const Question* e = q->firstQuestion; e; e = e->next) {
    EXPECT_STREQ(e->firstAnswer, "test");
    EXPECT_STREQ(e->secondAnswer, "test");
    EXPECT_STREQ(e->prompt, "emplacement");
    EXPECT_STREQ(e->revealText, "");
  }
  // Question 1 is the first entry. Every number from 2 to 7 falls on the second, which is the
  // last.
  for (int n = 2; n <= 7; ++n) EXPECT_EQ(questionAt(*q, n), q->lastQuestion);
  EXPECT_STREQ(q->codes[0], "");
}

TEST(QuizModel, QuestionAt) {
  QuizHolder empty;
  // With an empty list the result is null for any number, and this is the one case a caller has to
  // check for.
  for (int n : {-1, 0, 1, 5}) EXPECT_EQ(questionAt(*empty, n), nullptr);

  QuizHolder one;
  appendQuestion(*one, "a", "", "p");
  EXPECT_EQ(questionAt(*one, 1), one->firstQuestion);
  EXPECT_EQ(questionAt(*one, 3), one->firstQuestion);

  QuizHolder three;
  appendQuestion(*three, "a1", "b1", "p1");
  appendQuestion(*three, "a2", "b2", "p2");
  appendQuestion(*three, "a3", "b3", "p3");
  struct Case {
    int n;
    const char* firstAnswer;
  } cases[] = {{1, "a1"}, {2, "a2"}, {3, "a3"}, {4, "a3"}, {96, "a3"}, {0, "a3"}, {-7, "a3"}};
  for (const auto& c : cases) EXPECT_STREQ(questionAt(*three, c.n)->firstAnswer, c.firstAnswer) << c.n;
  // The links both ways.
  const Question* second = questionAt(*three, 2);
  // Appending has to set both directions and leave null at each end, since walks over the list
  // stop at null.
  EXPECT_EQ(second->previous, three->firstQuestion);
  EXPECT_EQ(second->next, three->lastQuestion);
  EXPECT_EQ(three->firstQuestion->previous, nullptr);
  EXPECT_EQ(three->lastQuestion->next, nullptr);
  EXPECT_STREQ(second->secondAnswer, "b2");
  EXPECT_STREQ(second->prompt, "p2");
  EXPECT_STREQ(second->revealText, "");
}

TEST(QuizModel, DefaultsAndTextFields) {
  QuizHolder q;
  EXPECT_EQ(q->kind, Text);
  EXPECT_STREQ(q->title, "nom du lumio");
  EXPECT_STREQ(q->author, " createur");
  EXPECT_STREQ(q->description, "");
  // A new record counts 2 questions while its list is empty, so the count says nothing about the
  // entries until content has been read.
  EXPECT_EQ(q->questionCount, 2);
  EXPECT_EQ(q->answersPerQuestion, 1);
  EXPECT_EQ(q->revealMode, None);
  EXPECT_EQ(q->backgroundRed, 90);
  EXPECT_EQ(q->backgroundGreen, 95);
  EXPECT_EQ(q->backgroundBlue, 150);
  EXPECT_EQ(q->firstQuestion, nullptr);
  EXPECT_EQ(q->lastQuestion, nullptr);

  // 259 characters fit whole. Of 260, the last is dropped, as it is for texts read from data.
  std::string t259(259, 'a'), t260(260, 'b');
  appendQuestion(*q, t259.c_str(), t260.c_str(), "");
  EXPECT_EQ(std::string(q->firstQuestion->firstAnswer), t259);
  EXPECT_EQ(std::string(q->firstQuestion->secondAnswer), t260.substr(0, 259));
}

// A record made in memory that held other bytes, as on the stack, where nothing clears it.
template <typename Record>
class MadeOverOldBytes {
 public:
  // Fills the storage with a non-zero pattern before building the record in it. A member that the
  // record does not initialise itself then keeps 0x5A instead of happening to be zero.
  MadeOverOldBytes() {
    // Written through volatile: an optimiser may not drop them as dead before the constructor.
    volatile unsigned char* old = bytes_;
    for (size_t i = 0; i < sizeof bytes_; ++i) old[i] = 0x5A;
    // Written without parentheses on purpose: `Record()` could zero the members by itself and hide
    // a missing initialiser.
    record_ = new (bytes_) Record;  // default-initialised, as `Record r;` is
  }
  // A record built by placement new has to be destroyed by hand. The storage belongs to this
  // object, so nothing is freed.
  ~MadeOverOldBytes() { record_->~Record(); }
  // A copy would carry over record_, which points into the other object's storage, and the same
  // record would be destroyed twice.
  MadeOverOldBytes(const MadeOverOldBytes&) = delete;
  MadeOverOldBytes& operator=(const MadeOverOldBytes&) = delete;
  const Record& operator*() const { return *record_; }

 private:
  // A plain byte array may sit at any address, so it needs the record's alignment before a record
  // can be built in it.
  alignas(Record) unsigned char bytes_[sizeof(Record)];
  Record* record_;
};

// Points into a record without owning it, so the record must outlive the check. The name is there
// for the failure message.
struct FieldBytes {
  const char* name;
  const void* at;
  size_t size;
};
// A macro because the field's name is needed as text as well. For arrays, sizeof covers the whole
// field, so bytes after the first terminator are checked too.
#define LUMIO_FIELD(record, field) FieldBytes{#field, &(record).field, sizeof((record).field)}

// Goes field by field and not over the whole record, because padding between members need not be
// cleared and would still hold the old pattern.
void expectAllZero(const std::vector<FieldBytes>& fields) {
  for (const FieldBytes& f : fields) {
    const auto* b = static_cast<const unsigned char*>(f.at);
    EXPECT_TRUE(std::all_of(b, b + f.size, [](unsigned char c) { return c == 0; })) << f.name;
  }
}

TEST(QuizModel, RecordsStartZeroNullAndEmptyWhereverTheyAreMade) {
  // A bare Quiz starts with every field zero. Defaults such as a red of 90 or a count of 2 come
  // with makeQuizRecord and are not expected here.
  MadeOverOldBytes<Quiz> quiz;
  const Quiz& q = *quiz;
  expectAllZero({
      LUMIO_FIELD(q, kind),             LUMIO_FIELD(q, title),             LUMIO_FIELD(q, author),
      LUMIO_FIELD(q, description),      LUMIO_FIELD(q, firstAnswerLabel),  LUMIO_FIELD(q, secondAnswerLabel),
      LUMIO_FIELD(q, questionCount),    LUMIO_FIELD(q, answersPerQuestion), LUMIO_FIELD(q, codes),
      LUMIO_FIELD(q, revealMode),       LUMIO_FIELD(q, backgroundRed),     LUMIO_FIELD(q, backgroundBlue),
      LUMIO_FIELD(q, backgroundGreen),  LUMIO_FIELD(q, firstQuestion),     LUMIO_FIELD(q, lastQuestion),
  });
  // An entry needs the same guarantee: null links end the list, and a zero first byte makes an
  // unset text read as empty.
  MadeOverOldBytes<Question> question;
  const Question& e = *question;
  expectAllZero({
      LUMIO_FIELD(e, firstAnswer), LUMIO_FIELD(e, secondAnswer), LUMIO_FIELD(e, prompt),
      LUMIO_FIELD(e, revealText),  LUMIO_FIELD(e, previous),     LUMIO_FIELD(e, next),
  });
}
#undef LUMIO_FIELD

}  // namespace
}  // namespace lumio
