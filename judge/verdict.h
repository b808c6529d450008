// The verdict rules of the answer judge: computing code, byte strings in Windows-1252.
#pragma once

#include <cstddef>
#include <string>

namespace lumio {

// The verdict texts, exact bytes.
extern const char kVerdictNone[];        // "?"
extern const char kVerdictRight[];       // "BRAVO"
extern const char kVerdictWrong[];       // "FAUX"
extern const char kVerdictAnagram[];     // "Anagramme"
extern const char kVerdictOneEdit[];     // "Quasiment"
extern const char kVerdictTwoEdits[];    // "Presque"
extern const char kVerdictTooLong[];     // "Trop long"
extern const char kVerdictTooShort[];    // "Trop court"
extern const char kVerdictNotFar[];      // "pas loin"
extern const char kVerdictSomeIdea[];    // "y a de l'id\xE9" "e"

std::string typedForm(const char* boxText);        // trimmed of 0x20, a-z raised
std::string acceptedForm(const char* answer);      // a-z raised, not trimmed

int editDistance(const std::string& a, const std::string& b);

enum class Piece { TypedIsPiece, TypedContainsAccepted, Neither };
Piece findPiece(const std::string& accepted, const std::string& typed);

// The verdict for typed form T against accepted form E.
const char* chooseVerdict(const std::string& accepted, const std::string& typed);

}  // namespace lumio
