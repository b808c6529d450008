// The warnings of `check`. Every rule here mirrors a rule of the player's judge, and uses
// the judge's own code, so that the warning and the verdict can never disagree.
#include "tools/maker/quiz_check.h"

#include <cstdio>
#include <cstring>

#include "content/quiz.h"
#include "judge/verdict.h"
#include "tools/maker/text_encoding.h"

namespace lumio::maker {

namespace {

constexpr size_t kHintMinLength = 4;  // shorter accepted answers never earn a hint

// Lower-case accented letters of Windows-1252 that have an upper-case partner: the judge
// raises only a..z, so a player typing the capital gets a wrong answer.
bool isLowerAccented(unsigned char c) {
  return (c >= 0xE0 && c != 0xF7) || c == 0x9A || c == 0x9C || c == 0x9E;
}

struct Answer {
  int question;     // 1-based
  int box;          // 1 or 2
  int line;
  std::string text; // Windows-1252
};

std::string quoted(const std::string& cp1252) { return "'" + windows1252ToUtf8(cp1252) + "'"; }

bool isHint(const char* verdict) {
  return std::strcmp(verdict, kVerdictWrong) != 0 && std::strcmp(verdict, kVerdictRight) != 0 &&
         std::strcmp(verdict, kVerdictNone) != 0;
}

}  // namespace

std::vector<Diagnostic> quizWarnings(const QuizSource& quiz) {
  std::vector<Diagnostic> w = quiz.warnings;
  const QuizContent& c = quiz.content;
  auto add = [&](int line, const std::string& field, const std::string& message) {
    w.push_back({quiz.path, line, field, message});
  };

  std::vector<Answer> answers;
  for (size_t i = 0; i < c.questions.size(); ++i) {
    int line = i < quiz.media.size() ? quiz.media[i].answerLine : 0;
    answers.push_back({static_cast<int>(i + 1), 1, line, c.questions[i].firstAnswer});
    if (c.answersPerQuestion == 2) answers.push_back({static_cast<int>(i + 1), 2, line, c.questions[i].secondAnswer});
  }
  auto fieldOf = [&](const Answer& a) {
    std::string f = "question " + std::to_string(a.question) + " ";
    if (c.answersPerQuestion == 2) return f + (a.box == 1 ? "first answer" : "second answer");
    return f + "answer";
  };

  for (const Answer& a : answers) {
    const std::string& t = a.text;
    if (t.empty()) {
      add(a.line, fieldOf(a), "is empty: every answer typed into this box is judged FAUX");
      continue;
    }
    if (t.front() == ' ' || t.back() == ' ')
      add(a.line, fieldOf(a), quoted(t) + " starts or ends with a space: the judge trims the typed "
                                          "answer but not this one, so it can never be BRAVO");
    for (unsigned char ch : t)
      if (isLowerAccented(ch)) {
        add(a.line, fieldOf(a), quoted(t) + " has the lower-case accented letter '" +
                                    windows1252ToUtf8(std::string(1, static_cast<char>(ch))) +
                                    "': the judge raises only a to z, so a player who types it "
                                    "in capitals is judged wrong");
        break;
      }
    if (acceptedForm(t.c_str()).size() < kHintMinLength)
      add(a.line, fieldOf(a), quoted(t) + " has 3 characters or fewer: the player gets BRAVO or FAUX, "
                                          "never a hint");
  }

  // An answer typed into another question's box that earns a hint there gives the player a
  // false lead; an identical answer is worth knowing about too.
  for (size_t i = 0; i < answers.size(); ++i)
    for (size_t j = i + 1; j < answers.size(); ++j) {
      const Answer& a = answers[i];
      const Answer& b = answers[j];
      if (a.question == b.question || a.text.empty() || b.text.empty()) continue;
      const char* ab = chooseVerdict(acceptedForm(b.text.c_str()), typedForm(a.text.c_str()));
      const char* ba = chooseVerdict(acceptedForm(a.text.c_str()), typedForm(b.text.c_str()));
      std::string pair = fieldOf(a) + " " + quoted(a.text) + " and " + fieldOf(b) + " " + quoted(b.text);
      if (std::strcmp(ab, kVerdictRight) == 0 || std::strcmp(ba, kVerdictRight) == 0)
        add(a.line, fieldOf(a), pair + " are the same answer to the judge");
      else if (isHint(ab) || isHint(ba))
        add(a.line, fieldOf(a), pair + " would earn each other a hint (" +
                                    windows1252ToUtf8(isHint(ab) ? ab : ba) + ")");
    }

  bool swaps = c.revealMode == SwapPicture || c.revealMode == ShowTextAndSwapPicture;
  bool showsText = c.revealMode == ShowText || c.revealMode == ShowTextAndSwapPicture ||
                   c.revealMode == ShowAllTextsAtEnd;
  for (size_t i = 0; i < c.questions.size() && i < quiz.media.size(); ++i) {
    std::string where = "question " + std::to_string(i + 1);
    const QuestionMedia& m = quiz.media[i];
    if (c.kind == Text && c.questions[i].prompt.empty()) add(m.line, where + " prompt", "is empty");
    if (showsText && c.questions[i].revealText.empty())
      add(m.line, where + " reveal", "is missing: nothing is revealed when this question is solved");
    if (c.kind == Picture && swaps && !m.solvedPicture.present())
      add(m.line, where + " solved-picture", "is missing: the picture stays when this question is solved");
    if (c.kind == Picture && !swaps && m.solvedPicture.present())
      add(m.solvedPicture.line, where + " solved-picture",
          std::string("is never shown with reveal = \"") + revealModeName(c.revealMode) + "\"");
  }
  if (c.kind != Picture && swaps)
    add(0, "quiz reveal", "swaps pictures, but only a picture quiz has pictures");
  if (!quiz.codesGiven) add(0, "quiz codes", "are missing: the code box stays blank");
  return w;
}

std::string quizSummary(const QuizSource& quiz) {
  const QuizContent& c = quiz.content;
  size_t pictures = 0, solved = 0, clips = 0;
  for (const QuestionMedia& m : quiz.media) {
    pictures += m.picture.present();
    solved += m.solvedPicture.present();
    clips += m.clip.present();
  }
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", c.red, c.green, c.blue);
  std::string s;
  s += "title:       " + windows1252ToUtf8(c.title) + "\n";
  s += "author:      " + windows1252ToUtf8(c.author) + "\n";
  s += std::string("kind:        ") + kindName(c.kind) + ", " + std::to_string(c.answersPerQuestion) +
       (c.answersPerQuestion == 1 ? " answer" : " answers") + " per question\n";
  s += "questions:   " + std::to_string(c.questions.size()) + "\n";
  s += std::string("reveal:      ") + revealModeName(c.revealMode) + "\n";
  s += std::string("background:  ") + colour + "\n";
  s += "codes:       " + std::to_string(c.codes.size()) + "\n";
  if (c.kind == Picture)
    s += "pictures:    " + std::to_string(pictures) + ", solved pictures: " + std::to_string(solved) + "\n";
  if (c.kind == Audio || c.kind == Video) s += "clips:       " + std::to_string(clips) + "\n";
  return s;
}

}  // namespace lumio::maker
