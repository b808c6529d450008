// Measures quiz texts as the player's static labels draw them: the same fonts (made from
// the specs the player uses), DrawText with the flags a static control of that style uses,
// in the label's client area, compared as drawn pixels. The builder runs on the same system
// as the player it carries (Windows, or Wine here), so the fonts it finds are the ones the
// pupils' screens use; another machine's fonts may cut a little differently.
#include <windows.h>

#include <vector>

#include "pictures/dib_info.h"
#include "platform/win32_guards.h"
#include "tools/maker/text_fit.h"

namespace lumio::maker {

namespace {

// What a static control passes to DrawText for each layout: a plain static wraps words and
// expands tabs; SS_CENTER centres each line; SS_CENTERIMAGE adds one line, centred
// vertically, to those flags (word breaking stays: a line too long for the label may end
// at its last whole word rather than lose both ends). None of the player's labels has
// SS_NOPREFIX, so '&' prefixes are processed.
UINT drawFlags(LabelLayout layout) {
  switch (layout) {
    case LabelLayout::Wrapped: return DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    case LabelLayout::CentredWrapped: return DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
    case LabelLayout::CentredOneLine: return DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER;
    case LabelLayout::EditLine: break;
  }
  return DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
}

// Capitals of Windows-1252 with a mark above the letter: where a font's accent may rise
// above the line's cell.
bool hasMarkAbove(unsigned char c) {
  return (c >= 0xC0 && c <= 0xC5) || (c >= 0xC8 && c <= 0xCF) || (c >= 0xD1 && c <= 0xD6) ||
         (c >= 0xD9 && c <= 0xDD) || c == 0x8A || c == 0x8E || c == 0x9F;
}

// A window this measure makes to ask the platform, destroyed with the scope.
class OwnedWindow {
 public:
  explicit OwnedWindow(HWND window) : window_(window) {}
  ~OwnedWindow() {
    if (window_) DestroyWindow(window_);
  }
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_;
};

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
    return draw(text, rows, flags, RECT{0, 0, width_, height_});
  }
  // The same, with the text laid out in `place` (which may reach beyond the picture).
  std::vector<uint32_t> draw(const std::string& text, int rows, UINT flags, RECT place) {
    RECT r = {0, 0, width_, height_};
    FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    DrawTextA(dc_, text.c_str(), static_cast<int>(text.size()), &place, flags);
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
    if (label.layout == LabelLayout::EditLine) return editLine(text, label);
    if (label.layout == LabelLayout::CentredOneLine) return oneLine(text, width, height);
    return wrapped(text, width, height, drawFlags(label.layout));
  }

  std::string capitalCutAtTop(const std::string& text, const TextLabelSize& label) const override {
    if (label.layout == LabelLayout::EditLine) return std::string();
    Selection selected(dc_.get(), fontOf(label.font));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc_.get(), &metrics);
    const int inset = label.border ? 2 : 0;
    const int width = label.width - inset, height = label.height - inset;
    if (metrics.tmHeight <= 0 || width <= 0) return std::string();
    // Where the first line's cell starts in the label: at its top, or centred in it.
    const int top = label.layout == LabelLayout::CentredOneLine ? (height - metrics.tmHeight) / 2 : 0;
    const UINT flags = drawFlags(label.layout);
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (!hasMarkAbove(c)) continue;
      if (label.layout != LabelLayout::CentredOneLine && extentOf(text.substr(0, i + 1), width, flags).cy > metrics.tmHeight)
        break;  // past the first line
      if (inkAboveCell(static_cast<char>(c), metrics.tmHeight) > top) return std::string(1, static_cast<char>(c));
    }
    return std::string();
  }

  // The main window opens at kMainWindowWidth outer; the header bar takes the width the main
  // window's layout gives it, and its own thin border takes one pixel on each side.
  int openingHeaderWidth() const override {
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int client = kMainWindowWidth - (frame.right - frame.left);
    return headerBarPlace(client).width - 2 * GetSystemMetrics(SM_CXBORDER);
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

  // How many rows of the character's ink stand above its line's cell, as drawn on a second
  // line (the first line's cell then holds what would be cut off).
  int inkAboveCell(char c, int lineHeight) const {
    SIZE size = {};
    GetTextExtentPoint32A(dc_.get(), &c, 1, &size);
    Canvas canvas(dc_.get(), size.cx + 4, 2 * lineHeight);
    if (!canvas.ready()) return 0;
    const std::string text = std::string("\r\n") + c;
    const std::vector<uint32_t> pixels = canvas.draw(text, lineHeight, DT_LEFT | DT_NOPREFIX);
    const size_t columns = static_cast<size_t>(size.cx + 4);
    for (size_t i = 0; i < pixels.size(); ++i)
      if ((pixels[i] & 0xFFFFFF) != 0xFFFFFF) return lineHeight - static_cast<int>(i / columns);
    return 0;
  }

  // One centred line. Drawn as the label draws it, then in a far wider place with the same
  // centre, on a picture wide enough for both: the same pixels mean the whole line shows.
  // Otherwise what shows is either its beginning, up to the last word that fits (the label's
  // word breaking), or the label's width centred on the text, which loses both ends.
  VisibleText oneLine(const std::string& text, int width, int height) const {
    VisibleText v;
    const int n = static_cast<int>(text.size());
    std::vector<int> ends(n);
    SIZE total = {};
    if (!GetTextExtentExPointA(dc_.get(), text.c_str(), n, 0, nullptr, ends.data(), &total)) return v;
    const UINT flags = drawFlags(LabelLayout::CentredOneLine);
    const int room = total.cx + 8;  // beyond the label on each side
    Canvas canvas(dc_.get(), width + 2 * room, height);
    if (!canvas.ready()) return v;
    const RECT label = {room, 0, room + width, height};
    const std::vector<uint32_t> target = canvas.draw(text, height, flags, label);
    if (canvas.draw(text, height, flags, RECT{0, 0, width + 2 * room, height}) == target) return v;
    v.whole = false;
    for (size_t k = 1; k < text.size(); ++k) {
      if (text[k - 1] == ' ') continue;
      if (canvas.draw(text.substr(0, k), height, flags, label) == target) {
        v.shown = trimmed(text.substr(0, k));
        return v;
      }
    }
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

  // A read-only one-line edit: a hidden one of the label's size and font tells where its
  // text starts and stops showing (its margins). What shows are the characters whose whole
  // width lies within: the edit draws no character that reaches past its right margin.
  VisibleText editLine(const std::string& text, const TextLabelSize& label) const {
    VisibleText v;
    HGDIOBJ font = fontOf(label.font);
    // Where no window can be made (a console builder on a machine without a display), the
    // margins cannot be asked: the edit's whole width is taken instead, which can only let a
    // text pass that its margins would cut by a character, never warn of one that fits.
    int shownWidth = label.width;
    // A child window, as the player's box is: the platform may give a top-level edit other
    // margins. The parent is destroyed last, with its child first.
    OwnedWindow parent(CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, label.width, label.height, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr));
    OwnedWindow edit(parent.get() ? CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | ES_READONLY, 0, 0,
                                                    label.width, label.height, parent.get(), nullptr,
                                                    GetModuleHandleA(nullptr), nullptr)
                                  : nullptr);
    if (edit.get()) {
      SendMessageA(edit.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      RECT shows = {};
      SendMessageA(edit.get(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shows));
      shownWidth = shows.right - shows.left;
    }
    Selection selected(dc_.get(), font);
    int fits = 0;
    SIZE size = {};
    if (!GetTextExtentExPointA(dc_.get(), text.c_str(), static_cast<int>(text.size()), shownWidth, &fits,
                               nullptr, &size) ||
        fits >= static_cast<int>(text.size()))
      return v;
    v.whole = false;
    v.shown = text.substr(0, fits);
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
