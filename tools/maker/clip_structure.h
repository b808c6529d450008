// Whether a clip is built as its first bytes claim: an MP3 file a run of MPEG audio frames
// (after its ID3 tag), an AVI file a RIFF form with its header list and its movie list. A
// text that only starts with "ID3" or "RIFF" is no clip. Computing code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumio::maker {

// Empty when the MP3's structure holds, otherwise what is wrong, as a clause.
std::string mp3StructureProblem(const std::vector<uint8_t>& bytes);
// Empty when the AVI's structure holds, otherwise what is wrong, as a clause.
std::string aviStructureProblem(const std::vector<uint8_t>& bytes);

}  // namespace lumio::maker
