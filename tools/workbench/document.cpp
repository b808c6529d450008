/*
 * Makes, opens, checks and edits the quiz held in a Document, without touching a control. A check
 * takes the long way round: the document is written as text, read back and turned into resources,
 * so it judges what the saved file would say. Questions and media are two lists matched by index.
 * The media list may be the shorter one, so the functions that index it lengthen it or test its
 * size first. Functions that change the question list or the codes mark the document dirty.
 */
#include "tools/workbench/document.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "content/quiz.h"
#include "tools/maker/catalogue.h"
#include "tools/maker/quiz_check.h"
#include "tools/maker/quiz_resources.h"
#include "tools/maker/source_writer.h"
#include "tools/maker/text_encoding.h"

namespace lumio::workbench {

namespace {

// Keeps the separator at the end: "C:\quiz\a.toml" gives "C:\quiz\". A path under "C:\quiz2\"
// therefore does not pass for one in that folder.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Folds ASCII letters and the two separators. Other bytes, such as those of an accented letter in
// UTF-8, must be equal.
bool sameLetters(char a, char b) {
  auto fold = [](char c) {
    if (c == '/') return '\\';
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  };
  return fold(a) == fold(b);
}

// The document names its media; the check reads them again from the folder. Without their
// bytes, the copies kept for undoing cost little. The reader's warnings are the check's.
void dropMediaBytes(maker::QuizSource* quiz) {
  quiz->warnings.clear();
  // Assigning a fresh vector gives the memory back; clear() would keep it allocated.
  for (maker::QuestionMedia& m : quiz->media)
    for (maker::MediaFile* f : {&m.picture, &m.solvedPicture, &m.clip}) f->bytes = std::vector<uint8_t>();
}

// The workbench's own writing of the quiz, opening with its heading in either language: a
// source saved in English opens as the workbench's own in French too.
bool writtenByWorkbench(const maker::QuizSource& quiz, const std::string& text) {
  for (maker::Language language : {maker::Language::English, maker::Language::French})
    if (maker::writeQuizSourceText(quiz, maker::text(maker::MessageId::WbSourceHeading, language)) == text) return true;
  return false;
}

}  // namespace

Document newDocument() {
  Document doc;
  doc.quiz.content.questions.resize(1);
  doc.quiz.media.resize(1);
  return doc;
}

Document documentFromFiles(const std::string& folder, std::vector<std::string> names, size_t* left) {
  std::sort(names.begin(), names.end());
  // The kind doubles as an index into `counts`; -1 marks a file that is no media and is not
  // counted.
  auto kindOf = [](const std::string& name) {
    maker::MediaType type = maker::typeFromExtension(name);
    if (maker::isPicture(type)) return static_cast<int>(Picture);
    if (type == maker::MediaType::Mp3) return static_cast<int>(Audio);
    if (type == maker::MediaType::Avi) return static_cast<int>(Video);
    return -1;
  };
  size_t counts[4] = {};
  for (const std::string& name : names)
    if (kindOf(name) > 0) ++counts[kindOf(name)];
  int kind = Picture;
  // The strict comparison lets the earlier kind win a tie: 2 pictures, 3 sounds and 3 videos give
  // Audio.
  for (int k : {Audio, Video})
    if (counts[k] > counts[kind]) kind = k;
  Document doc;
  std::string base = folder;
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  size_t slash = base.find_last_of("/\\");
  std::string folderName = slash == std::string::npos ? base : base.substr(slash + 1);
  // "C:\Photos\" gives "C:\Photos\Photos.toml". A drive's root has no name to use, so "D:\" gives
  // "D:\quiz.toml".
  doc.path = base + "\\" + (folderName.empty() || folderName.back() == ':' ? std::string("quiz") : folderName) + ".toml";
  doc.neverSaved = true;
  doc.dirty = true;
  QuizContent& c = doc.quiz.content;
  c.kind = kind;
  maker::EncodingResult title = maker::utf8ToWindows1252(folderName);
  if (title.ok && title.text.size() <= static_cast<size_t>(kMaxTextLength)) c.title = title.text;
  *left = 0;
  for (const std::string& name : names) {
    if (kindOf(name) != kind || static_cast<int>(c.questions.size()) >= kMaxQuestions) {
      ++*left;
      continue;
    }
    QuestionContent q;
    size_t dot = name.find_last_of('.');
    maker::EncodingResult answer = maker::utf8ToWindows1252(name.substr(0, dot));
    if (answer.ok && answer.text.size() <= static_cast<size_t>(kMaxTextLength)) q.firstAnswer = answer.text;
    maker::QuestionMedia media;
    (kind == Picture ? media.picture : media.clip).name = name;
    c.questions.push_back(q);
    doc.quiz.media.push_back(media);
  }
  // Nothing usable was found: one question with an empty media name keeps the document editable,
  // and the caller can recognise the case by that name.
  if (c.questions.empty()) {
    c.questions.resize(1);
    doc.quiz.media.resize(1);
  }
  return doc;
}

Document documentFromImport(const std::string& path, maker::QuizSource quiz) {
  Document doc;
  doc.path = path;
  doc.quiz = std::move(quiz);
  dropMediaBytes(&doc.quiz);
  doc.neverSaved = true;
  doc.dirty = true;
  return doc;
}

OpenResult openDocument(const std::string& path, Document* doc) {
  OpenResult result;
  std::vector<uint8_t> bytes;
  std::string why;
  if (!maker::readWholeFile(path, &bytes, &why)) {
    result.errors.push_back({path, 0, "", maker::say(maker::MessageId::SrcCannotReadSource, why)});
    return result;
  }
  std::string text(bytes.begin(), bytes.end());
  // Read into a local document, so that the caller's own stays as it was when the file cannot be
  // opened.
  Document read;
  read.path = path;
  bool clean = maker::readQuizSourceText(path, text, &read.quiz, &result.errors);
  // Without questions there is nothing to edit: the parser stopped, or the file is no quiz.
  if (read.quiz.content.questions.empty()) return result;
  read.openedWithErrors = !clean;
  // Anything the writer would not give back byte for byte is lost when the file is written
  // over (a comment, an order of its own); the teacher is told so before.
  read.dropsOnSave = !clean || !writtenByWorkbench(read.quiz, text);
  dropMediaBytes(&read.quiz);
  *doc = std::move(read);
  result.opened = true;
  return result;
}

std::string documentText(const Document& doc) {
  // The comment the workbench's sources open with, in the teacher's language.
  return maker::writeQuizSourceText(doc.quiz, maker::say(maker::MessageId::WbSourceHeading));
}

CheckResult checkDocument(const Document& doc, const maker::TextMeasure* measure) {
  CheckResult result;
  maker::QuizSource read;
  // Named as the document's file so that its pictures and clips are found beside it.
  std::string path = doc.path.empty() ? std::string("quiz.toml") : doc.path;
  // Faults in the text end the check here, so warnings are gathered for a readable quiz alone.
  if (!maker::readQuizSourceText(path, documentText(doc), &read, &result.errors)) return result;
  std::vector<ResourceEntry> entries;
  std::string reason;
  // The entries are thrown away; making them brings out the faults that show up when media are
  // read and converted.
  if (!maker::makeQuizResources(read, &entries, &reason)) {
    result.errors.push_back({path, 0, "", reason});
    return result;
  }
  // The warnings of a build: its pictures are fitted to the box they are shown in.
  result.warnings = read.warnings;
  for (Diagnostic& d : maker::quizWarnings(read, measure, true)) result.warnings.push_back(std::move(d));
  for (Diagnostic& d : maker::quizNotes(read, true)) {
    d.note = true;
    result.warnings.push_back(std::move(d));
  }
  return result;
}

// "question 12 prompt" gives 12, as strtol stops at the space. "quiz title", "question x" and a
// number above kMaxQuestions give 0.
int questionOfField(const std::string& field) {
  const std::string prefix = "question ";
  if (field.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* digits = field.c_str() + prefix.size();
  char* end = nullptr;
  long n = std::strtol(digits, &end, 10);
  if (end == digits || n < 1 || n > kMaxQuestions) return 0;
  return static_cast<int>(n);
}

int addQuestion(Document* doc, int after) {
  auto& questions = doc->quiz.content.questions;
  // `after` = -1 inserts in front, and a value past the end appends.
  int at = std::clamp(after + 1, 0, static_cast<int>(questions.size()));
  questions.insert(questions.begin() + at, QuestionContent());
  // The questions have already grown by one, so the media list is first brought to the old count.
  // With 5 questions and `after` 2: media is resized to 5, then the new entry goes in at 3 in both
  // lists.
  doc->quiz.media.resize(questions.size() - 1);
  doc->quiz.media.insert(doc->quiz.media.begin() + at, maker::QuestionMedia());
  doc->dirty = true;
  return at;
}

void removeQuestion(Document* doc, int at) {
  auto& questions = doc->quiz.content.questions;
  if (at < 0 || at >= static_cast<int>(questions.size())) return;
  questions.erase(questions.begin() + at);
  if (at < static_cast<int>(doc->quiz.media.size())) doc->quiz.media.erase(doc->quiz.media.begin() + at);
  doc->dirty = true;
}

bool moveQuestion(Document* doc, int at, int by) {
  auto& questions = doc->quiz.content.questions;
  int to = at + by;
  int count = static_cast<int>(questions.size());
  if (at < 0 || at >= count || to < 0 || to >= count) return false;
  // Both indexes must exist in the media list before the swap.
  doc->quiz.media.resize(questions.size());
  std::swap(questions[at], questions[to]);
  std::swap(doc->quiz.media[at], doc->quiz.media[to]);
  doc->dirty = true;
  return true;
}

// Lengthens a short media list, so a valid question of a media kind gets a field to write to. The
// pointer holds until that list next changes size.
maker::MediaFile* questionMedia(Document* doc, int at) {
  if (at < 0 || at >= static_cast<int>(doc->quiz.content.questions.size())) return nullptr;
  doc->quiz.media.resize(doc->quiz.content.questions.size());
  int kind = doc->quiz.content.kind;
  if (kind == Picture) return &doc->quiz.media[at].picture;
  if (kind == Audio || kind == Video) return &doc->quiz.media[at].clip;
  return nullptr;
}

// A const document cannot be lengthened: a question without a media entry gives null here.
const maker::MediaFile* questionMedia(const Document& doc, int at) {
  if (at < 0 || at >= static_cast<int>(doc.quiz.media.size())) return nullptr;
  int kind = doc.quiz.content.kind;
  if (kind == Picture) return &doc.quiz.media[at].picture;
  if (kind == Audio || kind == Video) return &doc.quiz.media[at].clip;
  return nullptr;
}

// With the source "C:\quiz\a.toml", "c:\Quiz\img\cat.png" gives "img/cat.png", and "D:\cat.png"
// stays whole.
std::string mediaNameFor(const std::string& sourcePath, const std::string& mediaPath) {
  std::string folder = folderOf(sourcePath);
  if (folder.empty() || mediaPath.size() <= folder.size()) return mediaPath;
  for (size_t i = 0; i < folder.size(); ++i)
    if (!sameLetters(folder[i], mediaPath[i])) return mediaPath;
  std::string name = mediaPath.substr(folder.size());
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

std::string codesText(const QuizContent& content) {
  std::string text;
  for (size_t i = 0; i < content.codes.size(); ++i) text += (i ? "\r\n" : "") + content.codes[i];
  return text;
}

// "A\r\n\r\nB\r\n" gives "A", "" and "B": an empty line in the middle keeps its place, while the
// one after the last line break is dropped.
void setCodesFromText(Document* doc, const std::string& lines) {
  std::vector<std::string> codes;
  size_t start = 0;
  // `<=` lets the text after the last line break, even an empty one, count as a line.
  while (start <= lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    codes.push_back(line);
    start = end + 1;
  }
  while (!codes.empty() && codes.back().empty()) codes.pop_back();
  doc->quiz.content.codes = std::move(codes);
  doc->quiz.codesGiven = !doc->quiz.content.codes.empty();
  doc->dirty = true;
}

}  // namespace lumio::workbench
