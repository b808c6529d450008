#include "tools/maker/maker.h"

#include <windows.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "judge/verdict.h"
#include "tools/maker/file_io.h"
#include "tools/maker/quiz_check.h"
#include "tools/maker/quiz_module.h"
#include "tools/maker/quiz_resources.h"
#include "tools/maker/quiz_source.h"
#include "tools/maker/source_writer.h"
#include "tools/maker/text_encoding.h"
#include "tools/resource_update.h"

namespace lumio::maker {

namespace {

void printAll(std::ostream& err, const std::vector<Diagnostic>& list, const char* prefix) {
  for (const Diagnostic& d : list) err << prefix << formatDiagnostic(d) << "\n";
}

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
  HRSRC found = FindResourceA(self, "PLAYER", MAKEINTRESOURCEA(10));
  if (!found) return false;
  HGLOBAL loaded = LoadResource(self, found);
  const uint8_t* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (!data) return false;
  bytes->assign(data, data + SizeofResource(self, found));
  return !bytes->empty();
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

int buildCommand(const std::string& source, const std::string& output, const std::string& playerPath,
                 std::ostream& out, std::ostream& err) {
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  if (!readQuizSource(source, &quiz, &errors)) {
    printAll(err, errors, "error: ");
    err << "lumio-maker: " << output << " was not written\n";
    return 1;
  }
  std::vector<ResourceEntry> entries;
  std::string reason;
  if (!makeQuizResources(quiz, &entries, &reason)) {
    err << "error: " << source << ": " << reason << "\n";
    return 1;
  }
  std::vector<uint8_t> player;
  if (!playerPath.empty()) {
    if (!readWholeFile(playerPath, &player) || player.size() < 2 || player[0] != 'M' || player[1] != 'Z') {
      err << "error: " << playerPath << ": cannot read it as a player executable\n";
      return 1;
    }
  } else if (!embeddedPlayer(&player)) {
    err << "error: this lumio-maker carries no player; give one with --player PATH\n";
    return 1;
  }

  // Everything goes into a temporary file beside the target, which replaces the target
  // only once it is complete: a failure leaves the old file (or none) and no fragment.
  std::string temp = temporaryBeside(output);
  if (!writeWholeFile(temp, player, &reason)) {
    err << "error: " << output << ": cannot write beside it: " << reason << "\n";
    return 1;
  }
  // The carried player holds no quiz; another player may (a quiz built earlier), and none
  // of its pictures or clips may survive into the new quiz.
  std::vector<ResourceEntry> stale;
  if (!playerPath.empty()) stale = staleResources(playerPath, entries);
  bool ok = stale.empty() || updateResources(toAnsiPath(temp), stale, &reason);
  // Wine's resource update does not carry out removals (Windows' does): check that none of
  // the old quiz's resources is left rather than write a quiz with another quiz's media.
  if (ok && !stale.empty() && !staleResources(temp, entries).empty()) {
    ok = false;
    reason = "the player " + playerPath + " already holds a quiz whose resources cannot be removed "
             "here; build on a player without a quiz";
  }
  if (ok) ok = updateResources(toAnsiPath(temp), entries, &reason);
  if (ok) ok = replaceFile(temp, output, &reason);
  if (!ok) {
    deleteFile(temp);
    err << "error: " << output << ": " << reason << "\n";
    return 1;
  }
  std::unique_ptr<TextMeasure> measure = makeScreenMeasure();
  printAll(err, quizWarnings(quiz, measure.get()), "warning: ");
  printAll(err, quizNotes(quiz), "note: ");
  out << "lumio-maker: wrote " << output << " (" << quiz.content.questions.size() << " questions)\n";
  return 0;
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int unpackCommand(const std::string& exe, const std::string& dir, std::ostream& out, std::ostream& err) {
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  if (!readQuizModule(exe, &quiz, &errors)) {
    printAll(err, errors, "error: ");
    return 1;
  }
  if (!makeDirectory(dir)) {
    err << "error: " << dir << ": cannot create the folder (" << lastErrorText() << ")\n";
    return 1;
  }
  std::string reason;
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    return writeFileReplacing(dir + "/" + name, bytes, &reason);
  };
  for (const QuestionMedia& m : quiz.media)
    for (const MediaFile* f : {&m.picture, &m.solvedPicture, &m.clip})
      if (f->present() && !write(f->name, f->bytes)) {
        err << "error: " << reason << "\n";
        return 1;
      }
  std::string text = writeQuizSourceText(quiz);
  std::string sourceName = baseName(exe) + ".toml";
  if (!write(sourceName, std::vector<uint8_t>(text.begin(), text.end()))) {
    err << "error: " << reason << "\n";
    return 1;
  }
  if (!quiz.codesGiven) err << "warning: " << exe << ": it has no code lines (PATCH 105)\n";
  out << "lumio-maker: wrote " << dir << "/" << sourceName << "\n";
  return 0;
}

int checkCommand(const std::string& path, std::ostream& out, std::ostream& err) {
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  if (!readAnyQuiz(path, &quiz, &errors)) {
    printAll(err, errors, "error: ");
    return 1;
  }
  std::vector<ResourceEntry> entries;
  std::string reason;
  if (!makeQuizResources(quiz, &entries, &reason)) {
    err << "error: " << path << ": " << reason << "\n";
    return 1;
  }
  out << quizSummary(quiz);
  out << "content:     " << entries[0].bytes.size() << " bytes packed, codes " << entries[1].bytes.size()
      << " bytes packed\n";
  std::unique_ptr<TextMeasure> measure = makeScreenMeasure();
  std::vector<Diagnostic> warnings = quizWarnings(quiz, measure.get());
  printAll(out, warnings, "warning: ");
  printAll(out, quizNotes(quiz), "note: ");
  out << (warnings.empty() ? "ok: no warnings\n" : "ok: " + std::to_string(warnings.size()) + " warning(s)\n");
  return 0;
}

int tryCommand(const std::string& path, int question, int box, const std::string& typed,
               std::ostream& out, std::ostream& err) {
  QuizSource quiz;
  std::vector<Diagnostic> errors;
  if (!readAnyQuiz(path, &quiz, &errors)) {
    printAll(err, errors, "error: ");
    return 1;
  }
  const QuizContent& c = quiz.content;
  int count = static_cast<int>(c.questions.size());
  if (question < 1 || question > count) {
    err << "error: question " << question << " does not exist; the quiz has 1 to " << count << "\n";
    return 2;
  }
  if (box == 2 && c.answersPerQuestion != 2) {
    err << "error: --box 2: this quiz has one answer per question\n";
    return 2;
  }
  EncodingResult t = utf8ToWindows1252(typed);
  if (!t.ok) {
    err << "error: the typed answer " << t.problem << "\n";
    return 2;
  }
  // The box holds at most 259 characters; the judge reads no more.
  std::string boxText = t.text.substr(0, 259);
  const QuestionContent& q = c.questions[question - 1];
  const std::string& accepted = box == 2 ? q.secondAnswer : q.firstAnswer;
  out << windows1252ToUtf8(chooseVerdict(acceptedForm(accepted.c_str()), typedForm(boxText.c_str()))) << "\n";
  return 0;
}

}  // namespace

int runMaker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"lumio-maker: builds quiz executables from quiz sources, and back"};
  app.name("lumio-maker");
  app.require_subcommand(1);
  // Paths under Wine start with '/': they are arguments, never "/option" switches.
  app.allow_windows_style_options(false);

  std::string source, output, player, exe, dir, typed;
  int question = 0, box = 1;
  CLI::App* build = app.add_subcommand("build", "make a quiz executable from a quiz source");
  build->add_option("source", source, "the quiz source (.toml)")->required();
  build->add_option("-o,--output", output, "the quiz executable to write")->required();
  build->add_option("--player", player, "build on this player executable instead of the one inside");

  CLI::App* unpack = app.add_subcommand("unpack", "write the source and media of a quiz executable");
  unpack->add_option("executable", exe, "the quiz executable")->required();
  unpack->add_option("-o,--output", dir, "the folder to write into")->required();

  CLI::App* check = app.add_subcommand("check", "validate a source or an executable and print a summary");
  check->add_option("quiz", source, "the quiz source (.toml) or quiz executable")->required();

  CLI::App* tryIt = app.add_subcommand("try", "print the verdict the player gives to a typed answer");
  tryIt->add_option("quiz", source, "the quiz source (.toml) or quiz executable")->required();
  tryIt->add_option("question", question, "the question number, from 1")->required();
  tryIt->add_option("typed", typed, "the typed answer")->required();
  tryIt->add_option("--box", box, "the answer box, 1 or 2")->check(CLI::Range(1, 2));

  std::vector<const char*> argv{"lumio-maker"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    int status = app.exit(e, out, err);
    return status == 0 ? 0 : 2;
  }
  try {
    if (*build) return buildCommand(source, output, player, out, err);
    if (*unpack) return unpackCommand(exe, dir, out, err);
    if (*check) return checkCommand(source, out, err);
    if (*tryIt) return tryCommand(source, question, box, typed, out, err);
  } catch (const std::exception& e) {
    err << "error: " << e.what() << "\n";
    return 1;
  }
  return 2;
}

}  // namespace lumio::maker
