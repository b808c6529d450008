// The verdict choice on arbitrary byte strings of up to 259 bytes: always one of the ten
// texts, with the properties every judgement must keep.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/quiz.h"
#include "judge/verdict.h"

namespace {

const char* const kVerdicts[] = {
    lumio::kVerdictNone,     lumio::kVerdictRight,   lumio::kVerdictWrong,   lumio::kVerdictAnagram,
    lumio::kVerdictOneEdit,  lumio::kVerdictTwoEdits, lumio::kVerdictTooLong, lumio::kVerdictTooShort,
    lumio::kVerdictNotFar,   lumio::kVerdictSomeIdea,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // First byte: where the accepted answer ends; both texts cut to what a field holds.
  size_t split = 1 + data[0] % size;
  std::string accepted(reinterpret_cast<const char*>(data + 1), split - 1);
  std::string typed(reinterpret_cast<const char*>(data + split), size - split);
  accepted = accepted.substr(0, lumio::kMaxTextLength);
  typed = typed.substr(0, lumio::kMaxTextLength);

  std::string e = lumio::acceptedForm(accepted.c_str());
  std::string t = lumio::typedForm(typed.c_str());
  const char* verdict = lumio::chooseVerdict(e, t);
  bool known = false;
  for (const char* v : kVerdicts) known = known || verdict == v;
  if (!known) std::abort();
  if (t.empty() != (verdict == lumio::kVerdictNone)) std::abort();
  if (!t.empty() && (t == e) != (verdict == lumio::kVerdictRight)) std::abort();
  if (e.size() < 4 && verdict != lumio::kVerdictNone && verdict != lumio::kVerdictRight &&
      verdict != lumio::kVerdictWrong)
    std::abort();
  // The raw bytes judged directly, as the forms of any strings, must not crash either.
  lumio::chooseVerdict(accepted, typed);
  int d = lumio::editDistance(e, t);
  if (d != lumio::editDistance(t, e)) std::abort();
  if (static_cast<size_t>(d) > (e.size() > t.size() ? e.size() : t.size())) std::abort();
  return 0;
}
