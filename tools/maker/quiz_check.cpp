// The warnings of `check`. Every rule here mirrors a rule of the player's judge, and uses
// the judge's own code, so that the warning and the verdict can never disagree.
#include "tools/maker/quiz_check.h"

#include <cstdio>
#include <cstring>

#include "content/label_sizes.h"
#include "content/quiz.h"
#include "content/quiz_layout.h"
#include "judge/verdict.h"
#include "pictures/fit.h"
#include "tools/maker/catalogue.h"
#include "tools/maker/messages.h"
#include "tools/maker/picture_facts.h"
#include "tools/maker/text_encoding.h"

namespace lumio::maker {

namespace {

// Lower-case accented letters of Windows-1252 that have an upper-case partner: the judge
// raises only a..z, so a player typing the capital gets a wrong answer.
bool isLowerAccented(unsigned char c) {
  return (c >= 0xE0 && c != 0xF7) || c == 0x9A || c == 0x9C || c == 0x9E;
}

// Capitals of Windows-1252 with a lower-case partner, and that partner: the judge raises only
// a..z, so a player typing the lower-case letter never matches the capital.
unsigned char lowerPartner(unsigned char c) {
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return 0;
  }
}

// A picture is far larger than shown when it has at least this many times the pixels the
// player shows and weighs more than kFarLargerBytes; smaller files are not worth a word.
constexpr int64_t kFarLargerPixels = 4;
constexpr size_t kFarLargerBytes = 100 * 1024;

std::string byteSize(uint64_t n) {
  if (n < 1024) return say(MessageId::ChkBytes, static_cast<unsigned>(n));
  if (n < 1024 * 1024) return say(MessageId::ChkKilobytes, static_cast<unsigned>((n + 512) / 1024));
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(n) / (1024.0 * 1024.0));
  if (messageLanguage() == Language::French)  // French writes its decimals with a comma
    for (char* p = text; *p; ++p)
      if (*p == '.') *p = ',';
  return say(MessageId::ChkMegabytes, text);
}

std::string pixelSize(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

struct Answer {
  int question;     // 1-based
  int box;          // 1 or 2
  int line;
  std::string text; // Windows-1252
};

std::string quoted(const std::string& cp1252) { return "'" + windows1252ToUtf8(cp1252) + "'"; }
std::string doubleQuoted(const std::string& cp1252) { return "\"" + windows1252ToUtf8(cp1252) + "\""; }

std::vector<Answer> answersOf(const QuizSource& quiz) {
  const QuizContent& c = quiz.content;
  std::vector<Answer> answers;
  for (size_t i = 0; i < c.questions.size(); ++i) {
    int line = i < quiz.media.size() ? quiz.media[i].answerLine : 0;
    answers.push_back({static_cast<int>(i + 1), 1, line, c.questions[i].firstAnswer});
    if (c.answersPerQuestion == 2) answers.push_back({static_cast<int>(i + 1), 2, line, c.questions[i].secondAnswer});
  }
  return answers;
}

std::string fieldOf(const QuizContent& c, const Answer& a) {
  std::string f = "question " + std::to_string(a.question) + " ";
  if (c.answersPerQuestion == 2) return f + (a.box == 1 ? "first answer" : "second answer");
  return f + "answer";
}

int lineOfField(const QuizSource& quiz, const std::string& field) {
  auto found = quiz.fieldLines.find(field);
  return found == quiz.fieldLines.end() ? 0 : found->second;
}

using Shown = ShownText;

// Every text the player shows in a static label, with the label; the description's width
// follows the header's.
std::vector<Shown> labelTexts(const QuizContent& c, int headerWidth) {
  std::vector<Shown> shown = {
      {"quiz title", &c.title, kTitleBox, ""},
      {"quiz author", &c.author, kAuthorBox, ""},
      {"quiz description", &c.description, descriptionBox(headerWidth), say(MessageId::ChkDescriptionWhen)},
  };
  if (c.kind != Text && c.answersPerQuestion == 2) {
    shown.push_back({"quiz captions", &c.firstAnswerLabel, kCaptionBox, ""});
    shown.push_back({"quiz captions", &c.secondAnswerLabel, kCaptionBox, ""});
  }
  for (size_t i = 0; i < c.questions.size(); ++i) {
    const std::string where = "question " + std::to_string(i + 1);
    if (c.kind == Text) shown.push_back({where + " prompt", &c.questions[i].prompt, kPromptBox, ""});
    if (c.kind != Text && hasRevealLabels(c.revealMode))
      shown.push_back({where + " reveal", &c.questions[i].revealText, kRevealBox, ""});
  }
  return shown;
}

// A static label without SS_NOPREFIX (none of the player's has it) takes '&' as the mark of
// an underlined letter: the '&' vanishes and the next character is underlined.
void addAmpersandWarnings(const QuizSource& quiz, std::vector<Diagnostic>& w) {
  for (const Shown& s : labelTexts(quiz.content, 0)) {
    const std::string& t = *s.text;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] != '&') continue;
      if (i + 1 < t.size() && t[i + 1] == '&') {
        ++i;  // "&&" shows one '&'
        continue;
      }
      w.push_back({quiz.path, lineOfField(quiz, s.field), s.field, say(MessageId::ChkAmpersand, doubleQuoted(t))});
      break;
    }
  }
}

// The letter an accented capital of Windows-1252 is without its mark ('E' for 0xC9).
char unaccented(unsigned char c) {
  static const char kBase[] = "AAAAAA?CEEEEIIII?NOOOOO?OUUUUY";
  if (c >= 0xC0 && c <= 0xDD && kBase[c - 0xC0] != '?') return kBase[c - 0xC0];
  return c == 0x8A ? 'S' : c == 0x8E ? 'Z' : c == 0x9F ? 'Y' : static_cast<char>(c);
}

// Every text the player shows in a label of fixed size, and every code in the code box,
// measured as the player draws it.
void addFitWarnings(const QuizSource& quiz, const TextMeasure& measure, std::vector<Diagnostic>& w) {
  for (const Shown& s : labelTexts(quiz.content, measure.openingHeaderWidth())) {
    if (s.text->empty()) continue;
    VisibleText v = measure.visible(*s.text, s.box);
    if (!v.whole) {
      std::string message = v.shown.empty() ? say(MessageId::ChkNothingFits, doubleQuoted(*s.text))
                                            : say(MessageId::ChkOnlyFits, doubleQuoted(v.shown));
      if (v.cutBothEnds) message += say(MessageId::ChkCutBothEnds);
      w.push_back({quiz.path, lineOfField(quiz, s.field), s.field, message + s.when});
    }
    const std::string capital = measure.capitalCutAtTop(*s.text, s.box);
    if (!capital.empty())
      w.push_back({quiz.path, lineOfField(quiz, s.field), s.field,
                   say(MessageId::ChkCapitalCut, doubleQuoted(*s.text), windows1252ToUtf8(capital),
                       std::string(1, unaccented(static_cast<unsigned char>(capital[0]))))});
  }
  const std::vector<std::string>& codes = quiz.content.codes;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i].empty()) continue;
    VisibleText v = measure.visible(codes[i], kCodeBoxSize);
    if (v.whole) continue;
    std::string message = v.shown.empty() ? say(MessageId::ChkNothingFits, doubleQuoted(codes[i]))
                                          : say(MessageId::ChkOnlyFits, doubleQuoted(v.shown));
    w.push_back({quiz.path, lineOfField(quiz, "quiz codes"), "quiz codes, code " + std::to_string(i + 1),
                 message + say(MessageId::ChkInCodeBox)});
  }
}

// Each picture file a picture quiz holds, with the field that names it ("question 3
// solved-picture").
template <typename Visit>
void forEachQuizPicture(const QuizSource& quiz, Visit visit) {
  if (quiz.content.kind != Picture) return;
  for (size_t i = 0; i < quiz.media.size(); ++i) {
    const QuestionMedia& m = quiz.media[i];
    const std::string where = "question " + std::to_string(i + 1);
    const std::pair<const MediaFile*, const char*> files[] = {{&m.picture, " picture"},
                                                              {&m.solvedPicture, " solved-picture"}};
    for (const auto& [file, what] : files)
      if (file->present()) visit(*file, where + what);
  }
}

// Pictures as the quiz holds them against what the player shows of them.
void addPictureWarnings(const QuizSource& quiz, bool picturesFitted, std::vector<Diagnostic>& w) {
  forEachQuizPicture(quiz, [&](const MediaFile& file, const std::string& field) {
    const PictureFacts facts = file.given ? *file.given : readPictureFacts(file.type, file.bytes);
    const std::string name = "'" + file.name + "'";
    if (facts.sized && facts.width > 0 && facts.height > 0 && facts.width <= INT32_MAX && facts.height <= INT32_MAX) {
      const PictureExtent fitted = fitExtent(static_cast<int32_t>(facts.width), static_cast<int32_t>(facts.height),
                                             kQuestionPictureBox, kQuestionPictureBox);
      const int64_t held = facts.width * facts.height;
      const int64_t showing = int64_t(fitted.width) * fitted.height;
      // A quiz built with its pictures fitted holds them at the size shown.
      if (!picturesFitted && showing > 0 && held >= kFarLargerPixels * showing &&
          file.bytes.size() > kFarLargerBytes) {
        const uint64_t estimate =
            static_cast<uint64_t>(static_cast<double>(file.bytes.size()) * static_cast<double>(showing) /
                                  static_cast<double>(held));
        w.push_back({quiz.path, file.line, field,
                     say(MessageId::ChkPictureLarge, name, pixelSize(facts.width, facts.height),
                         byteSize(file.bytes.size()), pixelSize(fitted.width, fitted.height), byteSize(estimate),
                         byteSize(file.bytes.size() - estimate))});
      }
    }
    // Fitted, a transparent PNG is laid on the pane's colour, which a note tells.
    if (facts.transparency && !picturesFitted)
      w.push_back({quiz.path, file.line, field, say(MessageId::ChkTransparent, name)});
  });
}

// "#5a5f96": the quiz's background colour as the source writes it.
std::string backgroundName(const QuizContent& c) {
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", c.red, c.green, c.blue);
  return colour;
}

// Transparent pictures the builder lays on the pane's colour as it fits them.
void addFlattenedNotes(const QuizSource& quiz, std::vector<Diagnostic>& notes) {
  forEachQuizPicture(quiz, [&](const MediaFile& file, const std::string& field) {
    const PictureFacts facts = file.given ? *file.given : readPictureFacts(file.type, file.bytes);
    if (facts.transparency)
      notes.push_back({quiz.path, file.line, field,
                       say(MessageId::ChkTransparentFlattened, "'" + file.name + "'", backgroundName(quiz.content))});
  });
}

// Pictures the player enlarges more than twice over: their pixels show as blocks or a blur.
void addEnlargedNotes(const QuizSource& quiz, std::vector<Diagnostic>& notes) {
  forEachQuizPicture(quiz, [&](const MediaFile& file, const std::string& field) {
    const PictureFacts facts = readPictureFacts(file.type, file.bytes);
    if (!facts.sized || facts.width <= 0 || facts.height <= 0 || facts.width > kQuestionPictureBox ||
        facts.height > kQuestionPictureBox)
      return;
    const PictureExtent fitted = fitExtent(static_cast<int32_t>(facts.width), static_cast<int32_t>(facts.height),
                                           kQuestionPictureBox, kQuestionPictureBox);
    if (fitted.width > 2 * facts.width && fitted.height > 2 * facts.height)
      notes.push_back({quiz.path, file.line, field,
                       say(MessageId::ChkPictureEnlarged, "'" + file.name + "'", pixelSize(facts.width, facts.height),
                           pixelSize(fitted.width, fitted.height))});
  });
}

bool isHint(const char* verdict) {
  return std::strcmp(verdict, kVerdictWrong) != 0 && std::strcmp(verdict, kVerdictRight) != 0 &&
         std::strcmp(verdict, kVerdictNone) != 0;
}

}  // namespace

std::vector<Diagnostic> quizWarnings(const QuizSource& quiz, const TextMeasure* measure, bool picturesFitted) {
  std::vector<Diagnostic> w = quiz.warnings;
  const QuizContent& c = quiz.content;
  auto add = [&](int line, const std::string& field, const std::string& message) {
    w.push_back({quiz.path, line, field, message});
  };
  const std::vector<Answer> answers = answersOf(quiz);
  auto fieldOf = [&](const Answer& a) { return maker::fieldOf(c, a); };

  for (const Answer& a : answers) {
    const std::string& t = a.text;
    if (t.empty()) {
      add(a.line, fieldOf(a), say(MessageId::ChkAnswerEmpty));
      continue;
    }
    if (t.front() == ' ' || t.back() == ' ')
      add(a.line, fieldOf(a), say(MessageId::ChkAnswerSpace, quoted(t)));
    for (unsigned char ch : t)
      if (unsigned char lower = lowerPartner(ch)) {
        add(a.line, fieldOf(a),
            say(MessageId::ChkAccentedCapital, quoted(t), windows1252ToUtf8(std::string(1, static_cast<char>(ch))),
                windows1252ToUtf8(std::string(1, static_cast<char>(lower)))));
        break;
      }
  }

  // An answer typed into another question's box that earns a hint there gives the player a
  // false lead; an identical answer is worth knowing about too. Answers linked by hints are
  // said once as a group ("reponse1" ... "reponse8" would be 28 pairs), a lone pair as a pair.
  std::vector<size_t> group(answers.size());
  for (size_t i = 0; i < group.size(); ++i) group[i] = i;
  auto root = [&](size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  std::vector<std::pair<size_t, size_t>> hintPairs;
  std::vector<std::string> pairVerdicts;
  for (size_t i = 0; i < answers.size(); ++i)
    for (size_t j = i + 1; j < answers.size(); ++j) {
      const Answer& a = answers[i];
      const Answer& b = answers[j];
      if (a.question == b.question || a.text.empty() || b.text.empty()) continue;
      const char* ab = chooseVerdict(acceptedForm(b.text.c_str()), typedForm(a.text.c_str()));
      const char* ba = chooseVerdict(acceptedForm(a.text.c_str()), typedForm(b.text.c_str()));
      if (std::strcmp(ab, kVerdictRight) == 0 || std::strcmp(ba, kVerdictRight) == 0) {
        add(a.line, fieldOf(a), say(MessageId::ChkSameAnswer, fieldOf(a), quoted(a.text), fieldOf(b), quoted(b.text)));
      } else if (isHint(ab) || isHint(ba)) {
        hintPairs.push_back({i, j});
        pairVerdicts.push_back(windows1252ToUtf8(isHint(ab) ? ab : ba));
        group[root(j)] = root(i);
      }
    }
  std::vector<bool> said(answers.size(), false);
  for (size_t p = 0; p < hintPairs.size(); ++p) {
    const size_t top = root(hintPairs[p].first);
    if (said[top]) continue;
    std::vector<size_t> members;
    for (size_t k = 0; k < answers.size(); ++k)
      if (root(k) == top) members.push_back(k);
    said[top] = true;
    const Answer& a = answers[members[0]];
    if (members.size() == 2) {
      const Answer& b = answers[members[1]];
      add(a.line, fieldOf(a), say(MessageId::ChkHintPair, fieldOf(a), quoted(a.text), fieldOf(b), quoted(b.text),
                                  pairVerdicts[p]));
      continue;
    }
    std::string numbers, texts;
    std::vector<int> questions;  // in order; both answers of one question name it once
    for (size_t m = 0; m < members.size(); ++m) {
      const Answer& x = answers[members[m]];
      if (questions.empty() || questions.back() != x.question) questions.push_back(x.question);
      texts += (m == 0 ? "" : ", ") + quoted(x.text);
    }
    for (size_t q = 0; q < questions.size(); ++q)
      numbers += (q == 0 ? "" : q + 1 == questions.size() ? say(MessageId::ListAnd) : ", ") + std::to_string(questions[q]);
    add(a.line, fieldOf(a), say(MessageId::ChkHintGroup, numbers, texts));
  }

  bool swaps = swapsPictureOnSolving(c.revealMode);
  bool showsText = carriesRevealTexts(c.revealMode);
  for (size_t i = 0; i < c.questions.size() && i < quiz.media.size(); ++i) {
    std::string where = "question " + std::to_string(i + 1);
    const QuestionMedia& m = quiz.media[i];
    if (c.kind == Text && c.questions[i].prompt.empty()) add(m.line, where + " prompt", say(MessageId::ChkPromptEmpty));
    if (showsText && c.questions[i].revealText.empty())
      add(m.line, where + " reveal", say(MessageId::ChkRevealMissing));
    if (c.kind == Picture && swaps && !m.solvedPicture.present())
      add(m.line, where + " solved-picture", say(MessageId::ChkSolvedMissing));
    if (c.kind == Picture && !swaps && m.solvedPicture.present())
      add(m.solvedPicture.line, where + " solved-picture", say(MessageId::ChkSolvedNeverShown, revealModeName(c.revealMode)));
  }
  if (c.kind != Picture && swaps)
    add(0, "quiz reveal", say(MessageId::ChkSwapsNoPictures));
  if (!quiz.codesGiven) add(0, "quiz codes", say(MessageId::ChkCodesMissing));
  addAmpersandWarnings(quiz, w);
  if (measure) addFitWarnings(quiz, *measure, w);
  addPictureWarnings(quiz, picturesFitted, w);
  return w;
}

// A lower-case accent is a note only: it is what a pupil typing normally matches, while an
// accented capital (a warning) is matched by nobody typing in lower case.
std::vector<Diagnostic> quizNotes(const QuizSource& quiz, bool picturesFitted) {
  std::vector<Diagnostic> notes;
  for (const Answer& a : answersOf(quiz)) {
    auto note = [&](const std::string& message) {
      notes.push_back({quiz.path, a.line, fieldOf(quiz.content, a), message});
    };
    for (unsigned char ch : a.text)
      if (isLowerAccented(ch)) {
        note(say(MessageId::ChkLowerAccent, quoted(a.text), windows1252ToUtf8(std::string(1, static_cast<char>(ch)))));
        break;
      }
    if (!a.text.empty() && acceptedForm(a.text.c_str()).size() < kHintMinLength)
      note(say(MessageId::ChkShortAnswer, quoted(a.text)));
  }
  addEnlargedNotes(quiz, notes);
  if (picturesFitted) addFlattenedNotes(quiz, notes);
  return notes;
}

std::string quizSummary(const QuizSource& quiz) {
  const QuizContent& c = quiz.content;
  size_t pictures = 0, solved = 0, clips = 0;
  for (const QuestionMedia& m : quiz.media) {
    pictures += m.picture.present();
    solved += m.solvedPicture.present();
    clips += m.clip.present();
  }
  std::string s;
  s += say(MessageId::SumTitle, printable(windows1252ToUtf8(c.title)));
  s += say(MessageId::SumAuthor, printable(windows1252ToUtf8(c.author)));
  s += say(c.answersPerQuestion == 1 ? MessageId::SumKindOne : MessageId::SumKindTwo, kindName(c.kind));
  s += say(MessageId::SumQuestions, c.questions.size());
  s += say(MessageId::SumReveal, revealModeName(c.revealMode));
  s += say(MessageId::SumBackground, backgroundName(c));
  s += say(MessageId::SumCodes, c.codes.size());
  if (c.kind == Picture) s += say(MessageId::SumPictures, pictures, solved);
  if (c.kind == Audio || c.kind == Video) s += say(MessageId::SumClips, clips);
  return s;
}

std::vector<ShownText> shownTexts(const QuizContent& content, int headerWidth) {
  return labelTexts(content, headerWidth);
}

}  // namespace lumio::maker
