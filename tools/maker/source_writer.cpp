/*
 * Turns a quiz held in memory into TOML text, appended piece by piece to one string: the heading,
 * the [quiz] table, then one [[question]] table per question. Texts go through tomlString, which
 * converts Windows-1252 to UTF-8 and leaves the escaping to tomlStringUtf8. The order matters,
 * because a TOML key belongs to the last header above it: every quiz-wide key has to be written
 * before the first question.
 */
#include "tools/maker/source_writer.h"

#include <cstdio>

#include "content/quiz.h"
#include "content/quiz_layout.h"
#include "tools/maker/catalogue.h"
#include "tools/maker/text_encoding.h"

namespace lumio::maker {

std::string tomlString(const std::string& cp1252) { return tomlStringUtf8(windows1252ToUtf8(cp1252)); }

std::string tomlStringUtf8(const std::string& utf8) {
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Unsigned, because bytes from 0x80 up would be negative in a signed char and pass the test
    // for control characters below.
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else if (c == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      // C1 controls (the undefined bytes of the code page) stay visible as escapes.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(utf8[++i]));
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string writeQuizSourceText(const QuizSource& quiz, const std::string& heading) {
  const QuizContent& c = quiz.content;
  char colour[16];
  // Two digits a channel, padded with zero: 255, 128, 0 gives #ff8000.
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", c.red, c.green, c.blue);
  // A given heading must be a single line, since the # covers it only up to a line break.
  std::string s = (heading.empty() ? say(MessageId::UnpackedHeader) : "# " + heading) + "\n\n[quiz]\n";
  s += "title = " + tomlString(c.title) + "\n";
  s += "author = " + tomlString(c.author) + "\n";
  s += "description = " + tomlString(c.description) + "\n";
  s += std::string("kind = \"") + kindName(c.kind) + "\"\n";
  s += "answers = " + std::to_string(c.answersPerQuestion) + "\n";
  // What the player never shows stays in the source as a comment: kept for the teacher,
  // and the source still builds (the builder refuses such content).
  bool twoBoxes = c.answersPerQuestion == 2 && c.kind != Text;
  if (!c.firstAnswerLabel.empty() || !c.secondAnswerLabel.empty())
    s += (twoBoxes ? std::string() : say(MessageId::UnpackedNoCaptions)) + "captions = [" +
         tomlString(c.firstAnswerLabel) + ", " + tomlString(c.secondAnswerLabel) + "]\n";
  s += (c.kind == Text && c.revealMode != None ? say(MessageId::UnpackedTextQuizReveal) : std::string()) +
       "reveal = \"" + revealModeName(c.revealMode) + "\"\n";
  s += std::string("background = \"") + colour + "\"\n";
  if (c.firstByte != 0) s += "first-byte = " + std::to_string(c.firstByte) + "\n";
  // The flag decides, not the list: an empty list that was given is still written, as an empty
  // array. TOML allows the comma after the last code.
  if (quiz.codesGiven) {
    s += "codes = [\n";
    for (const std::string& code : c.codes) s += "  " + tomlString(code) + ",\n";
    s += "]\n";
  }
  // False for every text quiz whatever its mode, so the reveal texts of such a quiz are written
  // behind the comment prefix below.
  bool showsText = c.kind != Text && carriesRevealTexts(c.revealMode);
  bool swaps = swapsPictureOnSolving(c.revealMode);
  for (size_t i = 0; i < c.questions.size(); ++i) {
    const QuestionContent& q = c.questions[i];
    s += "\n[[question]]\n";
    // A text quiz gets its prompt line even when the prompt is empty; other kinds get one only
    // when there is a text to keep, and then as a comment.
    if (c.kind == Text) s += "prompt = " + tomlString(q.prompt) + "\n";
    else if (!q.prompt.empty()) s += say(MessageId::UnpackedNoPrompt) + "prompt = " + tomlString(q.prompt) + "\n";
    if (c.answersPerQuestion == 2)
      s += "answers = [" + tomlString(q.firstAnswer) + ", " + tomlString(q.secondAnswer) + "]\n";
    else
      s += "answer = " + tomlString(q.firstAnswer) + "\n";
    if (!q.revealText.empty() && (showsText || c.kind == Text))
      s += (showsText ? std::string() : say(MessageId::UnpackedTextQuizReveal)) + "reveal = " + tomlString(q.revealText) + "\n";
    // A media list shorter than the questions is accepted: the questions past its end get no media
    // lines.
    if (i < quiz.media.size()) {
      const QuestionMedia& m = quiz.media[i];
      // By name: a file that cannot be read now (not yet copied beside the source) stays named.
      if (!m.picture.name.empty()) s += "picture = " + tomlString(m.picture.name) + "\n";
      if (!m.solvedPicture.name.empty())
        s += (swaps ? std::string() : say(MessageId::UnpackedNeverSwapped)) + "solved-picture = " +
             tomlString(m.solvedPicture.name) + "\n";
      if (!m.clip.name.empty()) s += "clip = " + tomlString(m.clip.name) + "\n";
    }
  }
  return s;
}

}  // namespace lumio::maker
