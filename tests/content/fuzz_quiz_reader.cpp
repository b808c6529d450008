// Fuzz target: the reading of unpacked quiz content and code lines on arbitrary bytes. The
// input is split in two at its first 0xFF 0xFE pair (quiz bytes, code bytes), so both
// readers see hostile data. Checks the record's invariants after reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "content/quiz.h"
#include "content/quiz_record.h"
#include "content/quiz_reader.h"

namespace {

void requireTerminated(const char (&field)[lumio::kTextSize]) {
  if (!std::memchr(field, 0, lumio::kTextSize)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lumio;
  size_t split = size;
  for (size_t i = 0; i + 1 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xFE) {
      split = i;
      break;
    }
  // Exact-size copies: any read past either part is caught by the sanitizer.
  std::vector<uint8_t> quizBytes(data, data + split);
  std::vector<uint8_t> codeBytes(split + 2 <= size ? data + split + 2 : data + size, data + size);

  // Fields start filled with non-zero bytes, so a missing terminator shows.
  QuizRecord quiz = makeQuizRecord();
  if (!quiz) return 0;
  std::memset(quiz.get(), 'x', sizeof(Quiz));
  quiz->firstQuestion = quiz->lastQuestion = nullptr;
  setQuizDefaults(*quiz);
  for (auto& code : quiz->codes) code[0] = '\0';

  bool colour = readQuizContent(*quiz, quizBytes.data(), quizBytes.size());
  (void)colour;
  readCodeLines(*quiz, codeBytes.data(), codeBytes.size());

  if (quiz->questionCount < 0 || quiz->questionCount > kMaxQuestions) std::abort();
  if (quiz->answersPerQuestion != 1 && quiz->answersPerQuestion != 2) std::abort();
  int entries = 0;
  for (const Question* q = quiz->firstQuestion; q; q = q->next) {
    ++entries;
    requireTerminated(q->firstAnswer);
    requireTerminated(q->secondAnswer);
    requireTerminated(q->prompt);
    requireTerminated(q->revealText);
  }
  if (entries != quiz->questionCount) std::abort();
  requireTerminated(quiz->title);
  requireTerminated(quiz->author);
  requireTerminated(quiz->description);
  requireTerminated(quiz->firstAnswerLabel);
  requireTerminated(quiz->secondAnswerLabel);
  for (const auto& code : quiz->codes) requireTerminated(code);
  return 0;
}
