/*
 * Opens an executable as a data file, copies resources out of it and turns them back into quiz
 * data. One path rebuilds a whole quiz: it unpacks the content, checks the raw header bytes, lets
 * the player's reader parse the rest, then collects media question by question and the optional
 * code lines last. The other path lists raw resources without unpacking or judging them. Both
 * fetch bytes through the same helper, where an empty result stands for a missing resource, so
 * callers test for emptiness rather than for an error.
 */
#include "tools/maker/quiz_module.h"

#include <windows.h>

#include <cstdio>

#include "content/lzw.h"
#include "content/quiz.h"
#include "content/quiz_reader.h"
#include "content/quiz_record.h"
#include "platform/win32_guards.h"
#include "tools/maker/file_io.h"
#include "tools/maker/quiz_resources.h"

namespace lumio::maker {

namespace {

// The returned pointer may borrow from `type`, so that string must outlive the lookup it is passed
// to.
LPCSTR typeName(const std::string& type) {
  return type == kRcdataResourceTypeName ? MAKEINTRESOURCEA(kRcdataResourceType) : type.c_str();
}

// Returns a copy, which stays valid after the module is unloaded. A resource of zero length looks
// the same as one that does not exist.
std::vector<uint8_t> resourceBytes(HMODULE module, const std::string& type, int id) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), typeName(type));
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  DWORD size = SizeofResource(module, found);
  const uint8_t* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (!data) return {};
  return std::vector<uint8_t>(data, data + size);
}

// Unpacks one PATCH resource; false when it is missing or damaged.
bool unpackResource(HMODULE module, int id, std::vector<uint8_t>* out) {
  std::vector<uint8_t> packed = resourceBytes(module, kContentResourceType, id);
  if (packed.empty()) return false;
  uint8_t* unpacked = nullptr;
  size_t size = 0;
  int status = LzwCodec::unpack(packed.data(), packed.size(), &unpacked, &size);
  if (status == kLzwOk) out->assign(unpacked, unpacked + size);
  // Runs whatever the status, after the bytes are copied out, so the codec's buffer is not leaked
  // when unpacking fails.
  lzwFree(unpacked);
  return status == kLzwOk;
}

// Looks under the media type first and under RCDATA second, since PNG pictures are stored there.
// The extension comes from the bytes, not from the resource type: stem "q01" with JPEG bytes gives
// "q01.jpg". When neither lookup finds bytes, the result has no name either.
MediaFile mediaFrom(HMODULE module, int id, const std::string& stem) {
  MediaFile m;
  m.bytes = resourceBytes(module, kMediaResourceType, id);
  std::string type = kMediaResourceType;
  if (m.bytes.empty()) {
    m.bytes = resourceBytes(module, kRcdataResourceTypeName, id);
    type = "RCDATA";
  }
  if (m.bytes.empty()) return m;
  m.type = detectMediaType(m.bytes);
  m.name = stem + "." + mediaExtension(m.type);
  return m;
}

}  // namespace

// Appends to *errors without clearing it. A failure after the header checks can leave *quiz partly
// filled, so use it only when this returns true.
bool readQuizModule(const std::string& path, QuizSource* quiz, std::vector<Diagnostic>* errors) {
  *quiz = QuizSource();
  quiz->path = path;
  auto fail = [&](const std::string& message) {
    errors->push_back({path, 0, "", message});
    return false;
  };
  // Loaded as data only: nothing of it runs.
  const Library module(LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module.get()) return fail("cannot open it as an executable: " + lastErrorText());

  std::vector<uint8_t> content;
  // Asked separately because unpackResource returns false both for a missing resource and for a
  // damaged one, and the two get different messages.
  if (resourceBytes(module.get(), kContentResourceType, kQuizResourceId).empty())
    return fail("holds no quiz (no PATCH 104 resource)");
  // The size test comes before the reads of content[0] to content[3]; shorter content would be
  // read past its end.
  if (!unpackResource(module.get(), kQuizResourceId, &content) || content.size() < 4)
    return fail("its quiz content (PATCH 104) cannot be unpacked");
  // These are the stored bytes, checked before the reader sees them so that the message can quote
  // the value found.
  int kindByte = content[1], count = content[2], answers = content[3];
  if (kindByte < 1 || kindByte > 4) return fail("its quiz kind byte is " + std::to_string(kindByte) + ", not 1 to 4");
  if (count < 1 || count > kMaxQuestions)
    return fail("it has " + std::to_string(count) + " questions, not 1 to " + std::to_string(kMaxQuestions));
  if (answers != 1 && answers != 2)
    return fail("it has " + std::to_string(answers) + " answers per question, not 1 or 2");

  QuizRecord q = makeQuizRecord();
  if (!q) return fail("not enough memory to read its quiz");
  if (!readQuizContent(*q, content.data(), content.size()))
    return fail("its quiz content (PATCH 104) is cut short");
  if (q->revealMode < 0 || q->revealMode > 4)
    return fail("its reveal mode is " + std::to_string(q->revealMode) + ", not 0 to 4");

  QuizContent& c = quiz->content;
  c.firstByte = content[0];
  c.kind = q->kind;
  c.answersPerQuestion = q->answersPerQuestion;
  c.title = q->title;
  c.author = q->author;
  c.description = q->description;
  c.firstAnswerLabel = q->firstAnswerLabel;
  c.secondAnswerLabel = q->secondAnswerLabel;
  c.revealMode = q->revealMode;
  c.red = q->backgroundRed;
  c.green = q->backgroundGreen;
  c.blue = q->backgroundBlue;
  for (int n = 1; n <= q->questionCount; ++n) {
    const Question* entry = questionAt(*q, n);
    if (!entry) return fail("its question list is empty");
    QuestionContent qc;
    qc.firstAnswer = entry->firstAnswer;
    // With one answer per question the second is left blank, whatever the record holds there.
    qc.secondAnswer = c.answersPerQuestion == 2 ? entry->secondAnswer : "";
    qc.prompt = entry->prompt;
    qc.revealText = entry->revealText;
    c.questions.push_back(qc);

    char stem[32];
    std::snprintf(stem, sizeof stem, "q%02d", n);
    QuestionMedia m;
    if (c.kind == Picture) {
      m.picture = mediaFrom(module.get(), questionMediaId(n), stem);
      m.solvedPicture = mediaFrom(module.get(), solvedPictureId(n), std::string(stem) + "-solved");
    } else if (c.kind == Audio || c.kind == Video) {
      m.clip = mediaFrom(module.get(), questionMediaId(n), stem);
    }
    // Added even when no media was found, as in a text quiz, so that media[i] and questions[i]
    // belong to the same question.
    quiz->media.push_back(std::move(m));
  }

  std::vector<uint8_t> codes;
  // Code lines are optional: without the resource the quiz is still read and codesGiven is not set
  // here. Only a resource that has bytes but does not unpack is a failure.
  if (unpackResource(module.get(), kCodesResourceId, &codes)) {
    readCodeLines(*q, codes.data(), codes.size());
    quiz->codesGiven = true;
    // Codes are indexed from 0 while questions are numbered from 1, so question 1 has codes[0].
    for (int k = 0; k < q->questionCount; ++k) c.codes.push_back(q->codes[k]);
  } else if (!resourceBytes(module.get(), kContentResourceType, kCodesResourceId).empty()) {
    return fail("its code lines (PATCH 105) cannot be unpacked");
  }
  return true;
}

// `error` may be null here; `resources` may not. Resources that are absent or empty are skipped
// and do not make the call fail.
bool listQuizResources(const std::string& path, std::vector<ModuleResource>* resources, std::string* error) {
  resources->clear();
  // Loaded as data only: nothing of it runs.
  const Library module(LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module.get()) {
    if (error) *error = "cannot open '" + path + "': " + lastErrorText();
    return false;
  }
  auto take = [&](const std::string& type, int id) {
    std::vector<uint8_t> b = resourceBytes(module.get(), type, id);
    if (!b.empty()) resources->push_back({type, id, std::move(b)});
  };
  take(kContentResourceType, kQuizResourceId);
  take(kContentResourceType, kCodesResourceId);
  // Goes through all question media before the solved pictures. Question 3 is looked up as 403 and
  // later as 10403, each under both types, so an id stored under both yields two entries.
  for (int base : {kQuestionMediaBase, kSolvedPictureBase})
    for (int n = 1; n <= kMaxQuestions; ++n) {
      take(kMediaResourceType, base + n);
      take(kRcdataResourceTypeName, base + n);
    }
  return true;
}

}  // namespace lumio::maker
