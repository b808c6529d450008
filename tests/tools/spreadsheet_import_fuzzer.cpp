// Fuzz target: any bytes as a spreadsheet's list. Importing must never fail in any other way
// than faults with their rows; the source it makes must be TOML the reader takes, so that
// every fault left is about a field (a file not found, a text too long), never its syntax.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/maker/quiz_source.h"
#include "tools/maker/spreadsheet_import.h"

using namespace lumio::maker;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ImportedQuiz imported;
  std::vector<Diagnostic> errors;
  if (!importSpreadsheet("/nonexistent/liste.csv", bytes, "T", "", &imported, &errors)) {
    if (errors.empty()) std::abort();
    return 0;
  }
  if (imported.rows.size() != imported.questionLines.size() || imported.rows.empty()) std::abort();
  QuizSource quiz;
  if (!readQuizSourceText("/nonexistent/liste.toml", imported.source, &quiz, &errors)) {
    for (const Diagnostic& d : errors)
      if (d.field.empty()) std::abort();
    locateInSpreadsheet(imported, "/nonexistent/liste.csv", &errors);
  }
  return 0;
}
