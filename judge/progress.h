// The progress file on disk: typed answers saved under the executable's name, one line per
// box. The box texts come in as plain data; reading them from the pane is the window side's
// (ui/progress_save).
#pragma once

#include <string>
#include <vector>

#include "judge/progress_format.h"

namespace lumio {

// The executable's file name (no directory) with its last three characters made "txt".
std::string progressFileName();

// Where a save went: the quiz's usual place (the current folder; the per-user folder from a
// network share or from a folder that holds no progress file and cannot take one), the
// per-user folder instead of a progress file that could not be replaced, or nowhere.
enum class SaveOutcome { SavedHome, SavedPerUser, Failed };
struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Failed;
  std::string perUserFile;  // the full path of this copy's per-user file, when one was tried
};

// Writes the answer boxes' texts (progressBytes) into the current folder; when that folder
// cannot take them, or is a network share, into this copy's file in %APPDATA%\Lumio
// (perUserProgressNameFor). A file that could not be replaced is left as it was.
SaveResult writeProgress(const std::vector<std::string>& boxTexts);

// The full path of this copy's file in the per-user folder; empty when there is no such folder.
std::string perUserProgressPath();

// Opens the progress for the pane's construction: of the current folder's file and this
// copy's per-user file, the one written last (only the per-user one from a network share).
// A missing or unreadable file reads as empty.
// The bytes are released by closeProgressReader.
ProgressReader openProgressReader();
void closeProgressReader(ProgressReader& reader);

}  // namespace lumio
