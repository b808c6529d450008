// Trusting nothing of the resource update: the player a quiz is written into is checked
// first (one of ours, with room for the update), and the written copy is read back before
// it may replace anything. Platform part (the version block and the resources are read with
// the system's calls); the layout rules are pe_layout's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resource_update.h"

namespace lumio::maker {

// A player to build on: a 32-bit program whose headers hold together and have room for one
// more section header, and, for a file given with --player (`path` not empty), whose version
// block names it a Lumio player. False with a plain reason otherwise.
bool checkPlayer(const std::string& path, const std::vector<uint8_t>& player, std::string* problem);

// The quiz written at `path` from `player` with `entries`: every quiz resource there with the
// bytes meant for it and no other, headers and sections that hold together, and the entry
// point's code as the player has it. False with a plain reason otherwise.
bool verifyWrittenQuiz(const std::string& path, const std::vector<uint8_t>& player,
                       const std::vector<ResourceEntry>& entries, std::string* problem);

}  // namespace lumio::maker
