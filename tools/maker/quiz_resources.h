// The resources a quiz adds to the player: PATCH 104 and PATCH 105 packed with LzwCodec::pack,
// and the media of each question under the ids and types the player looks them up by.
#pragma once

#include <string>
#include <vector>

#include "content/quiz_layout.h"
#include "tools/maker/quiz_source.h"
#include "tools/resource_update.h"

namespace lumio::maker {

// The ids and types are those of content/quiz_layout.h.
// Packs the content and lists every resource of the quiz. Fails (with a reason) when the
// content does not fit what the codec and the player accept.
bool makeQuizResources(const QuizSource& quiz, std::vector<ResourceEntry>* entries, std::string* error);
// The same, moving the media's bytes into the entries rather than copying them (the quiz
// keeps its texts and names): a build holds each picture once.
bool takeQuizResources(QuizSource* quiz, std::vector<ResourceEntry>* entries, std::string* error);

// The resource type a picture of this type is stored under ("#10" for PNG, else "IMG").
const char* pictureResourceType(MediaType type);

}  // namespace lumio::maker
