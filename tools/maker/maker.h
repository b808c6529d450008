// lumio-maker's commands: build, preview, unpack, check, try, help, version. The program's
// main only turns the process's command line into UTF-8 arguments and calls runMaker; tests
// call it directly.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

// args: the arguments after the program name, UTF-8. Output and errors (UTF-8) go to out
// and err. Returns the exit status: 0 on success, 1 on a fault of the input or a failure, 2
// on a usage mistake.
// One path to a .toml as the only argument builds it, as `build PATH` does.
int runMaker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// What writing `quiz` to `output` would break that the teacher has to agree to: the other
// quiz that `output` holds, or the pupils' saved answers beside it (the progress file the
// player names after it) that would no longer meet their questions. The message names both
// quizzes, or what the answers would meet; empty when nothing would be broken (no file
// there, not a quiz the player can read, or the same quiz with the same rows). `build`
// refuses such a build without --force; a window program asks for a confirmation with it.
// `remedy`, when given, gets what the command line adds ("; … add --force …").
std::string replacementHazard(const QuizSource& quiz, const std::string& output, std::string* remedy = nullptr);

// runMaker as the program runs it. `ownConsole`: the console is the program's alone (Explorer
// started it: a double-click or a file dropped on its icon), so its window closes when the
// program ends; then it says how it is used when given nothing, and waits for a key
// (waitForKey) before it ends. From a console someone else opened, it is runMaker.
int runConsoleProgram(const std::vector<std::string>& args, bool ownConsole, std::ostream& out, std::ostream& err,
                      const std::function<void()>& waitForKey);

}  // namespace lumio::maker
