// How much of a quiz text the player shows in the label that holds it, measured with the
// player's own fonts. The rules that pick the labels are in quiz_check.cpp; the measuring
// is the platform's (text_fit_win32.cpp: GDI, as the player draws), so computing code only
// sees this interface.
#pragma once

#include <memory>
#include <string>

#include "content/label_sizes.h"

namespace lumio::maker {

struct VisibleText {
  bool whole = true;         // the whole text shows
  std::string shown;         // Windows-1252: what stays visible when it does not
  bool cutBothEnds = false;  // a centred line wider than its label loses both ends
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // `text` in Windows-1252, as the label receives it.
  virtual VisibleText visible(const std::string& text, const TextLabelSize& label) const = 0;
  // The header bar's client width when the player's window opens at its first size.
  virtual int openingHeaderWidth() const = 0;
  // The first accented capital of the label's first line whose accent rises above the
  // label's top, where the label cuts it off (Windows-1252, one byte); empty when none does.
  virtual std::string capitalCutAtTop(const std::string& text, const TextLabelSize& label) const = 0;
};

// The screen's measure: the fonts the player creates, drawn as its static labels draw.
// Null when no font or device context can be had.
std::unique_ptr<TextMeasure> makeScreenMeasure();

}  // namespace lumio::maker
