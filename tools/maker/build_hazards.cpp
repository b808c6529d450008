#include "tools/maker/build_hazards.h"

#include <vector>

#include "tools/maker/catalogue.h"
#include "tools/maker/text_encoding.h"

namespace lumio::maker {

namespace {

// A question as the pupils' saved answers see it: the texts that tell it from another.
bool sameQuestion(const QuestionContent& a, const QuestionContent& b) {
  return a.prompt == b.prompt && a.firstAnswer == b.firstAnswer && a.secondAnswer == b.secondAnswer;
}

// Whether `later` from `from + shift` on holds the questions of `earlier` from `from` on, at
// least one of them: the rows moved by `shift`.
bool shiftedBy(const std::vector<QuestionContent>& earlier, const std::vector<QuestionContent>& later, size_t from,
               size_t shift) {
  size_t compared = 0;
  for (size_t j = from; j < earlier.size() && j + shift < later.size(); ++j, ++compared)
    if (!sameQuestion(earlier[j], later[j + shift])) return false;
  return compared > 0;
}

std::string questionCount(const QuizContent& c) {
  return counted(c.questions.size(), MessageId::CountQuestionOne, MessageId::CountQuestionMany);
}

}  // namespace

bool sameQuiz(const QuizContent& old, const QuizContent& fresh) {
  if (old.title == fresh.title) return true;
  for (const QuestionContent& a : old.questions)
    for (const QuestionContent& b : fresh.questions)
      if (sameQuestion(a, b)) return true;
  return false;
}

std::string replacedQuizHazard(const QuizContent& old, const QuizContent& fresh) {
  if (sameQuiz(old, fresh)) return std::string();
  return say(MessageId::HzOtherQuiz, windows1252ToUtf8(old.title), questionCount(old), windows1252ToUtf8(fresh.title),
             questionCount(fresh));
}

std::string savedAnswersDrift(const QuizContent& old, const QuizContent& fresh) {
  if (old.answersPerQuestion != fresh.answersPerQuestion)
    return say(MessageId::HzBoxes, old.answersPerQuestion, fresh.answersPerQuestion);
  const std::vector<QuestionContent>& was = old.questions;
  const std::vector<QuestionContent>& is = fresh.questions;
  size_t i = 0;
  while (i < was.size() && i < is.size() && sameQuestion(was[i], is[i])) ++i;
  if (i == was.size()) return std::string();  // the same, or questions added at the end
  if (i == is.size()) {
    // The last questions are gone: their answers have no box any more.
    return was.size() - i == 1 ? say(MessageId::HzGoneOne, i + 1) : say(MessageId::HzGoneMany, i + 1, was.size());
  }
  // The smallest shift that lines the rest up again: questions inserted, or removed.
  for (size_t k = 1; k < was.size() || k < is.size(); ++k) {
    if (i + k < is.size() && shiftedBy(was, is, i, k))
      return k == 1 ? say(MessageId::HzInsertedOne, i + 1) : say(MessageId::HzInsertedMany, i + 1, i + k, k);
    if (i + k < was.size() && shiftedBy(is, was, i, k))
      return k == 1 ? say(MessageId::HzRemovedOne, i + 1) : say(MessageId::HzRemovedMany, i + 1, i + k, k);
  }
  return say(MessageId::HzChanged, i + 1);
}

std::string savedAnswersHazard(const std::string& progressName, const QuizContent& old, const QuizContent& fresh) {
  const std::string drift = savedAnswersDrift(old, fresh);
  return drift.empty() ? drift : say(MessageId::HzSavedAnswers, progressName, drift);
}

}  // namespace lumio::maker
