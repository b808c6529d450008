// Measures quiz texts as the player's static labels draw them: the same fonts (made from
// the specs the player uses), DrawText with the flags a static control of that style uses,
// in the label's client area, compared as drawn pixels. The builder runs on the same system
// as the player it carries (Windows, or Wine here), so the fonts it finds are the ones the
// pupils' screens use; another machine's fonts may cut a little differently.
#include <windows.h>

#include <vector>

#include "content/win32_guards.h"
#include "pictures/dib_info.h"
#include "tools/maker/text_fit.h"

namespace lumio::maker {

namespace {

// What a static control passes to DrawText for each layout: a plain static wraps words and
// expands tabs; SS_CENTER centres each line; SS_CENTERIMAGE makes one line, centred
// vertically. None of the player's labels has SS_NOPREFIX, so '&' prefixes are processed.
UINT drawFlags(LabelLayout layout) {
  switch (layout) {
    case LabelLayout::Wrapped: return DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    case LabelLayout::CentredWrapped: return DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
    case LabelLayout::CentredOneLine: return DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  }
  return DT_LEFT | DT_WORDBREAK;
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// A white picture of one label's size, selected into the measuring DC while it lives, on
// which texts are drawn as a static label draws them.
class Canvas {
 public:
  Canvas(HDC dc, int width, int height)
      : dc_(dc), width_(width), height_(height), bitmap_(makeSection(dc, width, height, &bits_)),
        selected_(dc, bits_ ? bitmap_.get() : nullptr) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ready() const { return selected_.active(); }

  // The first `rows` rows of the picture with `text` drawn on it.
  std::vector<uint32_t> draw(const std::string& text, int rows, UINT flags) {
    RECT r = {0, 0, width_, height_};
    FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    DrawTextA(dc_, text.c_str(), static_cast<int>(text.size()), &r, flags);
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits_);
    return std::vector<uint32_t>(p, p + static_cast<size_t>(width_) * rows);
  }

 private:
  // A 32-bit top-down section of that size; its pixels at *bits.
  static HBITMAP makeSection(HDC dc, int width, int height, void** bits) {
    BITMAPINFO info = topDownDibInfo(width, height, 32);
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
  }

  HDC dc_;
  int width_, height_;
  void* bits_ = nullptr;
  BitmapObject bitmap_;  // declared before the selection: put back first, then deleted
  Selection selected_;
};

class ScreenMeasure : public TextMeasure {
 public:
  ScreenMeasure()
      : dc_(nullptr), title_(static_cast<HFONT>(createFontFrom(kTitleFontShape))),
        question_(static_cast<HFONT>(createFontFrom(kQuestionFontShape))) {}
  ScreenMeasure(const ScreenMeasure&) = delete;
  ScreenMeasure& operator=(const ScreenMeasure&) = delete;

  bool ready() const { return dc_.get() && title_ && question_; }

  VisibleText visible(const std::string& text, const TextLabelSize& label) const override {
    Selection selected(dc_.get(), fontOf(label.font));
    const int inset = label.border ? 2 : 0;
    const int width = label.width - inset, height = label.height - inset;
    VisibleText v;
    if (text.empty()) return v;
    if (width <= 0 || height <= 0) {
      v.whole = false;
      return v;
    }
    if (label.layout == LabelLayout::CentredOneLine) return oneLine(text, width);
    return wrapped(text, width, height, drawFlags(label.layout));
  }

  // The main window opens at kMainWindowWidth outer; the header bar takes the client width
  // less kPaneMargin, and its own thin border takes one pixel on each side.
  int openingHeaderWidth() const override {
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int client = kMainWindowWidth - (frame.right - frame.left);
    return client - kPaneMargin - 2 * GetSystemMetrics(SM_CXBORDER);
  }

 private:
  HGDIOBJ fontOf(LabelFont font) const {
    switch (font) {
      case LabelFont::Title: return title_.get();
      case LabelFont::Question: return question_.get();
      case LabelFont::Gui: break;
    }
    return GetStockObject(DEFAULT_GUI_FONT);
  }

  SIZE extentOf(const std::string& text, int width, UINT flags) const {
    RECT r = {0, 0, width, 0};
    DrawTextA(dc_.get(), text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    return {r.right - r.left, r.bottom - r.top};
  }

  // The label's wrapping is the platform's own (it breaks after hyphens and around dashes,
  // not only at spaces), so it is not imitated: the text is drawn as the label draws it, and
  // the shortest beginning of it that draws the same lines is what shows. Only whole lines
  // count; a line whose top peeps in below them is a sliver nobody reads. A label lower
  // than one line still shows its first line, cut.
  VisibleText wrapped(const std::string& text, int width, int height, UINT flags) const {
    VisibleText v;
    const SIZE all = extentOf(text, width, flags);
    if (all.cx <= width && all.cy <= height) return v;
    v.whole = false;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc_.get(), &metrics);
    const bool severalLines = metrics.tmHeight > 0 && metrics.tmHeight < height;
    const int rows = severalLines ? height / metrics.tmHeight * metrics.tmHeight : height;
    Canvas canvas(dc_.get(), width, height);
    if (!canvas.ready()) return v;
    const std::vector<uint32_t> target = canvas.draw(text, rows, flags);
    for (size_t n = 1; n <= text.size(); ++n) {
      if (text[n - 1] == ' ') continue;
      if (canvas.draw(text.substr(0, n), rows, flags) == target) {
        v.shown = text.substr(0, n);
        break;
      }
    }
    return v;
  }

  // One centred line wider than the label: the label's width, centred on the text, shows;
  // the characters wholly inside it are what stays readable.
  VisibleText oneLine(const std::string& text, int width) const {
    VisibleText v;
    const int n = static_cast<int>(text.size());
    std::vector<int> ends(n);
    SIZE total = {};
    if (!GetTextExtentExPointA(dc_.get(), text.c_str(), n, 0, nullptr, ends.data(), &total)) return v;
    if (total.cx <= width) return v;
    v.whole = false;
    v.cutBothEnds = true;
    const int left = (total.cx - width) / 2, right = left + width;
    std::string shown;
    for (int i = 0; i < n; ++i) {
      const int start = i == 0 ? 0 : ends[i - 1];
      if (start >= left && ends[i] <= right) shown += text[i];
    }
    v.shown = trimmed(shown);
    return v;
  }

  MemoryDc dc_;  // compatible with the screen
  FontObject title_, question_;
};

}  // namespace

std::unique_ptr<TextMeasure> makeScreenMeasure() {
  auto measure = std::make_unique<ScreenMeasure>();
  if (!measure->ready()) return nullptr;
  return measure;
}

}  // namespace lumio::maker
