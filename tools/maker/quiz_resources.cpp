/*
 * Turns a quiz into the list of resource entries to be written into the player. The content and
 * the code lines are serialised and packed first, then each question's media follow in question
 * order. Copying and moving callers share one routine, which differs only in where an entry's
 * bytes come from.
 */
#include "tools/maker/quiz_resources.h"

#include "content/lzw.h"
#include "tools/maker/catalogue.h"

namespace lumio::maker {

namespace {

// Sets *error only on failure, so `error` must not be null. The input limit is tested before the
// codec runs, the output limit after it.
bool pack(const std::vector<uint8_t>& bytes, const std::string& what, std::vector<uint8_t>* out,
          std::string* error) {
  if (bytes.size() > kLzwMaxInput) {
    *error = say(MessageId::PackTooLong, what, bytes.size(), kLzwMaxInput);
    return false;
  }
  uint8_t* packed = nullptr;
  size_t size = 0;
  int status = LzwCodec::pack(bytes.data(), bytes.size(), &packed, &size);
  // A successful pack can still be over the output limit; recasting it as kLzwTooLarge gives it
  // the same message and cleanup as the codec's own refusal.
  if (status == kLzwOk && size > kLzwMaxPackedOutput) status = kLzwTooLarge;
  if (status != kLzwOk) {
    lzwFree(packed);
    if (status == kLzwTooLarge)
      *error = say(MessageId::PackTooLarge, what, kLzwMaxPackedOutput);
    else if (status == kLzwOutOfMemory)
      *error = say(MessageId::PackNoMemory, what);
    else
      *error = say(MessageId::PackLimits, what);
    return false;
  }
  out->assign(packed, packed + size);
  lzwFree(packed);
  return true;
}

const char* resourceTypeOf(MediaType type) {
  return type == MediaType::Png ? kRcdataResourceTypeName : kMediaResourceType;
}

// `media` is quiz.media itself when the bytes are to be taken, else null.
bool listResources(const QuizSource& quiz, std::vector<QuestionMedia>* media, std::vector<ResourceEntry>* entries,
                   std::string* error) {
  entries->clear();
  ResourceEntry content{kContentResourceType, kQuizResourceId, {}};
  ResourceEntry codes{kContentResourceType, kCodesResourceId, {}};
  // Both packs come before any media is touched, so when one fails the entries are empty and the
  // quiz still has its media bytes.
  if (!pack(writeQuizBytes(quiz.content), say(MessageId::PackContent), &content.bytes, error)) return false;
  if (!pack(writeCodeBytes(quiz.content), say(MessageId::PackCodes), &codes.bytes, error)) return false;
  entries->push_back(std::move(content));
  entries->push_back(std::move(codes));
  for (size_t i = 0; i < quiz.media.size(); ++i) {
    const QuestionMedia& m = quiz.media[i];
    int n = static_cast<int>(i + 1);
    auto add = [&](const char* type, int id, const MediaFile& file, MediaFile* owned) {
      if (!file.present()) return;
      entries->push_back({type, id, {}});
      // `file` and `owned` are the same object when moving, so presence and type have to be read
      // before this line empties it.
      if (owned) entries->back().bytes = std::move(owned->bytes);
      else entries->back().bytes = file.bytes;
    };
    add(resourceTypeOf(m.picture.type), questionMediaId(n), m.picture, media ? &(*media)[i].picture : nullptr);
    add(resourceTypeOf(m.solvedPicture.type), solvedPictureId(n), m.solvedPicture,
        media ? &(*media)[i].solvedPicture : nullptr);
    // A clip uses the same id as the question's picture, so a question should hold one or the
    // other.
    add(kMediaResourceType, questionMediaId(n), m.clip, media ? &(*media)[i].clip : nullptr);
  }
  return true;
}

}  // namespace

const char* pictureResourceType(MediaType type) { return resourceTypeOf(type); }

bool makeQuizResources(const QuizSource& quiz, std::vector<ResourceEntry>* entries, std::string* error) {
  return listResources(quiz, nullptr, entries, error);
}

// After success the media bytes are in the entries, so whatever still needs them from the quiz
// must run earlier.
bool takeQuizResources(QuizSource* quiz, std::vector<ResourceEntry>* entries, std::string* error) {
  return listResources(*quiz, &quiz->media, entries, error);
}

}  // namespace lumio::maker
