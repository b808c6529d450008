#include "tools/maker/try_answer.h"

#include "content/quiz.h"
#include "judge/verdict.h"

namespace lumio::maker {

std::string verdictForTyped(const QuestionContent& question, int box, const std::string& typed) {
  // The box holds at most kMaxTextLength characters; the judge reads no more.
  std::string boxText = typed.substr(0, static_cast<size_t>(kMaxTextLength));
  const std::string& accepted = box == 2 ? question.secondAnswer : question.firstAnswer;
  return chooseVerdict(acceptedForm(accepted.c_str()), typedForm(boxText.c_str()));
}

}  // namespace lumio::maker
