// The builder's commands that the workbench runs too, with the command line's settings:
// building a quiz beside its source, previewing it, and importing a spreadsheet's list. Their messages go to the streams
// given, in the command line's words. Platform part.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/maker/quiz_source.h"
#include "tools/maker/spreadsheet_import.h"

namespace lumio::maker {

// Options that every command takes.
struct Settings {
  bool quiet = false;
  bool force = false;
  std::string player;  // --player PATH, or empty for the player inside
  bool keepOriginals = false;  // --keep-originals: pictures stored as given, not fitted
  // Called on the building thread once each picture has been read and fitted (or kept), so
  // that a window can count a long build's steps; what is built does not depend on it.
  std::function<void()> pictureDone;
};

// A quiz executable: a program that carries a quiz (PATCH 104).
bool isQuizExecutable(const std::string& path);

// Reads, checks and writes one quiz from the source file; prints its faults and warnings to
// err. On success (0) *quiz holds what was built. `outcome` ends the list of a faulty
// source's faults ("q.exe was not written"). A failure leaves an existing output as it was.
int buildQuiz(const std::string& source, const std::string& output, const std::string& outcome,
              const Settings& s, std::ostream& err, QuizSource* quiz);

// Builds the source into a fresh temporary folder, runs it from there, waits until its window
// is closed and removes the folder. Returns 0 when the quiz ran.
int previewCommand(const std::string& source, const Settings& s, std::ostream& out, std::ostream& err);

// What `import` makes of the spreadsheet's list at `list`, before anything is written: the
// source to be written at `output` (the files the list names are found beside the list)
// and the quiz that source reads back to. False with every fault, each told against its row
// of the list; `title` empty gives the list's name.
bool importList(const std::string& list, const std::string& output, const std::string& title,
                ImportedQuiz* imported, QuizSource* quiz, std::vector<Diagnostic>* errors);

// Where `import` writes the source without -o: NAME.toml beside the list.
std::string sourceBesideList(const std::string& list);

}  // namespace lumio::maker
