// Fuzz target: any bytes as a quiz source. Reading must never fail in any other way than a
// located fault; an accepted quiz must pack, and the source that unpack would write for it
// must read back to the same content. Windows-1252 to UTF-8 and back must give the bytes.
// Each input runs on a thread with the builder's stack on Windows, 1 MB (Linux gives 8),
// and the inputs run long (see CMakeLists.txt): a deep source must fail as a located fault
// there, not overflow the stack.
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/maker/quiz_check.h"
#include "tools/maker/quiz_resources.h"
#include "tools/maker/quiz_source.h"
#include "tools/maker/source_writer.h"
#include "tools/maker/text_encoding.h"

using namespace lumio::maker;

namespace {

bool sameContent(const lumio::QuizContent& a, const lumio::QuizContent& b) {
  if (a.questions.size() != b.questions.size()) return false;
  for (size_t i = 0; i < a.questions.size(); ++i) {
    const lumio::QuestionContent &x = a.questions[i], &y = b.questions[i];
    if (x.firstAnswer != y.firstAnswer || x.secondAnswer != y.secondAnswer || x.prompt != y.prompt ||
        x.revealText != y.revealText)
      return false;
  }
  return a.firstByte == b.firstByte && a.kind == b.kind && a.answersPerQuestion == b.answersPerQuestion &&
         a.title == b.title && a.author == b.author && a.description == b.description &&
         a.firstAnswerLabel == b.firstAnswerLabel && a.secondAnswerLabel == b.secondAnswerLabel &&
         a.revealMode == b.revealMode && a.red == b.red && a.green == b.green && a.blue == b.blue &&
         a.codes == b.codes;
}

void testOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  EncodingResult back = utf8ToWindows1252(windows1252ToUtf8(bytes));
  if (!back.ok || back.text != bytes) std::abort();

  // No media folder: the fuzz inputs name files that are not there, which is a fault too.
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  if (!readQuizSourceText("/nonexistent/fuzz.toml", bytes, &quiz, &errors)) {
    if (errors.empty()) std::abort();
    return;
  }
  std::vector<lumio::ResourceEntry> entries;
  std::string reason;
  makeQuizResources(quiz, &entries, &reason);
  // The pairwise hint check is quadratic in answers and their lengths: keep inputs quick.
  if (size < 4096) quizWarnings(quiz);
  quizSummary(quiz);

  std::string written = writeQuizSourceText(quiz);
  QuizSource again;
  std::vector<Diagnostic> againErrors;
  if (!readQuizSourceText("/nonexistent/fuzz.toml", written, &again, &againErrors)) std::abort();
  if (!sameContent(quiz.content, again.content)) std::abort();
}

struct Input {
  const uint8_t* data;
  size_t size;
};

void* runInput(void* input) {
  const Input* in = static_cast<const Input*>(input);
  testOneInput(in->data, in->size);
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kWindowsStack = 1 << 20;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kWindowsStack);
  Input input{data, size};
  pthread_t thread;
  if (pthread_create(&thread, &attributes, runInput, &input) != 0) std::abort();
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  return 0;
}
