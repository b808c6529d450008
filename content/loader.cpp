// loadQuiz: the Win32 shell that finds PATCH 104 and 105 in a module, unpacks them and hands
// the bytes to the reader (quiz_reader.cpp), with the loader's three messages.
#include "content/loader.h"

#include <windows.h>

#include "content/lzw.h"
#include "content/message.h"
#include "content/quiz_reader.h"

namespace lumio {

namespace {

constexpr int kQuizResource = 104;
constexpr int kCodesResource = 105;
const char kResourceType[] = "PATCH";
const char kCaption[] = "Lumio";
const char kQuizMissingText[] = "Reponses non trouv\xE9" "es";
const char kQuizDamagedText[] = "Erreur dans le d\xE9" "cryptage des reponses";
const char kCodesDamagedText[] = "Erreur dans le d\xE9" "cryptage des codes";

// No owner (no window exists yet), an OK button, no icon.
void tell(const char* text) { showMessage(nullptr, text, kCaption, kMessageOk); }

// A resource's bytes, or none (null, 0) when it is missing or can't be loaded. The bytes
// belong to the module and live as long as it is loaded.
struct ResourceBytes {
  const uint8_t* data;
  size_t size;
};

ResourceBytes findResource(HMODULE module, int id) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), kResourceType);
  if (!found) return {nullptr, 0};
  DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {nullptr, 0};
  return {static_cast<const uint8_t*>(data), size};
}

// Unpacks a resource; true with the bytes in *out (freed by the caller with lzwFree in
// every case) when the codec reports success.
bool unpack(const ResourceBytes& packed, uint8_t** out, size_t* outSize) {
  return LzwCodec::lzwUnpack(packed.data, packed.size, out, outSize) == kLzwOk;
}

}  // namespace

void loadQuiz(Quiz& quiz, void* module) {
  HMODULE mod = module ? static_cast<HMODULE>(module) : GetModuleHandleA(nullptr);

  // A quiz resource that is missing, empty or can't be loaded gets the fallback quiz.
  ResourceBytes quizBytes = findResource(mod, kQuizResource);
  if (!quizBytes.data || quizBytes.size == 0) {
    tell(kQuizMissingText);
    installFallbackQuiz(quiz);
    rebuildBackgroundBrush(quiz);
    return;  // PATCH 105 is not read for the fallback quiz
  }

  uint8_t* content = nullptr;
  size_t contentSize = 0;
  if (!unpack(quizBytes, &content, &contentSize)) {
    lzwFree(content);
    tell(kQuizDamagedText);
    quiz.questionCount = 0;  // everything else keeps its initQuiz value, colour and brush too
    return;
  }
  // Bounded by contentSize: damaged content shortens the quiz, it never reads past the data.
  // Without all three colour bytes the initQuiz colour and its brush stay.
  if (readQuizContent(quiz, content, contentSize)) rebuildBackgroundBrush(quiz);
  lzwFree(content);

  // PATCH 105's size is not checked: a missing resource reaches the codec as an empty
  // input, which fails, and so gives the codes message.
  ResourceBytes codeBytes = findResource(mod, kCodesResource);
  uint8_t* codes = nullptr;
  size_t codesSize = 0;
  if (!unpack(codeBytes, &codes, &codesSize)) {
    lzwFree(codes);
    tell(kCodesDamagedText);
    return;
  }
  readCodeLines(quiz, codes, codesSize);
  lzwFree(codes);
}

}  // namespace lumio
