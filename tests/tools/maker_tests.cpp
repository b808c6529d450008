// The quiz builder under Wine: sample round trips (source -> executable -> unpack -> source,
// same resources on rebuild), the loader reading a built quiz byte for byte, faulty sources
// with their messages and no file left behind, the warnings of check, try's verdicts.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/fonts.h"
#include "content/loader.h"
#include "content/quiz.h"
#include "content/quiz_record.h"
#include "pictures/dib_info.h"
#include "platform/message.h"
#include "platform/win32_guards.h"
#include "tests/support/file_links.h"
#include "tests/support/message_recorder.h"
#include "tests/tools/maker_test_folder.h"
#include "tools/maker/catalogue.h"
#include "tools/maker/file_io.h"
#include "tools/maker/jpeg_writer.h"
#include "tools/maker/maker.h"
#include "tools/maker/messages.h"
#include "tools/maker/pe_layout.h"
#include "tools/maker/picture_fitting.h"
#include "tools/maker/quiz_module.h"
#include "tools/maker/quiz_resources.h"
#include "tools/maker/quiz_source.h"
#include "tools/maker/quiz_verify.h"
#include "tools/maker/text_encoding.h"
#include "tools/maker/text_fit.h"
#include "tools/resource_update.h"

// While not zero, every allocation of at least this many bytes fails as it does when memory
// runs out: a way to meet the builder's out-of-memory path on any machine.
static std::atomic<size_t> gFailAllocationsFrom{0};

// Replaces the global operator new of the whole test program, so the builder, the standard library
// and the test code all pass through it. With the limit at 0 it behaves as usual. With a limit
// set, smaller requests still succeed, which leaves the builder able to make the text of its error
// message.
void* operator new(size_t size) {
  // The limit is read once, so that both parts of the test below see the same value; it is atomic
  // because allocations may come from more than one thread.
  const size_t from = gFailAllocationsFrom;
  // malloc may answer a request for 0 bytes with null, which would be taken for a failure here, so
  // such a request asks for 1 byte. With the limit at 1048576, a request for 1048575 bytes goes to
  // malloc and one for 1048576 gets null.
  void* p = from && size >= from ? nullptr : std::malloc(size ? size : 1);
  // operator new may not return null: callers count on the exception, and this is the same one
  // that a real shortage raises.
  if (!p) throw std::bad_alloc();
  return p;
}
// The library's own operator delete frees with free(), as the one it replaces allocates.

namespace fs = std::filesystem;
using namespace lumio;
using namespace lumio::maker;
using namespace lumio::maker::testing;

namespace {


// One command's result: the exit status and all that it wrote to each of its two streams, kept
// apart because many tests require one of them to be empty.
struct RunResult {
  int status;
  std::string out, err;
};

// Runs the builder inside the test process, with the arguments that follow the program's name. It
// therefore shares the test's working folder, environment, message language and allocation limit.
// A test that changes one of these around a run has to put it back, or later tests run under it.
RunResult run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = runMaker(args, out, err);
  return {status, out.str(), err.str()};
}


// Opened in binary so that CR LF and zero bytes come back as they are on the disk. A file that
// cannot be opened reads as an empty string, so a comparison with known text fails where the file
// is missing.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A listing that fails is noted with EXPECT, because ASSERT cannot be used in a function that
// returns a value. The caller then goes on with the list as it stands, and its own comparison
// fails as well.
std::vector<ModuleResource> resourcesOf(const std::string& exe) {
  std::vector<ModuleResource> r;
  std::string error;
  EXPECT_TRUE(listQuizResources(exe, &r, &error)) << error;
  return r;
}

// Compares position by position, so both lists must be in the same order, the one that
// listQuizResources gives. The name of the sample or of the comparison goes into each message, as
// one test calls this for several quizzes.
void expectSameResources(const std::vector<ModuleResource>& a, const std::vector<ModuleResource>& b,
                         const std::string& what) {
  // Stops this helper when the counts differ, since the loop reads both lists by the same index.
  // ASSERT ends only this function; the test that called it continues.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].type, b[i].type) << what << " resource " << i;
    EXPECT_EQ(a[i].id, b[i].id) << what << " resource " << i;
    // The bytes are compared inside EXPECT_TRUE rather than with EXPECT_EQ, so that a difference
    // prints the resource's type and number and not the binary content of both sides.
    EXPECT_TRUE(a[i].bytes == b[i].bytes) << what << " " << a[i].type << " " << a[i].id << " differs";
  }
}

// Compares two quizzes by what they hold, and not by where they were read from: the content's
// fields, then each question with its media. The media are compared by their bytes alone, so the
// names of the files may differ between a teacher's source and an unpacked one.
void expectSameQuiz(const QuizSource& a, const QuizSource& b) {
  const QuizContent &x = a.content, &y = b.content;
  EXPECT_EQ(x.firstByte, y.firstByte);
  EXPECT_EQ(x.kind, y.kind);
  EXPECT_EQ(x.answersPerQuestion, y.answersPerQuestion);
  EXPECT_EQ(x.title, y.title);
  EXPECT_EQ(x.author, y.author);
  EXPECT_EQ(x.description, y.description);
  EXPECT_EQ(x.firstAnswerLabel, y.firstAnswerLabel);
  EXPECT_EQ(x.secondAnswerLabel, y.secondAnswerLabel);
  EXPECT_EQ(x.revealMode, y.revealMode);
  EXPECT_EQ(x.red, y.red);
  EXPECT_EQ(x.green, y.green);
  EXPECT_EQ(x.blue, y.blue);
  EXPECT_EQ(x.codes, y.codes);
  // Both counts are settled before the loop, which reads questions and media of both sides by one
  // index. Each quiz is expected to hold one media entry per question, also where the question has
  // no file.
  ASSERT_EQ(x.questions.size(), y.questions.size());
  ASSERT_EQ(a.media.size(), b.media.size());
  for (size_t i = 0; i < x.questions.size(); ++i) {
    EXPECT_EQ(x.questions[i].firstAnswer, y.questions[i].firstAnswer) << "question " << i + 1;
    EXPECT_EQ(x.questions[i].secondAnswer, y.questions[i].secondAnswer) << "question " << i + 1;
    EXPECT_EQ(x.questions[i].prompt, y.questions[i].prompt) << "question " << i + 1;
    EXPECT_EQ(x.questions[i].revealText, y.questions[i].revealText) << "question " << i + 1;
    EXPECT_TRUE(a.media[i].picture.bytes == b.media[i].picture.bytes) << "question " << i + 1;
    EXPECT_TRUE(a.media[i].solvedPicture.bytes == b.media[i].solvedPicture.bytes) << "question " << i + 1;
    EXPECT_TRUE(a.media[i].clip.bytes == b.media[i].clip.bytes) << "question " << i + 1;
  }
}

// Reads a source that the test expects to be good. A fault is reported with the first message, if
// there is one; the check for an empty list keeps errors[0] from being read when the reader failed
// without a message. The quiz read so far is returned in either case.
QuizSource sourceOf(const std::string& path) {
  QuizSource q;
  std::vector<Diagnostic> errors;
  EXPECT_TRUE(readQuizSource(path, &q, &errors)) << (errors.empty() ? "" : formatDiagnostic(errors[0]));
  return q;
}

// What the builder stores by default: the source with its pictures fitted ahead of time.
QuizSource fittedSourceOf(const std::string& path) {
  // Fitting changes a picture's bytes, so a comparison with the pictures of a built quiz has to
  // start from this form. Where only texts and numbers are compared, as in the loader's test,
  // sourceOf is enough.
  QuizSource q = sourceOf(path);
  fitQuizPictures(&q);
  return q;
}

// Each name stands for three things at once: the sample's folder, the source in it and the
// executable beside the folder. A new sample has to follow the same pattern to be found by the
// tests that loop over this list.
const char* const kSamples[] = {"capitales", "formes", "sons", "couleurs"};

// For "formes" this gives formes/formes.toml below the sample folder, while the executable is
// formes.exe directly in that folder.
std::string sampleSource(const std::string& name) { return kSampleDir + "/" + name + "/" + name + ".toml"; }
std::string sampleExe(const std::string& name) { return kSampleDir + "/" + name + ".exe"; }

// ---- samples ------------------------------------------------------------------------------

TEST(MakerSamples, BuiltResourcesAreWhatTheSourceDescribes) {
  // The expected resources are made anew from the source and compared with those read out of the
  // executable that the build produced, so the test covers the writing into the file as well as
  // the making of the resources.
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    QuizSource source = fittedSourceOf(sampleSource(name));
    std::vector<ResourceEntry> expected;
    std::string error;
    ASSERT_TRUE(makeQuizResources(source, &expected, &error)) << error;
    std::vector<ModuleResource> want;
    // The builder's entries are turned into the form in which a module's resources are listed, so
    // that one helper can compare both.
    for (const ResourceEntry& e : expected) want.push_back({e.type, e.id, e.bytes});
    // listQuizResources lists PATCH first, then by id with IMG before RCDATA.
    std::sort(want.begin() + 2, want.end(), [](const ModuleResource& a, const ModuleResource& b) {
      // The first two entries keep their places and the sort begins at the third, so the list must
      // hold at least two. Below them the number decides. Where two entries share a number, the
      // media one goes first; two of the same type and number compare as equal, which std::sort
      // needs.
      if (a.id != b.id) return a.id < b.id;
      return a.type == kMediaResourceType && b.type != kMediaResourceType;
    });
    expectSameResources(resourcesOf(sampleExe(name)), want, name);
  }
}

// A quiz's sections start on whole pages of its file, the player's and the resources the
// builder added alike: Wine can then map its pictures instead of copying them in at start.
TEST(MakerSamples, BuiltQuizSectionsStartOnWholePages) {
  // Reads the file's headers by hand, from the DOS header to the PE header to the section table,
  // and checks at each step that the next piece lies within the file before copying it.
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    std::ifstream in(sampleExe(name), std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    // Without this a missing or cut file would be read past its end by the copies below.
    ASSERT_GT(file.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    // The headers are copied into local structures, not read through a cast pointer, since nothing
    // promises that the vector's bytes are aligned for them at these offsets.
    std::memcpy(&dos, file.data(), sizeof dos);
    IMAGE_NT_HEADERS32 nt;
    ASSERT_LE(size_t(dos.e_lfanew) + sizeof nt, file.size());
    std::memcpy(&nt, file.data() + dos.e_lfanew, sizeof nt);
    // 0x1000 is 4096 bytes, one page. The header's own statement is checked here, and the actual
    // place of each section below: either could be wrong alone.
    EXPECT_EQ(nt.OptionalHeader.FileAlignment, 0x1000u);
    // The section table follows the optional header, whose length the file header gives. That is
    // why the sum uses SizeOfOptionalHeader and not the size of the structure: the start of the PE
    // header, plus 24 bytes to the optional header, plus its stated length.
    const size_t sections = size_t(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                            nt.FileHeader.SizeOfOptionalHeader;
    bool resources = false;
    for (unsigned i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER s;
      // The end of header i must lie within the file: for i = 0 that is one header's size past the
      // start of the table.
      ASSERT_LE(sections + (i + 1) * sizeof s, file.size());
      std::memcpy(&s, file.data() + sections + i * sizeof s, sizeof s);
      // A section name that fills all eight bytes has no zero after it, so the length is looked
      // for within eight bytes and no further.
      const std::string section(reinterpret_cast<const char*>(s.Name), strnlen(reinterpret_cast<const char*>(s.Name), 8));
      // The comparison binds more tightly than the assignment, so this remembers whether any
      // section so far was called .rsrc.
      resources |= section == ".rsrc";
      // A section without bytes in the file, such as one of zeroed data, has no place there to
      // check. For the others a start of 0x3000 passes, and one of 0x3200 would leave 0x200 and
      // fail.
      if (s.SizeOfRawData != 0) {
        EXPECT_EQ(s.PointerToRawData % 0x1000, 0u) << section;
      }
    }
    // The loop would also pass over a file to which no resources were added; this makes sure that
    // the section which the builder writes was among those checked.
    EXPECT_TRUE(resources);
  }
}

// The round trip in both directions: the executable's source must equal the sample's, and building
// that source must give the executable's resources again. The folder "out" does not exist
// beforehand, so unpack has to make it.
TEST(MakerSamples, UnpackThenBuildGivesTheSameSourceAndResources) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    TempDir dir;
    RunResult u = run({"unpack", sampleExe(name), "-o", dir.file("out")});
    ASSERT_EQ(u.status, 0) << u.err;
    // unpack names the source after the executable, so formes.exe gives formes.toml in the folder
    // chosen with -o.
    std::string unpacked = dir.file("out") + "/" + name + ".toml";
    // The built sample holds fitted pictures, so the original has to be fitted before the
    // comparison, while the unpacked source is taken as it is.
    expectSameQuiz(fittedSourceOf(sampleSource(name)), sourceOf(unpacked));

    // This build fits pictures by default, as the first one did, and here it gets pictures that
    // were fitted already. Equal resources therefore also show that fitting a second time changes
    // nothing.
    RunResult b = run({"build", unpacked, "-o", dir.file("again.exe"), "--player", kPlayer});
    ASSERT_EQ(b.status, 0) << b.err;
    expectSameResources(resourcesOf(sampleExe(name)), resourcesOf(dir.file("again.exe")), name);
  }
}

// ---- the player's loader on a built quiz --------------------------------------------------

TEST(MakerLoader, BuiltQuizLoadsWithTheSourceFieldsByteForByte) {
  // Messages that the loader would show are collected for the length of this test, so a complaint
  // ends up in a list that can be checked. The list is emptied before each sample, so that a
  // message is blamed on the right one.
  lumio::testing::MessageRecording recording;
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    lumio::testing::recordedMessages().clear();
    QuizSource source = sourceOf(sampleSource(name));
    // Loaded as a data file, the executable is mapped for its resources and none of its code runs.
    HMODULE module = LoadLibraryExA(sampleExe(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    QuizRecord quiz = makeQuizRecord();
    ASSERT_NE(quiz, nullptr);
    // The record is filled from the module by the same loader that the player uses, so the
    // builder's format is judged by its real reader and not by the builder's own.
    loadQuiz(*quiz, module);
    // The module goes before any field is looked at. The record must therefore own its texts: a
    // pointer into the module's resources would no longer be valid in the comparisons below.
    FreeLibrary(module);
    // The first message is read only when the expectation fails, which is just when the list has
    // one.
    EXPECT_TRUE(lumio::testing::recordedMessages().empty()) << lumio::testing::recordedMessages()[0].text;

    const QuizContent& c = source.content;
    EXPECT_EQ(quiz->kind, c.kind);
    // The count is compared before the loop below, which runs up to the record's count and reads
    // the source's vectors by it.
    EXPECT_EQ(quiz->questionCount, static_cast<int>(c.questions.size()));
    EXPECT_EQ(quiz->answersPerQuestion, c.answersPerQuestion);
    EXPECT_EQ(quiz->revealMode, c.revealMode);
    EXPECT_STREQ(quiz->title, c.title.c_str());
    EXPECT_STREQ(quiz->author, c.author.c_str());
    EXPECT_STREQ(quiz->description, c.description.c_str());
    EXPECT_STREQ(quiz->firstAnswerLabel, c.firstAnswerLabel.c_str());
    EXPECT_STREQ(quiz->secondAnswerLabel, c.secondAnswerLabel.c_str());
    EXPECT_EQ(quiz->backgroundRed, c.red);
    EXPECT_EQ(quiz->backgroundGreen, c.green);
    EXPECT_EQ(quiz->backgroundBlue, c.blue);
    // The player numbers questions from 1 while the vectors start at 0, so question 1 is compared
    // with questions[0] and with codes[0]. The samples must give a code for each question for the
    // last comparison to have its value.
    for (int n = 1; n <= quiz->questionCount; ++n) {
      const Question* q = questionAt(*quiz, n);
      ASSERT_NE(q, nullptr);
      EXPECT_STREQ(q->firstAnswer, c.questions[n - 1].firstAnswer.c_str()) << n;
      EXPECT_STREQ(q->secondAnswer, c.questions[n - 1].secondAnswer.c_str()) << n;
      EXPECT_STREQ(q->prompt, c.questions[n - 1].prompt.c_str()) << n;
      EXPECT_STREQ(q->revealText, c.questions[n - 1].revealText.c_str()) << n;
      EXPECT_STREQ(quiz->codes[n - 1], c.codes[n - 1].c_str()) << n;
    }
  }
}

// The converter's bytes against literal Windows-1252, so that a wrong table cannot pass by
// agreeing with itself.
TEST(MakerLoader, AccentedTextsArriveAsWindows1252Bytes) {
  // This test swaps the message handler itself and keeps the earlier one, which it puts back once
  // the quiz is loaded. The recorded messages stay readable after that.
  const MessageHandler previous = lumio::testing::recordMessages();
  HMODULE module = LoadLibraryExA(sampleExe("capitales").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  QuizRecord quiz = makeQuizRecord();
  ASSERT_NE(quiz, nullptr);
  loadQuiz(*quiz, module);
  FreeLibrary(module);
  setMessageHandler(previous);
  EXPECT_TRUE(lumio::testing::recordedMessages().empty());
  EXPECT_STREQ(quiz->title, "Culture g\xE9n\xE9rale");
  EXPECT_STREQ(quiz->author, " l'\xE9quipe Lumio");
  // The literal is split after \xE9 because a hex escape takes every hex digit that follows, and
  // the c of the next word is one. Elsewhere the next letter, such as n or r, is none, and no
  // split is needed.
  EXPECT_STREQ(questionAt(*quiz, 3)->prompt, "Qui a \xE9" "crit \xAB Les Mis\xE9rables \xBB ?");
  // codes is read from index 0, so this is the fourth code, while questionAt above counts from 1
  // and gives the third question.
  EXPECT_STREQ(quiz->codes[3], "\xC9l\xE8ve");
  EXPECT_STREQ(quiz->codes[9], "\xC0 toi");
  EXPECT_EQ(quiz->questionCount, 20);
}

// ---- text conversion ----------------------------------------------------------------------

TEST(MakerEncoding, Windows1252TableBothWays) {
  struct Case { const char* utf8; const char* cp1252; } cases[] = {
      {"\xE2\x82\xAC", "\x80"},            // euro sign
      {"\xC5\x93\xC5\x92", "\x9C\x8C"},    // oe, OE ligatures
      {"\xC5\xB8", "\x9F"},                // Y with diaeresis
      {"\xE2\x80\x98\xE2\x80\x99", "\x91\x92"},  // single quotation marks, left then right
      {"\xE2\x80\x9C\xE2\x80\x9D", "\x93\x94"},  // double quotation marks, left then right
      {"\xC3\xA9\xC3\x89\xC3\xBF", "\xE9\xC9\xFF"},
      {"\xC2\xA0\xC2\xAB", "\xA0\xAB"},    // no-break space, guillemet
  };
  // Each pair is checked in both directions, so a table that is wrong one way cannot hide behind
  // the other.
  for (const Case& c : cases) {
    EncodingResult r = utf8ToWindows1252(c.utf8);
    ASSERT_TRUE(r.ok) << c.utf8;
    EXPECT_EQ(r.text, c.cp1252);
    EXPECT_EQ(windows1252ToUtf8(c.cp1252), c.utf8);
  }
  // Every byte survives the trip out and back (unpack then build).
  std::string all;
  // All byte values from 1 to 255 are included, also those to which Windows-1252 gives no
  // character, such as 0x81: a text from a quiz made elsewhere must not change when it is unpacked
  // and built again. 0 is left out.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EncodingResult back = utf8ToWindows1252(windows1252ToUtf8(all));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.text, all);
}

// Two kinds of refusal: characters that are valid but have no place in Windows-1252, named by
// their code point, and bytes that are not UTF-8 at all. C5 8D is decoded as 5 x 64 + 13 = 333,
// U+014D. C0 AF would give '/', but in two bytes where one is enough, so it is not valid.
TEST(MakerEncoding, RefusesWhatHasNoWindows1252Form) {
  struct Case { const char* utf8; const char* problem; } cases[] = {
      {"\xC5\x8D", "'\xC5\x8D' (U+014D)"},           // o with macron
      {"a\xE2\x82\xB9", "(U+20B9)"},                 // rupee sign
      {"\xF0\x9F\x98\x80", "(U+1F600)"},             // an emoji
      {"\xC2\x80", "(U+0080)"},                      // a C1 control the code page maps elsewhere
      {"\xC0\xAF", "not valid UTF-8"},               // overlong
      {"\xE9t\xE9", "not valid UTF-8"},              // Latin-1 bytes, not UTF-8
      {"\xE2\x82", "not valid UTF-8"},               // cut short
      {"\xED\xA0\x80", "not valid UTF-8"},           // a surrogate
  };
  for (const Case& c : cases) {
    EncodingResult r = utf8ToWindows1252(c.utf8);
    EXPECT_FALSE(r.ok) << c.utf8;
    // Only the telling part of the message is looked for, so the words around it may change
    // without breaking this test.
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
  }
}

// ---- faulty sources -----------------------------------------------------------------------

// A real JPEG of the given size, flat grey as the builder's own encoder writes it, with
// comment segments after its JFIF header up to `bytes` (within 3) where that is more: the
// size of a picture's file is no measure of its pixels. 260 x 195 is the size the player
// shows, kept as given.
std::string jpegOfSize(int width, int height, size_t bytes = 0) {
  // A row takes three bytes per pixel, rounded up to a multiple of four: 5 pixels need 15 bytes
  // and get 16, while 260 pixels need 780, already a multiple. The buffer and the encoder must
  // agree on this number.
  const uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
  // The height is multiplied with a size_t, so the product is not cut to 32 bits for large
  // pictures. The same value in every byte makes the grey, and also a very small JPEG.
  const std::vector<uint8_t> grey(size_t{stride} * uint32_t(height), 0x80);
  const std::vector<uint8_t> made = encodeRgbJpeg(width, height, grey.data(), stride);
  std::string j(made.begin(), made.end());
  // Bytes 4 and 5 are read next; with fewer than six there is no segment length to find, and the
  // result is returned as it came.
  if (j.size() < 6) return j;
  // The segment's length is stored high byte first and counts its own two bytes but not its
  // marker. Two bytes for the start of image and two for the marker make the 4: a JFIF segment of
  // length 16 ends at offset 20, where the padding goes in.
  const size_t head = 4 + (size_t(uint8_t(j[4])) << 8 | uint8_t(j[5]));  // start of image, JFIF segment
  std::string padding;
  // A comment segment costs four bytes before it holds anything, so the loop ends when fewer than
  // four are still needed. That is where the difference of up to 3 bytes comes from. A size not
  // larger than the JPEG itself adds nothing.
  for (size_t need = bytes > j.size() ? bytes - j.size() : 0; need >= 4;) {
    // A segment's length has 16 bits, so at most 60000 bytes go into one and larger padding takes
    // several. The length written is data + 2, as it counts itself. With need = 100, data is 96,
    // the length is 98 and the whole segment takes 100 bytes.
    const size_t data = std::min<size_t>(need - 4, 60000), length = data + 2;
    padding += std::string{static_cast<char>(0xFF), static_cast<char>(0xFE), static_cast<char>(length >> 8),
                           static_cast<char>(length)} + std::string(data, 'x');
    need -= data + 4;
  }
  // Inserted after the JFIF segment, the comments leave the start of the file as a reader expects
  // it, and the picture data after them is unchanged.
  return j.insert(head, padding);
}
// The picture that the folders of these tests get as p.jpg. Its size is one that the player shows
// without scaling, so even a default build stores these exact bytes, on which the test of building
// over another quiz depends.
const std::string kJpeg = jpegOfSize(260, 195);
// Texts that begin as pictures would, and nothing of one after.
const char kFakeJpeg[] = "\xFF\xD8\xFF\xE0 not really a picture, but its signature";
// The BMP's header says 2 x 2 pixels, of 29728 bits each; the GIF's, 1 x 1.
const char kFakeBmp[] = "BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0 text, not a picture";
// These literals hold zero bytes, so they are arrays and are written out with sizeof less 1; a
// length found by looking for the first zero would cut them short.
const char kFakeGif[] = "GIF89a\x01\0\x01\0 a text, not a picture";
// Texts that begin as an MP3 (an ID3 tag of no length) and as an AVI would: no clips.
const char kMp3[] = "ID3\x03\0\0\0\0\0\0 a text, no clip";
// The size field says 16 bytes after the first eight, 24 in all, while the text ends after 16.
// That gives the message that the form runs past the end of the file.
const char kAvi[] = "RIFF\x10\0\0\0AVI LIST";
// A real clip of the test media.
std::string clipFile(const char* name) { return readFile(hostPath(LUMIO_SOURCE_ROOT) + "/tests/media/clips/" + name); }

std::string textQuiz(const std::string& quizExtra, const std::string& questions) {
  return "[quiz]\ntitle = \"T\"\n" + quizExtra + "\n" + questions;
}
const std::string kOneQuestion = "[[question]]\nprompt = \"P\"\nanswer = \"Paris\"\n";
const std::string kSecondQuestion = "[[question]]\nprompt = \"Q\"\nanswer = \"Londres\"\n";

std::string manyQuestions(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "[[question]]\nprompt = \"P\"\nanswer = \"A" + std::to_string(i) + "\"\n";
  return s;
}

// Every mistake a teacher can make, as the builder answers it: the exact error output, the
// exit status (1 for the source or a failure, 2 for a usage mistake), and every file of the
// folder left as it was. Each case runs in a fresh folder holding q.toml (its source), the
// media files below, a folder "pics", a text file "notes.txt" and a built "old.exe".
struct Mistake {
  // One row of the table: a source, a command, and what must come of it. The name is shown by the
  // trace when the row fails.
  const char* name;
  std::string source;             // q.toml
  // Paths are relative to the case's folder. The test adds the player to a build that names none,
  // so a row lists --player only when the player is its subject.
  std::vector<std::string> args;  // after "build" ...; empty: build q.toml -o quiz.exe
  std::string err;                // the whole error output
  // The members from here on have defaults, so most rows stop after the error text. A row that
  // goes on gives them in order: "1, false, 2" is status 1, no lock on the source, and old.exe
  // held open for reading.
  int status = 1;
  bool lockSource = false;        // q.toml is held open by another program, sharing nothing
  // old.exe is held open: 1 sharing nothing (an editor), 2 sharing reading only (as a
  // running program's file is held)
  int lockOutput = 0;
};

// The line that ends a build whose source has faults.
std::string notWritten(const std::string& message, const char* output = "quiz.exe") {
  // For a source with exactly one fault. Rows with two faults spell out their closing line
  // themselves, and so do those whose command never reaches that line, such as a check or a
  // refused output.
  return message + "\nlumio-maker: " + output + " was not written (1 error)\n";
}

// A picture of question 1 that the player's route for its type does not decode.
std::string undecodable(const std::string& name, const std::string& type) {
  // The place 7:11 holds for a picture given on the first line after the answer in pictureQuiz,
  // with the opening quote of its file name in column 11. Rows that put the picture elsewhere
  // write their message in full.
  return "q.toml:7:11: error: question 1 picture: the file '" + name + "' begins as a " + type +
         " picture, but the player cannot show it (it is damaged, or of a kind Windows does not read); save it "
         "again from a picture program";
}

std::string pictureQuiz(const std::string& quizExtra, const std::string& question) {
  return "[quiz]\ntitle = \"T\"\nkind = \"picture\"\n" + quizExtra + "\n[[question]]\nanswer = \"Rond\"\n" + question;
}

// 96 questions of two long answers and a long reveal text each: 4 + 6 header bytes, 96 x 521
// for the answers and empty prompts, 1 mode byte, 96 x 260 for the reveal texts, 3 colour
// bytes, 74990 in all, more than the content holds.
std::string bigAudioQuiz() {
  std::string s = "[quiz]\ntitle = \"T\"\nkind = \"audio\"\nanswers = 2\nreveal = \"show-text\"\n";
  // 259 bytes is the longest text and 96 the highest number of questions that a source may have.
  // No single limit is crossed, then, and the total is what the builder has to object to.
  std::string text(259, 'a');
  for (int i = 0; i < 96; ++i)
    s += "[[question]]\nanswers = [\"" + text + "\", \"" + text + "\"]\nreveal = \"" + text +
         "\"\nclip = \"c.mp3\"\n";
  return s;
}

// Repeats a piece of text: repeated("a.", 3) is "a.a.a.", and 0 times gives an empty text.
std::string repeated(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}
// Shared by four rows whose columns show where the reading stops. In "codes = [[[..." the bracket
// n is in column 8 + n, so 41 is the 33rd. In "x = {a = {a = ..." the brace n is in column 5n, so
// 165 is again the 33rd. Stopping there, and not at the end, is what keeps 60000 levels from being
// followed.
const std::string kTooDeep = "tables, arrays or dotted keys nested more than 32 deep; a quiz source needs three levels at most";

// Builds the table when it is asked for. The expected texts are complete, so a change to any
// wording of the builder has to be made here too. Literals are split after an escape such as \xA9
// where the next letter is a hex digit and would be taken into the escape.
std::vector<Mistake> mistakes() {
  // One byte over the limit of 259, so the row that uses it tests the edge and not merely some
  // large length.
  std::string long260(260, 'a');
  std::string e260;  // 260 e-acute: 520 bytes of UTF-8, 260 in Windows-1252
  // Each letter takes two bytes in UTF-8 and one in Windows-1252. The expected message says 260
  // and not 520, which shows that the length is counted after the conversion.
  for (int i = 0; i < 260; ++i) e260 += "\xC3\xA9";
  // A source without a fault, for rows whose mistake lies in the arguments, in the output or in a
  // file held open. Any error they get cannot come from the source.
  const std::string good = textQuiz("", kOneQuestion);
  // Stands for "no arguments given": the test replaces an empty list with the usual build of
  // q.toml to quiz.exe.
  const std::vector<std::string> none;
  // Columns count characters, not bytes: in the row with three accented letters before a stray x,
  // the opening quote is in column 9, the letters in 10 to 12, the closing quote in 13 and the x
  // in 15, though it is the 18th byte. The row with a misspelt field shows an order: the unknown
  // field is named first, then the missing answer, although the latter's line comes earlier.
  return {
      // ---- the file itself
      {"empty file", "", none,
       notWritten("q.toml: error: the file is empty; a source holds a [quiz] table and one [[question]] table per "
                  "question (see quiz-format.txt)")},
      {"only blank lines", "\r\n\n  \n", none,
       notWritten("q.toml: error: the file is empty; a source holds a [quiz] table and one [[question]] table per "
                  "question (see quiz-format.txt)")},
      {"saved as UTF-16", std::string("\xFF\xFE[\0q\0", 6), none,
       notWritten("q.toml: error: the file is saved as UTF-16 (\"Unicode\"); save it as UTF-8")},
      {"not UTF-8", "[quiz]\n# Latin-1\ntitle = \"Caf\xE9\"\n" + kOneQuestion, none,
       notWritten("q.toml:3:13: error: the file is not saved as UTF-8: this byte is '\xC3\xA9' in Windows-1252 "
                  "(Notepad's \"ANSI\"); save the file again choosing the encoding UTF-8")},
      {"not UTF-8, a byte Windows-1252 leaves undefined", "[quiz]\ntitle = \"Caf\x81\"\n" + kOneQuestion, none,
       notWritten("q.toml:2:13: error: the file is not saved as UTF-8; save it again choosing the encoding UTF-8")},
      {"source missing", good, {"build", "nope.toml", "-o", "quiz.exe"},
       notWritten("nope.toml: error: cannot read the source: file not found")},
      {"source is a folder", good, {"build", "pics", "-o", "quiz.exe"},
       notWritten("pics: error: cannot read the source: it is a folder, not a file")},
      {"source held open by another program", good, none,
       notWritten("q.toml: error: cannot read the source: sharing violation"), 1, true},
      {"a lone carriage return", "[quiz]\ntitle = \"T\"\r" + kOneQuestion, none,
       notWritten("q.toml:2:13: error: a line ends in a lone carriage return; save the file with ordinary line "
                  "ends (LF or CR LF)")},
      // ---- TOML syntax, said for a teacher
      {"text not closed", "[quiz]\ntitle = \"T\n" + kOneQuestion, none,
       notWritten("q.toml:2:11: error: this text has no closing \"; end it with a \" on the same line")},
      {"text without quotes", "[quiz]\ntitle = Culture\n" + kOneQuestion, none,
       notWritten("q.toml:2:9: error: this value is not valid: write texts between \"double quotes\", numbers as "
                  "digits (2), lists as [\"a\", \"b\"]")},
      {"no equals sign", "[quiz]\ntitle \"T\"\n" + kOneQuestion, none,
       notWritten("q.toml:2:7: error: a field is written name = value, with '=' after the name (names have no "
                  "spaces)")},
      {"value missing", "[quiz]\ntitle =\n" + kOneQuestion, none,
       notWritten("q.toml:2:8: error: the value is missing after '='")},
      {"colour without quotes", "[quiz]\ntitle = \"T\"\nbackground = #5a5f96\n" + kOneQuestion, none,
       notWritten("q.toml:3:14: error: the value is missing after '=' (a # starts a comment: write colours as "
                  "\"#rrggbb\")")},
      {"field given twice", "[quiz]\ntitle = \"T\"\ntitle = \"U\"\n" + kOneQuestion, none,
       notWritten("q.toml:3:9: error: the field 'title' is given twice in this table; keep one")},
      {"two [quiz] tables", "[quiz]\ntitle = \"T\"\n[quiz]\n" + kOneQuestion, none,
       notWritten("q.toml:3:1: error: the table [quiz] is written twice; a source has one [quiz] table")},
      {"[question] with one bracket", textQuiz("", kOneQuestion + "[question]\nanswer = \"x\"\n"), none,
       notWritten("q.toml:7:1: error: questions are written [[question]], with two brackets on each side")},
      {"list not closed", "[quiz]\ntitle = \"T\"\ncodes = [\"a\"\n" + kOneQuestion, none,
       notWritten("q.toml:4:1: error: the items of a list are separated by commas: [\"a\", \"b\"]")},
      {"unknown escape", "[quiz]\ntitle = \"C:\\dossier\"\n" + kOneQuestion, none,
       notWritten("q.toml:2:13: error: a backslash starts an escape here that TOML does not know; write a "
                  "backslash as \\\\, or a file path with '/'")},
      {"unknown escape in a picture path", pictureQuiz("", "picture = \"images\\italie.jpg\"\n"), none,
       notWritten("q.toml:7:19: error: a backslash starts an escape here that TOML does not know; write paths with "
                  "'/': picture = \"images/italie.jpg\"")},
      {"a known escape in a picture path", pictureQuiz("", "picture = \"images\\france.png\"\n"), none,
       notWritten("q.toml:7:11: error: question 1 picture: the backslash of '\\f' starts an escape of TOML, so this "
                  "names no file; write paths with '/': \"images/france.png\"")},
      {"escapes in a clip path", "[quiz]\ntitle = \"T\"\nkind = \"audio\"\n[[question]]\nanswer = \"x\"\n"
                                 "clip = \"sons\\b\\track.mp3\"\n", none,
       notWritten("q.toml:6:8: error: question 1 clip: the backslash of '\\b' starts an escape of TOML, so this "
                  "names no file; write paths with '/': \"sons/b/track.mp3\"")},
      {"inner quotes after an accent", textQuiz("", "[[question]]\nprompt = \"Qui a \xC3\xA9" "crit \"Les Mis\xC3\xA9rables\" ?\"\n"
                                                    "answer = \"Hugo\"\n"), none,
       notWritten("q.toml:5:23: error: this text holds double quotes of its own, and the first of them ends it; "
                  "write them \\\" (or use \xC2\xAB \xC2\xBB): prompt = \"Qui a \xC3\xA9" "crit \\\"Les Mis\xC3\xA9rables\\\" ?\"")},
      {"inner quotes", textQuiz("", "[[question]]\nprompt = \"Qui a lu \"Candide\" ?\"\nanswer = \"Voltaire\"\n"), none,
       notWritten("q.toml:5:20: error: this text holds double quotes of its own, and the first of them ends it; "
                  "write them \\\" (or use \xC2\xAB \xC2\xBB): prompt = \"Qui a lu \\\"Candide\\\" ?\"")},
      {"[question] for [[question]], twice", textQuiz("", "[question]\nprompt = \"P\"\nanswer = \"x\"\n"
                                                          "[question]\nprompt = \"Q\"\nanswer = \"y\"\n"), none,
       notWritten("q.toml:7:1: error: questions are written [[question]], with two brackets on each side")},
      {"[question] for [[question]], once", textQuiz("", "[question]\nprompt = \"P\"\nanswer = \"x\"\n"), none,
       notWritten("q.toml:4:1: error: question: questions are written [[question]], with two brackets on each side")},
      {"column after accents", "[quiz]\ntitle = \"\xC3\xA9\xC3\xA9\xC3\xA9\" x\n" + kOneQuestion, none,
       notWritten("q.toml:2:15: error: something follows the value on this line; write one field per line, and "
                  "only a # comment after it")},
      {"accent outside quotes", "[quiz]\ntitle = \"T\"\n\n[[question]]\nprompt = \"P\"\nanswer = Caf\xC3\xA9\n", none,
       notWritten("q.toml:6:13: error: the character '\xC3\xA9' (U+00E9) stands outside quotes; texts go between "
                  "\"double quotes\"")},
      {"accent in single quotes", "[quiz]\ntitle = 'Caf\xC3\xA9'\n" + kOneQuestion, none,
       notWritten("q.toml:2:13: error: the character '\xC3\xA9' (U+00E9) is in a 'single-quoted' text; write texts "
                  "with accents between \"double quotes\"")},
      // ---- nesting far beyond a quiz's, stopped before the parser's recursion overflows
      {"dotted key 60000 deep", "[quiz]\ntitle = \"T\"\nx" + repeated(".a", 60000) + " = 1\n" + kOneQuestion, none,
       notWritten("q.toml:3:66: error: " + kTooDeep)},
      {"table header 60000 deep", "[quiz]\ntitle = \"T\"\n[" + repeated("a.", 60000) + "a]\n" + kOneQuestion, none,
       notWritten("q.toml:3:65: error: " + kTooDeep)},
      {"lists 60000 deep", "[quiz]\ntitle = \"T\"\ncodes = " + repeated("[", 60000) + "\n" + kOneQuestion, none,
       notWritten("q.toml:3:41: error: " + kTooDeep)},
      {"inline tables 60000 deep", "[quiz]\ntitle = \"T\"\nx = " + repeated("{a = ", 60000) + "\n" + kOneQuestion,
       none, notWritten("q.toml:3:165: error: " + kTooDeep)},
      // ---- fields
      {"no quiz table", kOneQuestion, none, notWritten("q.toml: error: quiz: the source needs a [quiz] table")},
      {"title missing", "[quiz]\nauthor = \"A\"\n" + kOneQuestion, none,
       notWritten("q.toml:1:1: error: quiz title: is missing")},
      {"a field's type", "[quiz]\ntitle = 3\n" + kOneQuestion, none,
       notWritten("q.toml:2:9: error: quiz title: must be a text in double quotes")},
      {"unknown field, misspelt", textQuiz("", "[[question]]\nprompt = \"P\"\nanwser = \"Paris\"\n"), none,
       "q.toml:6:1: error: question 1: unknown field 'anwser' (did you mean 'answer'?)\n"
       "q.toml:4:1: error: question 1 answer: is missing\n"
       "lumio-maker: quiz.exe was not written (2 errors)\n"},
      {"unknown field", textQuiz("colour = \"red\"", kOneQuestion), none,
       notWritten("q.toml:3:1: error: quiz: unknown field 'colour'")},
      {"no questions", textQuiz("", ""), none,
       notWritten("q.toml: error: question: a quiz has 1 to 96 questions, this one has 0")},
      {"97 questions", textQuiz("", manyQuestions(97)), none,
       notWritten("q.toml:292:1: error: question: a quiz has 1 to 96 questions, this one has 97")},
      {"content too large", bigAudioQuiz(), none,
       "q.toml: error: the quiz content is 74990 bytes before packing; the codec takes at most 65535: shorten the "
       "texts or ask fewer questions\n"},
      {"no Windows-1252 form", "[quiz]\ntitle = \"\xC5\x8Csaka\"\n" + kOneQuestion, none,
       notWritten("q.toml:2:9: error: quiz title: has the character '\xC5\x8C' (U+014C), which has no Windows-1252 "
                  "form")},
      {"bar in a text", textQuiz("", "[[question]]\nprompt = \"P\"\nanswer = \"a|b\"\n"), none,
       notWritten("q.toml:6:10: error: question 1 answer: contains '|', which the quiz content uses to end its texts")},
      {"260 bytes", textQuiz("", "[[question]]\nprompt = \"" + long260 + "\"\nanswer = \"x\"\n"), none,
       notWritten("q.toml:5:10: error: question 1 prompt: is 260 bytes long in Windows-1252; the player keeps at "
                  "most 259")},
      {"260 bytes after conversion", textQuiz("description = \"" + e260 + "\"", kOneQuestion), none,
       notWritten("q.toml:3:15: error: quiz description: is 260 bytes long in Windows-1252; the player keeps at "
                  "most 259")},
      {"line feed in a text", textQuiz("", "[[question]]\nprompt = \"a\\nb\"\nanswer = \"x\"\n"), none,
       notWritten("q.toml:5:10: error: question 1 prompt: contains a line break; a text is one line")},
      {"carriage return in a code", textQuiz("codes = [\"a\\rb\"]", kOneQuestion), none,
       notWritten("q.toml:3:10: error: quiz codes, code 1: contains a line break; a code is one line")},
      {"codes as one text", textQuiz("codes = \"SECRET\"", kOneQuestion), none,
       notWritten("q.toml:3:9: error: quiz codes: must be a list of texts, one per question, e.g. codes = "
                  "[\"SECRET\"]")},
      {"codes as a number", textQuiz("codes = 3", kOneQuestion), none,
       notWritten("q.toml:3:9: error: quiz codes: must be a list of texts, one per question")},
      {"answer with spaces at its ends", textQuiz("", "[[question]]\nprompt = \"P\"\nanswer = \" Paris \"\n"), none,
       notWritten("q.toml:6:10: error: question 1 answer: ' Paris ' starts or ends with a space: the judge trims the "
                  "spaces of what is typed, so no typed answer can ever match it; write \"Paris\"")},
      {"answer of spaces only", textQuiz("", "[[question]]\nprompt = \"P\"\nanswer = \"  \"\n"), none,
       notWritten("q.toml:6:10: error: question 1 answer: is empty: no typed answer can ever match it, so the question "
                  "could never be solved; write its answer")},
      {"answer empty", textQuiz("", "[[question]]\nprompt = \"P\"\nanswer = \"\"\n"), none,
       notWritten("q.toml:6:10: error: question 1 answer: is empty: no typed answer can ever match it, so the question "
                  "could never be solved; write its answer")},
      {"second answer with a space", "[quiz]\ntitle = \"T\"\nkind = \"audio\"\nanswers = 2\n[[question]]\n"
                                     "answers = [\"Paris\", \"France \"]\nclip = \"c.mp3\"\n", none,
       notWritten("q.toml:6:11: error: question 1 answers: 'France ' starts or ends with a space: the judge trims the "
                  "spaces of what is typed, so no typed answer can ever match it; write \"France\"")},
      {"codes per question", textQuiz("codes = [\"a\", \"b\"]", kOneQuestion), none,
       notWritten("q.toml:3:9: error: quiz codes: has 2 codes for 1 question; give one code per question (code k "
                  "shows once k questions are solved)")},
      {"two answers in a text quiz", textQuiz("answers = 2", kOneQuestion), none,
       notWritten("q.toml:3:11: error: quiz answers: a text quiz has one answer per question: the player lays it "
                  "out with one box per question")},
      {"three answers", pictureQuiz("answers = 3", "picture = \"p.jpg\"\n"), none,
       notWritten("q.toml:4:11: error: quiz answers: must be 1 or 2 (answer boxes per question)")},
      {"answer with two answers", "[quiz]\ntitle = \"T\"\nkind = \"audio\"\nanswers = 2\n"
                                  "[[question]]\nanswer = \"x\"\nclip = \"c.mp3\"\n", none,
       notWritten("q.toml:6:10: error: question 1 answer: this quiz has two answers per question: write answers = "
                  "[\"first\", \"second\"]")},
      {"kind", textQuiz("kind = \"quiz\"", kOneQuestion), none,
       notWritten("q.toml:3:8: error: quiz kind: is \"quiz\"; it must be one of \"text\", \"picture\", \"audio\", "
                  "\"video\"")},
      {"a control character in a value", textQuiz("kind = \"te\\u000Cxt\\u0085\"", kOneQuestion), none,
       notWritten("q.toml:3:8: error: quiz kind: is \"te\\fxt<U+0085>\"; it must be one of \"text\", \"picture\", "
                  "\"audio\", \"video\"")},
      {"background", textQuiz("background = \"#12345\"", kOneQuestion), none,
       notWritten("q.toml:3:14: error: quiz background: must be a colour written \"#rrggbb\", e.g. \"#5a5f96\"")},
      // ---- content the player would never show
      {"reveal text in a text quiz", textQuiz("", kOneQuestion + "reveal = \"x\"\n"), none,
       notWritten("q.toml:7:10: error: question 1 reveal: a text quiz shows no reveal texts (its rows have no place "
                  "for them); remove this line")},
      {"reveal mode in a text quiz", textQuiz("reveal = \"show-text\"", kOneQuestion), none,
       notWritten("q.toml:3:10: error: quiz reveal: a text quiz reveals nothing when a question is solved (its rows "
                  "have no place for a reveal text or a picture); remove this line")},
      {"reveal text without a reveal mode", pictureQuiz("", "picture = \"p.jpg\"\nreveal = \"x\"\n"), none,
       notWritten("q.toml:8:10: error: question 1 reveal: reveal texts are shown only with [quiz] reveal = "
                  "\"show-text\", \"show-text-and-swap-picture\" or \"show-all-at-end\"")},
      {"solved picture that never swaps", pictureQuiz("reveal = \"show-text\"",
                                                      "picture = \"p.jpg\"\nsolved-picture = \"p.jpg\"\n"), none,
       notWritten("q.toml:8:18: error: question 1 solved-picture: solved pictures are shown only with [quiz] reveal "
                  "= \"swap-picture\" or \"show-text-and-swap-picture\"; with \"show-text\" the player never shows it")},
      {"prompt in a picture quiz", pictureQuiz("", "picture = \"p.jpg\"\nprompt = \"Quelle forme ?\"\n"), none,
       notWritten("q.toml:8:10: error: question 1 prompt: only a text quiz shows prompts; a picture quiz shows the "
                  "question's picture instead; remove this line")},
      {"prompt in an audio quiz", "[quiz]\ntitle = \"T\"\nkind = \"audio\"\n[[question]]\nanswer = \"x\"\n"
                                  "clip = \"c.mp3\"\nprompt = \"Premier mot\"\n", none,
       notWritten("q.toml:7:10: error: question 1 prompt: only a text quiz shows prompts; an audio quiz shows play "
                  "and stop buttons instead; remove this line")},
      {"captions with one answer", pictureQuiz("captions = [\"Forme\", \"Couleur\"]", "picture = \"p.jpg\"\n"), none,
       notWritten("q.toml:4:12: error: quiz captions: captions are shown only beside two answer boxes (answers = 2); "
                  "remove this line")},
      // ---- media files
      {"picture missing", pictureQuiz("", ""), none,
       notWritten("q.toml:5:1: error: question 1 picture: is missing: a picture quiz shows one picture per question")},
      {"picture file missing", pictureQuiz("", "picture = \"nope.jpg\"\n"), none,
       notWritten("q.toml:7:11: error: question 1 picture: cannot read 'nope.jpg': file not found")},
      {"picture is a folder", pictureQuiz("", "picture = \"pics\"\n"), none,
       notWritten("q.toml:7:11: error: question 1 picture: cannot read 'pics': it is a folder, not a file")},
      {"picture file empty", pictureQuiz("", "picture = \"empty.jpg\"\n"), none,
       notWritten("q.toml:7:11: error: question 1 picture: the file 'empty.jpg' is empty")},
      {"picture not a picture", pictureQuiz("", "picture = \"c.mp3\"\n"), none,
       notWritten("q.toml:7:11: error: question 1 picture: the file 'c.mp3' is not a JPEG, BMP, GIF or PNG picture")},
      {"damaged PNG picture", pictureQuiz("", "picture = \"broken.png\"\n"), none,
       notWritten("q.toml:7:11: error: question 1 picture: the file 'broken.png' is a damaged PNG picture that the "
                  "player cannot show; save it again from a picture program")},
      // Texts that begin as pictures: the player's own route would show nothing of them, so
      // they are refused, fitted or kept as given, and `check` says so too.
      {"a text that begins as a JPEG", pictureQuiz("", "picture = \"fake.jpg\"\n"), none,
       notWritten(undecodable("fake.jpg", "JPEG"))},
      {"a text that begins as a JPEG, kept as given", pictureQuiz("", "picture = \"fake.jpg\"\n"),
       {"build", "q.toml", "-o", "quiz.exe", "--keep-originals"}, notWritten(undecodable("fake.jpg", "JPEG"))},
      {"a text that begins as a BMP", pictureQuiz("", "picture = \"fake.bmp\"\n"), none,
       notWritten(undecodable("fake.bmp", "BMP"))},
      {"a text that begins as a BMP, kept as given", pictureQuiz("", "picture = \"fake.bmp\"\n"),
       {"build", "q.toml", "-o", "quiz.exe", "--keep-originals"}, notWritten(undecodable("fake.bmp", "BMP"))},
      {"a text that begins as a GIF, as a solved picture",
       pictureQuiz("reveal = \"swap-picture\"", "picture = \"p.jpg\"\nsolved-picture = \"fake.gif\"\n"), none,
       notWritten("q.toml:8:18: error: question 1 solved-picture: the file 'fake.gif' begins as a GIF picture, but "
                  "the player cannot show it (it is damaged, or of a kind Windows does not read); save it again from "
                  "a picture program")},
      {"a text that begins as a GIF, kept as given", pictureQuiz("", "picture = \"fake.gif\"\n"),
       {"build", "q.toml", "-o", "quiz.exe", "--keep-originals"}, notWritten(undecodable("fake.gif", "GIF"))},
      {"a text that begins as a JPEG, checked", pictureQuiz("", "picture = \"fake.jpg\"\n"), {"check", "q.toml"},
       undecodable("fake.jpg", "JPEG") + "\n"},
      // Headers alone, claiming what no one could decode: refused by their line before the
      // builder tries to hold them.
      {"PNG picture too large", pictureQuiz("", "picture = \"huge.png\"\n"), none,
       notWritten("q.toml:7:11: error: question 1 picture: the file 'huge.png' is 100000 x 100000 pixels, more than "
                  "the 30 million pixels a picture may have; make it smaller in a picture program")},
      {"JPEG picture too large", pictureQuiz("", "picture = \"huge.jpg\"\n"), none,
       notWritten("q.toml:7:11: error: question 1 picture: the file 'huge.jpg' is 60000 x 40000 pixels, more than "
                  "the 30 million pixels a picture may have; make it smaller in a picture program")},
      {"audio clip not MP3", "[quiz]\ntitle = \"T\"\nkind = \"audio\"\n[[question]]\nanswer = \"x\"\n"
                             "clip = \"v.avi\"\n", none,
       notWritten("q.toml:6:8: error: question 1 clip: the file 'v.avi' is not an MP3 file; an audio quiz plays MP3 "
                  "clips")},
      {"video clip not AVI, whatever its name", "[quiz]\ntitle = \"T\"\nkind = \"video\"\n[[question]]\n"
                                                "answer = \"x\"\nclip = \"fake.avi\"\n", none,
       notWritten("q.toml:6:8: error: question 1 clip: the file 'fake.avi' is not an AVI file; a video quiz plays "
                  "AVI clips")},
      // A file that only starts as a clip does: its structure is what counts.
      {"a text named and begun as an MP3", "[quiz]\ntitle = \"T\"\nkind = \"audio\"\n[[question]]\nanswer = \"x\"\n"
                                           "clip = \"text.mp3\"\n", none,
       notWritten("q.toml:6:8: error: question 1 clip: the file 'text.mp3' is not a whole MP3 clip: it holds no MPEG "
                  "audio frame")},
      {"a text named and begun as an AVI", "[quiz]\ntitle = \"T\"\nkind = \"video\"\n[[question]]\nanswer = \"x\"\n"
                                           "clip = \"text.avi\"\n", none,
       notWritten("q.toml:6:8: error: question 1 clip: the file 'text.avi' is not a whole AVI clip: its RIFF form "
                  "runs past the end of the file")},
      {"picture in a text quiz", textQuiz("", kOneQuestion + "picture = \"p.jpg\"\n"), none,
       notWritten("q.toml:7:11: error: question 1 picture: pictures belong in a picture quiz")},
      // ---- the output
      {"output is the source", good, {"build", "q.toml", "-o", "q.toml"},
       "q.toml: error: this is the quiz source: building would replace it with the executable; write the executable "
       "elsewhere, e.g. -o q.exe\n"},
      {"output is the source, in capitals", good, {"build", "q.toml", "-o", "Q.TOML"},
       "Q.TOML: error: this is the quiz source: building would replace it with the executable; write the executable "
       "elsewhere, e.g. -o Q.exe\n"},
      {"output is the source by another path", good, {"build", "q.toml", "-o", "pics/../q.toml"},
       "pics/../q.toml: error: this is the quiz source: building would replace it with the executable; write the "
       "executable elsewhere, e.g. -o q.exe\n"},
      {"output is a picture of the source", pictureQuiz("", "picture = \"p.jpg\"\n"), {"build", "q.toml", "-o", "P.jpg"},
       "q.toml:7:11: error: question 1 picture: 'p.jpg' is also the output (-o): building would replace it; write the "
       "executable elsewhere\n"},
      {"output is the player", good, {"build", "q.toml", "-o", "old.exe", "--player", "old.exe"},
       "old.exe: error: this is the player to build on (--player): building would replace it; write the executable "
       "elsewhere\n"},
      {"output is a file that is no quiz", good, {"build", "q.toml", "-o", "notes.txt"},
       "notes.txt: error: exists and is not a quiz executable: building would replace it; choose another name, or add "
       "--force to replace it\n"},
      {"output is a folder", good, {"build", "q.toml", "-o", "pics"},
       "pics: error: this is a folder; give the executable's file name, e.g. -o pics/q.exe\n"},
      {"output folder does not exist", good, {"build", "q.toml", "-o", "nowhere/q.exe"},
       "nowhere/q.exe: error: the folder 'nowhere' does not exist; create it first, or write the executable "
       "elsewhere\n"},
      // Under Wine, Z:/sys is Linux's /sys, where no one may create a file, not even root.
      {"output folder cannot be written", good, {"build", "q.toml", "-o", "Z:/sys/q.exe"},
       "Z:/sys/q.exe: error: cannot write in the folder 'Z:/sys': access denied\n"},
      {"output held open by a program", good, {"build", "q.toml", "-o", "old.exe"},
       "old.exe: error: cannot replace it: the quiz is open (on this computer or another); close the quiz first, "
       "then build again\n", 1, false, 1},
      {"output of a running quiz", good, {"build", "q.toml", "-o", "old.exe"},
       "old.exe: error: cannot replace it: the quiz is open (on this computer or another); close the quiz first, "
       "then build again\n", 1, false, 2},
      {"source saved by Notepad as .toml.txt", good, {"build", "cours.toml", "-o", "quiz.exe"},
       notWritten("cours.toml: error: cannot read the source: there is no file of that name, but there is "
                  "'cours.toml.txt': Notepad added .txt to the name (Explorer hides it); rename the file cours.toml")},
      {"player that is no program", good, {"build", "q.toml", "-o", "quiz.exe", "--player", "notes.txt"},
       "notes.txt: error: is not a program: --player names a player executable (lumio.exe)\n"},
      // ---- usage mistakes
      {"misspelt command", good, {"bulid", "q.toml", "-o", "quiz.exe"},
       "lumio-maker: error: 'bulid' is not a command (did you mean 'build'?); the commands are build, preview, unpack, "
       "check, try and import (see 'lumio-maker help')\n", 2},
      {"source not given", good, {"build", "-o", "quiz.exe"},
       "lumio-maker: error: source is required (see 'lumio-maker help build')\n", 2},
      {"a path with spaces, unquoted", good, {"build", "ma", "classe.toml", "-o", "quiz.exe"},
       "lumio-maker: error: the path ma classe.toml has spaces: write it between double quotes, \"ma classe.toml\" "
       "(see 'lumio-maker help build')\n", 2},
      {"a path with spaces in folders, unquoted", good, {"build", "Mes", "quiz/mon", "quiz.toml"},
       "lumio-maker: error: the path Mes quiz/mon quiz.toml has spaces: write it between double quotes, "
       "\"Mes quiz/mon quiz.toml\" (see 'lumio-maker help build')\n", 2},
      {"unknown option", good, {"build", "q.toml", "-o", "quiz.exe", "--fast"},
       "lumio-maker: error: The following argument was not expected: --fast (see 'lumio-maker help build')\n", 2},
      {"help for no command", good, {"help", "buidl"},
       "lumio-maker: error: 'buidl' is not a command (did you mean 'build'?)\n", 2},
  };
}

// Runs every row of the table in a folder of its own and compares status, error text, output and
// the whole content of the folder. The files below are written for all rows alike, whether a row
// uses them or not, so that the rows can be read without knowing which files each would need.
TEST(MakerFaults, EachTeacherMistakeGetsItsMessageAndTouchesNoFile) {
  for (const Mistake& c : mistakes()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("c.mp3", clipFile("tone440.mp3"));
    dir.write("v.avi", clipFile("bars.avi"));
    // An MP3's bytes under the name of an AVI: the row that uses it shows that the content decides
    // and not the name.
    dir.write("fake.avi", clipFile("tone440.mp3"));
    // The size without the closing zero gives the text as it stands in the literal, with the zero
    // bytes inside it.
    dir.write("text.mp3", std::string(kMp3, sizeof kMp3 - 1));
    dir.write("text.avi", std::string(kAvi, sizeof kAvi - 1));
    dir.write("p.jpg", kJpeg);
    dir.write("fake.jpg", std::string(kFakeJpeg, sizeof kFakeJpeg - 1));
    dir.write("fake.bmp", std::string(kFakeBmp, sizeof kFakeBmp - 1));
    dir.write("fake.gif", std::string(kFakeGif, sizeof kFakeGif - 1));
    dir.write("empty.jpg", "");
    // The first chunk announces 13 bytes (0x0D), and the length of 25 leaves nine of them: 8 of
    // signature, 8 of chunk header, 9 of text. The file is thus known as a PNG but has no complete
    // header.
    dir.write("broken.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR cut short", 25));
    // IHDR of 100000 x 100000, 8-bit RGB, then IEND (the CRCs are not read); a JPEG frame
    // header of 60000 wide by 40000 high.
    dir.write("huge.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\x01\x86\xA0\0\x01\x86\xA0\x08\x02\0\0\0"
                                      "CRC!\0\0\0\0IENDCRC!", 45));
    // A JPEG's frame header gives the height first: 9C 40 is 40000 and EA 60 is 60000, while the
    // message names the width first. The product is 2400 million pixels, far over the limit of 30
    // million, in a file of 23 bytes.
    dir.write("huge.jpg", std::string("\xFF\xD8\xFF\xC0\0\x11\x08\x9C\x40\xEA\x60\x03\x01\x11\0\x02\x11\x01\x03\x11\x01"
                                      "\xFF\xD9", 23));
    dir.write("notes.txt", "a teacher's notes\n");
    fs::create_directory(dir.file("pics"));
    fs::create_directory(dir.file("Mes quiz"));
    // This file and the next really exist, so the words of an unquoted path join up to the name of
    // a file that is there.
    dir.write("Mes quiz/mon quiz.toml", textQuiz("", kOneQuestion));
    dir.write("ma classe.toml", textQuiz("", kOneQuestion));
    // Only the name with .txt added is written. The row that asks for cours.toml then finds its
    // neighbour, which the message has to mention.
    dir.write("cours.toml.txt", textQuiz("", kOneQuestion));
    // q.toml is first a good source, from which old.exe is built, and then the row's own. old.exe
    // is thus a real quiz with the same content as the good source, and no refusal over another
    // quiz or a foreign file can come before the one that a row is about.
    dir.write("q.toml", textQuiz("", kOneQuestion));
    ASSERT_EQ(run({"build", dir.file("q.toml"), "-o", dir.file("old.exe"), "--player", kPlayer}).status, 0);
    dir.write("q.toml", c.source);
    // Taken after the setup is complete, with old.exe and the row's source in place, so that any
    // later difference is the work of the command under test.
    std::map<std::string, std::string> before = dir.contents();

    std::vector<std::string> args = c.args.empty() ? std::vector<std::string>{"build", "q.toml", "-o", "quiz.exe"}
                                                   : c.args;
    // Only a correctly spelt build gets the player added. Rows with a misspelt command, check or
    // help are passed on as they are, so the extra option cannot change their message.
    if (args[0] == "build" && std::find(args.begin(), args.end(), "--player") == args.end()) {
      args.push_back("--player");
      args.push_back(kPlayer);
    }
    // CreateFile reports failure with this value and not with null, so it also serves to say that
    // nothing is held.
    HANDLE lock = INVALID_HANDLE_VALUE;
    // A share mode of 0 refuses every other opening of the file while this handle lives, which is
    // how the builder comes to meet a sharing violation.
    if (c.lockSource)
      lock = CreateFileA(dir.file("q.toml").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The two kinds differ in the share mode: 0 shuts everyone out, while FILE_SHARE_READ lets the
    // builder read the old quiz but not replace it. Both must end in the same message.
    if (c.lockOutput)
      lock = CreateFileA(dir.file("old.exe").c_str(), GENERIC_READ, c.lockOutput == 2 ? FILE_SHARE_READ : 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    // Relative paths from the folder, so that messages name "q.toml" as a teacher typed it.
    std::string cwd = fs::current_path().string();
    // An empty name gives the folder itself. The working folder belongs to the whole process, so
    // it is changed just around the run.
    fs::current_path(dir.file(""));
    RunResult r = run(args);
    // Put back before anything can end the round: the folder is removed at its end, and Windows
    // does not remove a folder in which a process is working.
    fs::current_path(cwd);
    // Closed before the folder's content is read below. A file held without sharing could not be
    // opened for the comparison, and could not be removed with the folder either.
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    // Compares names and bytes of all files, so it catches a temporary file left behind as well as
    // a changed source. EXPECT_TRUE keeps the binary contents out of the report.
    EXPECT_TRUE(dir.contents() == before) << "a file was changed, added or removed";
  }
}

// The player a quiz is written into is checked before anything is written: a program that
// is not a Lumio player, and a player whose headers have no room for the update, are refused
// with their reason, and the folder is left as it was.
TEST(MakerFaults, APlayerIsCheckedBeforeAnythingIsWritten) {
  // The players that must be refused are made from the real one, or copied from another module,
  // and laid beside the source under short names, which the messages then repeat.
  TempDir dir;
  dir.write("q.toml", textQuiz("codes = [\"C\"]\n", kOneQuestion));
  const std::string player = readFile(kPlayer);
  // Makes sure that there is a player to read: readFile gives an empty text for a missing file,
  // and the offsets below reach into its headers.
  ASSERT_GT(player.size(), 0x200u);
  PeLayout layout;
  std::string problem;
  std::vector<uint8_t> bytes(player.begin(), player.end());
  ASSERT_TRUE(readPeLayout(bytes, &layout, &problem)) << problem;
  // The headers' room cut to the end of the section table, and to one byte short of a
  // section header: no header can be added.
  uint32_t peAt = 0;
  // The four bytes at 0x3C of the DOS header give the place of the PE header, from which the field
  // to change is counted.
  std::memcpy(&peAt, player.data() + 0x3C, 4);
  // The two edges of "no room": nothing at all, and one byte less than a section header of 40
  // bytes takes. The second gives 39, hence the name tight39.exe in the cases.
  for (uint32_t spare : {0u, kSectionHeaderSize - 1}) {
    std::string tight = player;
    // This is the value for the field that says how long the headers are. Setting it to the end of
    // the section table, plus the spare bytes, makes the headers appear full, while the file keeps
    // its length and its content.
    const uint32_t headers = layout.sectionTableEnd + spare;
    // 24 bytes lead from the PE header to the optional header (4 of signature, 20 of file header),
    // and the size of the headers stands 60 bytes into that.
    std::memcpy(&tight[peAt + 24 + 60], &headers, 4);
    PeLayout cut;
    // The changed file must still be readable, with exactly the room intended. Otherwise the
    // refusal below could come from a damaged file and not from the lack of room.
    ASSERT_TRUE(readPeLayout(std::vector<uint8_t>(tight.begin(), tight.end()), &cut, &problem)) << problem;
    ASSERT_EQ(sectionHeaderRoom(cut), spare);
    dir.write("tight" + std::to_string(spare) + ".exe", tight);
  }
  // A proper module with resources of its own, but not a player: its refusal has to rest on what
  // it says of itself and not on its format.
  fs::copy_file(fs::path(hostPath(LUMIO_TEST_BIN)) / "lumio_fixture_template.dll", dir.file("other.exe"));
  const struct {
    const char* player;
    std::string err;
  } cases[] = {
      {"other.exe", "other.exe: error: is not a Lumio player (its version block does not name it): --player names a "
                    "player executable (lumio.exe)\n"},
      {"tight0.exe", "tight0.exe: error: has no room in its headers for the quiz's resources; build on a player made "
                     "by this project\n"},
      {"tight39.exe", "tight39.exe: error: has no room in its headers for the quiz's resources; build on a player "
                      "made by this project\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    // Taken for each case anew, after all players are in the folder, so the comparison covers them
    // too: the player given must not be changed either.
    std::map<std::string, std::string> before = dir.contents();
    std::string cwd = fs::current_path().string();
    fs::current_path(dir.file(""));
    RunResult r = run({"build", "q.toml", "-o", "quiz.exe", "--player", c.player});
    fs::current_path(cwd);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(dir.contents() == before) << "a file was changed, added or removed";
  }
}

// The written quiz is read back: a resource that is not what was meant, a quiz resource
// nobody wrote, or entry code that is not the player's, and the quiz is refused.
TEST(MakerFaults, AWrittenQuizIsReadBackBeforeItCounts) {
  // One good quiz is built, and then either the expectation or the file is changed, one thing at a
  // time, so that each refusal can have a single cause.
  TempDir dir;
  dir.write("q.toml", textQuiz("codes = [\"C\"]\n", kOneQuestion));
  ASSERT_EQ(run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer}).status, 0);
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  // The source is read again to get the resources that the build should have written. It is a text
  // quiz, without pictures to fit, so making them directly gives the same bytes as the build.
  ASSERT_TRUE(readQuizSource(dir.file("q.toml"), &quiz, &errors));
  std::vector<ResourceEntry> entries;
  std::string reason;
  ASSERT_TRUE(makeQuizResources(quiz, &entries, &reason)) << reason;
  const std::string playerText = readFile(kPlayer);
  const std::vector<uint8_t> player(playerText.begin(), playerText.end());
  std::string problem;
  // The unchanged quiz must pass first; without this the refusals below could come from a check
  // that refuses everything.
  EXPECT_TRUE(verifyWrittenQuiz(dir.file("quiz.exe"), player, entries, &problem)) << problem;

  std::vector<ResourceEntry> changed = entries;
  ASSERT_FALSE(changed[0].bytes.empty());
  // One bit is flipped in what is expected and not in the file, which is simpler and makes the
  // same mismatch. The message names the type and the number of the resource concerned.
  changed[0].bytes[0] ^= 1;
  EXPECT_FALSE(verifyWrittenQuiz(dir.file("quiz.exe"), player, changed, &problem));
  EXPECT_EQ(problem, "the written quiz did not come out as a working program (resource " + changed[0].type + " " +
                         std::to_string(changed[0].id) + " is not what was written); nothing was written");
  // With the first entry left out of the expectation, the file holds one resource more than was
  // meant. That is the case of something left over from an earlier quiz.
  std::vector<ResourceEntry> fewer(entries.begin() + 1, entries.end());
  EXPECT_FALSE(verifyWrittenQuiz(dir.file("quiz.exe"), player, fewer, &problem));
  EXPECT_EQ(problem, "the written quiz did not come out as a working program (it holds quiz resources that were "
                     "not written); nothing was written");

  // Entry code overwritten (what an update without room for its header did).
  std::string quizText = readFile(dir.file("quiz.exe"));
  // The layout is read from the quiz itself and not from the player, since adding resources may
  // have changed the headers.
  std::vector<uint8_t> quizBytes(quizText.begin(), quizText.end());
  PeLayout layout;
  ASSERT_TRUE(readPeLayout(quizBytes, &layout, &problem)) << problem;
  // The entry point is an address in memory and has to be turned into a place in the file, through
  // the section that holds it. With a section at 0x2000, stored from 0x1000 on, an entry point of
  // 0x2134 is at 0x1134. The XOR with a value other than 0 is sure to change the byte.
  for (const PeSection& s : layout.sections)
    if (layout.entryPoint >= s.virtualAddress && layout.entryPoint - s.virtualAddress < s.rawSize)
      quizText[s.rawStart + (layout.entryPoint - s.virtualAddress)] ^= 0x5A;
  dir.write("spoilt.exe", quizText);
  // The resources in this file are still the right ones, so the code at the entry point is all
  // that can be objected to.
  EXPECT_FALSE(verifyWrittenQuiz(dir.file("spoilt.exe"), player, entries, &problem));
  EXPECT_EQ(problem, "the written quiz did not come out as a working program (the code at its entry point is not "
                     "the player's); nothing was written");
}

// A system failure is said in words, with what to do where there is something: never the
// "success" of a failure that set no code, never a bare number.
TEST(MakerFaults, SystemFailuresInPlainWords) {
  // The codes for which the builder has words of its own. Two different codes stand for a full
  // disk and two for a lack of memory, and each pair must be worded alike.
  const struct {
    unsigned long code;
    std::string words;
  } cases[] = {
      {ERROR_SUCCESS, "the system gives no reason"},
      {ERROR_DISK_FULL, "the disk is full; free some space on it or write to another disk"},
      {ERROR_HANDLE_DISK_FULL, "the disk is full; free some space on it or write to another disk"},
      {ERROR_NOT_ENOUGH_MEMORY, say(MessageId::OutOfMemory)},
      {ERROR_OUTOFMEMORY, say(MessageId::OutOfMemory)},
  };
  for (const auto& c : cases) EXPECT_EQ(systemMessage(c.code), c.words) << c.code;
  // The memory message is compared above with itself, so here one piece of advice in it is asked
  // for by its words.
  EXPECT_NE(say(MessageId::OutOfMemory).find("fit the pictures"), std::string::npos);
  // A code without a row above takes another way to its text; what is checked of that text is that
  // it does not call itself an error, since the builder puts that word in front.
  EXPECT_EQ(systemMessage(ERROR_FILE_NOT_FOUND).find("error"), std::string::npos) << systemMessage(ERROR_FILE_NOT_FOUND);
}

// The file a build or an unpack writes first, beside its output, is made new: the names it
// would take, already there as a link to a file elsewhere or as another program's file, are
// passed by, and what they are and lead to is left as it was.
TEST(MakerFaults, TemporaryNamesAlreadyTakenAreNeverWrittenThrough) {
  // Two folders beside each other: the one the builder works in, and one with a file that links in
  // the first lead to. Writing through such a link would change the second folder's file.
  TempDir dir, elsewhere("victims");
  dir.write("q.toml", textQuiz("codes = [\"C\"]\n", kOneQuestion));
  ASSERT_EQ(run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer}).status, 0);
  fs::create_directory(dir.file("u"));
  const std::string mine = "someone else's";
  elsewhere.write("victim.txt", mine);
  // The folder's path ends in a separator, so parent_path takes that off and filename gives the
  // folder's own name. As both folders have the same parent, "../NAME/victim.txt" leads from one
  // into the other.
  const std::string target = "../" + fs::path(elsewhere.file("")).parent_path().filename().string() + "/victim.txt";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string output;  // the file the temporary stands beside
    // Whether the names are taken by links to the other folder's file, or by ordinary files that
    // belong to someone else.
    bool link;
  } cases[] = {
      {"a build, beside links", {"build", dir.file("q.toml"), "-o", dir.file("new.exe"), "--player", kPlayer}, dir.file("new.exe"), true},
      {"a build, beside files", {"build", dir.file("q.toml"), "-o", dir.file("new.exe"), "--player", kPlayer}, dir.file("new.exe"), false},
      {"an unpack, beside links", {"unpack", dir.file("quiz.exe"), "-o", dir.file("u")}, dir.file("u\\quiz.toml"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The names the next temporaries of this process would have.
    const std::string next = temporaryBeside(c.output);
    const size_t dash = next.find_last_of('-');
    ASSERT_NE(dash, std::string::npos) << next;
    const int n = std::stoi(next.substr(dash + 1));
    std::vector<std::string> planted;
    // The next twelve names are taken in advance: after a name ending in -7.tmp these are 8 to 19.
    // This relies on the builder counting in the same process and one step at a time.
    for (int k = n + 1; k <= n + 12; ++k) {
      planted.push_back(next.substr(0, dash + 1) + std::to_string(k) + ".tmp");
      if (c.link) {
        // A relative link is followed from the folder in which it lies. The unpack case writes one
        // folder deeper, in u, so its links need one more "../". The folder is recognised by the
        // backslashes in the output's name, which is why that case spells its path with them.
        ASSERT_TRUE(lumio::testing::makeSymbolicLink(planted.back(), c.output.find("\\u\\") == std::string::npos ? target : "../" + target));
      } else {
        std::ofstream(planted.back(), std::ios::binary) << mine;
      }
    }
    RunResult r = run(c.args);
    // Names that are taken are no failure: the command has to find a free one and finish its work.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(c.output));
    // The file at the far end of the links is compared by content, since writing through a link
    // would leave the link itself looking untouched.
    EXPECT_EQ(readFile(elsewhere.file("victim.txt")), mine);
    for (const std::string& name : planted) {
      // The planted names must all still be there: a builder that removed one to make room for its
      // own file would have destroyed what belongs to another program. They are then removed, so
      // that the next case plants its own.
      EXPECT_TRUE(lumio::testing::nameExists(name)) << name;
      if (!c.link) {
        EXPECT_EQ(readFile(name), mine) << name;
      }
      EXPECT_TRUE(lumio::testing::removeName(name)) << name;
    }
    // Both build cases write new.exe, and the second should start as the first did, with no output
    // there.
    fs::remove(c.output);
  }
}

// Memory running out during a build (a large picture to hold, here) is said in words, with
// what to do, and leaves no quiz behind.
TEST(MakerFaults, OutOfMemoryIsSaidInWords) {
  // The picture is just over 4 MB and the limit 1 MB, so the build fails when it comes to hold the
  // picture, while its small allocations go on working.
  TempDir dir;
  dir.write("q.toml", pictureQuiz("", "picture = \"big.jpg\"\n"));
  // Written before the limit is set, because the test's own text of 4 MB would fail under it.
  dir.write("big.jpg", std::string("\xFF\xD8\xFF") + std::string(4 << 20, '\0'));
  gFailAllocationsFrom = 1 << 20;
  RunResult r = run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--keep-originals"});
  // Lifted directly after the run, before any check, since the limit holds for the test framework
  // and for later tests as well.
  gFailAllocationsFrom = 0;
  EXPECT_EQ(r.status, 1);
  // The whole error output is compared: one message without a file or a line, and nothing after
  // it, as lack of memory is no fault of the source.
  EXPECT_EQ(r.err, "lumio-maker: error: " + say(MessageId::OutOfMemory) + "\n");
  EXPECT_FALSE(fs::exists(dir.file("quiz.exe")));
}

// What editors on Windows write is no mistake: a UTF-8 signature, CR LF line ends.
TEST(MakerFaults, SignatureAndWindowsLineEndsAreAccepted) {
  // Each source gives a code for its question, because a missing code earns a warning and this
  // test requires an empty error output. The last row puts 200 brackets into a comment, many more
  // than the 32 levels at which real nesting is refused.
  struct Case { const char* name; std::string source; } cases[] = {
      {"UTF-8 signature", "\xEF\xBB\xBF" + textQuiz("codes = [\"C\"]\n", kOneQuestion)},
      {"CR LF", "[quiz]\r\ntitle = \"Caf\xC3\xA9\"\r\ncodes = [\"C\"]\r\n\r\n[[question]]\r\nprompt = \"P\"\r\nanswer = \"Paris\"\r\n"},
      // Brackets and dots in texts and comments are text, not nesting.
      {"brackets in texts and comments", "[quiz]\ntitle = \"" + repeated("[{.", 5) + "\" # " + repeated("[{.", 100) +
                                             "\ncodes = [\"C\"]\n" + kOneQuestion + "# " + repeated("[", 100) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("q.toml", c.source);
    RunResult r = run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    QuizSource back;
    std::vector<Diagnostic> errors;
    // The quiz is read back out of the executable, so the row shows that the text arrived and not
    // merely that the build reported success.
    ASSERT_TRUE(readQuizModule(dir.file("quiz.exe"), &back, &errors));
    EXPECT_EQ(back.content.questions.at(0).firstAnswer, "Paris");
  }
  // Columns count characters, and CR LF moves no column: the fault after an accented
  // title on a CR LF line is still at its place.
  TempDir dir;
  dir.write("q.toml", "[quiz]\r\ntitle = \"\xC3\xA9t\xC3\xA9\"\r\nkind = 4\r\n" + kOneQuestion);
  RunResult r = run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("q.toml:3:8: error: quiz kind: must be one of"), std::string::npos) << r.err;
}

TEST(MakerFaults, AFaultLeavesTheOldExecutableUntouched) {
  TempDir dir;
  dir.write("good.toml", textQuiz("", kOneQuestion));
  ASSERT_EQ(run({"build", dir.file("good.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer}).status, 0);
  // The bytes of the good quiz are kept, so that the failed build is measured against them and not
  // just by whether a file still exists.
  std::string good = readFile(dir.file("quiz.exe"));
  dir.write("bad.toml", textQuiz("", "[[question]]\nprompt = \"P\"\nanswer = \"a|b\"\n"));
  EXPECT_EQ(run({"build", dir.file("bad.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer}).status, 1);
  EXPECT_TRUE(readFile(dir.file("quiz.exe")) == good);
  // The exact list of names also rules out a temporary file left beside the output by the failed
  // build.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"bad.toml", "good.toml", "quiz.exe"}));
  // A player that is no executable: nothing written either.
  dir.write("player.exe", "not a program");
  // The source is good in this build; what fails is the player, and the output must not have been
  // begun by then.
  EXPECT_EQ(run({"build", dir.file("good.toml"), "-o", dir.file("other.exe"), "--player", dir.file("player.exe")}).status, 1);
  EXPECT_FALSE(fs::exists(dir.file("other.exe")));
}

// Pictures kept as given are held until the quiz is written: beyond their sum's limit the
// build stops at the picture that crosses it, with its line, and writes nothing. Two JPEG
// files of 60 MB (a small picture, then comments).
TEST(MakerFaults, PicturesKeptAsGivenStopAtALimitOfTheirSum) {
  TempDir dir;
  // 60 x 2^20 bytes, nearly all of it comments, so the picture stays small to decode while its
  // file is large. One such file is under the limit of 100 MB and two are over it.
  const std::string big = jpegOfSize(260, 195, size_t{60} << 20);
  dir.write("a.jpg", big);
  dir.write("b.jpg", big);
  dir.write("q.toml", pictureQuiz("", "picture = \"a.jpg\"\n[[question]]\nanswer = \"Carr\xC3\xA9\"\n"
                                      "picture = \"b.jpg\"\n"));
  RunResult r = run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer, "--keep-originals"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("q.toml:10:11: error: question 2 picture: with --keep-originals the pictures come to more than "
                       "100 MB with this one, more than the builder can store as given; build without "
                       "--keep-originals to store them fitted\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir.file("quiz.exe")));
}

TEST(MakerFaults, LimitsThemselvesAreAccepted) {
  TempDir dir;
  // The counterpart of the rows with 260 bytes and 97 questions: one less of each must pass, and
  // both limits are tried in the same quiz.
  std::string e259;  // 259 e-acute: 518 bytes of UTF-8, 259 in Windows-1252
  for (int i = 0; i < 259; ++i) e259 += "\xC3\xA9";
  dir.write("q.toml", textQuiz("description = \"" + e259 + "\"", manyQuestions(96)));
  RunResult r = run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer});
  ASSERT_EQ(r.status, 0) << r.err;
  QuizSource back;
  std::vector<Diagnostic> errors;
  ASSERT_TRUE(readQuizModule(dir.file("quiz.exe"), &back, &errors));
  // Read back, the description is 259 single bytes, so nothing was cut from it on the way in or
  // out.
  EXPECT_EQ(back.content.description, std::string(259, '\xE9'));
  EXPECT_EQ(back.content.questions.size(), 96u);
}

// Building on a player that already holds a bigger quiz keeps none of its media: either
// they are removed, or (where the platform's resource update cannot remove them, as under
// Wine) the build is refused and nothing is written.
TEST(MakerFaults, BuildingOnAQuizKeepsNoneOfItsOldMedia) {
  // The sample used as the player is a quiz with six questions, so media of its later questions
  // would stay behind if the build only replaced those that the new quiz also has.
  TempDir dir;
  dir.write("p.jpg", kJpeg);
  dir.write("q.toml", "[quiz]\ntitle = \"T\"\nkind = \"picture\"\n[[question]]\nanswer = \"Rond\"\n"
                      "picture = \"p.jpg\"\n");
  RunResult r = run({"build", dir.file("q.toml"), "-o", dir.file("quiz.exe"), "--player", sampleExe("formes")});
  // Either outcome is correct, depending on the platform, and each is checked in full: a refusal
  // must give its reason and leave only the two input files.
  if (r.status != 0) {
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("already holds a quiz whose resources cannot be removed"), std::string::npos) << r.err;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"p.jpg", "q.toml"}));
    return;
  }
  std::vector<ModuleResource> res = resourcesOf(dir.file("quiz.exe"));
  // Three resources are all that a picture quiz with one question has: two that come first in the
  // list and one picture. Any more would be left over from the old quiz.
  ASSERT_EQ(res.size(), 3u);
  EXPECT_EQ(res[2].type, kMediaResourceType);
  EXPECT_EQ(res[2].id, 401);
  // The stored picture equals the file byte for byte even without --keep-originals, since it
  // already has the size at which the player shows it.
  EXPECT_EQ(std::string(res[2].bytes.begin(), res[2].bytes.end()), kJpeg);
}


// ---- the commands around build ------------------------------------------------------------

const std::string kStub = hostPath(LUMIO_PREVIEW_STUB);

// Splits at line feeds. A line feed at the very end adds no empty line, so three noted lines give
// three entries.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> l;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) l.push_back(line);
  return l;
}

// Folders a preview of this process left in the temporary folder.
std::vector<std::string> previewLeftovers() {
  // The prefix holds this process's number, so folders of other runs at the same time are not
  // counted. rfind with position 0 asks whether the name begins with the prefix. The list is
  // sorted because a folder is listed in no fixed order and two lists are compared.
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string prefix = "lumio-preview-" + std::to_string(GetCurrentProcessId()) + "-";
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(temp))
    if (e.path().filename().string().rfind(prefix, 0) == 0) left.push_back(e.path().string());
  std::sort(left.begin(), left.end());
  return left;
}

TEST(MakerPreview, OpensTheQuizFromATemporaryFolderAndRemovesItOnClosing) {
  TempDir dir;
  // Two questions and two codes: the message has to use the plural, and no warning about codes may
  // disturb the empty error output.
  dir.write("q.toml", textQuiz("codes = [\"A\", \"B\"]\n", kOneQuestion + kSecondQuestion));
  std::string record = dir.file("record.txt");
  SetEnvironmentVariableA("LUMIO_PREVIEW_RECORD", record.c_str());
  std::map<std::string, std::string> before = dir.contents();
  // What earlier runs with the same process number may have left is noted first and compared at
  // the end, so that only a folder left by this preview makes the test fail.
  std::vector<std::string> earlier = previewLeftovers();  // process numbers come back under Wine
  RunResult r = run({"preview", dir.file("q.toml"), "--player", kStub});
  // A null value removes the variable, so that no later test writes into this folder.
  SetEnvironmentVariableA("LUMIO_PREVIEW_RECORD", nullptr);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("opened " + dir.file("q.toml") + " (2 questions)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("preview closed; its temporary files are removed"), std::string::npos) << r.out;

  // The stub ran as the built quiz, from its own temporary folder, which is gone with
  // the file it left there; the teacher's folder holds only the stub's record besides.
  std::vector<std::string> noted = lines(readFile(record));
  ASSERT_EQ(noted.size(), 3u) << readFile(record);
  fs::path exe(noted[0]);
  // The program is named after the source, q.toml giving q.exe, although it lies in a temporary
  // folder.
  EXPECT_EQ(exe.filename().string(), "q.exe");
  EXPECT_EQ(fs::path(noted[1]), exe.parent_path());
  EXPECT_EQ(noted[2], "1") << "the previewed program carries no quiz";
  EXPECT_NE(exe.parent_path().filename().string().find("lumio-preview-"), std::string::npos) << noted[0];
  // The folder is looked for by the path that the program itself reported, so this holds wherever
  // the preview chose to put it.
  EXPECT_FALSE(fs::exists(exe.parent_path())) << noted[1];
  std::map<std::string, std::string> after = dir.contents();
  // The record is the one file that the test had written there itself; without it, the folder must
  // be as it was.
  after.erase("record.txt");
  EXPECT_TRUE(after == before);
  EXPECT_EQ(previewLeftovers(), earlier);
}

TEST(MakerPreview, AFaultySourceOpensNothingAndLeavesNoFolder) {
  TempDir dir;
  // The fault is in the source, so the preview must end before a folder is made or a program
  // started. Both are checked below: no new leftover, and no record.
  dir.write("q.toml", textQuiz("", "[[question]]\nprompt = \"P\"\nanswer = \"a|b\"\n"));
  std::string record = dir.file("record.txt");
  SetEnvironmentVariableA("LUMIO_PREVIEW_RECORD", record.c_str());
  std::vector<std::string> earlier = previewLeftovers();
  RunResult r = run({"preview", dir.file("q.toml"), "--player", kStub});
  SetEnvironmentVariableA("LUMIO_PREVIEW_RECORD", nullptr);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir.file("q.toml") + ":6:10: error: question 1 answer: contains '|', which the quiz content "
                                        "uses to end its texts\nlumio-maker: nothing was opened (1 error)\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(record)) << "the quiz was started";
  EXPECT_EQ(previewLeftovers(), earlier);
}

TEST(MakerCommands, HelpQuietAndPlurals) {
  // help COMMAND and COMMAND --help describe that command.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"help", "build"}, std::vector<std::string>{"build", "--help"}}) {
    // Both ways of asking for help must give the usage line and the options of build, and end with
    // status 0.
    RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_NE(r.out.find("Usage: lumio-maker build"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--force"), std::string::npos) << r.out;
  }
  RunResult all = run({"help"});
  EXPECT_EQ(all.status, 0);
  // In the overview each command stands after two spaces and before another; the spaces keep a
  // command's name inside a sentence from counting.
  for (const char* command : {"build", "preview", "unpack", "check", "try"})
    EXPECT_NE(all.out.find(std::string("  ") + command + " "), std::string::npos) << command;

  TempDir dir;
  // The codes keep both builds free of warnings. In the first quiz the message must say "1
  // question", in the second "2 questions".
  dir.write("one.toml", textQuiz("codes = [\"A\"]\n", kOneQuestion));
  dir.write("two.toml", textQuiz("codes = [\"A\", \"B\"]\n", kOneQuestion + kSecondQuestion));
  RunResult one = run({"build", dir.file("one.toml"), "-o", dir.file("one.exe"), "--player", kPlayer});
  EXPECT_EQ(one.out, "lumio-maker: wrote " + dir.file("one.exe") + " (1 question)\n");
  RunResult two = run({"build", dir.file("two.toml"), "-o", dir.file("two.exe"), "--player", kPlayer});
  EXPECT_EQ(two.out, "lumio-maker: wrote " + dir.file("two.exe") + " (2 questions)\n");
  // --quiet, before or after the command: errors and warnings only.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-q", "build", dir.file("one.toml"), "-o", dir.file("q.bin"), "--player", kPlayer},
        std::vector<std::string>{"build", dir.file("one.toml"), "-o", dir.file("q.bin"), "--player", kPlayer,
                                 "--quiet"}}) {
    // The second round writes over the q.bin of the first. That needs no --force, because the file
    // holds the same quiz. The odd ending is there to provoke a warning, which must come through
    // although everything else is silent.
    RunResult q = run(args);
    EXPECT_EQ(q.status, 0) << q.err;
    EXPECT_EQ(q.out, "");
    EXPECT_EQ(q.err, dir.file("q.bin") + ": warning: the name does not end in .exe: Windows opens a quiz only by "
                                          "such a name\n");
  }
  // Without codes the check has one thing to warn of. Its warnings go to the normal output, unlike
  // those of a build, so there --quiet has to drop the summary and keep the warning in the same
  // stream.
  dir.write("nocodes.toml", textQuiz("", kOneQuestion));
  RunResult quietCheck = run({"check", dir.file("nocodes.toml"), "--quiet"});
  EXPECT_EQ(quietCheck.status, 0);
  EXPECT_EQ(quietCheck.out.find("title:"), std::string::npos) << quietCheck.out;
  EXPECT_NE(quietCheck.out.find("warning: quiz codes: are missing"), std::string::npos) << quietCheck.out;
}

TEST(MakerCommands, RebuildingAQuizAndForcingAreAllowed) {
  TempDir dir;
  dir.write("q.toml", textQuiz("", kOneQuestion));
  dir.write("notes.txt", "notes");
  // An existing quiz executable is what -o is for: it is replaced.
  ASSERT_EQ(run({"build", dir.file("q.toml"), "-o", dir.file("q.exe"), "--player", kPlayer}).status, 0);
  // The grown quiz still contains the question of the first one, so it counts as the same quiz and
  // may replace it. The count of 2 read back below shows that the file was really replaced.
  dir.write("q.toml", textQuiz("", kOneQuestion + kOneQuestion));
  ASSERT_EQ(run({"build", dir.file("q.toml"), "-o", dir.file("q.exe"), "--player", kPlayer}).status, 0);
  QuizSource back;
  std::vector<Diagnostic> errors;
  ASSERT_TRUE(readQuizModule(dir.file("q.exe"), &back, &errors));
  EXPECT_EQ(back.content.questions.size(), 2u);
  // Any other file only with --force.
  RunResult forced = run({"build", dir.file("q.toml"), "-o", dir.file("notes.txt"), "--force", "--player", kPlayer});
  EXPECT_EQ(forced.status, 0) << forced.err;
  // A quiz is known by its content: notes.txt can be read as one after the forced build, whatever
  // its name.
  EXPECT_TRUE(readQuizModule(dir.file("notes.txt"), &back, &errors));
}

TEST(MakerCommands, UnpackReplacesNoFileUnlessForced) {
  TempDir dir;
  RunResult r = run({"unpack", sampleExe("capitales"), "-o", dir.file("out")});
  // The first unpack makes the folder and the source; everything after depends on that file being
  // there.
  ASSERT_EQ(r.status, 0) << r.err;
  // Unpacking again: capitales.toml is there now, maybe edited by the teacher.
  r = run({"unpack", sampleExe("capitales"), "-o", dir.file("out")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir.file("out") + "/capitales.toml: error: exists already: unpacking would replace it; choose "
                                     "another folder, or add --force to replace it\n");
  // A known text takes the source's place, so the next two runs can be told apart: one must leave
  // it, the other must replace it.
  dir.write("out/capitales.toml", "changed by the teacher");
  r = run({"unpack", sampleExe("capitales"), "-o", dir.file("out")});
  EXPECT_EQ(readFile(dir.file("out/capitales.toml")), "changed by the teacher");
  r = run({"unpack", sampleExe("capitales"), "-o", dir.file("out"), "--force"});
  EXPECT_EQ(r.status, 0) << r.err;
  // It is enough that the text is no longer the teacher's; the round trip test compares what
  // unpack writes.
  EXPECT_NE(readFile(dir.file("out/capitales.toml")), "changed by the teacher");
}

// A quiz made elsewhere may carry what the player never shows: unpack keeps it as comments,
// so that its source builds again.
TEST(MakerCommands, UnpackKeepsUnshownContentAsCommentsThatBuild) {
  TempDir dir;
  // The quiz is put together in memory and not read from a source, because the reader would refuse
  // it: a text quiz may have no reveal mode, reveal text or captions.
  QuizSource foreign;
  foreign.codesGiven = true;
  QuizContent& c = foreign.content;
  c.title = "T";
  c.kind = Text;
  c.revealMode = ShowText;
  c.firstAnswerLabel = "Forme";
  c.secondAnswerLabel = "Couleur";
  // The members in order are the first answer, the second, the prompt and the reveal text, then
  // one more that stays empty here.
  c.questions.push_back({"Paris", "", "Capitale ?", "Au bord de la Seine", ""});
  c.codes.push_back("A");
  // One media entry for the one question, empty as in any text quiz; the two lists have to be of
  // the same length.
  foreign.media.resize(1);
  std::vector<ResourceEntry> entries;
  std::string error;
  ASSERT_TRUE(makeQuizResources(foreign, &entries, &error)) << error;
  // The resources go straight into a copy of the player, past the checks that a build makes, as a
  // quiz from another tool might arrive.
  fs::copy_file(kPlayer, dir.file("foreign.exe"));
  ASSERT_TRUE(updateResources(dir.file("foreign.exe"), entries, &error)) << error;

  RunResult u = run({"unpack", dir.file("foreign.exe"), "-o", dir.file("out")});
  ASSERT_EQ(u.status, 0) << u.err;
  std::string text = readFile(dir.file("out/foreign.toml"));
  // Each line is looked for with its line feed and its reason, so what is kept is a whole comment
  // that tells the teacher why it is not in use.
  for (const char* line : {"# not shown with one answer box: captions = [\"Forme\", \"Couleur\"]\n",
                           "# not shown in a text quiz: reveal = \"show-text\"\n",
                           "# not shown in a text quiz: reveal = \"Au bord de la Seine\"\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "not in:\n" << text;
  // Were one of the three lines written as a real field, this build would refuse the source.
  RunResult b = run({"build", dir.file("out/foreign.toml"), "-o", dir.file("again.exe"), "--player", kPlayer});
  EXPECT_EQ(b.status, 0) << b.err;
}

// The examples a newcomer copies first: the README's and the guide's quiz sources build.
TEST(MakerCommands, TheDocumentedExamplesBuild) {
  for (const char* doc : {"README.md", "docs/quiz-format.md"}) {
    SCOPED_TRACE(doc);
    // A missing document reads as an empty text, and the search for the first example then fails
    // the assertion below.
    std::string text = readFile(hostPath(LUMIO_SOURCE_ROOT) + "/" + doc);
    size_t start = text.find("```toml\n");
    ASSERT_NE(start, std::string::npos);
    // Skips the opening fence: three backquotes, "toml" and the line feed are eight characters.
    // The example runs from there to the next three backquotes, and only the first example of each
    // document is taken.
    start += 8;
    size_t end = text.find("```", start);
    ASSERT_NE(end, std::string::npos);
    TempDir dir;
    dir.write("example.toml", text.substr(start, end - start));
    RunResult r = run({"build", dir.file("example.toml"), "-o", dir.file("example.exe"), "--player", kPlayer});
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

// ---- check and try ------------------------------------------------------------------------

TEST(MakerCheck, WarnsOfAnswersTheJudgeTreatsSurprisingly) {
  struct Case { const char* name; std::string questions; std::string warning; } cases[] = {
      {"lower-case accent", "[[question]]\nprompt = \"P\"\nanswer = \"\xC3\x89" "cole normale\"\n"
                            "[[question]]\nprompt = \"P\"\nanswer = \"Molli\xC3\xA8re\"\n",
       "q.toml:9: note: question 2 answer: 'Molli\xC3\xA8re' has the lower-case accented letter '\xC3\xA8'"},
      // The first letter of the lower-case accented range, and the last.
      {"lower-case a grave", "[[question]]\nprompt = \"P\"\nanswer = \"Voil\xC3\xA0\"\n",
       "q.toml:6: note: question 1 answer: 'Voil\xC3\xA0' has the lower-case accented letter '\xC3\xA0'"},
      {"lower-case y diaeresis", "[[question]]\nprompt = \"P\"\nanswer = \"Ha\xC3\xBF" "e\"\n",
       "q.toml:6: note: question 1 answer: 'Ha\xC3\xBF" "e' has the lower-case accented letter '\xC3\xBF'"},
      {"three characters", "[[question]]\nprompt = \"P\"\nanswer = \"Nil\"\n",
       "q.toml:6: note: question 1 answer: 'Nil' has 3 characters or fewer"},
      {"accented capital", "[[question]]\nprompt = \"P\"\nanswer = \"Cha\xC3\xAEne\"\n"
                           "[[question]]\nprompt = \"P\"\nanswer = \"N\xC3\x89\"\n",
       "q.toml:9: warning: question 2 answer: 'N\xC3\x89' has the accented capital '\xC3\x89': the judge "
       "raises only a to z, so a player who types it in lower case ('\xC3\xA9') is judged wrong\n"},
      {"hint pair", "[[question]]\nprompt = \"P\"\nanswer = \"Napoleon\"\n"
                    "[[question]]\nprompt = \"P\"\nanswer = \"Napoleon Bonaparte\"\n",
       "would earn each other a hint (Trop long)"},
      {"same answer", "[[question]]\nprompt = \"P\"\nanswer = \"Paris\"\n"
                      "[[question]]\nprompt = \"P\"\nanswer = \"PARIS\"\n",
       "are the same answer to the judge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // One code per question, so that only the answer warnings are left to find.
    int n = 0;
    // Counts the headers of the questions; moving one character on after each find keeps the
    // search from meeting the same one again.
    for (size_t p = 0; (p = c.questions.find("[[question]]", p)) != std::string::npos; ++p) ++n;
    std::string codes = "codes = [";
    // Every code is followed by a comma, also the last, which TOML allows in a list.
    for (int i = 0; i < n; ++i) codes += "\"c\",";
    dir.write("q.toml", textQuiz(codes + "]", c.questions));
    std::string cwd = fs::current_path().string();
    fs::current_path(dir.file(""));
    RunResult r = run({"check", "q.toml"});
    fs::current_path(cwd);
    // Warnings do not make a check fail: the quiz could be built as it is.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.warning), std::string::npos) << r.out;
  }
  // A clean sample has none.
  RunResult clean = run({"check", sampleSource("capitales")});
  // The other side of the test: a sample with ordinary answers must not be troubled with any of
  // these remarks.
  EXPECT_EQ(clean.status, 0);
  EXPECT_NE(clean.out.find("ok: no warnings"), std::string::npos) << clean.out;
  // And check reads an executable as well as a source.
  RunResult exe = run({"check", sampleExe("formes")});
  EXPECT_EQ(exe.status, 0) << exe.err;
  // An executable is read back into a quiz and gets the same summary as a source would.
  EXPECT_NE(exe.out.find("questions:   6"), std::string::npos) << exe.out;
}

// ---- what the pupils will see --------------------------------------------------------------

uint32_t crc32Of(const std::string& bytes) {
  // The checksum that PNG puts after each chunk. It starts with all bits set and is inverted at
  // the end; a chunk with another value would not be accepted by a strict decoder.
  uint32_t crc = 0xFFFFFFFFu;
  // Taken as unsigned, a byte from 0x80 up does not spread its sign over the upper bits of the
  // checksum.
  for (unsigned char b : bytes) {
    crc ^= b;
    // One step per bit, without a branch: 0 less the lowest bit is all ones when that bit is set
    // and 0 when it is not, so the polynomial is mixed in only in the first case.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string be32Bytes(uint32_t v) {
  // The highest byte goes first, as PNG stores its numbers: 260 becomes 00 00 01 04.
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
  // The length counts the data alone, while the checksum covers the type and the data. An empty
  // chunk such as IEND therefore has length 0 and still a checksum of its four letters.
  return be32Bytes(static_cast<uint32_t>(data.size())) + type + data + be32Bytes(crc32Of(type + data));
}

// A whole, decodable 1 x 1 PNG of the given colour type (2 RGB, 6 RGBA), with a tRNS chunk
// when asked: its pixel data in one stored deflate block.
std::string tinyPng(uint8_t colourType, bool trns) {
  // 13 bytes: width 1, height 1, eight bits per channel, the colour type, then 0 for compression,
  // filter and interlacing.
  const std::string ihdr = be32Bytes(1) + be32Bytes(1) + std::string{8, static_cast<char>(colourType), 0, 0, 0};
  // A row begins with a byte for its filter, here 0 for none, and then holds three samples or four
  // with alpha, all 0. With alpha the pixel is fully transparent, which is what one of the cases
  // needs.
  const std::string row = std::string(1, '\0') + std::string(colourType == 6 ? 4 : 3, '\0');
  // The Adler-32 checksum that ends a zlib stream: a starts at 1 and b at 0. For the four zero
  // bytes of an RGB row a stays 1 and b grows to 4, so the result is 00 04 00 01.
  uint32_t a = 1, b = 0;
  for (unsigned char c : row) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // Two bytes of zlib header, then 01 for a last block stored without compression, then its length
  // and the length inverted, low byte first. A row of four bytes gives 04 00 FB FF. No compressor
  // is needed for this form.
  const std::string zlib = std::string{0x78, 0x01, 0x01, static_cast<char>(row.size()), 0,
                                       static_cast<char>(~row.size()), static_cast<char>(0xFF)} +
                           row + be32Bytes(b << 16 | a);
  // The tRNS chunk must come before the pixel data to have effect. Its six bytes name one RGB
  // colour of two bytes per channel, here black, the very colour of the pixel.
  return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", ihdr) + (trns ? pngChunk("tRNS", std::string(6, '\0')) : "") +
         pngChunk("IDAT", zlib) + pngChunk("IEND", "");
}

// A text the check says is cut: its warning is `lead`, the part that shows, then `tail`.
// Where a text is cut depends on the fonts and the line breaking of the platform the check
// runs on, so the part is not written here: the test asks the platform what its label
// shows (cutCheckedAgainstLabel).
struct CutText {
  // lead ends with the opening quote of the part that shows, and tail begins with its closing one;
  // what lies between them in the warning is the part itself.
  std::string lead;
  std::string text;  // UTF-8, as in the source
  // The size, layout and font of the label that the player uses for this text. They decide both
  // the warning and the way in which it is checked.
  TextLabelSize label;
  std::string tail;
};

struct SeenCase {
  const char* name;
  std::string source;
  std::vector<std::pair<std::string, std::string>> files;
  // These must be in the output as complete lines, whereas the absent ones below are pieces that
  // no warning may contain. Notes are not looked at for the latter.
  std::vector<std::string> lines;  // exact lines of the output
  std::vector<std::string> absent; // fields that must get no warning
  std::vector<CutText> cuts;
};

// The description's label is as wide as the header bar when the window opens, which
// depends on the platform's window frame.
TextLabelSize openingDescriptionBox() {
  // The width is asked of the same measure that the check uses. Where none can be made the width
  // is 0, and the cases that need it fail rather than crash.
  std::unique_ptr<TextMeasure> measure = makeScreenMeasure();
  return descriptionBox(measure ? measure->openingHeaderWidth() : 0);
}

std::vector<SeenCase> seenCases() {
  // Within this function the name stands for the first three lines of a source and hides the
  // function of the same name, which would add a question. The rows here write their questions
  // themselves.
  const std::string pictureQuiz = "[quiz]\ntitle = \"T\"\nkind = \"picture\"\n";
  std::string longPrompt;
  // Numbered words, so that any piece of the text occurs in it just once or nearly so, cut to
  // exactly 200 characters. That is below the 259 a source may have, but more than the labels
  // show.
  for (int i = 0; longPrompt.size() < 200; ++i) longPrompt += "mot" + std::to_string(i) + " ";
  longPrompt.resize(200);
  std::string wideWords;  // 23 words of ten M: two to a line of the reveal label, five lines
  // 23 words of ten letters and 22 spaces make 252 characters, still within the limit of 259. The
  // wide letter M makes the text long in pixels, too long for the label.
  for (int i = 0; i < 23; ++i) wideWords += i ? " MMMMMMMMMM" : "MMMMMMMMMM";
  // The accent and the dash take several bytes in UTF-8 and one each in Windows-1252, so a cut
  // counted in the wrong bytes would show up in this title. The literal is split because the a
  // after the escape is a hex digit.
  const std::string title = "Quiz de fran\xC3\xA7" "ais \xE2\x80\x94 5e B";
  const std::string author = "Madame Marie-Christine Delacroix", captions = "Le nom de la ville en entier";
  // The height of a shrunk picture follows from its width: 4000 x 260 / 6000 is 173. The two
  // pictures of the quiet case each have one side of the matter only: 500 x 500 pixels in a file
  // of 400 KB, and 1200 x 800 in one of 90 KB. Neither is worth a warning, even kept as given.
  return {
      {"a title cut after two words", "[quiz]\ntitle = \"Devinettes en images\"\ncodes = [\"c\"]\n" + kOneQuestion, {},
       {}, {}, {{"q.toml:2: warning: quiz title: only \"", "Devinettes en images", kTitleBox, "\" fits"}}},
      {"a title cut before its class", "[quiz]\ntitle = \"" + title + "\"\ncodes = [\"c\"]\n" + kOneQuestion, {},
       {}, {}, {{"q.toml:2: warning: quiz title: only \"", title, kTitleBox, "\" fits"}}},
      {"texts that fit", "[quiz]\ntitle = \"Capitales\"\nauthor = \"M. Durand\"\ndescription = \"Vingt villes\"\n"
                         "codes = [\"c\"]\n" + kOneQuestion, {},
       {"ok: no warnings"}, {"quiz title", "quiz author", "quiz description", "prompt"}, {}},
      {"an author and a description", "[quiz]\ntitle = \"T\"\nauthor = \"" + author + "\"\n"
                                      "description = \"" + longPrompt + "\"\ncodes = [\"c\"]\n" + kOneQuestion, {},
       {}, {},
       {{"q.toml:3: warning: quiz author: only \"", author, kAuthorBox, "\" fits"},
        {"q.toml:4: warning: quiz description: only \"", longPrompt, openingDescriptionBox(),
         "\" fits in the window as it opens (a wider window shows more)"}}},
      {"an ampersand in a label", "[quiz]\ntitle = \"Tom & Co\"\nauthor = \"A && B\"\ncodes = [\"c\"]\n" + kOneQuestion, {},
       {"q.toml:2: warning: quiz title: \"Tom & Co\" shows without its '&', which underlines the character after it "
        "instead: write \"&&\" for one '&'"}, {"quiz author"}, {}},
      {"a long prompt loses both ends", "[quiz]\ntitle = \"T\"\ncodes = [\"c\"]\n[[question]]\nprompt = \"" + longPrompt +
                                        "\"\nanswer = \"Paris\"\n", {},
       {}, {}, {{"q.toml:5: warning: question 1 prompt: only \"", longPrompt, kPromptBox, "\" fits, cut at both ends"}}},
      {"reveal texts and captions of a picture quiz",
       "[quiz]\ntitle = \"T\"\nkind = \"picture\"\nanswers = 2\nreveal = \"show-text\"\n"
       "captions = [\"" + captions + "\", \"Pays\"]\ncodes = [\"c\"]\n"
       "[[question]]\nanswers = [\"Paris\", \"France\"]\npicture = \"p.png\"\nreveal = \"" + wideWords + "\"\n",
       {{"p.png", tinyPng(2, false)}}, {}, {},
       {{"q.toml:6: warning: quiz captions: only \"", captions, kCaptionBox, "\" fits"},
        {"q.toml:11: warning: question 1 reveal: only \"", wideWords, kRevealBox, "\" fits"}}},
      {"a picture far larger than shown", pictureQuiz + "codes = [\"c\"]\n[[question]]\nanswer = \"Paris\"\npicture = \"big.jpg\"\n",
       {{"big.jpg", jpegOfSize(6000, 4000, 400 * 1024)}},
       {"q.toml:7: warning: question 1 picture: 'big.jpg' is 6000 x 4000 pixels and 400 KB in the quiz, but the "
        "player shows it at 260 x 173: at that size it would take about 767 bytes, and the quiz would be about "
        "399 KB smaller"}, {}, {}},
      {"large pictures not worth a word", pictureQuiz + "codes = [\"c\", \"d\"]\n[[question]]\nanswer = \"Paris\"\npicture = \"a.jpg\"\n"
                                          "[[question]]\nanswer = \"Rome\"\npicture = \"b.jpg\"\n",
       {{"a.jpg", jpegOfSize(500, 500, 400 * 1024)}, {"b.jpg", jpegOfSize(1200, 800, 90 * 1024)}},
       {"ok: no warnings"}, {"picture"}, {}},
      {"transparent pictures", pictureQuiz + "reveal = \"swap-picture\"\ncodes = [\"c\", \"d\"]\n[[question]]\nanswer = \"Paris\"\npicture = \"alpha.png\"\n"
                                             "solved-picture = \"keyed.png\"\n[[question]]\nanswer = \"Rome\"\n"
                                             "picture = \"opaque.png\"\n",
       {{"alpha.png", tinyPng(6, false)}, {"keyed.png", tinyPng(2, true)}, {"opaque.png", tinyPng(2, false)}},
       {"q.toml:8: warning: question 1 picture: 'alpha.png' has transparent parts, and kept as given the player does "
        "not show them transparent but in the colour stored beneath, usually black; build without --keep-originals "
        "to have them laid on the quiz's background colour, or flatten the picture onto a background",
        "q.toml:9: warning: question 1 solved-picture: 'keyed.png' has transparent parts, and kept as given the "
        "player does not show them transparent but in the colour stored beneath, usually black; build without "
        "--keep-originals to have them laid on the quiz's background colour, or flatten the picture onto a "
        "background"},
       {"question 2 picture"}, {}},
  };
}

// What a static label of the player's kind shows of `text` (Windows-1252): the pixels the
// control itself paints into its client area, down to its last whole line of text (a line
// whose top peeps in below the others is a sliver nobody reads).
std::vector<uint32_t> paintedByLabel(const std::string& text, const TextLabelSize& label) {
  // The window gets no visible style, so nothing appears on the screen. Border and centring follow
  // the label's description, because both change where lines break.
  DWORD style = WS_POPUP | (label.border ? WS_BORDER : 0);
  if (label.layout == LabelLayout::CentredWrapped) style |= SS_CENTER;
  if (label.layout == LabelLayout::CentredOneLine) style |= SS_CENTER | SS_CENTERIMAGE;
  // The font made here has to outlive the control that uses it; it is owned by this function, and
  // the control is destroyed before the end. Labels with neither special font use the platform's
  // default one.
  FontObject made(static_cast<HFONT>(label.font == LabelFont::Title ? createFontFrom(kTitleFontShape)
                  : label.font == LabelFont::Question ? createFontFrom(kQuestionFontShape)
                                                      : nullptr));
  HGDIOBJ font = made.get() ? made.get() : GetStockObject(DEFAULT_GUI_FONT);
  HWND control = CreateWindowExA(0, "Static", text.c_str(), style, 0, 0, label.width, label.height, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
  // No window, no pixels: the caller asserts that the result is not empty.
  if (!control) return {};
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  RECT client = {};
  GetClientRect(control, &client);
  std::vector<uint32_t> pixels;
  MemoryDc dc(nullptr);
  // A top-down bitmap with 32 bits per pixel has its first row first in memory and no padding
  // between rows, so the upper part of the label is simply the beginning of the buffer.
  BITMAPINFO info = topDownDibInfo(client.right, client.bottom, 32);
  void* bits = nullptr;
  BitmapObject section(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bits && client.right > 0 && client.bottom > 0) {
    Selection into(dc.get(), section.get());
    // Asks the control to paint itself into the bitmap though it is not shown. The background is
    // included, so every pixel compared has been drawn and holds nothing left over.
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
    // Drawing calls may be queued; they must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    Selection withFont(dc.get(), font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc.get(), &metrics);
    int rows = client.bottom;
    // Keeps whole lines only: with 50 rows and lines of 16, 50 / 16 x 16 leaves 48. Where a single
    // line is higher than the label, all rows stay, as there would be none left otherwise.
    if (metrics.tmHeight > 0 && metrics.tmHeight < rows) rows = rows / metrics.tmHeight * metrics.tmHeight;
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    pixels.assign(p, p + static_cast<size_t>(client.right) * rows);
  }
  // Destroyed by hand on this one path; from the creation to here there is no other way out of the
  // function.
  DestroyWindow(control);
  return pixels;
}

// The width a static label of the player's kind leaves its text inside its border, as the
// platform makes such a control.
int insideWidth(const TextLabelSize& label) {
  // Only the border matters for the width, so the control is made without text or font. A client
  // area starts at 0, which makes its right edge the width; without a window the answer is 0.
  HWND control = CreateWindowExA(0, "Static", "", WS_POPUP | (label.border ? WS_BORDER : 0), 0, 0, label.width,
                                 label.height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  RECT client = {};
  if (control) GetClientRect(control, &client);
  if (control) DestroyWindow(control);
  return client.right;
}

int widthInFont(const std::string& text, const TextLabelSize& label) {
  FontObject made(static_cast<HFONT>(label.font == LabelFont::Question ? createFontFrom(kQuestionFontShape) : nullptr));
  MemoryDc dc(nullptr);
  Selection withFont(dc.get(), made.get() ? made.get() : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size = {};
  // Measures the text as a single line without wrapping. The length is in bytes, which in
  // Windows-1252 is also the number of characters.
  GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The check's word on a cut text against what the platform's own label shows: the part it
// names must be a true beginning of the text that the label, given that part alone, paints
// exactly as it paints the whole text. A one-line centred label shows the middle: the part
// must be a piece of the text, narrower than the label, of a text wider than it.
void cutCheckedAgainstLabel(const CutText& cut, const std::vector<std::string>& lines) {
  SCOPED_TRACE(cut.lead);
  // Looks for a line with the right beginning and the right end and at least one character between
  // them; the size is compared first, so the beginning and the end cannot overlap.
  auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.size() > cut.lead.size() + cut.tail.size() && l.compare(0, cut.lead.size(), cut.lead) == 0 &&
           l.compare(l.size() - cut.tail.size(), cut.tail.size(), cut.tail) == 0;
  });
  ASSERT_NE(line, lines.end()) << "no such warning";
  // Cuts out what stands between the quotes. For a title this is the text after 'only "' and
  // before '" fits'.
  const std::string shownUtf8 = line->substr(cut.lead.size(), line->size() - cut.lead.size() - cut.tail.size());
  // The labels take Windows-1252, so both texts are converted before they are compared or painted,
  // and positions then count characters.
  const std::string text = utf8ToWindows1252(cut.text).text, shown = utf8ToWindows1252(shownUtf8).text;
  ASSERT_FALSE(shown.empty());
  // A warning that names the whole text would contradict itself, and the comparison of pixels
  // below would pass without showing anything.
  ASSERT_LT(shown.size(), text.size()) << shownUtf8;
  // This layout centres one line and loses both ends, so the visible part is no beginning of the
  // text. Widths are compared here instead of pixels: the whole must be too wide, the part must
  // fit.
  if (cut.label.layout == LabelLayout::CentredOneLine) {
    const int inner = insideWidth(cut.label);
    EXPECT_NE(text.find(shown), std::string::npos) << shownUtf8;
    EXPECT_GT(widthInFont(text, cut.label), inner);
    EXPECT_LE(widthInFont(shown, cut.label), inner) << shownUtf8;
    return;
  }
  EXPECT_EQ(text.compare(0, shown.size(), shown), 0) << shownUtf8;
  // What the control paints for the whole text is the reference. If the named part paints the
  // same, then nothing visible was left out and nothing invisible was named.
  const std::vector<uint32_t> whole = paintedByLabel(text, cut.label);
  // Two failed paintings would both be empty and compare as equal, so the first must have pixels.
  ASSERT_FALSE(whole.empty());
  EXPECT_TRUE(paintedByLabel(shown, cut.label) == whole) << "the label shows more or less than \"" << shownUtf8 << "\"";
}

// Gives the lines without their line feeds, so that a complete line can be compared with an
// expected text.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// check measures every text with the player's own fonts and labels and says what stays
// visible; build prints the same warnings.
TEST(MakerCheck, TellsWhatThePupilsWillSee) {
  for (const SeenCase& c : seenCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The files lie beside the source, and the commands run from that folder, so the messages
    // begin with plain "q.toml" as the cases write it.
    dir.write("q.toml", c.source);
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    std::string cwd = fs::current_path().string();
    fs::current_path(dir.file(""));
    // The pictures as given, so that the size warnings show; by default the quiz holds them
    // fitted, and no picture is too large.
    RunResult checked = run({"check", "q.toml", "--keep-originals"});
    // Built with the same option as the check before it, since the two lists of warnings are
    // compared at the end. The fitted build goes to another name and leaves this one alone.
    RunResult built = run({"build", "q.toml", "-o", "q.exe", "--player", kPlayer, "--keep-originals"});
    RunResult fittedCheck = run({"check", "q.toml"});
    RunResult fittedBuild = run({"build", "q.toml", "-o", "f.exe", "--player", kPlayer});
    fs::current_path(cwd);
    // The piece " pixels and " is part of the size warning alone. A check gives its warnings in
    // the output and a build in the error output, hence the two different streams.
    for (const std::string* out : {&fittedCheck.out, &fittedBuild.err})
      EXPECT_EQ(out->find(" pixels and "), std::string::npos) << *out;
    ASSERT_EQ(checked.status, 0) << checked.err;
    ASSERT_EQ(built.status, 0) << built.err;
    const std::vector<std::string> lines = linesOf(checked.out);
    for (const std::string& want : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << "want: " << want << "\n" << checked.out;
    // For the texts whose cut depends on the platform, the warning is tested against a real label
    // and not against a fixed text.
    for (const CutText& cut : c.cuts) cutCheckedAgainstLabel(cut, lines);
    auto isWarning = [](const std::string& line) { return line.find(": warning: ") != std::string::npos; };
    auto isNote = [](const std::string& line) { return line.find(": note: ") != std::string::npos; };
    // An absent field may still occur in the summary of the check, so only lines that are warnings
    // count.
    for (const std::string& field : c.absent)
      for (const std::string& line : lines)
        EXPECT_FALSE(isWarning(line) && line.find(field) != std::string::npos) << line;
    std::vector<std::string> checkWarnings, buildWarnings;
    for (const std::string& line : lines)
      if (isWarning(line) || isNote(line)) checkWarnings.push_back(line);
    for (const std::string& line : linesOf(built.err))
      if (isWarning(line) || isNote(line)) buildWarnings.push_back(line);
    // The order is compared as well as the content, so a teacher reads the same list from either
    // command.
    EXPECT_EQ(checkWarnings, buildWarnings);
  }
}

TEST(MakerTry, PrintsThePlayersVerdict) {
  // The arguments after the source are the question's number and what a pupil typed. "  canberra "
  // shows that case and outer spaces do not count, "Canbera" lacks a letter, and "Canberar" has
  // all of them in another order. Spaces alone are no answer and get a question mark.
  struct Case { std::vector<std::string> args; std::string verdict; } cases[] = {
      {{"1", "  canberra "}, "BRAVO\n"},
      {{"1", "Canbera"}, "Quasiment\n"},
      {{"1", "Canberar"}, "Anagramme\n"},
      {{"3", "Victor Hugo le grand"}, "Trop long\n"},
      {{"6", "Leonard de"}, "pas loin\n"},
      {{"6", "Leonart di Vinchi"}, "y a de l'id\xC3\xA9" "e\n"},
      {{"2", "Loire"}, "FAUX\n"},
      {{"2", "   "}, "?\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"try", sampleSource("capitales")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.verdict) << c.args[1];
  }
  // Two answers: each box against its own answer, from the executable as well.
  EXPECT_EQ(run({"try", sampleExe("formes"), "1", "rouge", "--box", "2"}).out, "BRAVO\n");
  // Without --box the answer is held against the first of the two, so the same word that was right
  // in the second box is wrong here.
  EXPECT_EQ(run({"try", sampleExe("formes"), "1", "rouge"}).out, "FAUX\n");
  // The judge does not raise accented letters: a pupil typing the sample's answer in lower
  // case matches it, one typing it in capitals is one letter off.
  EXPECT_EQ(run({"try", sampleExe("formes"), "2", "carr\xC3\xA9"}).out, "BRAVO\n");
  // Capitals typed for plain letters are matched, but the accented capital stays different from
  // the small letter in the answer. One letter is off, and the verdict is the one for a near miss.
  EXPECT_EQ(run({"try", sampleExe("formes"), "2", "CARR\xC3\x89"}).out, "Quasiment\n");
  // The sample has 20 questions. Asking for number 21 is a mistake in the command, so the status
  // is 2 and not a verdict.
  EXPECT_EQ(run({"try", sampleSource("capitales"), "21", "x"}).status, 2);
}

}  // namespace

namespace {

// Started from Explorer, the builder's console is its own and closes with it; from a command
// prompt nothing changes. The decision itself is the ownConsole argument.
TEST(MakerExplorer, OwnConsoleWaitsForAKeyAndSaysHowToUseIt) {
  TempDir dir;
  dir.write("q.toml", textQuiz("codes = [\"A\"]\n", kOneQuestion));
  // A table without a title: the build has a fault to report, which a teacher who dropped the file
  // on the program must be able to read before the window closes.
  dir.write("bad.toml", "[quiz]\n");
  struct Case {
    const char* name;
    // Passed in by the test, so both situations can be tried whatever console the test itself runs
    // in.
    bool ownConsole;
    std::vector<std::string> args;
    int status;
    // An empty text here makes no demand on the output, since every text begins with it; for the
    // error output below, empty means that there must be none.
    std::string outStarts;   // what the output begins with
    std::string errHas;      // a part of the error output, or empty for none at all
    bool waits;
  } cases[] = {
      {"double-clicked", true, {}, 0, "lumio-maker makes a quiz from its source, a .toml file.\n", "", true},
      {"bare, from a prompt", false, {}, 2, "", "Usage: lumio-maker [OPTIONS] SUBCOMMAND", false},
      {"dropped source with a fault", true, {"build", dir.file("bad.toml"), "--player", kPlayer}, 1, "",
       "quiz title: is missing", true},
      {"a build from a prompt", false, {"build", dir.file("q.toml"), "--player", kPlayer}, 0, "lumio-maker: wrote ",
       "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out, err;
    int waited = 0;
    // The function given for the wait only counts its calls, so no key is needed and the number of
    // waits can be checked.
    int status = runConsoleProgram(c.args, c.ownConsole, out, err, [&] { ++waited; });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out.str().rfind(c.outStarts, 0), 0u) << out.str();
    if (c.errHas.empty()) EXPECT_EQ(err.str(), "");
    else EXPECT_NE(err.str().find(c.errHas), std::string::npos) << err.str();
    // A console of its own must wait exactly once, after a success as after a failure, and a
    // prompt not at all.
    EXPECT_EQ(waited, c.waits ? 1 : 0);
    // The window's last words, before the key: how to close it.
    const std::string last = "\nPress a key to close this window.\n";
    const std::string o = out.str();
    // Asks whether the output ends with those words, and expects it just in the cases that wait.
    // The size is compared first, since an output shorter than the words has no such end to take.
    EXPECT_EQ(o.size() >= last.size() && o.compare(o.size() - last.size(), last.size(), last) == 0, c.waits) << o;
  }
}

// build SOURCE without -o writes NAME.exe in the source's folder, however the source is named.
TEST(MakerExplorer, BuildWithoutOutputWritesBesideTheSource) {
  TempDir dir;
  fs::create_directory(dir.file("Sous dossier"));
  const std::string source = textQuiz("codes = [\"A\"]\n", kOneQuestion);
  dir.write("Sous dossier/Ma Classe.TOML", source);
  dir.write("q.toml", source);
  // The executable's path is the source's as it was typed, with the ending replaced: the kind of
  // slash, the spaces and the capitals of the name all stay. The ending is recognised in capitals
  // too.
  struct Case { std::string source, exe; } cases[] = {
      {dir.file("Sous dossier") + "\\Ma Classe.TOML", dir.file("Sous dossier") + "\\Ma Classe.exe"},
      {dir.file("Sous dossier") + "/Ma Classe.TOML", dir.file("Sous dossier") + "/Ma Classe.exe"},
      {"q.toml", "q.exe"},
  };
  std::string cwd = fs::current_path().string();
  fs::current_path(dir.file(""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The first two rows name the same file with different slashes. Without this the second could
    // be satisfied by the first one's result. Removing a file that is not there is no error.
    fs::remove(fs::path(dir.file("Sous dossier")) / "Ma Classe.exe");
    RunResult r = run({"build", c.source, "--player", kPlayer});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "lumio-maker: wrote " + c.exe + " (1 question)\n");
    QuizSource back;
    std::vector<Diagnostic> errors;
    // Reading the quiz under the expected name shows that the file is where the message says, also
    // for the row with a bare name, as the working folder is still the test's.
    EXPECT_TRUE(readQuizModule(c.exe, &back, &errors)) << c.exe;
  }
  fs::current_path(cwd);
  // The source itself and the other files are as they were.
  EXPECT_EQ(readFile(dir.file("q.toml")), source);
}

}  // namespace

namespace {

// Sets the process's language for one scope.
struct SpeakingIn {
  // The language in force is stored before the new one is set, since members are initialised
  // before the body runs. It must be given a name where it is used: an unnamed one would end, and
  // switch back, in the same statement.
  explicit SpeakingIn(Language l) : before(messageLanguage()) { setMessageLanguage(l); }
  ~SpeakingIn() { setMessageLanguage(before); }
  Language before;
};

// The command line in French: its own messages, the library's usage sentences, the build's
// and check's reports; the place of a fault and the file names stay as given.
TEST(MakerFrench, TheCommandLineSpeaksFrench) {
  // Holds until the end of the test, past the last check, and is undone also when an assertion
  // leaves early.
  SpeakingIn french(Language::French);
  TempDir dir;
  dir.write("q.toml", textQuiz("codes = [\"A\"]\n", kOneQuestion));
  std::string cwd = fs::current_path().string();
  fs::current_path(dir.file(""));
  // The rows run in one folder and in this order, and q.exe from the fourth is used again after
  // the loop. French puts a space before a colon and a semicolon, which is part of what is
  // compared; the word for a question stays singular for one.
  struct Case { std::vector<std::string> args; int status; std::string out, err; } cases[] = {
      {{"build", "-o", "x.exe"}, 2, "", "lumio-maker: erreur : il manque source (voir 'lumio-maker help build')\n"},
      {{"build", "q.toml", "--fast", "--player", kPlayer}, 2, "",
       "lumio-maker: erreur : argument inattendu : --fast (voir 'lumio-maker help build')\n"},
      {{"bulid", "q.toml"}, 2, "",
       "lumio-maker: erreur : 'bulid' n'est pas une commande (vouliez-vous \xC3\xA9" "crire 'build' ?) ; les commandes "
       "sont build, preview, unpack, check, try et import (voir 'lumio-maker help')\n"},
      {{"build", "q.toml", "--player", kPlayer}, 0, "lumio-maker: q.exe \xC3\xA9" "crit (1 question)\n", ""},
      {{"build", "q.toml", "-o", "q.bin", "--player", kPlayer}, 0, "lumio-maker: q.bin \xC3\xA9" "crit (1 question)\n",
       "q.bin: avertissement : le nom ne finit pas par .exe : Windows n'ouvre un quiz que sous un tel nom\n"},
      {{"try", "q.toml", "3", "x"}, 2, "",
       "lumio-maker: erreur : la question 3 n'existe pas ; le quiz a 1 question\n"},
  };
  for (const Case& c : cases) {
    // Reads the second argument, so every row must have at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  RunResult check = run({"check", "q.toml"});
  EXPECT_NE(check.out.find("titre :      T\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("ok : "), std::string::npos) << check.out;
  // A source written back in French: its comments are French, and it builds the same quiz.
  ASSERT_EQ(run({"unpack", "q.exe", "-o", "back"}).status, 0);
  // The source was unpacked while French was set, so its first line, a comment, must be French as
  // well. The line feed is included: the line has to end there.
  EXPECT_EQ(readFile("back/q.toml").rfind("# Source de quiz \xC3\xA9" "crite par lumio-maker unpack.\n", 0), 0u)
      << readFile("back/q.toml");
  // No output is named, so the executable is written beside this source, as back/q.exe, and does
  // not touch the first one.
  RunResult again = run({"build", "back/q.toml", "--player", kPlayer});
  EXPECT_EQ(again.status, 0) << again.err;
  // The language changes the comments of a source but nothing that ends up in a quiz.
  expectSameResources(resourcesOf("q.exe"), resourcesOf("back/q.exe"), "rebuilt from the French source");
  fs::current_path(cwd);
  // Double-clicked on a French Windows: how to use it, in French, and how to close it.
  std::ostringstream out, err;
  // No arguments and a console of its own is what a double click amounts to. The function for the
  // wait does nothing here, as the waiting is tested elsewhere.
  EXPECT_EQ(runConsoleProgram({}, true, out, err, [] {}), 0);
  EXPECT_EQ(out.str().rfind("lumio-maker fait un quiz \xC3\xA0 partir de sa source", 0), 0u) << out.str();
  EXPECT_NE(out.str().find("Appuyez sur une touche pour fermer cette fen\xC3\xAAtre."), std::string::npos);
}

}  // namespace

namespace {

// ---- what a build would break ---------------------------------------------------------------

std::string questionsOf(const std::vector<std::string>& answers) {
  std::string s;
  for (const std::string& a : answers) s += "[[question]]\nprompt = \"Capitale ?\"\nanswer = \"" + a + "\"\n";
  return s;
}

// Another quiz under the output's name is replaced only when asked; the message names both.
TEST(MakerHazards, AnotherQuizIsReplacedOnlyWithForce) {
  // Three sources with one output between them: the first fills it, the second is a different
  // quiz, the third is the first one renamed and with one more question.
  TempDir dir;
  dir.write("capitales.toml", "[quiz]\ntitle = \"Capitales\"\n" + questionsOf({"Paris", "Rome"}));
  dir.write("geo.toml", "[quiz]\ntitle = \"G\xC3\xA9ographie\"\n" + questionsOf({"Loire"}));
  dir.write("capitales2.toml", "[quiz]\ntitle = \"Capitales d'Europe\"\n" + questionsOf({"Paris", "Rome", "Madrid"}));
  std::string cwd = fs::current_path().string();
  fs::current_path(dir.file(""));
  ASSERT_EQ(run({"build", "capitales.toml", "-o", "capitales.exe", "--player", kPlayer}).status, 0);
  const std::string before = readFile("capitales.exe");
  // The question of this quiz has the same prompt as those in the file and another answer, and it
  // still counts as a different quiz: the prompt alone does not make two questions the same.
  RunResult refused = run({"build", "geo.toml", "-o", "capitales.exe", "--player", kPlayer});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "capitales.exe: error: holds another quiz, \"Capitales\" (2 questions): building would "
                         "replace it with \"G\xC3\xA9ographie\" (1 question); choose another name, or add --force to "
                         "replace it\n");
  // A refusal must leave the earlier quiz complete, to the byte.
  EXPECT_TRUE(readFile("capitales.exe") == before);
  // A quiz renamed and grown is still the same quiz: it shares questions with the old one.
  RunResult grown = run({"build", "capitales2.toml", "-o", "capitales.exe", "--player", kPlayer});
  // The title has changed and two of the three questions are known, which is enough to be taken
  // for the same quiz, without --force.
  EXPECT_EQ(grown.status, 0) << grown.err;
  RunResult forced = run({"build", "geo.toml", "-o", "capitales.exe", "--player", kPlayer, "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  QuizSource back;
  std::vector<Diagnostic> errors;
  EXPECT_TRUE(readQuizModule("capitales.exe", &back, &errors));
  // One question is what geo.toml has, against three in the quiz it replaced.
  EXPECT_EQ(back.content.questions.size(), 1u);
  fs::current_path(cwd);
}

// The pupils' saved answers beside a quiz are matched to its boxes by row: a rebuild whose
// questions moved is refused without --force, and says what the answers would meet.
TEST(MakerHazards, SavedAnswersBesideTheQuizKeepTheirRows) {
  struct Case {
    const char* name;
    // The answers before and after, in order; questionsOf makes the sources from them, so a row
    // differs from its first form in its answers only.
    std::vector<std::string> before, after;
    std::string meets;  // empty: the rebuild goes ahead
  } cases[] = {
      {"a question inserted at the top", {"Paris", "Rome", "Madrid"}, {"Berlin", "Paris", "Rome", "Madrid"},
       "question 1 is new: the saved answers would be one row off from question 1 on"},
      {"two questions inserted", {"Paris", "Rome", "Madrid"}, {"Paris", "Rome", "Berlin", "Vienne", "Madrid"},
       "questions 3 to 4 are new: the saved answers would be 2 rows off from question 3 on"},
      {"a question removed", {"Paris", "Rome", "Madrid"}, {"Paris", "Madrid"},
       "question 2 of the quiz as it was is gone: the saved answers would be one row off from question 2 on"},
      {"an answer changed", {"Paris", "Rome", "Madrid"}, {"Paris", "Roma", "Madrid"},
       "question 2 has changed: the answer saved for it would be judged against the new one"},
      {"the last question removed", {"Paris", "Rome", "Madrid"}, {"Paris", "Rome"},
       "question 3 is gone: its saved answer would be lost"},
      {"questions added at the end", {"Paris", "Rome"}, {"Paris", "Rome", "Madrid"}, ""},
      {"the same questions", {"Paris", "Rome"}, {"Paris", "Rome"}, ""},
  };
  // In each row the quiz is built in its first form and then its source is changed. With two
  // questions inserted after the second, the third of the old quiz becomes the fifth, and its
  // saved answer would be two rows away.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string cwd = fs::current_path().string();
    fs::current_path(dir.file(""));
    dir.write("geo.toml", "[quiz]\ntitle = \"G\"\n" + questionsOf(c.before));
    ASSERT_EQ(run({"build", "geo.toml", "--player", kPlayer}).status, 0);
    dir.write("geo.toml", "[quiz]\ntitle = \"G\"\n" + questionsOf(c.after));
    // Without answers saved beside it, any rebuild goes ahead.
    RunResult alone = run({"build", "geo.toml", "-o", "copy.exe", "--player", kPlayer});
    // Written as copy.exe, which has no saved answers beside it. It shows that the changed source
    // is good in itself, so the refusal further down can only come from the file of answers.
    EXPECT_EQ(alone.status, 0) << alone.err;
    // The saved answers lie beside the quiz under its name, geo.txt for geo.exe. From here on a
    // rebuild has something to lose.
    dir.write("geo.txt", "Paris\r\nRome\r\n");
    const std::map<std::string, std::string> before = dir.contents();
    RunResult r = run({"build", "geo.toml", "--player", kPlayer});
    if (c.meets.empty()) {
      // Questions added at the end leave the earlier rows where they are, and so does an unchanged
      // quiz; neither needs --force.
      EXPECT_EQ(r.status, 0) << r.err;
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "geo.exe: error: 'geo.txt' beside it holds the pupils' saved answers, and " + c.meets +
                           "; build under another name, or add --force to build anyway\n");
      // The old quiz and the pupils' answers are both part of this comparison, as is the changed
      // source.
      EXPECT_TRUE(dir.contents() == before) << "a file was changed, added or removed";
      RunResult forced = run({"build", "geo.toml", "--player", kPlayer, "--force"});
      EXPECT_EQ(forced.status, 0) << forced.err;
    }
    // Put back within the round, since the folder is removed when the round ends.
    fs::current_path(cwd);
  }
}

// Answers that earn one another hints are said once for the whole group, not once a pair.
TEST(MakerCheck, AnswersThatEarnOneAnotherHintsAreOneWarning) {
  TempDir dir;
  std::vector<std::string> answers;
  std::string codes = "codes = [";
  // Eight answers that differ in their last digit, so each is one letter from all the others. Said
  // pair by pair this would be 8 x 7 / 2 = 28 warnings.
  for (int i = 1; i <= 8; ++i) {
    answers.push_back("reponse" + std::to_string(i));
    codes += "\"c\",";
  }
  // An answer unlike the rest, which must not be drawn into the group; the expected text names
  // questions 1 to 8 and not the ninth. It gets a code too, so that no warning about codes arises.
  answers.push_back("Montpellier");
  codes += "\"c\"]";
  dir.write("q.toml", "[quiz]\ntitle = \"T\"\n" + codes + "\n" + questionsOf(answers));
  std::string cwd = fs::current_path().string();
  fs::current_path(dir.file(""));
  RunResult r = run({"check", "q.toml"});
  fs::current_path(cwd);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> hints;
  for (const std::string& line : linesOf(r.out))
    if (line.find("hint") != std::string::npos) hints.push_back(line);
  // Asserted, because the line is read by index next; the output is shown if there are more or
  // none.
  ASSERT_EQ(hints.size(), 1u) << r.out;
  EXPECT_EQ(hints[0], "q.toml:6: warning: question 1 answer: the answers of questions 1, 2, 3, 4, 5, 6, 7 and 8 "
                      "('reponse1', 'reponse2', 'reponse3', 'reponse4', 'reponse5', 'reponse6', 'reponse7', "
                      "'reponse8') would earn one another a hint: a pupil who types one of them in another's box "
                      "gets a hint, not FAUX");
}

}  // namespace

namespace {

// check measures every code in the code box and the accents of the labels' first lines
// (whether the platform's label cuts them is asked of the measure, itself compared with the
// real labels in tests/ui/measure_tests.cpp), and notes pictures enlarged more than twice.
TEST(MakerCheck, MeasuresTheCodesTheAccentsAndEnlargedPictures) {
  std::unique_ptr<TextMeasure> measure = makeScreenMeasure();
  // Everything below asks this measure for the expected result, so without one there is nothing to
  // compare.
  ASSERT_TRUE(measure);
  const std::string longCode = "Bravo, g\xC3\xA9ographe ! Le mot secret est \xC3\x89TOILE";
  const std::string title = "\xC3\x89" "cole et g\xC3\xA9ographie";
  TempDir dir;
  dir.write("q.toml", "[quiz]\ntitle = \"" + title + "\"\ncodes = [\"A\", \"" + longCode + "\"]\n" +
                          kOneQuestion + kSecondQuestion);
  dir.write("p.toml", "[quiz]\ntitle = \"T\"\nkind = \"picture\"\ncodes = [\"c\", \"d\"]\n"
                      "[[question]]\nanswer = \"Paris\"\npicture = \"small.jpg\"\n"
                      "[[question]]\nanswer = \"Rome\"\npicture = \"mid.jpg\"\n");
  // The player shows a picture 260 pixels wide, so the small one is enlarged about sixteen times
  // and the other 260 / 200 = 1.3 times. Only the first is beyond twice its size.
  dir.write("small.jpg", jpegOfSize(16, 16, 600));
  dir.write("mid.jpg", jpegOfSize(200, 150, 600));
  std::string cwd = fs::current_path().string();
  fs::current_path(dir.file(""));
  RunResult text = run({"check", "q.toml"});
  RunResult pictures = run({"check", "p.toml"});
  fs::current_path(cwd);
  ASSERT_EQ(text.status, 0) << text.err;
  ASSERT_EQ(pictures.status, 0) << pictures.err;
  const std::vector<std::string> lines = linesOf(text.out);
  // Looks for a complete line, so a warning with more or fewer words than expected does not count.
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };

  // How much of the code shows depends on the platform's fonts, so the expected part is measured
  // here and not written down. The measure takes Windows-1252, hence the conversion there and
  // back.
  const VisibleText code = measure->visible(utf8ToWindows1252(longCode).text, kCodeBoxSize);
  // A code that happened to fit would earn no warning; then the text above would have to be made
  // longer for the test to mean anything.
  ASSERT_FALSE(code.whole);
  EXPECT_TRUE(has("q.toml:3: warning: quiz codes, code 2: only \"" + windows1252ToUtf8(code.shown) +
                  "\" fits in the code box; a shorter code shows whole"))
      << text.out;
  // The first code is a single letter and fits, and a code that fits is not mentioned.
  EXPECT_EQ(text.out.find("code 1:"), std::string::npos) << text.out;

  const bool cut = !measure->capitalCutAtTop(utf8ToWindows1252(title).text, kTitleBox).empty();
  // Whether the accent is cut differs between platforms. The test demands that the warning is
  // there exactly when the measure says so, and so it can fail in both directions.
  EXPECT_EQ(text.out.find("the accent of '\xC3\x89' on the first line") != std::string::npos, cut) << text.out;

  // A square picture stays square, 260 x 260. This is a note and not a warning, and it gives the
  // line of the picture.
  EXPECT_NE(pictures.out.find("p.toml:7: note: question 1 picture: 'small.jpg' is only 16 x 16 pixels: the player "
                              "enlarges it more than twice, to 260 x 260, and it will look blurred; a larger picture "
                              "looks sharper\n"),
            std::string::npos)
      << pictures.out;
  EXPECT_EQ(pictures.out.find("'mid.jpg' is only"), std::string::npos) << pictures.out;
}

}  // namespace

namespace {

// The new refusals in French, as a French teacher's console shows them.
TEST(MakerFrench, TheRefusalsThatProtectSpeakFrench) {
  SpeakingIn french(Language::French);
  TempDir dir;
  dir.write("a.toml", "[quiz]\ntitle = \"Capitales\"\n" + questionsOf({"Paris", "Rome"}));
  dir.write("b.toml", "[quiz]\ntitle = \"Fleuves\"\n" + questionsOf({"Loire"}));
  // Two faults in one source: codes as a single text, and an answer that begins with a space. The
  // summary then has to use the French plural.
  dir.write("c.toml", "[quiz]\ntitle = \"T\"\ncodes = \"SECRET\"\n" + questionsOf({" Paris"}));
  std::string cwd = fs::current_path().string();
  fs::current_path(dir.file(""));
  ASSERT_EQ(run({"build", "a.toml", "-o", "quiz.exe", "--player", kPlayer}).status, 0);
  RunResult other = run({"build", "b.toml", "-o", "quiz.exe", "--player", kPlayer});
  RunResult faults = run({"build", "c.toml", "--player", kPlayer});
  fs::current_path(cwd);
  // The quiz titles stand in French quotation marks here, where the English message has plain
  // ones, and the counts have their own singular and plural.
  EXPECT_EQ(other.err, "quiz.exe: erreur : contient un autre quiz, \xC2\xAB Capitales \xC2\xBB (2 questions) : la "
                       "construction le remplacerait par \xC2\xAB Fleuves \xC2\xBB (1 question) ; choisissez un autre "
                       "nom, ou ajoutez --force pour le remplacer\n");
  EXPECT_EQ(faults.err,
            "c.toml:3:9: erreur : quiz codes : doit \xC3\xAAtre une liste de textes, un par question, par exemple "
            "codes = [\"SECRET\"]\n"
            "c.toml:6:10: erreur : question 1 answer : ' Paris' commence ou finit par une espace : le juge retire les "
            "espaces autour de ce qui est tap\xC3\xA9, aucune r\xC3\xA9ponse tap\xC3\xA9" "e ne peut donc lui "
            "correspondre ; \xC3\xA9" "crivez \"Paris\"\n"
            "lumio-maker: c.exe n'a pas \xC3\xA9t\xC3\xA9 \xC3\xA9" "crit (2 erreurs)\n");
}

}  // namespace

namespace {

// ---- import: a spreadsheet's list -----------------------------------------------------------

// A text as a spreadsheet saves "Unicode text": UTF-16 with its signature.
std::string utf16File(std::u16string_view text, bool bigEndian = false) {
  // The signature shows the order of the bytes: FF FE for low byte first, FE FF for high byte
  // first.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Goes by units of 16 bits and checks nothing. A character beyond U+FFFF is written as its two
  // halves, and a half that stands alone goes through as it is, which the damaged lists below
  // depend on.
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    // U+0152 is written 52 01 with the low byte first and 01 52 with the high byte first.
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// Lists as spreadsheets save them become sources that build, with their texts as written.
TEST(MakerImport, SpreadsheetListsBecomeSourcesThatBuild) {
  // No option says what the list is: the separator, the encoding and the kind of quiz have to come
  // from the file. Columns may stand in any order, as the big-endian list shows with its answers
  // first. A column without a name is passed over, and so is a row of empty cells. A line break
  // within a quoted cell becomes a space.
  struct Case {
    const char* name;
    std::string list;  // the file's bytes
    std::vector<std::pair<std::string, std::string>> files;
    int kind;
    // The texts as the built quiz holds them, one byte per accented letter. Cells that a list does
    // not have are expected to be empty.
    std::vector<std::vector<std::string>> questions;  // prompt, first answer, second answer, reveal (Windows-1252)
  } cases[] = {
      {"semicolons and Windows-1252, as a French spreadsheet saves CSV",
       "question;r\xE9ponse;\r\nQuelle est la capitale de la France ?;Paris;\r\nQui a \xE9" "crit Candide ?;Voltaire;\r\n"
       ";;\r\n",
       {}, Text,
       {{"Quelle est la capitale de la France ?", "Paris", "", ""}, {"Qui a \xE9" "crit Candide ?", "Voltaire", "", ""}}},
      {"commas, a UTF-8 signature, quotes and line breaks in quoted cells",
       "\xEF\xBB\xBFQuestion,Answer\r\n\"Qui a \xC3\xA9" "crit \"\"Les Mis\xC3\xA9rables\"\" ?\",\"Victor\r\nHugo\"\r\n"
       "\"Deux, trois\",\"Un\nDeux\nTrois\"\r\n",
       {}, Text,
       {{"Qui a \xE9" "crit \"Les Mis\xE9rables\" ?", "Victor Hugo", "", ""}, {"Deux, trois", "Un Deux Trois", "", ""}}},
      {"tabs, pictures, two answers and reveal texts",
       "r\xC3\xA9ponse\tR\xC3\xA9ponse 2\tr\xC3\xA9v\xC3\xA9lation\tImage\nRond\tRouge\tUn cercle\tp.jpg\n"
       "Carr\xC3\xA9\tBleu\tQuatre c\xC3\xB4t\xC3\xA9s\tp.jpg\n",
       {{"p.jpg", kJpeg}}, Picture,
       {{"", "Rond", "Rouge", "Un cercle"}, {"", "Carr\xE9", "Bleu", "Quatre c\xF4t\xE9s"}}},
      {"sounds", "reponse;son\nchat;c.mp3\n", {{"c.mp3", clipFile("tone440.mp3")}}, Audio,
       {{"", "chat", "", ""}}},
      // A character beyond the first 65536 (a surrogate pair) in a column left unnamed.
      {"Unicode text: UTF-16, little-endian, tabs",
       utf16File(u"question\tr\u00E9ponse\t\r\n\"\u00C9t\u00E9\r\nhiver\"\tsaisons\t\U0001F600\r\n"
                 u"Qui a \u00E9crit Candide ?\tVoltaire\t\u0153\r\n"),
       {}, Text,
       {{"\xC9t\xE9 hiver", "saisons", "", ""}, {"Qui a \xE9" "crit Candide ?", "Voltaire", "", ""}}},
      {"Unicode text, big-endian", utf16File(u"r\u00E9ponse;question\n\u0152uf;\u20AC ?\n", true), {}, Text,
       {{"\x80 ?", "\x8C" "uf", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("liste.csv", c.list);
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    std::string cwd = fs::current_path().string();
    fs::current_path(dir.file(""));
    // Import and build run one after the other and are judged afterwards, so the working folder is
    // put back before an assertion can leave the test.
    RunResult imported = run({"import", "liste.csv", "-o", "quiz.toml"});
    RunResult built = run({"build", "quiz.toml", "--player", kPlayer});
    fs::current_path(cwd);
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("lumio-maker: wrote quiz.toml ("), std::string::npos) << imported.out;
    ASSERT_EQ(built.status, 0) << built.err;
    QuizSource back;
    std::vector<Diagnostic> errors;
    ASSERT_TRUE(readQuizModule(dir.file("quiz.exe"), &back, &errors));
    // The kind is not stated in any list; pictures or sounds in a column make it a picture or an
    // audio quiz, and without files it is a text quiz.
    EXPECT_EQ(back.content.kind, c.kind);
    // Without --title the quiz is named after the list's file, liste.csv.
    EXPECT_EQ(back.content.title, "liste");
    ASSERT_EQ(back.content.questions.size(), c.questions.size());
    for (size_t i = 0; i < c.questions.size(); ++i) {
      const QuestionContent& q = back.content.questions[i];
      // Read from the executable and not from the imported source, so the texts have gone through
      // the import, the source and the build.
      EXPECT_EQ(q.prompt, c.questions[i][0]) << i;
      EXPECT_EQ(q.firstAnswer, c.questions[i][1]) << i;
      EXPECT_EQ(q.secondAnswer, c.questions[i][2]) << i;
      EXPECT_EQ(q.revealText, c.questions[i][3]) << i;
    }
  }
}

// A damaged list: every fault with its row (the names are row 1), and nothing written.
TEST(MakerImport, ADamagedListGivesItsRowsAndWritesNothing) {
  // Rows are counted, not lines of the file: a quoted cell with a line break in it leaves its row
  // one row, so the row after "C\nsuite" is 5 although it starts on the sixth line. The list cut
  // short has 29 units, which with the signature make 60 bytes; keeping 59 removes half of the
  // last unit.
  struct Case {
    const char* name;
    std::string list;
    std::string err;
  } cases[] = {
      {"rows of the wrong length", "question;r\xC3\xA9ponse\nA;Paris\nB;Rome;Italie\nC\nD;Berlin\n",
       "liste.csv:3: error: this row has more cells than the 2 columns the first row names; a cell holding the "
       "separator is written between double quotes\n"
       "liste.csv:4: error: this row has fewer cells than the 2 columns the first row names\n"
       "lumio-maker: quiz.toml was not written (2 errors)\n"},
      // Spaces around a cell are the parser's to drop; in quotes they are the teacher's.
      {"rows checked as a source", "question;r\xC3\xA9ponse\nA; Paris \nB;\" Rome \"\n\"C\nsuite\";a|b\nD;\n",
       "liste.csv:3: error: question 2 answer: ' Rome ' starts or ends with a space: the judge trims the spaces of "
       "what is typed, so no typed answer can ever match it; write \"Rome\"\n"
       "liste.csv:4: error: question 3 answer: contains '|', which the quiz content uses to end its texts\n"
       "liste.csv:5: error: question 4 answer: is empty: no typed answer can ever match it, so the question could "
       "never be solved; write its answer\n"
       "lumio-maker: quiz.toml was not written (3 errors)\n"},
      {"a column nobody knows", "question;reponse;couleur\nA;Paris;bleu\n",
       "liste.csv:1: error: the column 'couleur' is none the builder knows; name the columns question, r\xC3\xA9ponse, "
       "r\xC3\xA9ponse 2, r\xC3\xA9v\xC3\xA9lation and image / son (or question, answer, answer 2, reveal and "
       "picture / sound)\n"
       "lumio-maker: quiz.toml was not written (1 error)\n"},
      {"a misspelt column and no answers", "question;reponce\nA;Paris\n",
       "liste.csv:1: error: the column 'reponce' is none the builder knows (did you mean 'reponse'?); name the columns "
       "question, r\xC3\xA9ponse, r\xC3\xA9ponse 2, r\xC3\xA9v\xC3\xA9lation and image / son (or question, answer, "
       "answer 2, reveal and picture / sound)\n"
       "liste.csv:1: error: no column is named r\xC3\xA9ponse (answer): every question needs its answer\n"
       "lumio-maker: quiz.toml was not written (2 errors)\n"},
      {"a quote never closed", "question;r\xC3\xA9ponse\nA;Paris\nB;\"Rome\nC;Berlin\n",
       "liste.csv:3: error: a double quote opened in this row is never closed\n"
       "lumio-maker: quiz.toml was not written (1 error)\n"},
      {"pictures and sounds", "reponse;image\nRond;p.jpg\nchat;c.mp3\n",
       "liste.csv:3: error: this row's file is a sound (MP3), while row 2's is a picture: a quiz shows one kind of "
       "file\nlumio-maker: quiz.toml was not written (1 error)\n"},
      {"only the names", "question;r\xC3\xA9ponse\n",
       "liste.csv: error: the list holds no question: its first row names the columns (question, r\xC3\xA9ponse, "
       "r\xC3\xA9ponse 2, r\xC3\xA9v\xC3\xA9lation, image / son), and each row below is a question\n"
       "lumio-maker: quiz.toml was not written (1 error)\n"},
      {"Unicode text with half a character", utf16File(u"question;r\u00E9ponse\nA;\"Paris\nFrance\"\nB;R\xD800ome\n"),
       "liste.csv:3: error: this row holds half a character (a UTF-16 surrogate without its partner): the file is "
       "damaged; save the list again from the spreadsheet\nlumio-maker: quiz.toml was not written (1 error)\n"},
      {"Unicode text with a second half first", utf16File(u"question;r\u00E9ponse\nA;\xDC00\n", true),
       "liste.csv:2: error: this row holds half a character (a UTF-16 surrogate without its partner): the file is "
       "damaged; save the list again from the spreadsheet\nlumio-maker: quiz.toml was not written (1 error)\n"},
      {"Unicode text cut short", utf16File(u"question;r\u00E9ponse\nA;Paris\nB;\U0001F600").substr(0, 59),
       "liste.csv:3: error: the file is saved as UTF-16 (\"Unicode text\") but ends in the middle of a character, "
       "in this row: it was cut short; save the list again from the spreadsheet\n"
       "lumio-maker: quiz.toml was not written (1 error)\n"},
      {"Unicode text beyond Windows-1252", utf16File(u"question;r\u00E9ponse\nA;\U0001F600\n"),
       "liste.csv:2: error: question 1 answer: has the character '\xF0\x9F\x98\x80' (U+1F600), which has no "
       "Windows-1252 form\nlumio-maker: quiz.toml was not written (1 error)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("liste.csv", c.list);
    // Holds just the list, so an unfinished quiz.toml would be noticed as a new file.
    const std::map<std::string, std::string> before = dir.contents();
    std::string cwd = fs::current_path().string();
    fs::current_path(dir.file(""));
    RunResult r = run({"import", "liste.csv", "-o", "quiz.toml"});
    fs::current_path(cwd);
    EXPECT_EQ(r.status, 1);
    // The closing line names the source that was to be written and counts the faults, so a list
    // with several faults must report all of them in one run.
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(dir.contents() == before) << "a file was changed, added or removed";
  }
  // A source already there is replaced only when asked; without -o it is NAME.toml beside.
  TempDir dir;
  dir.write("liste.csv", "question;reponse\nA;Paris\n");
  // A source that already has the name which import would choose by itself, since neither run
  // below names an output.
  dir.write("liste.toml", "the teacher's own source");
  std::string cwd = fs::current_path().string();
  fs::current_path(dir.file(""));
  RunResult refused = run({"import", "liste.csv"});
  // The title given on the command line takes the place of the file's name, and that is how the
  // written source is recognised below.
  RunResult forced = run({"import", "liste.csv", "--force", "--title", "Capitales"});
  fs::current_path(cwd);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "liste.toml: error: exists already: importing would replace it; choose another name, or add "
                         "--force to replace it\n");
  EXPECT_EQ(forced.status, 0) << forced.err;
  // Read as any source is read, which also shows that the imported file has no fault of its own.
  QuizSource back = sourceOf(dir.file("liste.toml"));
  EXPECT_EQ(back.content.title, "Capitales");
}

}  // namespace
