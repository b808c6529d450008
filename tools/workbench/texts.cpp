#include "tools/workbench/texts.h"

#include <array>
#include <vector>

#include "tools/maker/file_io.h"

namespace lumio::workbench {

namespace {

// Every catalogue text in both languages, made once (a function's static is made once,
// whichever thread asks first) and kept for the program's life, so that text() can hand
// out pointers.
struct WideTexts {
  std::array<std::vector<std::wstring>, 2> byLanguage;
  WideTexts() {
    for (maker::Language language : {maker::Language::English, maker::Language::French}) {
      std::vector<std::wstring>& texts = byLanguage[static_cast<size_t>(language)];
      for (int i = 0; i < static_cast<int>(Text::Count); ++i)
        texts.push_back(maker::widen(maker::text(static_cast<Text>(i), language)));
    }
  }
};

const WideTexts& wideTexts() {
  static const WideTexts texts;
  return texts;
}

}  // namespace

const wchar_t* text(Text id) {
  const size_t at = static_cast<size_t>(id);
  const std::vector<std::wstring>& texts = wideTexts().byLanguage[static_cast<size_t>(maker::messageLanguage())];
  return at < texts.size() ? texts[at].c_str() : L"?";
}

std::wstring fill(Text id, std::initializer_list<std::wstring> args) {
  const std::wstring pattern = text(id);
  std::wstring out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const size_t close = pattern[i] == L'{' ? pattern.find(L'}', i) : std::wstring::npos;
    if (close != std::wstring::npos && close - i == 2 && pattern[i + 1] >= L'1' && pattern[i + 1] <= L'9') {
      const size_t rank = static_cast<size_t>(pattern[i + 1] - L'1');
      if (rank < args.size()) out += *(args.begin() + rank);
      i = close;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace lumio::workbench
