// Reading a quiz back out of an executable's resources (`unpack`, `check NAME.exe`), with
// the player's own reader. Platform part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

// Fills *quiz from PATCH 104, PATCH 105 and the media resources of the executable at
// `path`. Media are named q01.jpg, q01-solved.png, q01.mp3, ... Fails on a quiz this
// builder could not write back (a kind, count or mode outside what it accepts).
bool readQuizModule(const std::string& path, QuizSource* quiz, std::vector<Diagnostic>* errors);

// The bytes of one resource of a module file; empty when it has none.
struct ModuleResource {
  std::string type;  // "IMG", "PATCH" or "#10"
  int id;
  std::vector<uint8_t> bytes;
};
// Every resource of the quiz id ranges (PATCH 104/105, IMG and RCDATA 401..496 and
// 10401..10496) in a module file; false when it cannot be opened.
bool listQuizResources(const std::string& path, std::vector<ModuleResource>* resources, std::string* error);

}  // namespace lumio::maker
