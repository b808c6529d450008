#include "tools/maker/quiz_resources.h"

#include "content/lzw.h"

namespace lumio::maker {

namespace {

bool pack(const std::vector<uint8_t>& bytes, const char* what, std::vector<uint8_t>* out,
          std::string* error) {
  if (bytes.size() > kLzwMaxInput) {
    *error = std::string(what) + " is " + std::to_string(bytes.size()) +
             " bytes before packing; the codec takes at most " + std::to_string(kLzwMaxInput) +
             ": shorten the texts or ask fewer questions";
    return false;
  }
  uint8_t* packed = nullptr;
  size_t size = 0;
  int status = LzwCodec::lzwPack(bytes.data(), bytes.size(), &packed, &size);
  if (status == kLzwOk && size > kLzwMaxPackedOutput) status = kLzwTooLarge;
  if (status != kLzwOk) {
    lzwFree(packed);
    if (status == kLzwTooLarge)
      *error = std::string(what) + " packs into more than " + std::to_string(kLzwMaxPackedOutput) +
               " bytes, more than the player reads: shorten the texts or ask fewer questions";
    else if (status == kLzwOutOfMemory)
      *error = std::string(what) + " cannot be packed: out of memory";
    else
      *error = std::string(what) + " cannot be packed: it does not fit the player's limits; shorten the texts";
    return false;
  }
  out->assign(packed, packed + size);
  lzwFree(packed);
  return true;
}

}  // namespace

const char* pictureResourceType(MediaType type) {
  return type == MediaType::Png ? kRcdataResourceTypeName : kMediaResourceType;
}

bool makeQuizResources(const QuizSource& quiz, std::vector<ResourceEntry>* entries, std::string* error) {
  entries->clear();
  ResourceEntry content{kContentResourceType, kQuizResourceId, {}};
  ResourceEntry codes{kContentResourceType, kCodesResourceId, {}};
  if (!pack(writeQuizBytes(quiz.content), "the quiz content", &content.bytes, error)) return false;
  if (!pack(writeCodeBytes(quiz.content), "the code lines", &codes.bytes, error)) return false;
  entries->push_back(std::move(content));
  entries->push_back(std::move(codes));
  for (size_t i = 0; i < quiz.media.size(); ++i) {
    const QuestionMedia& m = quiz.media[i];
    int n = static_cast<int>(i + 1);
    if (m.picture.present())
      entries->push_back({pictureResourceType(m.picture.type), questionMediaId(n), m.picture.bytes});
    if (m.solvedPicture.present())
      entries->push_back(
          {pictureResourceType(m.solvedPicture.type), solvedPictureId(n), m.solvedPicture.bytes});
    if (m.clip.present()) entries->push_back({kMediaResourceType, questionMediaId(n), m.clip.bytes});
  }
  return true;
}

}  // namespace lumio::maker
