// The folder dialog of Windows Vista and later, when the system has it.
#undef _WIN32_WINNT
// The version must be defined ahead of the first Windows header, which reads it to decide what to
// declare; IFileOpenDialog, used by chooseFolder, belongs to this level. Moved below the includes,
// the line would have no effect on them.
#define _WIN32_WINNT 0x0600
#include "tools/workbench/window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "content/quiz.h"
#include "content/quiz_layout.h"
#include "platform/win32_guards.h"
#include "tools/maker/commands.h"
#include "tools/maker/file_io.h"
#include "tools/maker/maker.h"
#include "tools/maker/media_type.h"
#include "tools/maker/picture_fitting.h"
#include "tools/maker/quiz_check.h"
#include "tools/maker/quiz_module.h"
#include "tools/maker/text_encoding.h"
#include "tools/maker/try_answer.h"
#include "tools/workbench/controls.h"
#include "tools/workbench/document.h"
#include "tools/workbench/texts.h"
#include "ui/window_colours.h"

namespace lumio::workbench {

namespace {

// The client area that the positions in kControls are laid out for. The window cannot be resized,
// so a control moved past these limits is cut off.
constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 700;
constexpr UINT kTaskDone = WM_APP + 1;  // lParam: a TaskResult the window takes over
constexpr UINT kTaskPicture = WM_APP + 2;  // a build's worker has taken one more picture
constexpr UINT_PTR kCheckTimer = 1;
constexpr UINT kCheckDelayMs = 400;     // a check runs once typing pauses
constexpr size_t kUndoDepth = 200;      // changes that "Annuler" can take back

// ---- texts between the controls (UTF-16) and the quiz (Windows-1252) or the builder (UTF-8)

std::wstring fromCp1252(const std::string& bytes) { return maker::widen(maker::windows1252ToUtf8(bytes)); }
std::wstring fromUtf8(const std::string& utf8) { return maker::widen(utf8); }

// Returns false, with *out unchanged, when a character has no place in Windows-1252.
bool toCp1252(const std::wstring& wide, std::string* out) {
  maker::EncodingResult r = maker::utf8ToWindows1252(maker::narrowUtf8(wide));
  if (r.ok) *out = r.text;
  return r.ok;
}

std::wstring windowText(HWND control) {
  int length = GetWindowTextLengthW(control);
  // One more place for the terminating zero, then cut to the count really copied: for "abc" the
  // buffer holds 4 and the string ends up with 3.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], length + 1)));
  return text;
}

std::string fileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
// Without the separator at the end, unlike the function of the same name in document.cpp:
// "C:\quiz\a.toml" gives "C:\quiz". Callers put the backslash back when they join a name to it.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
// "animals.v2.toml" gives "animals.v2". A name whose only dot is its first character is kept
// whole.
std::string stemOf(const std::string& path) {
  std::string name = fileNameOf(path);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
// "\share", "/home" and "C:\cat.png" count as absolute; "img/cat.png" does not, and is looked for
// beside the source.
bool isAbsolute(const std::string& p) {
  return (!p.empty() && (p[0] == '/' || p[0] == '\\')) || (p.size() > 2 && p[1] == ':');
}

// "1 erreur", "2 erreurs": the builder's rule of which form a count takes in each language.
std::wstring countOf(size_t n, Text one, Text many) {
  return fromUtf8(maker::counted(n, one, many));
}

// ---- the controls, described by tables

struct ControlSpec {
  const wchar_t* className;
  int id;
  // Text::Count means that the control starts without a text.
  Text label;       // its text, for buttons and labels
  DWORD style;
  // In pixels of the client area. For a combo box the height includes the list it drops, hence 200
  // there for a box one line tall.
  int x, y, width, height;
};

// WS_TABSTOP, here and in the fields' styles, is what lets the dialog keys of the message loop
// stop at a control; labels go without it.
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
// CBS_DROPDOWNLIST allows no typed text, so the choice can be read back as an index.
constexpr DWORD kCombo = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// Row 1: the commands; then the form; the table; the row editor; trying; the messages.
const ControlSpec kControls[] = {
    {L"BUTTON", kNewButton, Text::WbNew, kButton, 8, 8, 80, 26},
    {L"BUTTON", kFromFolderButton, Text::WbFromFolder, kButton, 94, 8, 118, 26},
    {L"BUTTON", kImportButton, Text::WbImport, kButton, 218, 8, 80, 26},
    {L"BUTTON", kOpenButton, Text::WbOpen, kButton, 304, 8, 80, 26},
    {L"BUTTON", kSaveButton, Text::WbSave, kButton, 390, 8, 86, 26},
    {L"BUTTON", kSaveAsButton, Text::WbSaveAs, kButton, 482, 8, 112, 26},
    {L"BUTTON", kCheckButton, Text::WbCheck, kButton, 606, 8, 80, 26},
    {L"BUTTON", kPreviewButton, Text::WbPreview, kButton, 692, 8, 80, 26},
    {L"BUTTON", kBuildButton, Text::WbBuild, kButton, 778, 8, 80, 26},
    {L"BUTTON", kOpenFolderButton, Text::WbOpenFolder, kButton | WS_DISABLED, 864, 8, 128, 26},

    {L"STATIC", kFirstLabel + 0, Text::WbTitle, kLabel, 8, 47, 80, 18},
    {L"EDIT", kTitleEdit, Text::Count, kEdit, 92, 44, 380, 22},
    {L"STATIC", kFirstLabel + 1, Text::WbAuthor, kLabel, 484, 47, 56, 18},
    {L"EDIT", kAuthorEdit, Text::Count, kEdit, 544, 44, 250, 22},
    {L"STATIC", kFirstLabel + 2, Text::WbDescription, kLabel, 8, 75, 80, 18},
    {L"EDIT", kDescriptionEdit, Text::Count, kEdit, 92, 72, 702, 22},
    {L"STATIC", kFirstLabel + 3, Text::WbKind, kLabel, 8, 104, 80, 18},
    {L"COMBOBOX", kKindCombo, Text::Count, kCombo, 92, 100, 100, 200},
    {L"STATIC", kFirstLabel + 4, Text::WbAnswers, kLabel, 204, 104, 62, 18},
    {L"COMBOBOX", kAnswersCombo, Text::Count, kCombo, 268, 100, 44, 200},
    {L"STATIC", kFirstLabel + 5, Text::WbReveal, kLabel, 324, 104, 70, 18},
    {L"COMBOBOX", kRevealCombo, Text::Count, kCombo, 396, 100, 220, 200},
    {L"BUTTON", kColourButton, Text::WbColour, kButton, 628, 99, 100, 26},
    {L"STATIC", kColourSwatch, Text::Count, WS_CHILD | WS_VISIBLE | SS_SUNKEN, 734, 100, 60, 24},
    {L"STATIC", kFirstLabel + 6, Text::WbCodes, kLabel, 806, 44, 186, 18},
    {L"EDIT", kCodesEdit, Text::Count, kEdit | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL,
     806, 62, 186, 64},

    {WC_LISTVIEWW, kQuestionTable, Text::Count,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
         LVS_SHAREIMAGELISTS,
     8, 134, 984, 250},

    {L"STATIC", kFirstLabel + 7, Text::WbPrompt, kLabel, 8, 395, 80, 18},
    {L"EDIT", kPromptEdit, Text::Count, kEdit, 92, 392, 400, 22},
    {L"STATIC", kFirstLabel + 8, Text::WbAnswer, kLabel, 504, 395, 70, 18},
    {L"EDIT", kAnswerEdit, Text::Count, kEdit, 576, 392, 170, 22},
    {L"STATIC", kFirstLabel + 9, Text::WbSecondAnswer, kLabel, 756, 395, 70, 18},
    {L"EDIT", kSecondAnswerEdit, Text::Count, kEdit, 828, 392, 164, 22},
    {L"STATIC", kFirstLabel + 10, Text::WbRevealText, kLabel, 8, 423, 80, 18},
    {L"EDIT", kRevealTextEdit, Text::Count, kEdit, 92, 420, 400, 22},
    {L"STATIC", kFirstLabel + 11, Text::WbMedia, kLabel, 504, 423, 70, 18},
    {L"EDIT", kMediaEdit, Text::Count, kEdit, 576, 420, 310, 22},
    {L"BUTTON", kChooseMediaButton, Text::WbChooseMedia, kButton, 892, 418, 100, 26},
    {L"BUTTON", kAddButton, Text::WbAdd, kButton, 8, 452, 100, 26},
    {L"BUTTON", kRemoveButton, Text::WbRemove, kButton, 114, 452, 100, 26},
    {L"BUTTON", kMoveUpButton, Text::WbMoveUp, kButton, 220, 452, 100, 26},
    {L"BUTTON", kMoveDownButton, Text::WbMoveDown, kButton, 326, 452, 100, 26},
    {L"BUTTON", kUndoButton, Text::WbUndo, kButton | WS_DISABLED, 432, 452, 66, 26},
    {L"STATIC", kFirstLabel + 12, Text::WbTryLabel, kLabel, 504, 457, 70, 18},
    {L"EDIT", kTryEdit, Text::Count, kEdit, 576, 454, 170, 22},
    {L"BUTTON", kTryButton, Text::WbTry, kButton, 752, 452, 80, 26},
    {L"STATIC", kVerdictLabel, Text::Count, kLabel | SS_SUNKEN | SS_CENTERIMAGE, 838, 454, 154, 22},

    {L"STATIC", kFirstLabel + 13, Text::WbPreviewLabel, kLabel, 8, 490, 80, 18},
    {L"STATIC", kPreviewNote, Text::WbPreviewNone, kLabel, 660, 488, 250, 66},
    {L"STATIC", kThumbnail, Text::Count, WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, 916, 486,
     kThumbnailWidth, kThumbnailHeight},

    {WC_LISTVIEWW, kMessageList, Text::Count,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
         LVS_SHAREIMAGELISTS,
     8, 560, 984, 104},
    {L"STATIC", kStatusLabel, Text::Count, kLabel | SS_SUNKEN | SS_ENDELLIPSIS | SS_CENTERIMAGE, 8, 672, 800, 22},
    {PROGRESS_CLASSW, kBusyBar, Text::Count, WS_CHILD | PBS_MARQUEE, 816, 672, 176, 22},
};

// An index into kTableColumns; it must move with that column, since both the cell's text and its
// drawing go by it.
constexpr int kMediaColumn = 4;  // the table's "picture or clip" column

struct ColumnSpec {
  Text title;
  int width;
};
// refreshRow fills these columns by number, so a change of order here has to be made there too.
const ColumnSpec kTableColumns[] = {{Text::WbColumnNumber, 48},     {Text::WbColumnPrompt, 250},
                                    {Text::WbColumnAnswers, 190},   {Text::WbColumnRevealText, 170},
                                    {Text::WbColumnMedia, 120},     {Text::WbColumnCheck, 180}};
// The first column takes the severity and its icon; showMessages fills the other two as columns 1
// and 2.
const ColumnSpec kMessageColumns[] = {{Text::WbColumnSeverity, 110}, {Text::WbColumnWhere, 110},
                                      {Text::WbColumnMessage, 740}};

// The images of the check: by severity, in the image list's order.
enum CheckImage { kImageError = 0, kImageWarning = 1, kImageNote = 2, kImageNone = -1 };

// Gives ImageList_Destroy the plain form that Owned takes as its release function.
inline void destroyImageList(HIMAGELIST list) { ImageList_Destroy(list); }
using ImageListObject = Owned<HIMAGELIST, destroyImageList>;

// A line of the message list and where a double click takes the teacher.
struct MessageEntry {
  // Used both as the row's image index and to choose the word in the severity column.
  CheckImage severity;
  int question;       // 1-based, or 0
  std::string field;  // the builder's field name, or empty
  std::wstring where, message;
};

// What a worker thread hands back. It is filled on that thread and read on the window's after it
// was posted, so the two do not share it at the same time.
struct TaskResult {
  bool isBuild = false;
  // 0 is success. Starting at 1 makes a job that sets nothing count as failed.
  int status = 1;
  std::string output;  // the executable a build wrote
  std::string out, err;
};

// Which of three surfaces the preview's label is painted on; previewColours turns it into a brush
// and a text colour.
enum class LabelBackground { Header, Prompt, Quiz };

// The state of one window: made in onCreate, kept in the window's user data and deleted at
// WM_NCDESTROY. The window's thread alone uses it; a job works on copies and answers by posted
// messages. An edit follows one path: remember() keeps the old quiz, the document changes, the
// controls that show it are refreshed, and changed() marks it unsaved and sets the timer for the
// check.
struct Workbench {
  HWND window = nullptr;
  Document doc;
  // Measures texts as the screen draws them. updatePreview shows no sample while it is null.
  std::unique_ptr<maker::TextMeasure> measure;
  // The result of the latest check. Table rows are drawn from it, so after an edit they keep the
  // earlier verdicts until the delayed check has run.
  CheckResult check;
  std::vector<MessageEntry> notices;   // about the file: written by hand, opened with faults
  std::vector<MessageEntry> messages;  // what the message list shows, in its order
  bool loading = false;                // the controls are being filled from the document
  // -1 when no question is selected; functions that index with it test the range first.
  int selected = -1;                   // the question the row editor shows (0-based)
  BrushObject swatch;
  // The preview's label is painted as the player paints that text's own label: on the
  // header bar's colour, the question's light yellow, or the quiz's colour (the swatch).
  BrushObject headerBrush, promptBrush;
  // Set by updatePreview and read when the label asks for its colours.
  LabelBackground previewBackground = LabelBackground::Quiz;
  BitmapObject thumbnail;  // shown by kThumbnail; replaced only once the control holds the next
  // The lists are created with LVS_SHAREIMAGELISTS, so they do not destroy these images; this
  // object does, once the window's children are gone.
  ImageListObject icons;
  // The check's icons again, each centred in a row as tall as a picture quiz's thumbnails:
  // the table of a picture quiz takes these, and its rows grow to hold the thumbnails.
  ImageListObject tallIcons;
  struct RowThumbnail {
    std::string path;  // the picture file it was made from
    BitmapObject bitmap;
  };
  std::vector<RowThumbnail> rowThumbnails;  // one per row of the table, made once per picture
  // The colour dialog reads and writes these sixteen boxes, so the colours a teacher mixes last as
  // long as the window.
  COLORREF customColours[16] = {};
  FontObject titleFont, questionFont;  // the player's, for the preview
  std::vector<maker::QuizSource> undo;  // the quiz before each change, the latest last
  int undoField = 0;                    // the field whose typing the latest entry began, or 0
  int previewField = 0;                // the text field the preview follows, or 0
  // Joined in onTaskDone or, at the latest, at WM_NCDESTROY. A std::thread still joinable when it
  // is destroyed or assigned over would end the program.
  std::thread task;
  // Set before the thread starts and cleared when its result arrives; while it is set, a second
  // preview or build and the closing of the window are refused.
  bool taskRunning = false;
  int picturesToDo = 0, picturesDone = 0;  // a build's pictures, for its bar
  std::string building;                    // the executable a running build writes
  // Empty until a build succeeds and again once another quiz is opened; the button that opens the
  // folder is enabled by it.
  std::string lastBuilt;
};

// Null before WM_CREATE has stored the state and after WM_NCDESTROY has cleared it.
Workbench* stateOf(HWND window) { return reinterpret_cast<Workbench*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }
HWND item(const Workbench& w, int id) { return GetDlgItem(w.window, id); }

void setText(const Workbench& w, int id, const std::wstring& text) { SetWindowTextW(item(w, id), text.c_str()); }
void setStatus(const Workbench& w, const std::wstring& text) { setText(w, kStatusLabel, text); }
int ask(const Workbench& w, const std::wstring& question, UINT buttons) {
  return MessageBoxW(w.window, question.c_str(), text(Text::WbAppTitle), buttons);
}

// ---- filling the controls from the document

std::wstring answersCell(const QuizContent& c, const QuestionContent& q) {
  if (c.answersPerQuestion == 2) return fromCp1252(q.firstAnswer) + L" / " + fromCp1252(q.secondAnswer);
  return fromCp1252(q.firstAnswer);
}

// Gives the row's errors or, when it has none, its warnings and notes. The two are not mixed, so
// the first entry is enough to choose the row's icon and text. `question` counts from 1.
std::vector<Diagnostic> diagnosticsOfRow(const CheckResult& check, int question, bool* isError) {
  std::vector<Diagnostic> found;
  for (const Diagnostic& d : check.errors)
    if (questionOfField(d.field) == question) found.push_back(d);
  *isError = !found.empty();
  if (found.empty())
    for (const Diagnostic& d : check.warnings)
      if (questionOfField(d.field) == question) found.push_back(d);
  return found;
}

// The control that edits a field the builder names ("question 3 answer", "quiz title"), or 0.
int controlOfField(const std::string& f) {
  auto endsWith = [&f](const char* tail) {
    std::string t(tail);
    return f.size() >= t.size() && f.compare(f.size() - t.size(), t.size(), t) == 0;
  };
  // A question's field with another ending, such as "question 3 answer", leads to the first
  // answer's box.
  if (questionOfField(f))
    return endsWith(" prompt") ? kPromptEdit
           : endsWith(" reveal") ? kRevealTextEdit
           : endsWith(" picture") || endsWith(" clip") || endsWith(" solved-picture") ? kMediaEdit
           : kAnswerEdit;
  const std::pair<const char*, int> formFields[] = {
      {"quiz title", kTitleEdit},   {"quiz author", kAuthorEdit}, {"quiz description", kDescriptionEdit},
      {"quiz kind", kKindCombo},    {"quiz answers", kAnswersCombo}, {"quiz reveal", kRevealCombo},
      {"quiz background", kColourButton}, {"quiz codes", kCodesEdit}};
  // Compared as a beginning, so words after the name do not matter: "quiz codes 4" would still
  // lead to the codes box.
  for (const auto& [name, id] : formFields)
    if (f.compare(0, std::string(name).size(), name) == 0) return id;
  return 0;
}

// What the form calls a control: the label before it, or a button's own text.
std::wstring labelOfControl(int id) {
  // Goes by index because a field has its label just before it in kControls. An entry put between
  // the two would leave the field without a name in the messages.
  for (size_t i = 0; i < std::size(kControls); ++i) {
    if (kControls[i].id != id) continue;
    if (kControls[i].label != Text::Count) {
      std::wstring own = text(kControls[i].label);
      if (!own.empty() && own.back() == L'\x2026') own.pop_back();  // "Couleur…" names the colour
      return own;
    }
    // The ids from kFirstLabel on are the labels. The question table comes after the codes box,
    // which is no label, so it gets an empty name.
    if (i > 0 && kControls[i - 1].id >= kFirstLabel) return text(kControls[i - 1].label);
  }
  return std::wstring();
}

// Question fields are tried first, then those beginning with "quiz"; the rest, an empty field
// among them, belong to the file.
std::wstring whereOf(const Diagnostic& d) {
  int question = questionOfField(d.field);
  if (question) return fill(Text::WbWhereQuestion, {std::to_wstring(question)});
  if (d.field.compare(0, 4, "quiz") == 0) return text(Text::WbWhereQuiz);
  return text(Text::WbWhereFile);
}

// A message of the check as the teacher reads it: the field named as the form names it
// ("Réponse : est vide…"); the builder's English field names stay for the command line.
std::wstring messageOf(const Diagnostic& d) {
  // A field without a control gives id 0, for which the table has no entry: the message then
  // stands alone.
  std::wstring label = labelOfControl(controlOfField(d.field));
  return label.empty() ? fromUtf8(d.message) : label + L" : " + fromUtf8(d.message);
}

// Where a question's picture is read from: beside the source; empty when it has none.
std::string picturePath(const Workbench& w, int row) {
  // A row of -1, or one out of range, has no media and so gives an empty path too.
  const maker::MediaFile* media = questionMedia(w.doc, row);
  if (!media || media->name.empty() || w.doc.quiz.content.kind != Picture) return std::string();
  std::string folder = folderOf(w.doc.path);
  return isAbsolute(media->name) || folder.empty() ? media->name : folder + "\\" + media->name;
}

// The picture fitted by the player's own route; null for a missing or a damaged file.
BitmapObject fittedFile(const std::string& path, int width, int height) {
  BitmapObject fitted;
  maker::MediaFile picture;
  picture.name = path;
  // A file that cannot be read leaves the bitmap null, which callers show as no picture.
  if (!path.empty() && maker::readWholeFile(path, &picture.bytes)) {
    // The type comes from the bytes, so a picture saved under the wrong extension is still
    // recognised.
    picture.type = maker::detectMediaType(picture.bytes);
    fitted.reset(static_cast<HBITMAP>(maker::fittedPicture(picture, width, height)));
  }
  return fitted;
}

// One thumbnail per row: a row whose picture is unchanged keeps the one it has (wherever
// the row went); the others are made; those of rows gone are released with them.
void syncRowThumbnails(Workbench& w) {
  const int count = static_cast<int>(w.doc.quiz.content.questions.size());
  // The old thumbnails are moved aside first, so that a row can take its bitmap from wherever it
  // stood. What is still in `old` at the end is destroyed with it.
  std::vector<Workbench::RowThumbnail> old = std::move(w.rowThumbnails);
  w.rowThumbnails.clear();
  w.rowThumbnails.resize(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) {
    Workbench::RowThumbnail& t = w.rowThumbnails[static_cast<size_t>(row)];
    t.path = picturePath(w, row);
    if (t.path.empty()) continue;
    // The entry must still hold its bitmap: of two rows naming the same file, the first takes it
    // and the second makes its own. A file that gave no bitmap is tried again at each call.
    auto kept = std::find_if(old.begin(), old.end(), [&](const Workbench::RowThumbnail& o) {
      return o.path == t.path && o.bitmap;
    });
    t.bitmap = kept != old.end() ? std::move(kept->bitmap) : fittedFile(t.path, kRowThumbnailWidth, kRowThumbnailHeight);
  }
  // A picture quiz's rows are tall enough for their thumbnails.
  ImageListObject& rows = w.doc.quiz.content.kind == Picture ? w.tallIcons : w.icons;
  HWND table = item(w, kQuestionTable);
  // A report list takes its row height from the small image list. It is sent only when it differs:
  // 34 pixels for a picture quiz (30 and a margin of 2 on both sides), 16 for the icons of the
  // others.
  if (reinterpret_cast<HIMAGELIST>(SendMessageW(table, LVM_GETIMAGELIST, LVSIL_SMALL, 0)) != rows.get())
    SendMessageW(table, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rows.get()));
}

// The picture column of a row with a thumbnail: the thumbnail, then the file's name.
LRESULT drawPictureCell(const Workbench& w, NMLVCUSTOMDRAW* draw) {
  // For a list view, dwItemSpec is the row's index. A row without a bitmap is left to the list,
  // which draws the file's name as usual.
  const int row = static_cast<int>(draw->nmcd.dwItemSpec);
  if (row < 0 || row >= static_cast<int>(w.rowThumbnails.size()) || !w.rowThumbnails[row].bitmap)
    return CDRF_DODEFAULT;
  HWND table = draw->nmcd.hdr.hwndFrom;
  RECT cell{};
  // LVM_GETSUBITEMRECT reads its question out of the rectangle, the column in `top` and the wanted
  // area in `left`, and then writes the answer over both.
  cell.top = draw->iSubItem;
  cell.left = LVIR_BOUNDS;
  if (!SendMessageW(table, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)))
    return CDRF_DODEFAULT;
  HDC dc = draw->nmcd.hdc;
  const bool selected = (SendMessageW(table, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
  const bool focused = GetFocus() == table;
  // Drawing the cell here means painting its background too: the highlight colour when the table
  // has the focus, the button colour for a selected row without it, and the window colour
  // otherwise.
  FillRect(dc, &cell, GetSysColorBrush(selected ? (focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW));
  HBITMAP bitmap = w.rowThumbnails[row].bitmap.get();
  BITMAP facts{};
  GetObjectW(bitmap, sizeof facts, &facts);
  Owned<HDC, deleteDc> source(CreateCompatibleDC(dc));
  if (source) {
    // The bitmap that was in the memory DC is put back below before the DC goes, so that the
    // thumbnail is free to be selected again at the next drawing.
    HGDIOBJ before = SelectObject(source.get(), bitmap);
    // Centred in the cell: a bitmap 20 pixels tall in a cell of 34 starts 7 below the top. Across,
    // it is centred in the 40 pixels kept for thumbnails, so the names line up whatever the
    // picture's shape.
    const int top = cell.top + (cell.bottom - cell.top - facts.bmHeight) / 2;
    const int left = cell.left + kRowThumbnailMargin + (kRowThumbnailWidth - facts.bmWidth) / 2;
    BitBlt(dc, left, top, facts.bmWidth, facts.bmHeight, source.get(), 0, 0, SRCCOPY);
    SelectObject(source.get(), before);
  }
  RECT name = cell;
  // 40 + 3 * 2 = 46 pixels from the cell's left edge: the margin, the thumbnail's box and a gap of
  // two margins.
  name.left += kRowThumbnailWidth + 3 * kRowThumbnailMargin;
  const maker::MediaFile* media = questionMedia(w.doc, row);
  std::wstring shown = media ? fromUtf8(media->name) : std::wstring();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // DT_NOPREFIX keeps an ampersand in a file's name from being drawn as an underline.
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &name,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  // Tells the list that the cell is done; it would otherwise draw its own text over the thumbnail.
  return CDRF_SKIPDEFAULT;
}

// The list asks in steps, and each answer decides whether the next comes: the table asks for its
// rows, a row for its cells, and the media cell is then drawn here. Outside a picture quiz the
// first answer ends it, and the list draws everything.
LRESULT onTableDraw(const Workbench& w, NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return w.doc.quiz.content.kind == Picture ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: return draw->iSubItem == kMediaColumn ? drawPictureCell(w, draw) : CDRF_DODEFAULT;
  }
  return CDRF_DODEFAULT;
}

void setCell(HWND table, int row, int column, const std::wstring& value) {
  LVITEMW cell{};
  cell.iSubItem = column;
  // The structure serves for reading as well and so takes a non-const pointer. The list copies the
  // text when setting it, which is why a temporary string will do as `value`.
  cell.pszText = const_cast<wchar_t*>(value.c_str());
  SendMessageW(table, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
}

// Writes one row from the document and from the latest check. It runs no check itself, so it is
// cheap enough to call at each letter typed.
void refreshRow(Workbench& w, int row) {
  HWND table = item(w, kQuestionTable);
  const QuizContent& c = w.doc.quiz.content;
  if (row < 0 || row >= static_cast<int>(c.questions.size())) return;
  const QuestionContent& q = c.questions[row];
  bool isError = false;
  std::vector<Diagnostic> found = diagnosticsOfRow(w.check, row + 1, &isError);
  LVITEMW first{};
  first.mask = LVIF_IMAGE;
  first.iItem = row;
  // kImageNone clears the icon of a row that has become correct. Otherwise the first diagnostic
  // decides, and a note among the warnings gets its own image.
  first.iImage = found.empty() ? kImageNone : isError ? kImageError : found[0].note ? kImageNote : kImageWarning;
  SendMessageW(table, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&first));
  setCell(table, row, 0, std::to_wstring(row + 1));
  // lumio::Text is the quiz kind; plain Text in this namespace is the catalogue's message id. A
  // prompt that the quiz keeps from another kind is not shown.
  setCell(table, row, 1, c.kind == lumio::Text ? fromCp1252(q.prompt) : std::wstring());
  setCell(table, row, 2, answersCell(c, q));
  // The same condition as in updateFieldStates: the cell is filled when the field below can be
  // edited.
  setCell(table, row, 3, c.kind != lumio::Text && carriesRevealTexts(c.revealMode) ? fromCp1252(q.revealText) : L"");
  const maker::MediaFile* media = questionMedia(w.doc, row);
  setCell(table, row, kMediaColumn, media ? fromUtf8(media->name) : L"");
  // The cell has room for one message; the others of the row are in the message list.
  setCell(table, row, 5, found.empty() ? text(Text::WbRowOk) : messageOf(found[0]));
}

// Brings the table to the document's number of rows, then rewrites them all. Rows that exist are
// reused, so the selection and the scroll position are not lost at each check.
void refreshTable(Workbench& w) {
  HWND table = item(w, kQuestionTable);
  int count = static_cast<int>(w.doc.quiz.content.questions.size());
  // Drawing is off while the rows change, against flicker; the repaint is asked for once at the
  // end.
  SendMessageW(table, WM_SETREDRAW, FALSE, 0);
  // The row just past the wanted count is deleted until none is left: with 7 rows and a count of
  // 5, row 5 is deleted twice.
  while (static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0)) > count)
    SendMessageW(table, LVM_DELETEITEM, static_cast<WPARAM>(count), 0);
  for (int row = static_cast<int>(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0)); row < count; ++row) {
    LVITEMW added{};
    added.mask = LVIF_TEXT;
    added.iItem = row;
    added.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(table, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&added));
  }
  syncRowThumbnails(w);
  for (int row = 0; row < count; ++row) refreshRow(w, row);
  SendMessageW(table, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(table, nullptr, TRUE);
}

// `at` names the line: a source's, or a spreadsheet's row.
MessageEntry entryOf(const Diagnostic& d, CheckImage severity, bool withLine, Text at = Text::WbAtLine) {
  std::wstring message = messageOf(d);
  if (withLine && d.line > 0) message = fill(at, {std::to_wstring(d.line)}) + L" : " + message;
  return {d.note ? kImageNote : severity, questionOfField(d.field), d.field, whereOf(d), message};
}

void showMessages(Workbench& w, std::vector<MessageEntry> entries) {
  // The notices about the file come first in each filling, so they stay in sight when a check
  // replaces the rest. w.messages and the list keep the same order: goToMessage turns a clicked
  // row into an entry by its index.
  w.messages = w.notices;
  for (MessageEntry& e : entries) w.messages.push_back(std::move(e));
  HWND list = item(w, kMessageList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // In the order of CheckImage, which indexes it; an entry without an image is worded as a note.
  const Text severityText[] = {Text::WbError, Text::WbWarning, Text::WbNote};
  for (size_t i = 0; i < w.messages.size(); ++i) {
    const MessageEntry& e = w.messages[i];
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE;
    row.iItem = static_cast<int>(i);
    row.iImage = e.severity;
    row.pszText = const_cast<wchar_t*>(text(severityText[e.severity == kImageNone ? 2 : e.severity]));
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    setCell(list, static_cast<int>(i), 1, e.where);
    setCell(list, static_cast<int>(i), 2, e.message);
  }
}

// Errors, then warnings and notes. Lines are left out because the check reads a text made in
// memory, whose lines need not be those of the file on disk.
void showCheck(Workbench& w) {
  std::vector<MessageEntry> entries;
  for (const Diagnostic& d : w.check.errors) entries.push_back(entryOf(d, kImageError, false));
  for (const Diagnostic& d : w.check.warnings) entries.push_back(entryOf(d, kImageWarning, false));
  showMessages(w, std::move(entries));
}

void runCheck(Workbench& w) {
  // A Windows timer fires again and again until it is killed, and a check run now makes a waiting
  // one pointless.
  KillTimer(w.window, kCheckTimer);
  // Runs before the table is refreshed, because the rows take their icons and messages from
  // w.check.
  w.check = checkDocument(w.doc, w.measure.get());
  refreshTable(w);
  showCheck(w);
}

// Setting a timer with the same id starts its delay anew. Three letters typed 100 ms apart give
// one check, 400 ms after the last.
void scheduleCheck(Workbench& w) { SetTimer(w.window, kCheckTimer, kCheckDelayMs, nullptr); }

// The star in front stands for changes not yet saved. A quiz without a path goes by the name of a
// new quiz.
void updateCaption(const Workbench& w) {
  std::wstring name = w.doc.path.empty() ? std::wstring(text(Text::WbNewQuiz)) : fromUtf8(fileNameOf(w.doc.path));
  std::wstring caption = (w.doc.dirty ? L"*" : L"") + name + L" \u2014 " + text(Text::WbAppTitle);
  SetWindowTextW(w.window, caption.c_str());
}

// Enables what applies to the selected row, the quiz's kind and the running task. Called whenever
// one of these changes, it works everything out afresh, so callers need not know which controls
// are affected.
void updateFieldStates(const Workbench& w) {
  const QuizContent& c = w.doc.quiz.content;
  bool row = w.selected >= 0;
  EnableWindow(item(w, kPromptEdit), row && c.kind == lumio::Text);
  EnableWindow(item(w, kAnswerEdit), row);
  EnableWindow(item(w, kSecondAnswerEdit), row && c.answersPerQuestion == 2);
  EnableWindow(item(w, kRevealTextEdit), row && c.kind != lumio::Text && carriesRevealTexts(c.revealMode));
  EnableWindow(item(w, kMediaEdit), row && c.kind != lumio::Text);
  EnableWindow(item(w, kChooseMediaButton), row && c.kind != lumio::Text);
  EnableWindow(item(w, kRemoveButton), row);
  EnableWindow(item(w, kMoveUpButton), row && w.selected > 0);
  EnableWindow(item(w, kMoveDownButton), row && w.selected + 1 < static_cast<int>(c.questions.size()));
  EnableWindow(item(w, kPreviewButton), !w.taskRunning);
  EnableWindow(item(w, kBuildButton), !w.taskRunning);
  EnableWindow(item(w, kOpenFolderButton), !w.lastBuilt.empty());
  EnableWindow(item(w, kUndoButton), !w.undo.empty());
}

// ---- the focused text as the pupil sees it

constexpr int kPreviewX = 92, kPreviewY = 486, kPreviewWidth = 560, kPreviewHeight = 68;

// The builder's name of the field a text control edits ("question 3 prompt"), or empty.
std::string fieldOfControl(const Workbench& w, int id) {
  // Diagnostics count questions from 1. The answer, media, codes and try boxes give an empty name:
  // that is how onCommand knows that the preview does not follow them.
  std::string question = "question " + std::to_string(w.selected + 1);
  switch (id) {
    case kTitleEdit: return "quiz title";
    case kAuthorEdit: return "quiz author";
    case kDescriptionEdit: return "quiz description";
    case kPromptEdit: return w.selected >= 0 ? question + " prompt" : std::string();
    case kRevealTextEdit: return w.selected >= 0 ? question + " reveal" : std::string();
  }
  return std::string();
}

// Where the player's label for a text stands: the header bar's title, author and
// description; a text quiz's question; the captions and reveal texts on the quiz's colour.
LabelBackground backgroundOfField(const std::string& field) {
  if (field == "quiz title" || field == "quiz author" || field == "quiz description") return LabelBackground::Header;
  const std::string prompt = " prompt";
  // The size test keeps the subtraction from going below zero on a short name.
  if (field.size() > prompt.size() && field.compare(field.size() - prompt.size(), prompt.size(), prompt) == 0)
    return LabelBackground::Prompt;
  return LabelBackground::Quiz;
}

// A label made as the player makes its own (content/label_sizes.h: its size, font and layout),
// so that the system draws and cuts the text as on the pupil's screen.
void updatePreview(Workbench& w) {
  // The sample is made anew each time, since its style and size depend on the text's box. Removing
  // the old one first also leaves no stale sample when one of the early returns is taken.
  if (HWND old = item(w, kPreviewSample)) DestroyWindow(old);
  // Until a text field is clicked, the row's own text: its prompt, or its reveal text.
  int followed = w.previewField ? w.previewField
                                : w.doc.quiz.content.kind == lumio::Text ? kPromptEdit : kRevealTextEdit;
  std::string field = fieldOfControl(w, followed);
  if (field.empty() || !w.measure) {
    setText(w, kPreviewNote, text(Text::WbPreviewNone));
    return;
  }
  const QuizContent& c = w.doc.quiz.content;
  // The list gives each text the player shows, with its field name and its box; the field in focus
  // is looked up in it by name.
  for (const maker::ShownText& shown : maker::shownTexts(c, w.measure->openingHeaderWidth())) {
    if (shown.field != field) continue;
    const TextLabelSize& box = shown.box;
    // The box's layout becomes a static control's style: wrapped to the left, wrapped and centred,
    // or one line centred both ways.
    DWORD style = WS_CHILD | WS_VISIBLE | (box.border ? WS_BORDER : 0) |
                  (box.layout == LabelLayout::Wrapped ? SS_LEFT
                   : box.layout == LabelLayout::CentredWrapped ? SS_CENTER : SS_CENTER | SS_CENTERIMAGE);
    HWND sample = CreateWindowExW(0, L"STATIC", fromCp1252(*shown.text).c_str(), style, kPreviewX, kPreviewY,
                                  std::min(box.width, kPreviewWidth), std::min(box.height, kPreviewHeight), w.window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewSample)),
                                  GetModuleHandleW(nullptr), nullptr);
    HGDIOBJ font = box.font == LabelFont::Title      ? static_cast<HGDIOBJ>(w.titleFont.get())
                   : box.font == LabelFont::Question ? static_cast<HGDIOBJ>(w.questionFont.get())
                                                     : GetStockObject(DEFAULT_GUI_FONT);
    SendMessageW(sample, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    w.previewBackground = backgroundOfField(field);
    // Measured against the player's whole box, even where the sample above was made smaller to fit
    // into the 560 by 68 pixels kept for it.
    maker::VisibleText v = w.measure->visible(*shown.text, box);
    // Four cases: the whole text fits, nothing of it shows, it is cut at both ends, or it is cut
    // at one. The last two quote the part that remains visible.
    setText(w, kPreviewNote, v.whole ? std::wstring(text(Text::WbPreviewWhole))
                             : v.shown.empty() ? std::wstring(text(Text::WbPreviewNothing))
                             : fill(v.cutBothEnds ? Text::WbPreviewCutBothEnds : Text::WbPreviewCut, {fromCp1252(v.shown)}));
    return;
  }
  // A text this kind of quiz never shows (a prompt outside a text quiz).
  setText(w, kPreviewNote, text(Text::WbPreviewNone));
}

// The selected question's picture, read from beside the source and fitted by the player's
// own route; nothing for a clip, a missing or a damaged file.
void updateThumbnail(Workbench& w) {
  BitmapObject next = fittedFile(picturePath(w, w.selected), kThumbnailWidth, kThumbnailHeight);
  // A null bitmap empties the control, so a question without a picture does not go on showing the
  // one before.
  SendMessageW(item(w, kThumbnail), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(next.get()));
  w.thumbnail = std::move(next);
}

void fillRowEditor(Workbench& w) {
  w.undoField = 0;  // typing into another row is another change
  // Setting an edit control's text sends EN_CHANGE at once. Without this flag, onTextChanged would
  // take the filling for typing, keep an undo entry and mark the document as changed.
  w.loading = true;
  const QuizContent& c = w.doc.quiz.content;
  bool row = w.selected >= 0 && w.selected < static_cast<int>(c.questions.size());
  // With no row selected, the fields are filled from this empty question and so are cleared. It is
  // a named object because `q` refers to it until the end.
  const QuestionContent empty;
  const QuestionContent& q = row ? c.questions[w.selected] : empty;
  const maker::MediaFile* media = row ? questionMedia(w.doc, w.selected) : nullptr;
  setText(w, kPromptEdit, fromCp1252(q.prompt));
  setText(w, kAnswerEdit, fromCp1252(q.firstAnswer));
  setText(w, kSecondAnswerEdit, fromCp1252(q.secondAnswer));
  setText(w, kRevealTextEdit, fromCp1252(q.revealText));
  setText(w, kMediaEdit, media ? fromUtf8(media->name) : L"");
  // The verdict was on the question shown before.
  setText(w, kVerdictLabel, L"");
  w.loading = false;
  updateFieldStates(w);
  updatePreview(w);
  updateThumbnail(w);
}

// Selects a row from code: after a document is shown, a row command, an undo, a drop or a double
// click on a message. The row must already be in the table, so refreshTable has to come first.
void selectRow(Workbench& w, int row) {
  HWND table = item(w, kQuestionTable);
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(table, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  SendMessageW(table, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  // A real change of selection has already gone through onNotify by now. Done again here for the
  // case where the row was selected before: no notification comes then, yet its content may be
  // another question's.
  w.selected = row;
  fillRowEditor(w);
}

void rebuildSwatch(Workbench& w) {
  const QuizContent& c = w.doc.quiz.content;
  // reset() frees the old brush. The preview's label uses this brush too when it stands on the
  // quiz's colour.
  w.swatch.reset(CreateSolidBrush(RGB(c.red, c.green, c.blue)));
  InvalidateRect(item(w, kColourSwatch), nullptr, TRUE);
}

void fillForm(Workbench& w) {
  // As in fillRowEditor, this keeps the filling from being taken for typing.
  w.loading = true;
  const QuizContent& c = w.doc.quiz.content;
  setText(w, kTitleEdit, fromCp1252(c.title));
  setText(w, kAuthorEdit, fromCp1252(c.author));
  setText(w, kDescriptionEdit, fromCp1252(c.description));
  // The combos' entries stand in the order of the values, so the value is the index; the number of
  // answers starts at 1, hence the subtraction below.
  SendMessageW(item(w, kKindCombo), CB_SETCURSEL, static_cast<WPARAM>(c.kind), 0);
  SendMessageW(item(w, kAnswersCombo), CB_SETCURSEL, static_cast<WPARAM>(c.answersPerQuestion - 1), 0);
  SendMessageW(item(w, kRevealCombo), CB_SETCURSEL, static_cast<WPARAM>(c.revealMode), 0);
  setText(w, kCodesEdit, fromCp1252(codesText(c)));
  w.loading = false;
  rebuildSwatch(w);
}

// After the document is replaced: every control shows it, the check runs; nothing to undo.
void showDocument(Workbench& w) {
  setText(w, kTryEdit, L"");  // an answer tried on the quiz before is no answer to this one
  w.undo.clear();
  w.undoField = 0;
  fillForm(w);
  // Set before the check and the selection, as the index from the previous document may lie beyond
  // the end of this one.
  w.selected = w.doc.quiz.content.questions.empty() ? -1 : 0;
  // This also gives the table its rows, which selectRow needs.
  runCheck(w);
  if (w.selected >= 0) selectRow(w, 0);
  updateCaption(w);
}

// Keeps the quiz as it is before a change. Typing into one field is one change, however many
// letters; `field` 0 is a change of its own (a row added, a colour chosen).
void remember(Workbench& w, int field) {
  // Further letters in the field that began the latest entry add nothing, so one undo takes the
  // whole typing back. Moving to another row sets undoField to 0, and the same box then begins a
  // new entry.
  if (field != 0 && field == w.undoField) return;
  // At kUndoDepth entries the oldest gives way to the new one.
  if (w.undo.size() >= kUndoDepth) w.undo.erase(w.undo.begin());
  // A copy of the whole quiz, so this must run before the change it is meant to take back.
  w.undo.push_back(w.doc.quiz);
  w.undoField = field;
  EnableWindow(item(w, kUndoButton), TRUE);
}

// The last step of an edit, called once the document holds the new value.
void changed(Workbench& w) {
  w.doc.dirty = true;
  updateCaption(w);
  scheduleCheck(w);
}

// ---- saving and opening

// Relative picture and clip names follow the source into another folder.
void rebaseMedia(Document* doc, const std::string& newPath) {
  // A quiz in "C:\q\old" that names "img/cat.png" and is saved into "C:\q" then names
  // "old/img/cat.png". Absolute names stay as they are.
  std::string oldFolder = folderOf(doc->path);
  if (doc->path.empty() || maker::sameFile(oldFolder.empty() ? "." : oldFolder, folderOf(newPath))) return;
  for (maker::QuestionMedia& m : doc->quiz.media)
    for (maker::MediaFile* f : {&m.picture, &m.solvedPicture, &m.clip})
      if (!f->name.empty() && !isAbsolute(f->name))
        f->name = mediaNameFor(newPath, maker::fullPath(oldFolder + "\\" + f->name));
}

bool saveTo(Workbench& w, const std::string& path) {
  // The question is put only when the document's own file is written over: saved under another
  // name, the original keeps what the writer would drop. No is the default button.
  if (w.doc.dropsOnSave && !w.doc.path.empty() && maker::sameFile(path, w.doc.path) &&
      ask(w, fill(w.doc.openedWithErrors ? Text::WbAskOverwriteWithErrors : Text::WbAskOverwriteHandWritten,
                  {fromUtf8(fileNameOf(path))}),
          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    return false;
  // All the work is done on a copy; when writing fails, the open document still has its old path,
  // its old media names and its unsaved mark.
  Document saved = w.doc;
  // Before the new path is set, because the old one is what the relative names start from.
  rebaseMedia(&saved, path);
  saved.path = path;
  std::string body = documentText(saved);
  std::string reason;
  if (!maker::writeFileReplacing(path, std::vector<uint8_t>(body.begin(), body.end()), &reason)) {
    ask(w, fill(Text::WbSaveFailed, {fromUtf8(path), fromUtf8(reason)}), MB_OK | MB_ICONERROR);
    return false;
  }
  saved.dirty = false;
  saved.dropsOnSave = false;
  saved.openedWithErrors = false;
  saved.neverSaved = false;
  w.doc = std::move(saved);
  w.notices.clear();
  updateCaption(w);
  // Checked again because the media are now looked for beside the new path.
  runCheck(w);
  setStatus(w, fill(Text::WbStatusSaved, {fromUtf8(path)}));
  return true;
}

// The dialog wants pairs of name and pattern, each ended by a zero, and one more zero after the
// last pair. The string's own terminator serves as that last one. The zeros are appended as
// characters, since a literal would end at its first zero.
std::wstring filter(std::initializer_list<std::pair<Text, const wchar_t*>> entries) {
  std::wstring f;
  for (const auto& [name, pattern] : entries) {
    f += text(name);
    f += L'\0';
    f += pattern;
    f += L'\0';
  }
  return f;
}

// The file dialogs; empty when the teacher cancels.
std::string chooseFile(const Workbench& w, bool saving, const std::wstring& filters, const wchar_t* extension,
                       const std::string& suggested) {
  wchar_t name[MAX_PATH] = {};
  std::wstring start = fromUtf8(suggested);
  // A suggestion that does not fit the buffer is left out, and the dialog opens with an empty
  // name. The buffer starts as zeros, so the copied text is terminated.
  if (start.size() < MAX_PATH) start.copy(name, start.size());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = w.window;
  dialog.lpstrFilter = filters.c_str();
  dialog.lpstrFile = name;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrDefExt = extension;
  // When saving, the dialog itself asks before an existing file is replaced; when opening, it
  // accepts existing files alone.
  dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                 (saving ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  BOOL chosen = saving ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  return chosen ? maker::narrowUtf8(name) : std::string();
}

bool saveAs(Workbench& w) {
  std::string suggested = w.doc.path.empty() ? std::string("quiz.toml") : w.doc.path;
  std::string path = chooseFile(w, true, filter({{Text::WbFilterQuiz, L"*.toml"}, {Text::WbFilterAll, L"*.*"}}),
                                L"toml", suggested);
  return !path.empty() && saveTo(w, path);
}

// A suggested path (from a folder or an import) is not written to unasked: it goes through the
// dialog like a quiz without a path.
bool save(Workbench& w) { return w.doc.path.empty() || w.doc.neverSaved ? saveAs(w) : saveTo(w, w.doc.path); }

// Unsaved changes are saved, dropped or kept (false: the teacher cancelled).
bool mayDiscard(Workbench& w) {
  if (!w.doc.dirty) return true;
  std::wstring name = w.doc.path.empty() ? std::wstring(text(Text::WbNewQuiz)) : fromUtf8(fileNameOf(w.doc.path));
  int answer = ask(w, fill(Text::WbAskSaveChanges, {name}), MB_YESNOCANCEL | MB_ICONQUESTION);
  // Yes counts as consent only if the save succeeds; a cancelled dialog or a failed write returns
  // false, and the quiz stays open with its changes.
  if (answer == IDYES) return save(w);
  return answer == IDNO;
}

bool openPath(Workbench& w, const std::string& given) {
  if (!mayDiscard(w)) return false;
  std::string path = maker::fullPath(given);
  // Opened into a local document. When that fails, the quiz in the window stays, and only the
  // message list and the status line speak of the other file.
  Document doc;
  OpenResult opened = openDocument(path, &doc);
  std::vector<MessageEntry> entries;
  for (const Diagnostic& d : opened.errors) entries.push_back(entryOf(d, kImageError, true));
  if (!opened.opened) {
    showMessages(w, std::move(entries));
    setStatus(w, fill(Text::WbCannotOpen, {fromUtf8(fileNameOf(path))}));
    return false;
  }
  w.doc = std::move(doc);
  // The folder button must not lead to an executable built from the quiz that was open before.
  w.lastBuilt.clear();
  w.notices.clear();
  // Kept as a notice so that later checks do not wipe it. Faults take precedence, since a file
  // with faults also has dropsOnSave set.
  if (w.doc.openedWithErrors) w.notices.push_back({kImageNote, 0, "", text(Text::WbWhereFile), text(Text::WbOpenedWithErrors)});
  else if (w.doc.dropsOnSave) w.notices.push_back({kImageNote, 0, "", text(Text::WbWhereFile), text(Text::WbHandWritten)});
  showDocument(w);
  // The faults as the file has them, with their lines, until the first change.
  if (w.doc.openedWithErrors) showMessages(w, std::move(entries));
  setStatus(w, fill(Text::WbStatusOpened, {fromUtf8(fileNameOf(path))}) + L" " +
                   (w.doc.openedWithErrors ? text(Text::WbOpenedWithErrors)
                                           : w.doc.dropsOnSave ? text(Text::WbHandWritten) : L""));
  return true;
}

void onOpen(Workbench& w) {
  std::string path = chooseFile(w, false, filter({{Text::WbFilterQuiz, L"*.toml"}, {Text::WbFilterAll, L"*.*"}}),
                                L"toml", "");
  if (!path.empty()) openPath(w, path);
}

void onNew(Workbench& w) {
  // Asked before anything is replaced, so that cancelling leaves the window untouched.
  if (!mayDiscard(w)) return;
  w.doc = newDocument();
  w.notices.clear();
  w.lastBuilt.clear();
  showDocument(w);
  setStatus(w, text(Text::WbStatusNew));
}

// The picture and clip files of a folder, by name (UTF-8).
std::vector<std::string> filesOf(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((maker::widen(folder) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Subfolders are skipped. Files of all types are taken, as documentFromFiles sorts them out
    // and counts those it leaves out.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(maker::narrowUtf8(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool newFromFolder(Workbench& w, const std::string& folder) {
  if (!mayDiscard(w)) return false;
  size_t left = 0;
  Document doc = documentFromFiles(folder, filesOf(folder), &left);
  // Without a usable file, documentFromFiles still gives one question, but with an empty media
  // name; the open quiz is then kept.
  if (!questionMedia(doc, 0) || questionMedia(doc, 0)->name.empty()) {
    setStatus(w, fill(Text::WbNoMediaInFolder, {fromUtf8(folder)}));
    return false;
  }
  w.doc = std::move(doc);
  w.notices.clear();
  w.lastBuilt.clear();
  showDocument(w);
  setStatus(w, fill(Text::WbStatusFromFolder, {fromUtf8(fileNameOf(folder))}) +
                   (left ? fill(Text::WbLeftOut, {std::to_wstring(left)}) : std::wstring()));
  return true;
}

// The platform's folder dialog: the file dialog's own look, with a box to type or paste a
// path into, opening on the open quiz's folder (where a teacher's photos often are).
// Before Windows Vista: the older folder tree, with its box for a typed path.
std::string browseForFolder(const Workbench& w) {
  BROWSEINFOW browse{};
  browse.hwndOwner = w.window;
  browse.lpszTitle = text(Text::WbChooseFolder);
  // The list is limited to folders of the file system; the edit box is the one for a typed path.
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
  LPITEMIDLIST chosen = SHBrowseForFolderW(&browse);
  if (!chosen) return std::string();
  wchar_t folder[MAX_PATH] = {};
  // Fails for a place that has no path in the file system, which is then treated like a cancelled
  // dialog. The item list belongs to the caller and is freed in either case.
  bool named = SHGetPathFromIDListW(chosen, folder);
  CoTaskMemFree(chosen);
  return named ? maker::narrowUtf8(folder) : std::string();
}

std::string chooseFolder(const Workbench& w) {
  ComPtr<IFileOpenDialog> dialog;
  // Where this dialog class is not available, creating it fails and the older tree takes over.
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              dialog.outVoid())))
    return browseForFolder(w);
  FILEOPENDIALOGOPTIONS options = 0;
  // The dialog's default options are read first and added to; setting the new flags alone would
  // switch the defaults off.
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(text(Text::WbChooseFolder));
  std::wstring start = fromUtf8(folderOf(w.doc.path));
  LPITEMIDLIST startList = nullptr;
  ComPtr<IShellItem> startItem;
  // The starting folder is a convenience: if it cannot be resolved, because it was deleted for
  // instance, the dialog opens without it.
  if (!start.empty() && SUCCEEDED(SHParseDisplayName(start.c_str(), nullptr, &startList, 0, nullptr))) {
    if (SUCCEEDED(SHCreateShellItem(nullptr, nullptr, startList, reinterpret_cast<IShellItem**>(startItem.outVoid()))))
      dialog->SetFolder(startItem.get());
    CoTaskMemFree(startList);
  }
  ComPtr<IShellItem> chosen;
  // Cancelling gives a result other than S_OK, so it ends here with an empty string, as errors do.
  if (dialog->Show(w.window) != S_OK || FAILED(dialog->GetResult(chosen.out()))) return std::string();
  PWSTR path = nullptr;
  if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::string();
  std::string folder = maker::narrowUtf8(path);
  // The string was allocated for the caller by GetDisplayName.
  CoTaskMemFree(path);
  return folder;
}

void onFromFolder(Workbench& w) {
  std::string folder = chooseFolder(w);
  if (!folder.empty()) newFromFolder(w, folder);
}

// ---- importing a spreadsheet's list

// A new quiz from the list, made by the builder's own import, opened unsaved: the import
// writes nothing. NAME.toml beside the list, where `import` writes, is only proposed; saving
// asks where, and the file dialog asks before replacing a file. The list's faults go to the
// message list with their rows, and the quiz that was open stays open.
bool importFromList(Workbench& w, const std::string& given) {
  if (!mayDiscard(w)) return false;
  const std::string list = maker::fullPath(given);
  const std::string path = maker::sourceBesideList(list);
  maker::ImportedQuiz imported;
  maker::QuizSource quiz;
  std::vector<Diagnostic> errors;
  if (!maker::importList(list, path, "", &imported, &quiz, &errors)) {
    std::vector<MessageEntry> entries;
    for (const Diagnostic& d : errors) entries.push_back(entryOf(d, kImageError, true, Text::WbAtRow));
    showMessages(w, std::move(entries));
    setStatus(w, fill(Text::WbCannotImport, {fromUtf8(fileNameOf(list))}));
    return false;
  }
  // Counted now, because the quiz is moved into the document on the next line.
  const size_t questions = quiz.content.questions.size();
  w.doc = documentFromImport(path, std::move(quiz));
  w.notices.clear();
  w.lastBuilt.clear();
  showDocument(w);
  setStatus(w, fill(Text::WbStatusImported, {fromUtf8(fileNameOf(list)),
                                             countOf(questions, Text::CountQuestionOne, Text::CountQuestionMany)}));
  return true;
}

void onImport(Workbench& w) {
  std::string list = chooseFile(w, false, filter({{Text::WbFilterList, L"*.csv;*.txt"}, {Text::WbFilterAll, L"*.*"}}),
                                L"csv", "");
  if (!list.empty()) importFromList(w, list);
}

// ---- check, preview, build

// The document saved and free of errors, or false with the reason shown.
bool readyToRun(Workbench& w) {
  // The preview and the build read the source from disk, so what is in memory must be written
  // first. Answering No, or cancelling the save, ends the command.
  if ((w.doc.path.empty() || w.doc.dirty) &&
      (ask(w, text(Text::WbAskSaveBefore), MB_YESNO | MB_ICONQUESTION) != IDYES || !save(w)))
    return false;
  // Run anew rather than trusting the latest result, since a delayed check may still be waiting
  // and media files may have changed on disk.
  runCheck(w);
  if (!w.check.errors.empty()) {
    setStatus(w, text(Text::WbFixErrorsFirst));
    return false;
  }
  return true;
}

void onCheck(Workbench& w) {
  runCheck(w);
  size_t warnings = 0;
  // Notes are in the same list but do not count: two warnings and a note are reported as two
  // warnings.
  for (const Diagnostic& d : w.check.warnings) warnings += d.note ? 0 : 1;
  std::wstring warned = countOf(warnings, Text::WbWarningsOne, Text::WbWarningsMany);
  setStatus(w, w.check.errors.empty()
                   ? fill(Text::WbStatusReady, {warned})
                   : fill(Text::WbStatusChecked, {countOf(w.check.errors.size(), Text::WbErrorsOne, Text::WbErrorsMany), warned}));
}

// Runs `job` on a thread of its own; its result comes back to the window as kTaskDone.
// A build of a quiz with pictures counts them on the bar (the builder says when each is
// taken); otherwise the marquee says that work goes on.
void showBusy(Workbench& w, bool busy, int pictures = 0) {
  HWND bar = item(w, kBusyBar);
  w.picturesDone = 0;
  w.picturesToDo = busy ? pictures : 0;
  LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
  if (w.picturesToDo > 0) {
    SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
    // The bar ignores positions while it has the marquee style, so the style is taken off before
    // the range and the position are set, and put back before the marquee is started.
    SetWindowLongPtrW(bar, GWL_STYLE, style & ~PBS_MARQUEE);
    SendMessageW(bar, PBM_SETRANGE32, 0, w.picturesToDo);
    SendMessageW(bar, PBM_SETPOS, 0, 0);
  } else {
    SetWindowLongPtrW(bar, GWL_STYLE, style | PBS_MARQUEE);
    // With `busy` false this stops the movement. Ending a counted build passes here as well, which
    // restores the marquee style for the next task.
    SendMessageW(bar, PBM_SETMARQUEE, busy, 50);
  }
  // SW_SHOWNA shows the bar without activating it, so the teacher's typing is not interrupted.
  ShowWindow(bar, busy ? SW_SHOWNA : SW_HIDE);
}

void onTaskPicture(Workbench& w) {
  // Ignored when no counted build is running. The count below is held at the total, should the
  // builder report more pictures than were counted beforehand.
  if (!w.taskRunning || w.picturesToDo <= 0) return;
  w.picturesDone = std::min(w.picturesDone + 1, w.picturesToDo);
  SendMessageW(item(w, kBusyBar), PBM_SETPOS, static_cast<WPARAM>(w.picturesDone), 0);
  setStatus(w, fill(Text::WbStatusBuildingPictures,
                    {fromUtf8(fileNameOf(w.building)), std::to_wstring(w.picturesDone), std::to_wstring(w.picturesToDo)}));
}

// The pictures a build of the document reads, each once: what its bar counts.
int picturesOf(const Document& doc) {
  int n = 0;
  // Clips are not counted. A question with a picture and a solved picture adds 2.
  for (const maker::QuestionMedia& m : doc.quiz.media)
    n += (m.picture.name.empty() ? 0 : 1) + (m.solvedPicture.name.empty() ? 0 : 1);
  return n;
}

// `job` runs on another thread and returns a TaskResult. It is copied into the thread, so it must
// capture values and not the Workbench, which belongs to the window's thread. Callers test
// taskRunning first: `w.task` must not be joinable when the new thread is assigned to it.
template <typename Job>
void startTask(Workbench& w, Job job, int pictures = 0) {
  w.taskRunning = true;
  updateFieldStates(w);
  showBusy(w, true, pictures);
  HWND window = w.window;
  w.task = std::thread([window, job]() {
    auto result = std::make_unique<TaskResult>(job());
    // Posting hands the result over to the window procedure, so the pointer is released only when
    // the post succeeded. If the window is gone, the result is freed here.
    if (PostMessageW(window, kTaskDone, 0, reinterpret_cast<LPARAM>(result.get()))) result.release();
  });
}

void onPreview(Workbench& w) {
  if (w.taskRunning || !readyToRun(w)) return;
  std::string source = w.doc.path;
  setStatus(w, text(Text::WbStatusPreviewing));
  // The job captures the path by value; the document may be edited or replaced while it runs.
  startTask(w, [source]() {
    TaskResult r;
    maker::Settings settings;
    settings.quiet = true;
    std::ostringstream out, err;
    r.status = maker::previewCommand(source, settings, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  });
}

void onBuild(Workbench& w) {
  if (w.taskRunning || !readyToRun(w)) return;
  std::string source = w.doc.path;
  std::string folder = folderOf(source);
  // The executable goes beside the source under the same name: "C:\quiz\animals.toml" gives
  // "C:\quiz\animals.exe".
  std::string output = (folder.empty() ? std::string() : folder + "\\") + stemOf(source) + ".exe";
  maker::Settings settings;
  if (maker::fileExists(output)) {
    bool quiz = maker::isQuizExecutable(output);
    // What the builder refuses unless told to: another quiz there, or the pupils' saved
    // answers that the new questions would put in the wrong rows. Said in its words; the
    // teacher's yes is the builder's --force.
    const std::string hazard = quiz ? maker::replacementHazard(w.doc.quiz, output) : std::string();
    std::wstring name = fromUtf8(fileNameOf(output));
    std::wstring question = !hazard.empty() ? fill(Text::WbAskReplaceHazard, {name, fromUtf8(hazard)})
                                            : fill(quiz ? Text::WbAskReplaceQuiz : Text::WbAskReplaceOther, {name});
    // Replacing an earlier build without a hazard is an ordinary question. A file that is no quiz,
    // or a hazard, gets a warning with No as the default.
    const bool warn = !quiz || !hazard.empty();
    if (ask(w, question, MB_YESNO | (warn ? MB_ICONWARNING | MB_DEFBUTTON2 : MB_ICONQUESTION)) != IDYES) return;
    // Force is given to the builder only when the teacher has agreed to a warning; after a plain
    // question it keeps its own refusals.
    settings.force = warn;
  }
  setStatus(w, fill(Text::WbStatusBuilding, {fromUtf8(fileNameOf(output))}));
  // Kept for the status line that counts the pictures while the build runs.
  w.building = output;
  HWND window = w.window;
  // Called from the build, so it posts a message and leaves the bar and the status line to the
  // window's thread.
  settings.pictureDone = [window]() { PostMessageW(window, kTaskPicture, 0, 0); };
  startTask(w, [source, output, settings]() {
    TaskResult r;
    r.isBuild = true;
    r.output = output;
    std::ostringstream err;
    maker::QuizSource built;
    r.status = maker::buildQuiz(source, output, fileNameOf(output) + " was not written", settings, err, &built);
    r.err = err.str();
    return r;
  }, picturesOf(w.doc));
}

void onTaskDone(Workbench& w, std::unique_ptr<TaskResult> result) {
  // The posted result is the thread's last real work, so the wait is short. Joining here leaves
  // `w.task` free for the next one.
  if (w.task.joinable()) w.task.join();
  // Cleared before updateFieldStates, which enables the preview and build buttons by it.
  w.taskRunning = false;
  showBusy(w, false);
  // A failed build keeps the earlier executable as the one whose folder can be opened.
  if (result->isBuild && result->status == 0) w.lastBuilt = result->output;
  updateFieldStates(w);
  if (result->status == 0) {
    setStatus(w, result->isBuild ? fill(Text::WbStatusBuilt, {fromUtf8(result->output)})
                                 : std::wstring(text(Text::WbStatusPreviewClosed)));
    return;
  }
  // The builder's own lines say why; each becomes a line of the list.
  std::vector<MessageEntry> entries;
  // For instance, an error text of three lines, one of them empty, gives two entries. They have no
  // field, so a double click on them goes nowhere.
  std::istringstream lines(result->err);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) entries.push_back({kImageError, 0, "", text(Text::WbWhereFile), fromUtf8(line)});
  showMessages(w, std::move(entries));
  setStatus(w, text(result->isBuild ? Text::WbStatusBuildFailed : Text::WbStatusPreviewFailed));
}

void onOpenFolder(const Workbench& w) {
  if (w.lastBuilt.empty()) return;
  ShellExecuteW(w.window, L"open", fromUtf8(folderOf(w.lastBuilt)).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// ---- editing

void onTry(Workbench& w) {
  // The answer is judged against the quiz in memory, so nothing has to be saved or built first.
  const QuizContent& c = w.doc.quiz.content;
  if (w.selected < 0 || w.selected >= static_cast<int>(c.questions.size())) {
    setText(w, kVerdictLabel, text(Text::WbTryNoQuestion));
    return;
  }
  std::string typed;
  // The quiz holds its answers in Windows-1252; a character outside it cannot be compared and gets
  // a verdict of its own.
  if (!toCp1252(windowText(item(w, kTryEdit)), &typed)) {
    setText(w, kVerdictLabel, text(Text::WbTryBadCharacter));
    return;
  }
  const QuestionContent& q = c.questions[w.selected];
  // The boxes count from 1. With two answers to a question, the same typed text is judged for both
  // boxes and the two verdicts are shown together.
  std::wstring first = fromCp1252(maker::verdictForTyped(q, 1, typed));
  setText(w, kVerdictLabel, c.answersPerQuestion == 2
                                ? fill(Text::WbTryTwoBoxes, {first, fromCp1252(maker::verdictForTyped(q, 2, typed))})
                                : fill(Text::WbTryOneBox, {first}));
}

// A text field of the form or the row editor changed: the document follows it.
void onTextChanged(Workbench& w, int id) {
  // The boxes whose text belongs to the document. The try box sends the same notification but is
  // not among them, so trying an answer neither marks the quiz as changed nor adds an undo entry.
  const int documentFields[] = {kTitleEdit,  kAuthorEdit,       kDescriptionEdit, kCodesEdit, kPromptEdit,
                                kAnswerEdit, kSecondAnswerEdit, kRevealTextEdit,  kMediaEdit};
  if (w.loading || std::find(std::begin(documentFields), std::end(documentFields), id) == std::end(documentFields))
    return;
  // Before the new text is stored, so that the entry holds the old one.
  remember(w, id);
  QuizContent& c = w.doc.quiz.content;
  std::wstring wide = windowText(item(w, id));
  // File names are kept in UTF-8 and so skip the conversion to Windows-1252 below, which could
  // refuse them.
  if (id == kMediaEdit) {
    if (maker::MediaFile* media = questionMedia(&w.doc, w.selected)) {
      *media = maker::MediaFile();
      media->name = maker::narrowUtf8(wide);
    }
    // The large thumbnail follows at once. The small one in the row is made when the delayed check
    // refreshes the table.
    updateThumbnail(w);
    refreshRow(w, w.selected);
    changed(w);
    return;
  }
  std::string value;
  // The document keeps the last text that could be converted, while the box still shows what was
  // typed.
  if (!toCp1252(wide, &value)) {
    setStatus(w, text(Text::WbBadCharacter));
    return;
  }
  QuestionContent* q = w.selected >= 0 && w.selected < static_cast<int>(c.questions.size())
                           ? &c.questions[w.selected] : nullptr;
  switch (id) {
    case kTitleEdit: c.title = value; break;
    case kAuthorEdit: c.author = value; break;
    case kDescriptionEdit: c.description = value; break;
    case kCodesEdit: setCodesFromText(&w.doc, value); break;
    case kPromptEdit: if (q) q->prompt = value; break;
    case kAnswerEdit: if (q) q->firstAnswer = value; break;
    case kSecondAnswerEdit: if (q) q->secondAnswer = value; break;
    case kRevealTextEdit: if (q) q->revealText = value; break;
    default: return;
  }
  // The row's texts follow each letter; its verdict waits for the delayed check.
  if (q) refreshRow(w, w.selected);
  changed(w);
}

void onChoiceChanged(Workbench& w, int id) {
  if (w.loading) return;
  int chosen = static_cast<int>(SendMessageW(item(w, id), CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives -1 when nothing is chosen.
  if (chosen < 0) return;
  remember(w, 0);
  QuizContent& c = w.doc.quiz.content;
  // Only the setting changes: prompts, media names and reveal texts that the new kind or mode does
  // not show stay in the quiz, and come back when the choice is reversed.
  if (id == kKindCombo) c.kind = chosen;
  else if (id == kAnswersCombo) c.answersPerQuestion = chosen + 1;
  else if (id == kRevealCombo) c.revealMode = chosen;
  // Kind, number of answers and reveal mode decide what the columns show, so all rows are
  // rewritten and the row editor's fields are enabled afresh.
  refreshTable(w);
  fillRowEditor(w);
  changed(w);
}

void onColour(Workbench& w) {
  QuizContent& c = w.doc.quiz.content;
  CHOOSECOLORW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = w.window;
  dialog.rgbResult = RGB(c.red, c.green, c.blue);
  dialog.lpCustColors = w.customColours;
  dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
  // Cancelling leaves before remember(), so it adds no undo entry.
  if (!ChooseColorW(&dialog)) return;
  remember(w, 0);
  c.red = GetRValue(dialog.rgbResult);
  c.green = GetGValue(dialog.rgbResult);
  c.blue = GetBValue(dialog.rgbResult);
  rebuildSwatch(w);
  changed(w);
}

void setMedia(Workbench& w, int row, const std::string& file) {
  // Tested before remember(): a text quiz, or a row out of range, leaves no undo entry behind.
  if (!questionMedia(&w.doc, row)) return;
  remember(w, 0);
  maker::MediaFile* media = questionMedia(&w.doc, row);
  *media = maker::MediaFile();
  // A quiz without a path has no folder to be relative to, so the full path is kept.
  media->name = w.doc.path.empty() ? file : mediaNameFor(w.doc.path, file);
  // Refilling the editor puts the new name into its box and renews the preview and the thumbnail.
  if (row == w.selected) fillRowEditor(w);
  refreshRow(w, row);
  changed(w);
}

void onChooseMedia(Workbench& w) {
  std::string file = chooseFile(w, false,
                                filter({{Text::WbFilterMedia, L"*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.mp3;*.avi"},
                                        {Text::WbFilterAll, L"*.*"}}),
                                nullptr, "");
  if (!file.empty()) setMedia(w, w.selected, file);
}

void onUndo(Workbench& w) {
  if (w.undo.empty()) return;
  // The quiz goes back; where it is saved stays.
  w.doc.quiz = std::move(w.undo.back());
  w.undo.pop_back();
  w.undoField = 0;
  // Even if the quiz is now back to what was saved: the document is not compared with its file.
  w.doc.dirty = true;
  // Undoing an added last row leaves one question fewer: with row 4 selected and 4 questions left,
  // the selection goes to 3.
  int row = std::min(w.selected, static_cast<int>(w.doc.quiz.content.questions.size()) - 1);
  fillForm(w);
  // The table must have the restored number of rows before selectRow picks one.
  runCheck(w);
  selectRow(w, std::max(row, 0));
  updateCaption(w);
}

void onRowCommand(Workbench& w, int id) {
  int count = static_cast<int>(w.doc.quiz.content.questions.size());
  int row = w.selected;
  if (id == kAddButton) {
    if (count >= kMaxQuestions) return;
    remember(w, 0);
    // The new question goes below the selected one or, with none selected, after the last.
    row = addQuestion(&w.doc, row < 0 ? count - 1 : row);
  } else if (id == kRemoveButton) {
    if (row < 0) return;
    // The quiz keeps at least one question, so the row editor has something to show.
    if (count <= 1) {
      setStatus(w, text(Text::WbLastQuestion));
      return;
    }
    remember(w, 0);
    removeQuestion(&w.doc, row);
    // The question after the removed one moves into its index and is selected. When the last of 5
    // is removed, row 4 becomes 3.
    row = row >= count - 1 ? count - 2 : row;
  } else {
    int by = id == kMoveUpButton ? -1 : 1;
    // A question already at the end it would move towards is refused before remember(), so a
    // useless click leaves no undo entry.
    if (row < 0 || row + by < 0 || row + by >= count) return;
    remember(w, 0);
    moveQuestion(&w.doc, row, by);
    // The selection goes along with the question, so repeated clicks keep moving the same one.
    row += by;
  }
  refreshTable(w);
  selectRow(w, row);
  changed(w);
}

void onDrop(Workbench& w, HDROP drop) {
  wchar_t name[MAX_PATH] = {};
  POINT at{};
  // Index 0: of several files dropped together, the first is used.
  bool got = DragQueryFileW(drop, 0, name, MAX_PATH) > 0;
  // Name and position are both read before DragFinish, which frees the drop handle.
  DragQueryPoint(drop, &at);
  DragFinish(drop);
  if (!got) return;
  std::string path = maker::narrowUtf8(name);
  // Lowered for the comparison only; the path is passed on as it was dropped.
  std::string lower = path;
  for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  if (lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".toml") == 0) {
    openPath(w, path);
    return;
  }
  // A picture or a clip goes to the row it was dropped on.
  HWND table = item(w, kQuestionTable);
  // The drop position is relative to the window, while the hit test expects the table's
  // coordinates.
  MapWindowPoints(w.window, table, &at, 1);
  LVHITTESTINFO hit{};
  hit.pt = at;
  int row = static_cast<int>(SendMessageW(table, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // No row under the pointer, or a text quiz, which has no media field.
  if (row < 0 || !questionMedia(&w.doc, row)) {
    setStatus(w, text(Text::WbDroppedNothing));
    return;
  }
  // Selected first, so that setMedia also refreshes the editor for this row.
  selectRow(w, row);
  setMedia(w, row, path);
}

// A double click on a message: its row, or its field of the form.
void goToMessage(Workbench& w, int index) {
  if (index < 0 || index >= static_cast<int>(w.messages.size())) return;
  const MessageEntry& e = w.messages[index];
  int count = static_cast<int>(w.doc.quiz.content.questions.size());
  // The list can name a question that has since been removed, or that belongs to a file that did
  // not open, so the number is compared with the present count.
  if (e.question >= 1 && e.question <= count) {
    selectRow(w, e.question - 1);
    SetFocus(item(w, controlOfField(e.field)));
    return;
  }
  // Notices and the builder's lines have an empty field, which gives 0 and leaves the focus where
  // it is.
  if (int id = controlOfField(e.field)) SetFocus(item(w, id));
}

// ---- the window

// The images of `icons`, each centred in an image `height` tall: merged onto a blank one,
// so that the list keeps each icon's own transparency.
ImageListObject tallCopyOf(HIMAGELIST icons, int height) {
  // With icons 16 pixels tall and a height of 34, each icon is placed (34 - 16) / 2 = 9 pixels
  // down. If a bitmap or a DC cannot be made, the list is returned without images but with its
  // height, which is what sets the rows' height.
  int width = 0, shortHeight = 0;
  ImageList_GetIconSize(icons, &width, &shortHeight);
  ImageListObject tall(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, ImageList_GetImageCount(icons), 0));
  ImageListObject blank(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 0));
  if (!tall || !blank) return tall;
  {
    Owned<HDC, releaseScreenDc> screen(GetDC(nullptr));
    BitmapObject colour(CreateCompatibleBitmap(screen.get(), width, height));
    BitmapObject mask(CreateBitmap(width, height, 1, 1, nullptr));
    Owned<HDC, deleteDc> dc(CreateCompatibleDC(screen.get()));
    if (!colour || !mask || !dc) return tall;
    // A white mask means transparent. The mask is taken out of the DC again before it is added,
    // because a bitmap selected into a DC cannot be used by the image list.
    HGDIOBJ before = SelectObject(dc.get(), mask.get());
    PatBlt(dc.get(), 0, 0, width, height, WHITENESS);  // all of it transparent
    SelectObject(dc.get(), before);
    ImageList_Add(blank.get(), colour.get(), mask.get());
  }
  for (int i = 0; i < ImageList_GetImageCount(icons); ++i) {
    ImageListObject merged(ImageList_Merge(blank.get(), 0, icons, i, 0, (height - shortHeight) / 2));
    if (!merged) continue;
    // This makes a new icon, which ImageList_AddIcon copies; the one made here must therefore be
    // destroyed.
    HICON icon = ImageList_GetIcon(merged.get(), 0, ILD_TRANSPARENT);
    if (!icon) continue;
    ImageList_AddIcon(tall.get(), icon);
    DestroyIcon(icon);
  }
  return tall;
}

// Creates the controls in the order of kControls, which is also the order in which Tab visits
// them. Texts come from the catalogue in the language set before the window was made.
void createControls(Workbench& w, HINSTANCE instance) {
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const ControlSpec& c : kControls) {
    const wchar_t* label = c.label == Text::Count ? L"" : text(c.label);
    // The class name is compared as a string, since comparing the pointers would not compare the
    // text.
    HWND control = CreateWindowExW(c.className == std::wstring(L"EDIT") ? WS_EX_CLIENTEDGE : 0, c.className, label,
                                   c.style, c.x, c.y, c.width, c.height, w.window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // Typing stops at the player's limit. The codes and the media name hold lines and paths, so they
  // are not limited here.
  for (int id : {kTitleEdit, kAuthorEdit, kDescriptionEdit, kPromptEdit, kAnswerEdit, kSecondAnswerEdit,
                 kRevealTextEdit, kTryEdit})
    SendMessageW(item(w, id), EM_LIMITTEXT, static_cast<WPARAM>(kMaxTextLength), 0);
  // Added in the order of the kind's values: fillForm selects by value and onChoiceChanged reads
  // the index back. The answers and reveal combos below depend on their order in the same way.
  for (Text t : {Text::WbKindText, Text::WbKindPicture, Text::WbKindAudio, Text::WbKindVideo})
    SendMessageW(item(w, kKindCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text(t)));
  for (const wchar_t* n : {L"1", L"2"}) SendMessageW(item(w, kAnswersCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
  for (Text t : {Text::WbRevealNone, Text::WbRevealSwap, Text::WbRevealShowText, Text::WbRevealShowTextAndSwap,
                 Text::WbRevealAllAtEnd})
    SendMessageW(item(w, kRevealCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text(t)));

  w.icons.reset(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0));
  // In the order of CheckImage: error, warning, information. These are shared system icons, so
  // they are not destroyed.
  for (LPCWSTR icon : {IDI_ERROR, IDI_WARNING, IDI_INFORMATION})
    ImageList_AddIcon(w.icons.get(), LoadIconW(nullptr, icon));
  // Made from the finished list above, so it has to come after the icons are added.
  w.tallIcons = tallCopyOf(w.icons.get(), kRowThumbnailHeight + 2 * kRowThumbnailMargin);
  auto columns = [&](int id, const ColumnSpec* specs, size_t count) {
    HWND list = item(w, id);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(w.icons.get()));
    for (size_t i = 0; i < count; ++i) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = specs[i].width;
      column.pszText = const_cast<wchar_t*>(text(specs[i].title));
      SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
  };
  columns(kQuestionTable, kTableColumns, sizeof kTableColumns / sizeof kTableColumns[0]);
  columns(kMessageList, kMessageColumns, sizeof kMessageColumns / sizeof kMessageColumns[0]);
}

bool onCreate(HWND window, const CREATESTRUCTW* create) {
  auto* w = new Workbench;
  w->window = window;
  // Stored before the controls are made, so that the messages they send during creation find the
  // state.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
  // The measure, fonts and brushes come before showDocument, which draws the first preview with
  // them.
  w->measure = maker::makeScreenMeasure();
  w->titleFont.reset(static_cast<HFONT>(createFontFrom(kTitleFontShape)));
  w->questionFont.reset(static_cast<HFONT>(createFontFrom(kQuestionFontShape)));
  w->headerBrush.reset(CreateSolidBrush(RGB(kHeaderColour.red, kHeaderColour.green, kHeaderColour.blue)));
  w->promptBrush.reset(CreateSolidBrush(RGB(kPromptColour.red, kPromptColour.green, kPromptColour.blue)));
  createControls(*w, create->hInstance);
  DragAcceptFiles(window, TRUE);
  w->doc = newDocument();
  showDocument(*w);
  setStatus(*w, text(Text::WbStatusNew));
  return true;
}

void onCommand(Workbench& w, int id, int code) {
  // A text field that takes the focus becomes the one the preview follows. It stays so when the
  // focus goes to a button or an answer box, whose names are empty.
  if (code == EN_SETFOCUS && !fieldOfControl(w, id).empty()) {
    w.previewField = id;
    return updatePreview(w);
  }
  if (code == EN_CHANGE) {
    onTextChanged(w, id);
    // After onTextChanged, because the preview reads its text from the document and not from the
    // box.
    if (id == w.previewField) updatePreview(w);
    return;
  }
  if (code == CBN_SELCHANGE) return onChoiceChanged(w, id);
  if (code != BN_CLICKED && code != 0) return;
  switch (id) {
    case kNewButton: return onNew(w);
    case kFromFolderButton: return onFromFolder(w);
    case kImportButton: return onImport(w);
    case kOpenButton: return onOpen(w);
    case kSaveButton: save(w); return;
    case kSaveAsButton: saveAs(w); return;
    case kCheckButton: return onCheck(w);
    case kPreviewButton: return onPreview(w);
    case kBuildButton: return onBuild(w);
    case kOpenFolderButton: return onOpenFolder(w);
    case kColourButton: return onColour(w);
    case kChooseMediaButton: return onChooseMedia(w);
    case kAddButton: case kRemoveButton: case kMoveUpButton: case kMoveDownButton: return onRowCommand(w, id);
    case kUndoButton: return onUndo(w);
    case kTryButton: return onTry(w);
    // IsDialogMessageW turns Enter into this command, whichever field has the focus, so the focus
    // is tested. The codes box asks for Enter itself and gets its new line.
    case IDOK:  // Enter
      if (GetFocus() == item(w, kTryEdit)) onTry(w);
      return;
  }
}

LRESULT onNotify(Workbench& w, const NMHDR* header) {
  if (header->idFrom == kQuestionTable && header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // A change of selection arrives as several notifications; only the one that newly selects
    // another row counts. A click on the empty part of the table deselects without a new row, and
    // the editor keeps the question it shows.
    if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED) && change->iItem != w.selected) {
      w.selected = change->iItem;
      fillRowEditor(w);
    }
  } else if (header->idFrom == kQuestionTable && header->code == NM_CUSTOMDRAW) {
    // The result must reach the list, as it decides which drawing steps follow.
    return onTableDraw(w, reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header)));
  } else if (header->idFrom == kMessageList && header->code == NM_DBLCLK) {
    goToMessage(w, reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem);
  }
  return 0;
}

void onClose(Workbench& w) {
  // The window stays until the task's result has come back; closing is refused rather than made to
  // wait.
  if (w.taskRunning) {
    ask(w, text(Text::WbTaskRunning), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (mayDiscard(w)) DestroyWindow(w.window);
}

// The preview's label in the colours of the player's label for the same text.
LRESULT previewColours(const Workbench& w, HDC dc) {
  const QuizContent& c = w.doc.quiz.content;
  // The header's and the question's labels keep the system's text colour, as the player's do.
  COLORREF textColour = GetSysColor(COLOR_WINDOWTEXT);
  HBRUSH brush = w.swatch.get();
  if (w.previewBackground == LabelBackground::Header) {
    brush = w.headerBrush.get();
  } else if (w.previewBackground == LabelBackground::Prompt) {
    brush = w.promptBrush.get();
  } else {
    // On the quiz's own colour the text colour is chosen to suit that background.
    const Rgb caption = captionColourOn(Rgb{c.red, c.green, c.blue});
    textColour = RGB(caption.red, caption.green, caption.blue);
  }
  // The text is drawn without a box of its own behind it, so the returned brush shows through.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColour);
  return reinterpret_cast<LRESULT>(brush);
}

LRESULT CALLBACK workbenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the state is looked up, because it is what creates it. Returning -1 would make
  // the window's creation fail.
  if (message == WM_CREATE) return onCreate(window, reinterpret_cast<CREATESTRUCTW*>(lParam)) ? 0 : -1;
  // Windows sends some messages ahead of WM_CREATE; they find no state and take the default
  // handling.
  Workbench* w = stateOf(window);
  if (!w) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND: onCommand(*w, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_NOTIFY: return onNotify(*w, reinterpret_cast<const NMHDR*>(lParam));
    case WM_TIMER: if (wParam == kCheckTimer) runCheck(*w); return 0;
    case WM_DROPFILES: onDrop(*w, reinterpret_cast<HDROP>(wParam)); return 0;
    case kTaskPicture: onTaskPicture(*w); return 0;
    // The unique_ptr takes the result over from the worker at once, so it is freed however
    // onTaskDone returns.
    case kTaskDone: onTaskDone(*w, std::unique_ptr<TaskResult>(reinterpret_cast<TaskResult*>(lParam))); return 0;
    case WM_CTLCOLORSTATIC:
      // The swatch and the preview's label stand on the quiz's colour, as in the player.
      if (reinterpret_cast<HWND>(lParam) == item(*w, kColourSwatch)) return reinterpret_cast<LRESULT>(w->swatch.get());
      if (reinterpret_cast<HWND>(lParam) == item(*w, kPreviewSample)) return previewColours(*w, reinterpret_cast<HDC>(wParam));
      // The other labels take the system's colours from the default handling.
      break;
    case WM_CLOSE: onClose(*w); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    // The last message of the window, when its children are already gone: the fonts, brushes,
    // bitmaps and image lists they used can now be freed with the state.
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      // Waits for a job still running, since destroying a joinable thread would end the program.
      if (w->task.joinable()) w->task.join();
      delete w;
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool registerWorkbenchClass(HINSTANCE instance) {
  // The list views' class must be registered before the window creates its controls.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = workbenchProc;
  c.hInstance = instance;
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  c.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  // A system colour's index plus one stands for its brush here, by the rule of this field.
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  c.lpszClassName = kWindowClass;
  return RegisterClassExW(&c) != 0;
}

HWND createWorkbenchWindow(HINSTANCE instance, const std::string& path) {
  // No sizing border and no maximize box: the controls have fixed positions.
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  // The wanted client area is enlarged by the caption and the borders; the difference of its edges
  // then gives the outer size.
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES);
  HWND window = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass, text(Text::WbAppTitle), style,
                                CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, instance, nullptr);
  // WM_CREATE has run inside the call above, so the state exists. A file that cannot be opened
  // still leaves a usable window, with a new quiz and the errors in the message list.
  if (window && !path.empty()) openInWorkbench(window, path);
  return window;
}

bool openInWorkbench(HWND window, const std::string& path) {
  // False for a window without state, and equally when opening fails or the teacher keeps the
  // unsaved changes.
  Workbench* w = stateOf(window);
  return w && openPath(*w, path);
}

bool newFromFolderInWorkbench(HWND window, const std::string& folder) {
  Workbench* w = stateOf(window);
  return w && newFromFolder(*w, folder);
}

bool importInWorkbench(HWND window, const std::string& list) {
  Workbench* w = stateOf(window);
  return w && importFromList(*w, list);
}

bool saveWorkbenchAs(HWND window, const std::string& path) {
  Workbench* w = stateOf(window);
  // Takes no file dialog, but the question about writing over a source that would lose something
  // can still appear.
  return w && saveTo(*w, path);
}

}  // namespace lumio::workbench
