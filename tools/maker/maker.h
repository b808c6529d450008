// lumio-maker's commands: build, preview, unpack, check, try, help, version. The program's
// main only turns the process's command line into UTF-8 arguments and calls runMaker; tests
// call it directly.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lumio::maker {

// args: the arguments after the program name, UTF-8. Output and errors (UTF-8) go to out
// and err. Returns the exit status: 0 on success, 1 on a fault of the input or a failure, 2
// on a usage mistake.
int runMaker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace lumio::maker
