#include "tools/maker/maker.h"

#include <windows.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <utility>

#include "content/quiz_layout.h"
#include "judge/verdict.h"
#include "tools/maker/file_io.h"
#include "tools/maker/messages.h"
#include "tools/maker/picture_fitting.h"
#include "tools/maker/quiz_check.h"
#include "tools/maker/quiz_module.h"
#include "tools/maker/quiz_verify.h"
#include "tools/maker/quiz_resources.h"
#include "tools/maker/quiz_source.h"
#include "tools/maker/source_writer.h"
#include "tools/maker/text_encoding.h"
#include "tools/resource_update.h"
#include "lumio_version.h"

namespace lumio::maker {

namespace {

const char kVersion[] = LUMIO_VERSION_TEXT;

const std::vector<std::string> kCommands = {"build", "preview", "unpack", "check", "try", "help", "version"};

// Options that every command takes.
struct Settings {
  bool quiet = false;
  bool force = false;
  std::string player;  // --player PATH, or empty for the player inside
  bool keepOriginals = false;  // --keep-originals: pictures stored as given, not fitted
};

// A message about a whole file (no line): "q.exe: error: ...".
void fileError(std::ostream& err, const std::string& file, const std::string& message) {
  err << formatDiagnostic({file, 0, "", message}, Severity::Error) << "\n";
}
void fileWarning(std::ostream& err, const std::string& file, const std::string& message) {
  err << formatDiagnostic({file, 0, "", message}, Severity::Warning) << "\n";
}
// A message about no file at all: "lumio-maker: error: ...".
void toolError(std::ostream& err, const std::string& message) { fileError(err, "", message); }

bool looksLikeExecutable(const std::string& path) {
  std::vector<uint8_t> bytes;
  return readWholeFile(path, &bytes) && bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

// A source file or an executable, by its first bytes.
bool readAnyQuiz(const std::string& path, QuizSource* quiz, std::vector<Diagnostic>* errors) {
  if (looksLikeExecutable(path)) return readQuizModule(path, quiz, errors);
  return readQuizSource(path, quiz, errors);
}

// The player this builder carries: resource RCDATA "PLAYER" of its own module.
bool embeddedPlayer(std::vector<uint8_t>* bytes) {
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceA(self, "PLAYER", MAKEINTRESOURCEA(kRcdataResourceType));
  if (!found) return false;
  HGLOBAL loaded = LoadResource(self, found);
  const uint8_t* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (!data) return false;
  bytes->assign(data, data + SizeofResource(self, found));
  return !bytes->empty();
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string baseName(const std::string& path) {
  std::string name = fileNameOf(path);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool endsWithExe(const std::string& path) {
  std::string name = fileNameOf(path);
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".exe";
}

// A quiz executable: a program that carries a quiz (PATCH 104).
bool isQuizExecutable(const std::string& path) {
  if (!looksLikeExecutable(path)) return false;
  std::vector<ModuleResource> resources;
  if (!listQuizResources(path, &resources, nullptr)) return false;
  for (const ModuleResource& r : resources)
    if (r.type == kContentResourceType && r.id == kQuizResourceId) return true;
  return false;
}

// The version of the player in `bytes`, from its version resource: "2.1.7", or empty.
std::string playerVersion(const std::vector<uint8_t>& bytes) {
  wchar_t dir[MAX_PATH], file[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, dir) || !GetTempFileNameW(dir, L"lmv", 0, file)) return std::string();
  std::string path = narrowUtf8(file);
  std::string version;
  if (writeWholeFile(path, bytes, nullptr)) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    std::vector<uint8_t> info(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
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
    out << " (no player inside: build with --player PATH)\n";
    return 0;
  }
  std::string v = playerVersion(player);
  out << " (player " << (v.empty() ? "of unknown version" : v) << ")\n";
  return 0;
}

// Resources of the base player in the quiz id ranges that the new quiz does not replace:
// a player that already holds a quiz must not keep pictures of questions it no longer has.
std::vector<ResourceEntry> staleResources(const std::string& path, const std::vector<ResourceEntry>& fresh) {
  std::vector<ModuleResource> existing;
  std::vector<ResourceEntry> stale;
  if (!listQuizResources(path, &existing, nullptr)) return stale;
  std::set<std::pair<std::string, int>> kept;
  for (const ResourceEntry& e : fresh) kept.insert({e.type, e.id});
  for (const ModuleResource& r : existing)
    if (!kept.count({r.type, r.id})) stale.push_back({r.type, r.id, {}});
  return stale;
}

// Refuses an output that would destroy an input or a file that is not a quiz. Every check
// runs before anything is written.
bool outputIsSafe(const QuizSource& quiz, const std::string& output, const Settings& s, std::ostream& err) {
  if (sameFile(output, quiz.path)) {
    fileError(err, output,
              "this is the quiz source: building would replace it with the executable; write the "
              "executable elsewhere, e.g. -o " + baseName(output) + ".exe");
    return false;
  }
  for (size_t i = 0; i < quiz.media.size(); ++i) {
    const QuestionMedia& m = quiz.media[i];
    for (const MediaFile* f : {&m.picture, &m.solvedPicture, &m.clip}) {
      if (f->path.empty() || !sameFile(output, f->path)) continue;
      const char* what = f == &m.clip ? "clip" : f == &m.picture ? "picture" : "solved-picture";
      err << formatDiagnostic({quiz.path, f->line, "question " + std::to_string(i + 1) + " " + what,
                               "'" + f->name + "' is also the output (-o): building would replace it; "
                               "write the executable elsewhere", f->column},
                              Severity::Error)
          << "\n";
      return false;
    }
  }
  if (!s.player.empty() && sameFile(output, s.player)) {
    fileError(err, output, "this is the player to build on (--player): building would replace it; write the "
                           "executable elsewhere");
    return false;
  }
  if (isDirectory(output)) {
    fileError(err, output, "this is a folder; give the executable's file name, e.g. -o " +
                               output + "/" + baseName(quiz.path) + ".exe");
    return false;
  }
  std::string folder = folderOf(output);
  if (!folder.empty() && !isDirectory(folder)) {
    fileError(err, output,
              (fileExists(folder) ? "'" + folder + "' is a file, not a folder"
                                  : "the folder '" + folder + "' does not exist") +
                  "; create it first, or write the executable elsewhere");
    return false;
  }
  if (fileExists(output) && !s.force && !isQuizExecutable(output)) {
    fileError(err, output, "exists and is not a quiz executable: building would replace it; choose another "
                           "name, or add --force to replace it");
    return false;
  }
  return true;
}

// Reads, checks and writes one quiz; prints its faults and warnings. On success *quiz holds
// what was built. `outcome` ends the list of a faulty source's faults ("q.exe was not written").
int buildQuiz(const std::string& source, const std::string& output, const std::string& outcome,
              const Settings& s, std::ostream& err, QuizSource* quiz) {
  std::vector<Diagnostic> errors;
  if (!readQuizSource(source, quiz, &errors)) {
    printDiagnostics(err, errors, Severity::Error);
    err << "lumio-maker: " << outcome << " (" << plural(errors.size(), "error") << ")\n";
    return 1;
  }
  // Pictures fitted here open the quiz faster; the pupil sees the same pixels either way.
  // The same warnings and notes as `check`, about the source as the teacher wrote it (a
  // transparent picture no longer looks transparent once fitted), printed once built.
  std::unique_ptr<TextMeasure> measure = makeScreenMeasure();
  const std::vector<Diagnostic> warnings = quizWarnings(*quiz, measure.get(), !s.keepOriginals);
  const std::vector<Diagnostic> notes = quizNotes(*quiz);
  if (!s.keepOriginals) fitQuizPictures(quiz);
  std::vector<ResourceEntry> entries;
  std::string reason;
  if (!makeQuizResources(*quiz, &entries, &reason)) {
    fileError(err, source, reason);
    return 1;
  }
  if (!outputIsSafe(*quiz, output, s, err)) return 1;
  std::vector<uint8_t> player;
  if (!s.player.empty()) {
    std::string why;
    if (!readWholeFile(s.player, &player, &why)) {
      fileError(err, s.player, "cannot read the player: " + why);
      return 1;
    }
    if (player.size() < 2 || player[0] != 'M' || player[1] != 'Z') {
      fileError(err, s.player, "is not a program: --player names a player executable (lumio.exe)");
      return 1;
    }
  } else if (!embeddedPlayer(&player)) {
    toolError(err, "this lumio-maker carries no player; give one with --player PATH");
    return 1;
  }
  if (!checkPlayer(s.player, player, &reason)) {
    if (s.player.empty()) toolError(err, "the player inside this lumio-maker " + reason);
    else fileError(err, s.player, reason);
    return 1;
  }
  if (!endsWithExe(output))
    fileWarning(err, output, "the name does not end in .exe: Windows opens a quiz only by such a name");

  // Everything goes into a temporary file beside the target, which replaces the target
  // only once it is complete: a failure leaves the old file (or none) and no fragment.
  std::string temp = temporaryBeside(output);
  if (!writeWholeFile(temp, player, &reason)) {
    std::string folder = folderOf(output);
    fileError(err, output, "cannot write in the folder '" + (folder.empty() ? std::string(".") : folder) +
                               "': " + reason);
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
    reason = "cannot write the quiz into the copy of the player: " + systemMessage(updateError);
    return false;
  };
  bool ok = stale.empty() || update(stale);
  // Wine's resource update does not carry out removals (Windows' does): check that none of
  // the old quiz's resources is left rather than write a quiz with another quiz's media.
  if (ok && !stale.empty() && !staleResources(temp, entries).empty()) {
    ok = false;
    reason = "the player " + s.player + " already holds a quiz whose resources cannot be removed "
             "here; build on a player without a quiz";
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

int buildCommand(const std::string& source, const std::string& output, const Settings& s, std::ostream& out,
                 std::ostream& err) {
  QuizSource quiz;
  int status = buildQuiz(source, output, output + " was not written", s, err, &quiz);
  if (status == 0 && !s.quiet)
    out << "lumio-maker: wrote " << output << " (" << plural(quiz.content.questions.size(), "question") << ")\n";
  return status;
}

// Removes a folder this builder made, with everything the player left in it (its progress
// file, clips it wrote out). A player that has just closed may still hold a file for a
// moment, so a failure is tried again a few times.
bool removeFolderTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring full = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeFolderTree(full);
      } else {
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  return RemoveDirectoryW(folder.c_str()) != 0;
}

int previewCommand(const std::string& source, const Settings& s, std::ostream& out, std::ostream& err) {
  wchar_t temp[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, temp)) {
    toolError(err, "cannot find the temporary folder: " + lastErrorText());
    return 1;
  }
  std::wstring folder = std::wstring(temp) + L"lumio-preview-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetTickCount());
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    toolError(err, "cannot make a temporary folder in '" + narrowUtf8(temp) + "': " + lastErrorText());
    return 1;
  }
  std::string exe = narrowUtf8(folder) + "\\" + baseName(source) + ".exe";
  QuizSource quiz;
  int status = buildQuiz(source, exe, "nothing was opened", s, err, &quiz);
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
      fileError(err, exe, "cannot start the quiz: " + lastErrorText());
      status = 1;
    } else {
      if (!s.quiet) {
        out << "lumio-maker: opened " << source << " (" << plural(quiz.content.questions.size(), "question")
            << "); close the quiz window to end the preview\n";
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
    fileWarning(err, narrowUtf8(folder), "the temporary folder could not be removed: " + lastErrorText());
  } else if (status == 0 && !s.quiet) {
    out << "lumio-maker: preview closed; its temporary files are removed\n";
  }
  return status;
}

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
        fileError(err, dir + "/" + name, "exists already: unpacking would replace it; choose another folder, "
                                         "or add --force to replace it");
        return 1;
      }
  if (fileExists(dir) && !isDirectory(dir)) {
    fileError(err, dir, "is a file, not a folder; give a folder to write into");
    return 1;
  }
  if (!makeDirectory(dir)) {
    fileError(err, dir, "cannot create the folder: " + lastErrorText());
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
  if (!quiz.codesGiven) fileWarning(err, exe, "it has no code lines (PATCH 105)");
  if (!s.quiet) out << "lumio-maker: wrote " << dir << "/" << sourceName << "\n";
  return 0;
}

int checkCommand(const std::string& path, const Settings& s, std::ostream& out, std::ostream& err) {
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  if (!readAnyQuiz(path, &quiz, &errors)) {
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
    out << "content:     " << plural(entries[0].bytes.size(), "byte") << " packed, codes "
        << plural(entries[1].bytes.size(), "byte") << " packed\n";
  }
  std::unique_ptr<TextMeasure> measure = makeScreenMeasure();
  const std::vector<Diagnostic> warnings = quizWarnings(quiz, measure.get(), !s.keepOriginals);
  const std::vector<Diagnostic> notes = quizNotes(quiz);
  printDiagnostics(out, warnings, Severity::Warning);
  printDiagnostics(out, notes, Severity::Note);
  if (!s.quiet) {
    out << "ok: " << (warnings.empty() ? std::string("no warnings") : plural(warnings.size(), "warning"));
    if (!notes.empty()) out << ", " << plural(notes.size(), "note");
    out << "\n";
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
    toolError(err, "question " + std::to_string(question) + " does not exist; the quiz has " +
                       plural(count, "question") + (count > 1 ? ", 1 to " + std::to_string(count) : std::string()));
    return 2;
  }
  if (box == 2 && c.answersPerQuestion != 2) {
    toolError(err, "--box 2: this quiz has one answer per question");
    return 2;
  }
  EncodingResult t = utf8ToWindows1252(typed);
  if (!t.ok) {
    toolError(err, "the typed answer " + t.problem);
    return 2;
  }
  // The box holds at most 259 characters; the judge reads no more.
  std::string boxText = t.text.substr(0, 259);
  const QuestionContent& q = c.questions[question - 1];
  const std::string& accepted = box == 2 ? q.secondAnswer : q.firstAnswer;
  out << windows1252ToUtf8(chooseVerdict(acceptedForm(accepted.c_str()), typedForm(boxText.c_str()))) << "\n";
  return 0;
}

// Where the command word stands: the first argument that is no option (options of their
// own, -q and --quiet, may come before it).
size_t commandIndex(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i].empty() || args[i][0] != '-') return i;
  return args.size();
}

}  // namespace

int runMaker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"lumio-maker: builds quiz executables from quiz sources, and back"};
  app.name("lumio-maker");
  app.require_subcommand(1);
  app.fallthrough();
  // Paths under Wine start with '/': they are arguments, never "/option" switches.
  app.allow_windows_style_options(false);
  app.footer("See 'lumio-maker help COMMAND' for one command, docs/quiz-format.md for the source format.");

  Settings s;
  bool version = false;
  app.add_flag("-q,--quiet", s.quiet, "print only errors and warnings");
  app.add_flag("-V,--version", version, "print the version of lumio-maker and of the player inside");

  std::string source, output, exe, dir, typed;
  int question = 0, box = 1;
  CLI::App* build = app.add_subcommand("build", "make a quiz executable from a quiz source");
  build->add_option("source", source, "the quiz source (.toml)")->required();
  build->add_option("-o,--output", output, "the quiz executable to write (.exe)")->required();
  build->add_option("--player", s.player, "build on this player executable instead of the one inside");
  build->add_flag("-f,--force", s.force, "replace an existing file that is not a quiz executable");
  build->add_flag("--keep-originals", s.keepOriginals,
                  "store the pictures as given, not fitted to the question box ahead of time");

  CLI::App* preview = app.add_subcommand("preview", "build a quiz into a temporary folder and open it");
  preview->add_option("source", source, "the quiz source (.toml)")->required();
  preview->add_option("--player", s.player, "build on this player executable instead of the one inside");
  preview->add_flag("--keep-originals", s.keepOriginals,
                    "store the pictures as given, not fitted to the question box ahead of time");

  CLI::App* unpack = app.add_subcommand("unpack", "write the source and media of a quiz executable");
  unpack->add_option("executable", exe, "the quiz executable")->required();
  unpack->add_option("-o,--output", dir, "the folder to write into")->required();
  unpack->add_flag("-f,--force", s.force, "replace files of the same names in the folder");

  CLI::App* check = app.add_subcommand("check", "validate a source or an executable and print a summary");
  check->add_option("quiz", source, "the quiz source (.toml) or quiz executable")->required();
  check->add_flag("--keep-originals", s.keepOriginals,
                  "check as for build --keep-originals: the pictures as given, not fitted");

  CLI::App* tryIt = app.add_subcommand("try", "print the verdict the player gives to a typed answer");
  tryIt->add_option("quiz", source, "the quiz source (.toml) or quiz executable")->required();
  tryIt->add_option("question", question, "the question number, from 1")->required();
  tryIt->add_option("typed", typed, "the typed answer")->required();
  tryIt->add_option("--box", box, "the answer box, 1 or 2")->check(CLI::Range(1, 2));

  std::string helpTopic;
  CLI::App* help = app.add_subcommand("help", "describe lumio-maker or one of its commands");
  help->add_option("command", helpTopic, "the command to describe");
  app.add_subcommand("version", "print the version of lumio-maker and of the player inside");

  // The command word is looked at first, so that a misspelt one gets a suggestion and
  // --version needs none.
  size_t at = commandIndex(args);
  for (size_t i = 0; i < at; ++i)
    if (args[i] == "--version" || args[i] == "-V") return versionCommand(out);
  if (at < args.size() && std::find(kCommands.begin(), kCommands.end(), args[at]) == kCommands.end()) {
    toolError(err, "'" + args[at] + "' is not a command" + didYouMean(args[at], kCommands) +
                       "; the commands are build, preview, unpack, check and try (see 'lumio-maker help')");
    return 2;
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
    toolError(err, std::string(e.what()) + " (see 'lumio-maker help" + (command.empty() ? "" : " " + command) + "')");
    return 2;
  }
  if (version) return versionCommand(out);
  try {
    if (*build) return buildCommand(source, output, s, out, err);
    if (*preview) return previewCommand(source, s, out, err);
    if (*unpack) return unpackCommand(exe, dir, s, out, err);
    if (*check) return checkCommand(source, s, out, err);
    if (*tryIt) return tryCommand(source, question, box, typed, out, err);
    if (*help) {
      if (helpTopic.empty()) {
        // app.help() would describe the selected command, "help" itself.
        out << app.get_formatter()->make_help(&app, "lumio-maker", CLI::AppFormatMode::Normal);
        return 0;
      }
      for (CLI::App* command : {build, preview, unpack, check, tryIt})
        if (command->get_name() == helpTopic) {
          out << command->help("lumio-maker");
          return 0;
        }
      toolError(err, "'" + helpTopic + "' is not a command" + didYouMean(helpTopic, kCommands));
      return 2;
    }
    return versionCommand(out);
  } catch (const std::bad_alloc&) {
    toolError(err, kOutOfMemoryText);
    return 1;
  } catch (const std::exception& e) {
    toolError(err, e.what());
    return 1;
  }
}

}  // namespace lumio::maker
