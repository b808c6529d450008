// Computing rules of the progress file: its name, the writing and the reading of its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/quiz.h"

namespace lumio {

// The name rule applied to a full path: what follows the last backslash, with its last
// three characters replaced by "txt".
std::string progressFileNameFor(const std::string& executablePath);

// The name of the quiz copy's file in the per-user folder: the progress file's name with a
// short hash of the executable's full path beside it ("Capitals-1a2b3c4d.txt"), so that two
// quizzes of the same name never share answers. The path is compared without regard to ASCII
// case, as the platform's file names are.
std::string perUserProgressNameFor(const std::string& executablePath);

// True for a folder reached over the network by its share's name: "\\server\share\..." or
// "\\?\UNC\server\...". A drive letter says nothing by itself: the platform knows
// whether its drive is remote.
bool isSharePath(const std::string& folder);

// The file's bytes for the answer boxes' texts, in creation order: each text as the box
// shows it, cut at kMaxTextLength characters, then CR LF.
std::string progressBytes(const std::vector<std::string>& boxTexts);

// The restore side: the file's bytes (not owned) and a read position.
struct ProgressReader {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t position = 0;
  void* platform = nullptr;  // the shell's mapping, released on close
};

// The next answer text, at most kMaxTextLength characters; empty when exhausted.
std::string nextLine(ProgressReader& reader);

}  // namespace lumio
