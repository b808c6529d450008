#include "tools/maker/maker.h"

#include <windows.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <utility>

#include "content/quiz_layout.h"
#include "judge/progress_format.h"
#include "judge/verdict.h"
#include "tools/maker/build_hazards.h"
#include "tools/maker/catalogue.h"
#include "tools/maker/commands.h"
#include "tools/maker/file_io.h"
#include "tools/maker/messages.h"
#include "tools/maker/picture_fitting.h"
#include "tools/maker/quiz_check.h"
#include "tools/maker/quiz_module.h"
#include "tools/maker/quiz_verify.h"
#include "tools/maker/quiz_resources.h"
#include "tools/maker/quiz_source.h"
#include "tools/maker/source_writer.h"
#include "tools/maker/try_answer.h"
#include "tools/maker/spreadsheet_import.h"
#include "tools/maker/text_encoding.h"
#include "tools/resource_update.h"
#include "lumio_version.h"

namespace lumio::maker {

namespace {

const char kVersion[] = LUMIO_VERSION_TEXT;

// The most bytes of pictures kept as given (--keep-originals) in one quiz. Writing them holds
// them about three times over (the builder's copy, the platform's resource update, the file
// it writes), and the builder stays within 400 MB.
constexpr uint64_t kMaxKeptPictureBytes = uint64_t{100} << 20;

const std::vector<std::string> kCommands = {"build", "preview", "unpack", "check", "try", "import", "help", "version"};

// A message about a whole file (no line): "q.exe: error: ...".
void fileError(std::ostream& err, const std::string& file, const std::string& message) {
  err << formatDiagnostic({file, 0, "", message}, Severity::Error) << "\n";
}
void fileWarning(std::ostream& err, const std::string& file, const std::string& message) {
  err << formatDiagnostic({file, 0, "", message}, Severity::Warning) << "\n";
}
// A message about no file at all: "lumio-maker: error: ...".
void toolError(std::ostream& err, const std::string& message) { fileError(err, "", message); }

std::string questionCount(const QuizSource& quiz) {
  return counted(quiz.content.questions.size(), MessageId::CountQuestionOne, MessageId::CountQuestionMany);
}

bool looksLikeExecutable(const std::string& path) {
  std::vector<uint8_t> bytes;
  // "MZ" opens every Windows executable. A file that cannot be read gives false, so readAnyQuiz
  // passes it to the source reader, which is left to report the problem.
  return readWholeFile(path, &bytes) && bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

// A picture the player's route for its type does not decode (a file that only begins as
// one, a kind the platform does not read) is refused with its line: the player would show
// an empty box. The PNG route was taken by the source reader already.
std::string undecodablePicture(const MediaFile& picture) {
  return say(MessageId::SrcPictureUndecodable, picture.name, mediaTypeName(picture.type));
}
std::string acceptedPicture(const MediaFile& picture) {
  return picture.type == MediaType::Png || playerDecodes(picture) ? std::string() : undecodablePicture(picture);
}

// A source file or an executable, by its first bytes.
bool readAnyQuiz(const std::string& path, QuizSource* quiz, std::vector<Diagnostic>* errors,
                 const PictureStep& step = {}) {
  if (looksLikeExecutable(path)) return readQuizModule(path, quiz, errors);
  return readQuizSource(path, quiz, errors, step);
}

// The player this builder carries: resource RCDATA "PLAYER" of its own module.
bool embeddedPlayer(std::vector<uint8_t>* bytes) {
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceA(self, "PLAYER", MAKEINTRESOURCEA(kRcdataResourceType));
  if (!found) return false;
  HGLOBAL loaded = LoadResource(self, found);
  const uint8_t* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (!data) return false;
  // The resource memory belongs to the loaded module and is not freed, so the bytes are copied
  // out. An empty resource counts as no player.
  bytes->assign(data, data + SizeofResource(self, found));
  return !bytes->empty();
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return std::string();
  // "a/b.exe" gives "a", while "/b.exe" keeps its "/": cutting that off would leave an empty
  // string, which the callers take for the current folder.
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string baseName(const std::string& path) {
  std::string name = fileNameOf(path);
  size_t dot = name.find_last_of('.');
  // Only the last extension goes: "quiz.v2.toml" gives "quiz.v2". A name whose only dot comes
  // first, like ".toml", stays whole.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool endsWithExe(const std::string& path) {
  std::string name = fileNameOf(path);
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  // Only ASCII letters are lowered, so "QUIZ.EXE" is accepted whatever the locale.
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".exe";
}

}  // namespace

// A quiz executable: a program that carries a quiz (PATCH 104).
bool isQuizExecutable(const std::string& path) {
  if (!looksLikeExecutable(path)) return false;
  std::vector<ModuleResource> resources;
  // When the resources cannot be listed the answer is false, so outputIsSafe then asks for --force
  // before the file is replaced.
  if (!listQuizResources(path, &resources, nullptr)) return false;
  for (const ModuleResource& r : resources)
    if (r.type == kContentResourceType && r.id == kQuizResourceId) return true;
  return false;
}

namespace {

// The version of the player in `bytes`, from its version resource: "2.1.7", or empty.
std::string playerVersion(const std::vector<uint8_t>& bytes) {
  wchar_t dir[MAX_PATH], file[MAX_PATH];
  // The version calls work on a file, not on bytes in memory. With 0 as its number
  // GetTempFileNameW creates the file as well as naming it, so it has to be deleted below even if
  // writing the bytes fails.
  if (!GetTempPathW(MAX_PATH, dir) || !GetTempFileNameW(dir, L"lmv", 0, file)) return std::string();
  std::string path = narrowUtf8(file);
  std::string version;
  if (writeWholeFile(path, bytes, nullptr)) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    std::vector<uint8_t> info(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // `fixed` points into `info`, so it is valid only as long as that buffer. Major and minor are
    // the two halves of the first word, and the third number is the upper half of the second:
    // 0x00020001 and 0x00070000 give "2.1.7".
    if (size && GetFileVersionInfoW(file, 0, size, info.data()) &&
        VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed &&
        length >= sizeof(VS_FIXEDFILEINFO))
      version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
                "." + std::to_string(HIWORD(fixed->dwFileVersionLS));
  }
  deleteFile(path);
  return version;
}

int versionCommand(std::ostream& out) {
  std::vector<uint8_t> player;
  out << "lumio-maker " << kVersion;
  if (!embeddedPlayer(&player)) {
    out << say(MessageId::VersionNoPlayer) << "\n";
    return 0;
  }
  std::string v = playerVersion(player);
  out << (v.empty() ? say(MessageId::VersionPlayerUnknown) : say(MessageId::VersionPlayer, v)) << "\n";
  return 0;
}

// Resources of the base player in the quiz id ranges that the new quiz does not replace:
// a player that already holds a quiz must not keep pictures of questions it no longer has.
std::vector<ResourceEntry> staleResources(const std::string& path, const std::vector<ResourceEntry>& fresh) {
  std::vector<ModuleResource> existing;
  std::vector<ResourceEntry> stale;
  if (!listQuizResources(path, &existing, nullptr)) return stale;
  std::set<std::pair<std::string, int>> kept;
  // Matching goes by type and id together. With ids 1, 2 and 3 of one type in the player and 1 and
  // 2 in the new quiz, only 3 is listed, with no bytes, which asks updateResources to remove it.
  // Entries the new quiz also has are left out, as they are overwritten anyway.
  for (const ResourceEntry& e : fresh) kept.insert({e.type, e.id});
  for (const ModuleResource& r : existing)
    if (!kept.count({r.type, r.id})) stale.push_back({r.type, r.id, {}});
  return stale;
}

// Refuses an output that would destroy an input or a file that is not a quiz. Every check
// runs before anything is written.
bool outputIsSafe(const QuizSource& quiz, const std::string& output, const Settings& s, std::ostream& err) {
  if (sameFile(output, quiz.path)) {
    fileError(err, output, say(MessageId::OutputIsSource, baseName(output)));
    return false;
  }
  for (size_t i = 0; i < quiz.media.size(); ++i) {
    const QuestionMedia& m = quiz.media[i];
    for (const MediaFile* f : {&m.picture, &m.solvedPicture, &m.clip}) {
      if (f->path.empty() || !sameFile(output, f->path)) continue;
      const char* what = f == &m.clip ? "clip" : f == &m.picture ? "picture" : "solved-picture";
      err << formatDiagnostic({quiz.path, f->line, "question " + std::to_string(i + 1) + " " + what,
                               say(MessageId::OutputIsMedia, f->name), f->column},
                              Severity::Error)
          << "\n";
      return false;
    }
  }
  if (!s.player.empty() && sameFile(output, s.player)) {
    fileError(err, output, say(MessageId::OutputIsPlayer));
    return false;
  }
  if (isDirectory(output)) {
    fileError(err, output, say(MessageId::OutputIsFolder, output + "/" + baseName(quiz.path) + ".exe"));
    return false;
  }
  std::string folder = folderOf(output);
  if (!folder.empty() && !isDirectory(folder)) {
    fileError(err, output,
              say(fileExists(folder) ? MessageId::OutputFolderIsFile : MessageId::OutputFolderMissing, folder));
    return false;
  }
  // An open quiz cannot be replaced: said before anything else about it, as nothing else
  // can be read of it either.
  if (fileExists(output) && fileHeldOpen(output)) {
    fileError(err, output, say(MessageId::FileInUse));
    return false;
  }
  if (fileExists(output) && !s.force && !isQuizExecutable(output)) {
    fileError(err, output, say(MessageId::OutputIsOtherFile));
    return false;
  }
  if (!s.force) {
    std::string remedy;
    const std::string hazard = replacementHazard(quiz, output, &remedy);
    if (!hazard.empty()) {
      fileError(err, output, hazard + remedy);
      return false;
    }
  }
  return true;
}

}  // namespace

// Reads, checks and writes one quiz; prints its faults and warnings. On success *quiz holds
// what was built. `outcome` ends the list of a faulty source's faults ("q.exe was not written").
int buildQuiz(const std::string& source, const std::string& output, const std::string& outcome,
              const Settings& s, std::ostream& err, QuizSource* quiz) {
  std::vector<Diagnostic> errors;
  // Pictures fitted here open the quiz faster and make it smaller. Each is fitted as soon as
  // it is read, so that the builder holds one picture as given at a time, however many and
  // large they are. Pictures kept as given are all held until the quiz is written, where the
  // platform's resource update takes copies of them all: they are refused beyond a sum that
  // leaves the builder room, before an allocation can fail.
  // Either way a picture is taken only if the player's route decodes it.
  // A transparent PNG is laid on the pane's colour as it is fitted (the [quiz] table, read
  // before any question, has given that colour). One kept as given stays transparent: the
  // teacher asked for the file byte for byte, so it is not touched, and the check's warning
  // says to build without --keep-originals to have it laid on the pane's colour.
  uint64_t kept = 0;
  PictureStep take = [&](MediaFile& picture) -> std::string {
    if (!s.keepOriginals)
      return fitPicture(picture, &picture, paneBackdrop(quiz->content)) == FitOutcome::Undecodable
                 ? undecodablePicture(picture)
                 : std::string();
    if (kept > kMaxKeptPictureBytes) {  // already refused: held no longer
      std::vector<uint8_t>().swap(picture.bytes);
      return std::string();
    }
    kept += picture.bytes.size();
    if (kept <= kMaxKeptPictureBytes) return acceptedPicture(picture);
    std::vector<uint8_t>().swap(picture.bytes);
    return say(MessageId::KeptPicturesTooLarge, kMaxKeptPictureBytes >> 20);
  };
  PictureStep step = [&](MediaFile& picture) -> std::string {
    std::string fault = take(picture);
    if (s.pictureDone) s.pictureDone();
    return fault;
  };
  if (!readQuizSource(source, quiz, &errors, step)) {
    printDiagnostics(err, errors, Severity::Error);
    err << "lumio-maker: "
        << say(MessageId::Outcome, outcome, counted(errors.size(), MessageId::CountErrorOne, MessageId::CountErrorMany))
        << "\n";
    return 1;
  }
  // The same warnings and notes as `check`, about the source as the teacher wrote it (a
  // transparent picture no longer looks transparent once fitted), printed once built.
  std::unique_ptr<TextMeasure> measure = makeScreenMeasure();
  const std::vector<Diagnostic> warnings = quizWarnings(*quiz, measure.get(), !s.keepOriginals);
  const std::vector<Diagnostic> notes = quizNotes(*quiz, !s.keepOriginals);
  std::vector<ResourceEntry> entries;
  std::string reason;
  if (!takeQuizResources(quiz, &entries, &reason)) {
    fileError(err, source, reason);
    return 1;
  }
  if (!outputIsSafe(*quiz, output, s, err)) return 1;
  std::vector<uint8_t> player;
  if (!s.player.empty()) {
    std::string why;
    if (!readWholeFile(s.player, &player, &why)) {
      fileError(err, s.player, say(MessageId::PlayerUnreadable, why));
      return 1;
    }
    if (player.size() < 2 || player[0] != 'M' || player[1] != 'Z') {
      fileError(err, s.player, say(MessageId::PlayerNotProgram));
      return 1;
    }
  } else if (!embeddedPlayer(&player)) {
    toolError(err, say(MessageId::NoPlayerCarried));
    return 1;
  }
  if (!checkPlayer(s.player, player, &reason)) {
    if (s.player.empty()) toolError(err, say(MessageId::PlayerCarried, reason));
    else fileError(err, s.player, reason);
    return 1;
  }
  if (!endsWithExe(output))
    fileWarning(err, output, say(MessageId::OutputNotExe));

  // Everything goes into a temporary file beside the target, which replaces the target
  // only once it is complete: a failure leaves the old file (or none) and no fragment.
  std::string temp;
  if (!writeTemporaryBeside(output, player, &temp, &reason)) {
    std::string folder = folderOf(output);
    fileError(err, output, say(MessageId::CannotWriteInFolder, folder.empty() ? std::string(".") : folder, reason));
    return 1;
  }
  // The carried player holds no quiz; another player may (a quiz built earlier), and none
  // of its pictures or clips may survive into the new quiz.
  std::vector<ResourceEntry> stale;
  if (!s.player.empty()) stale = staleResources(s.player, entries);
  // The platform's own step names and numbers mean nothing to a teacher: its reason in words.
  unsigned long updateError = 0;
  auto update = [&](const std::vector<ResourceEntry>& list) {
    if (updateResources(toAnsiPath(temp), list, &reason, &updateError)) return true;
    reason = say(MessageId::CannotUpdatePlayerCopy, systemMessage(updateError));
    return false;
  };
  bool ok = stale.empty() || update(stale);
  // Wine's resource update does not carry out removals (Windows' does): check that none of
  // the old quiz's resources is left rather than write a quiz with another quiz's media.
  if (ok && !stale.empty() && !staleResources(temp, entries).empty()) {
    ok = false;
    reason = say(MessageId::StalePlayer, s.player);
  }
  if (ok) ok = update(entries);
  // The update is the platform's: what it wrote is read back before it replaces anything.
  if (ok) ok = verifyWrittenQuiz(temp, player, entries, &reason);
  if (ok) ok = replaceFile(temp, output, &reason);
  if (!ok) {
    deleteFile(temp);
    fileError(err, output, reason);
    return 1;
  }
  printDiagnostics(err, warnings, Severity::Warning);
  printDiagnostics(err, notes, Severity::Note);
  return 0;
}

std::string replacementHazard(const QuizSource& quiz, const std::string& output, std::string* remedy) {
  if (!fileExists(output) || isDirectory(output)) return std::string();
  // The quiz there now, read as the player reads it.
  QuizSource old;
  std::vector<Diagnostic> unreadable;
  if (!readQuizModule(output, &old, &unreadable)) return std::string();
  std::string hazard = replacedQuizHazard(old.content, quiz.content);
  if (!hazard.empty()) {
    if (remedy) *remedy = say(MessageId::HzOtherQuizRemedy);
    return hazard;
  }
  const std::string progress = progressFileNameFor(fileNameOf(output));
  const std::string beside = output.substr(0, output.size() - fileNameOf(output).size()) + progress;
  if (fileExists(beside) && !isDirectory(beside)) hazard = savedAnswersHazard(progress, old.content, quiz.content);
  if (!hazard.empty() && remedy) *remedy = say(MessageId::HzSavedAnswersRemedy);
  return hazard;
}

namespace {

int buildCommand(const std::string& source, const std::string& output, const Settings& s, std::ostream& out,
                 std::ostream& err) {
  QuizSource quiz;
  int status = buildQuiz(source, output, say(MessageId::NotWritten, output), s, err, &quiz);
  if (status == 0 && !s.quiet)
    out << "lumio-maker: " << say(MessageId::WroteQuestions, output, questionCount(quiz)) << "\n";
  return status;
}

// Removes a folder this builder made, with everything the player left in it (its progress
// file, clips it wrote out). A player that has just closed may still hold a file for a
// moment, so a failure is tried again a few times.
bool removeFolderTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    // FindFirstFileW has already delivered the first entry, so the test for the next one stands at
    // the end.
    do {
      std::wstring name = found.cFileName;
      // Both names must be skipped: "." would make the recursion endless, and ".." would lead it
      // out of the folder to delete what lies beside it.
      if (name == L"." || name == L"..") continue;
      std::wstring full = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Failures inside the loop need no record: whatever is left makes RemoveDirectoryW fail at
        // the end, and the caller then tries the whole tree again.
        removeFolderTree(full);
      } else {
        // DeleteFileW refuses a read-only file, so that attribute is cleared first.
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(search, &found));
    // An open search keeps the folder in use, so it must be closed before the folder is removed.
    FindClose(search);
  }
  return RemoveDirectoryW(folder.c_str()) != 0;
}

}  // namespace

int previewCommand(const std::string& source, const Settings& s, std::ostream& out, std::ostream& err) {
  wchar_t temp[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, temp)) {
    toolError(err, say(MessageId::NoTemporaryFolder, lastErrorText()));
    return 1;
  }
  std::wstring folder = std::wstring(temp) + L"lumio-preview-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetTickCount());
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    toolError(err, say(MessageId::CannotMakeTemporaryFolder, narrowUtf8(temp), lastErrorText()));
    return 1;
  }
  std::string exe = narrowUtf8(folder) + "\\" + baseName(source) + ".exe";
  QuizSource quiz;
  int status = buildQuiz(source, exe, say(MessageId::NothingOpened), s, err, &quiz);
  if (status == 0) {
    // The quiz runs from its temporary folder, where it saves its answers: a preview leaves
    // nothing behind, not even answers typed while trying it.
    std::wstring wexe = widen(exe);
    std::wstring commandLine = L"\"" + wexe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(wexe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
      fileError(err, exe, say(MessageId::CannotStartQuiz, lastErrorText()));
      status = 1;
    } else {
      if (!s.quiet) {
        out << "lumio-maker: " << say(MessageId::PreviewOpened, source, questionCount(quiz)) << "\n";
        out.flush();
      }
      WaitForSingleObject(process.hProcess, INFINITE);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  bool removed = false;
  for (int attempt = 0; attempt < 20 && !(removed = removeFolderTree(folder)); ++attempt) Sleep(100);
  if (!removed) {
    fileWarning(err, narrowUtf8(folder), say(MessageId::TemporaryNotRemoved, lastErrorText()));
  } else if (status == 0 && !s.quiet) {
    out << "lumio-maker: " << say(MessageId::PreviewClosed) << "\n";
  }
  return status;
}

namespace {

int unpackCommand(const std::string& exe, const std::string& dir, const Settings& s, std::ostream& out,
                  std::ostream& err) {
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  if (!readQuizModule(exe, &quiz, &errors)) {
    printDiagnostics(err, errors, Severity::Error);
    return 1;
  }
  std::string sourceName = baseName(exe) + ".toml";
  std::vector<std::string> names;
  for (const QuestionMedia& m : quiz.media)
    for (const MediaFile* f : {&m.picture, &m.solvedPicture, &m.clip})
      if (f->present()) names.push_back(f->name);
  names.push_back(sourceName);
  // Unpacking next to a teacher's own files must not replace them.
  if (!s.force)
    for (const std::string& name : names)
      if (fileExists(dir + "/" + name)) {
        fileError(err, dir + "/" + name, say(MessageId::UnpackWouldReplace));
        return 1;
      }
  if (fileExists(dir) && !isDirectory(dir)) {
    fileError(err, dir, say(MessageId::UnpackIntoFile));
    return 1;
  }
  if (!makeDirectory(dir)) {
    fileError(err, dir, say(MessageId::CannotCreateFolder, lastErrorText()));
    return 1;
  }
  std::string reason;
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    return writeFileReplacing(dir + "/" + name, bytes, &reason);
  };
  for (const QuestionMedia& m : quiz.media)
    for (const MediaFile* f : {&m.picture, &m.solvedPicture, &m.clip})
      if (f->present() && !write(f->name, f->bytes)) {
        toolError(err, reason);
        return 1;
      }
  std::string text = writeQuizSourceText(quiz);
  if (!write(sourceName, std::vector<uint8_t>(text.begin(), text.end()))) {
    toolError(err, reason);
    return 1;
  }
  if (!quiz.codesGiven) fileWarning(err, exe, say(MessageId::UnpackNoCodes));
  if (!s.quiet) out << "lumio-maker: " << say(MessageId::Wrote, dir + "/" + sourceName) << "\n";
  return 0;
}

int checkCommand(const std::string& path, const Settings& s, std::ostream& out, std::ostream& err) {
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  // The pictures as build takes them.
  if (!readAnyQuiz(path, &quiz, &errors, acceptedPicture)) {
    printDiagnostics(err, errors, Severity::Error);
    return 1;
  }
  std::vector<ResourceEntry> entries;
  std::string reason;
  if (!makeQuizResources(quiz, &entries, &reason)) {
    fileError(err, path, reason);
    return 1;
  }
  if (!s.quiet) {
    out << quizSummary(quiz);
    out << say(MessageId::CheckPacked, counted(entries[0].bytes.size(), MessageId::CountByteOne, MessageId::CountByteMany),
               counted(entries[1].bytes.size(), MessageId::CountByteOne, MessageId::CountByteMany));
  }
  std::unique_ptr<TextMeasure> measure = makeScreenMeasure();
  const std::vector<Diagnostic> warnings = quizWarnings(quiz, measure.get(), !s.keepOriginals);
  const std::vector<Diagnostic> notes = quizNotes(quiz, !s.keepOriginals);
  printDiagnostics(out, warnings, Severity::Warning);
  printDiagnostics(out, notes, Severity::Note);
  if (!s.quiet) {
    std::string summary = warnings.empty() ? say(MessageId::CheckNoWarnings)
                                           : counted(warnings.size(), MessageId::CountWarningOne,
                                                     MessageId::CountWarningMany);
    if (!notes.empty()) summary += ", " + counted(notes.size(), MessageId::CountNoteOne, MessageId::CountNoteMany);
    out << say(MessageId::CheckOk, summary) << "\n";
  }
  return 0;
}

int tryCommand(const std::string& path, int question, int box, const std::string& typed,
               std::ostream& out, std::ostream& err) {
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  if (!readAnyQuiz(path, &quiz, &errors)) {
    printDiagnostics(err, errors, Severity::Error);
    return 1;
  }
  const QuizContent& c = quiz.content;
  int count = static_cast<int>(c.questions.size());
  if (question < 1 || question > count) {
    const std::string has = counted(count, MessageId::CountQuestionOne, MessageId::CountQuestionMany);
    toolError(err, count > 1 ? say(MessageId::TryNoQuestionRange, question, has, count)
                             : say(MessageId::TryNoQuestion, question, has));
    return 2;
  }
  if (box == 2 && c.answersPerQuestion != 2) {
    toolError(err, say(MessageId::TryOneBox));
    return 2;
  }
  EncodingResult t = utf8ToWindows1252(typed);
  if (!t.ok) {
    toolError(err, say(MessageId::TryTypedAnswer, t.problem));
    return 2;
  }
  out << windows1252ToUtf8(verdictForTyped(c.questions[question - 1], box, t.text)) << "\n";
  return 0;
}

// A spreadsheet's list to a quiz source: every row checked as the source will be, and told
// with its row; nothing is written while a fault is left.
}  // namespace

bool importList(const std::string& list, const std::string& output, const std::string& title,
                ImportedQuiz* imported, QuizSource* quiz, std::vector<Diagnostic>* errors) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readWholeFile(list, &bytes, &why)) {
    errors->push_back({list, 0, "", say(MessageId::SrcCannotRead, list, why)});
    return false;
  }
  // Files named in the list are beside it; the source may be written elsewhere.
  const std::string listFolder = list.substr(0, list.size() - fileNameOf(list).size());
  const std::string sourceFolder = output.substr(0, output.size() - fileNameOf(output).size());
  const bool together = sameFile(listFolder.empty() ? "." : listFolder, sourceFolder.empty() ? "." : sourceFolder);
  if (!importSpreadsheet(list, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         title.empty() ? baseName(list) : title, together ? std::string() : listFolder, imported,
                         errors))
    return false;
  if (!readQuizSourceText(output, imported->source, quiz, errors)) {
    locateInSpreadsheet(*imported, list, errors);
    return false;
  }
  return true;
}

std::string sourceBesideList(const std::string& list) {
  return list.substr(0, list.size() - fileNameOf(list).size()) + baseName(list) + ".toml";
}

namespace {

int importCommand(const std::string& list, const std::string& output, const std::string& title, const Settings& s,
                  std::ostream& out, std::ostream& err) {
  ImportedQuiz imported;
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  std::string why;
  if (!importList(list, output, title, &imported, &quiz, &errors)) {
    printDiagnostics(err, errors, Severity::Error);
    err << "lumio-maker: "
        << say(MessageId::Outcome, say(MessageId::NotWritten, output),
               counted(errors.size(), MessageId::CountErrorOne, MessageId::CountErrorMany))
        << "\n";
    return 1;
  }
  if (sameFile(output, list)) {
    fileError(err, output, say(MessageId::OutputIsSource, baseName(output)));
    return 1;
  }
  if (fileExists(output) && !s.force) {
    fileError(err, output, say(MessageId::ImpOutputExists));
    return 1;
  }
  if (!writeFileReplacing(output, std::vector<uint8_t>(imported.source.begin(), imported.source.end()), &why)) {
    toolError(err, why);
    return 1;
  }
  std::vector<Diagnostic> warnings = quizWarnings(quiz);
  locateInSpreadsheet(imported, list, &warnings);
  printDiagnostics(err, warnings, Severity::Warning);
  if (!s.quiet) out << "lumio-maker: " << say(MessageId::WroteQuestions, output, questionCount(quiz)) << "\n";
  return 0;
}

// Where the command word stands: the first argument that is no option (options of their
// own, -q and --quiet, may come before it).
size_t commandIndex(const std::vector<std::string>& args) {
  // {"-q", "build", "a.toml"} gives 1. An empty argument counts as a command word, and with
  // nothing but options the result is the number of arguments.
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i].empty() || args[i][0] != '-') return i;
  return args.size();
}

bool endsWithToml(const std::string& path) {
  std::string name = fileNameOf(path);
  if (name.size() < 5) return false;
  std::string tail = name.substr(name.size() - 5);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".toml";
}

// NAME.exe in the source's own folder, written with the source's own separator.
std::string besideSource(const std::string& source) {
  size_t slash = source.find_last_of("/\\");
  return (slash == std::string::npos ? std::string() : source.substr(0, slash + 1)) + baseName(source) + ".exe";
}

// A usage mistake as the command-line library words it, in this process's language: its
// two common sentences have their French; any other stays as the library says it.
std::string usageFault(const CLI::ParseError& e) {
  const std::string what = e.what();
  if (messageLanguage() == Language::English) return what;
  const std::string required = " is required";
  if (dynamic_cast<const CLI::RequiredError*>(&e) && what.size() > required.size() &&
      what.compare(what.size() - required.size(), required.size(), required) == 0)
    return say(MessageId::UsageRequired, what.substr(0, what.size() - required.size()));
  size_t colon = what.find(": ");
  if (dynamic_cast<const CLI::ExtrasError*>(&e) && colon != std::string::npos)
    return say(MessageId::UsageNotExpected, what.substr(colon + 2));
  return what;
}

// The help in this process's language: CLI11's headings, the options' group and value names.
void speakHelp(CLI::App& app) {
  std::shared_ptr<CLI::FormatterBase> f = app.get_formatter();
  f->label("Usage", say(MessageId::LabelUsage));
  f->label("OPTIONS", say(MessageId::LabelOptionsBadge));
  f->label("SUBCOMMAND", say(MessageId::LabelCommandBadge));
  f->label("Positionals", say(MessageId::LabelPositionals));
  f->label("REQUIRED", say(MessageId::LabelRequired));
  const std::string group = say(MessageId::LabelOptions);
  std::vector<CLI::App*> apps = app.get_subcommands([](CLI::App*) { return true; });
  apps.push_back(&app);
  for (CLI::App* a : apps) {
    a->group(say(MessageId::LabelCommands));
    a->set_help_flag("-h,--help", say(MessageId::HelpFlag));
    for (CLI::Option* o : a->get_options([](CLI::Option*) { return true; })) {
      if (o->nonpositional()) o->group(group);
      if (o->get_type_name() == "TEXT") o->type_name(say(MessageId::TypeText));
      if (o->get_type_name() == "INT") o->type_name(say(MessageId::TypeInt));
    }
  }
}

}  // namespace

int runMaker(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
  // A source dropped on the program's icon arrives as the only argument: it is built.
  std::vector<std::string> args = given;
  if (args.size() == 1 && commandIndex(args) == 0 && endsWithToml(args[0]) &&
      std::find(kCommands.begin(), kCommands.end(), args[0]) == kCommands.end())
    args.insert(args.begin(), "build");

  CLI::App app{say(MessageId::HelpApp)};
  app.name("lumio-maker");
  app.require_subcommand(1);
  app.fallthrough();
  // Paths under Wine start with '/': they are arguments, never "/option" switches.
  app.allow_windows_style_options(false);
  app.footer(say(MessageId::HelpFooter));

  Settings s;
  bool version = false;
  app.add_flag("-q,--quiet", s.quiet, say(MessageId::OptQuiet));
  app.add_flag("-V,--version", version, say(MessageId::OptVersion));

  std::string source, output, exe, dir, typed;
  int question = 0, box = 1;
  CLI::App* build = app.add_subcommand("build", say(MessageId::CmdBuild));
  build->add_option("source", source, say(MessageId::ArgSource))->required();
  build->add_option("-o,--output", output, say(MessageId::OptOutput));
  build->add_option("--player", s.player, say(MessageId::OptPlayer));
  build->add_flag("-f,--force", s.force, say(MessageId::OptForce));
  build->add_flag("--keep-originals", s.keepOriginals, say(MessageId::OptKeepOriginals));

  CLI::App* preview = app.add_subcommand("preview", say(MessageId::CmdPreview));
  preview->add_option("source", source, say(MessageId::ArgSource))->required();
  preview->add_option("--player", s.player, say(MessageId::OptPlayer));
  preview->add_flag("--keep-originals", s.keepOriginals, say(MessageId::OptKeepOriginals));

  CLI::App* unpack = app.add_subcommand("unpack", say(MessageId::CmdUnpack));
  unpack->add_option("executable", exe, say(MessageId::ArgExecutable))->required();
  unpack->add_option("-o,--output", dir, say(MessageId::OptUnpackOutput))->required();
  unpack->add_flag("-f,--force", s.force, say(MessageId::OptUnpackForce));

  CLI::App* check = app.add_subcommand("check", say(MessageId::CmdCheck));
  check->add_option("quiz", source, say(MessageId::ArgQuiz))->required();
  check->add_flag("--keep-originals", s.keepOriginals, say(MessageId::OptCheckKeepOriginals));

  CLI::App* tryIt = app.add_subcommand("try", say(MessageId::CmdTry));
  tryIt->add_option("quiz", source, say(MessageId::ArgQuiz))->required();
  tryIt->add_option("question", question, say(MessageId::ArgQuestion))->required();
  tryIt->add_option("typed", typed, say(MessageId::ArgTyped))->required();
  tryIt->add_option("--box", box, say(MessageId::OptBox))->check(CLI::Range(1, 2));

  std::string list, title;
  CLI::App* import = app.add_subcommand("import", say(MessageId::CmdImport));
  import->add_option("list", list, say(MessageId::ArgSpreadsheet))->required();
  import->add_option("-o,--output", output, say(MessageId::OptImportOutput));
  import->add_option("--title", title, say(MessageId::OptTitle));
  import->add_flag("-f,--force", s.force, say(MessageId::OptImportForce));

  std::string helpTopic;
  CLI::App* help = app.add_subcommand("help", say(MessageId::CmdHelp));
  help->add_option("command", helpTopic, say(MessageId::ArgCommand));
  app.add_subcommand("version", say(MessageId::OptVersion));
  speakHelp(app);

  // The command word is looked at first, so that a misspelt one gets a suggestion and
  // --version needs none.
  size_t at = commandIndex(args);
  for (size_t i = 0; i < at; ++i)
    if (args[i] == "--version" || args[i] == "-V") return versionCommand(out);
  if (at < args.size() && std::find(kCommands.begin(), kCommands.end(), args[at]) == kCommands.end()) {
    toolError(err, say(MessageId::NotACommandListed, args[at], didYouMean(args[at], kCommands)));
    return 2;
  }

  // A path with spaces typed without quotes arrives in pieces: said as such, when the pieces
  // joined name a file or a source.
  if (at < args.size() && (args[at] == "build" || args[at] == "preview" || args[at] == "check" || args[at] == "import")) {
    size_t end = at + 1;
    while (end < args.size() && !args[end].empty() && args[end][0] != '-') ++end;
    if (end - at > 2) {
      std::string joined = args[at + 1];
      for (size_t i = at + 2; i < end; ++i) joined += " " + args[i];
      if (!fileExists(args[at + 1]) && (fileExists(joined) || endsWithToml(joined))) {
        toolError(err, say(MessageId::UsageMistakeOf, say(MessageId::UsageUnquotedPath, joined), args[at]));
        return 2;
      }
    }
  }

  std::vector<const char*> argv{"lumio-maker"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp& e) {
    app.exit(e, out, err);
    return 0;
  } catch (const CLI::ParseError& e) {
    if (args.empty()) {
      err << app.help();
      return 2;
    }
    std::string command = at < args.size() ? args[at] : std::string();
    toolError(err, command.empty() ? say(MessageId::UsageMistake, usageFault(e))
                                   : say(MessageId::UsageMistakeOf, usageFault(e), command));
    return 2;
  }
  if (version) return versionCommand(out);
  try {
    if (*build) return buildCommand(source, output.empty() ? besideSource(source) : output, s, out, err);
    if (*preview) return previewCommand(source, s, out, err);
    if (*unpack) return unpackCommand(exe, dir, s, out, err);
    if (*check) return checkCommand(source, s, out, err);
    if (*tryIt) return tryCommand(source, question, box, typed, out, err);
    if (*import) return importCommand(list, output.empty() ? sourceBesideList(list) : output, title, s, out, err);
    if (*help) {
      if (helpTopic.empty()) {
        // app.help() would describe the selected command, "help" itself.
        out << app.get_formatter()->make_help(&app, "lumio-maker", CLI::AppFormatMode::Normal);
        return 0;
      }
      for (CLI::App* command : {build, preview, unpack, check, tryIt, import})
        if (command->get_name() == helpTopic) {
          out << command->help("lumio-maker");
          return 0;
        }
      toolError(err, say(MessageId::NotACommand, helpTopic, didYouMean(helpTopic, kCommands)));
      return 2;
    }
    return versionCommand(out);
  } catch (const std::bad_alloc&) {
    toolError(err, say(MessageId::OutOfMemory));
    return 1;
  } catch (const std::exception& e) {
    toolError(err, e.what());
    return 1;
  }
}

int runConsoleProgram(const std::vector<std::string>& args, bool ownConsole, std::ostream& out, std::ostream& err,
                      const std::function<void()>& waitForKey) {
  if (!ownConsole) return runMaker(args, out, err);
  // Started from Explorer: the window closes with the program, so what it says stays until
  // a key is pressed; started bare, it says how it is used instead of the full help.
  int status = 0;
  if (args.empty()) out << say(MessageId::ExplorerUsage);
  else status = runMaker(args, out, err);
  out << "\n" << say(MessageId::PressAKey) << "\n";
  out.flush();
  err.flush();
  waitForKey();
  return status;
}

}  // namespace lumio::maker
