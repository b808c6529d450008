#include "tools/maker/quiz_resources.h"

#include "content/lzw.h"
#include "tools/maker/catalogue.h"

namespace lumio::maker {

namespace {

bool pack(const std::vector<uint8_t>& bytes, const std::string& what, std::vector<uint8_t>* out,
          std::string* error) {
  if (bytes.size() > kLzwMaxPackInput) {
    *error = say(MessageId::PackTooLong, what, bytes.size(), kLzwMaxPackInput);
    return false;
  }
  uint8_t* packed = nullptr;
  size_t size = 0;
  int status = LzwCodec::lzwPack(bytes.data(), bytes.size(), &packed, &size);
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

}  // namespace

const char* pictureResourceType(MediaType type) {
  return type == MediaType::Png ? kRcdataResourceTypeName : kMediaResourceType;
}

bool makeQuizResources(const QuizSource& quiz, std::vector<ResourceEntry>* entries, std::string* error) {
  entries->clear();
  ResourceEntry content{kContentResourceType, kQuizResourceId, {}};
  ResourceEntry codes{kContentResourceType, kCodesResourceId, {}};
  if (!pack(writeQuizBytes(quiz.content), say(MessageId::PackContent), &content.bytes, error)) return false;
  if (!pack(writeCodeBytes(quiz.content), say(MessageId::PackCodes), &codes.bytes, error)) return false;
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
