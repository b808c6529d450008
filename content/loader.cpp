// loadQuiz: the Win32 shell that finds PATCH 104 and 105 in a module, unpacks them and hands
// the bytes to the reader (quiz_reader.cpp), with the loader's three messages and the
// codec's out-of-memory message.
#include "content/loader.h"

#include <windows.h>

#include "content/loader_internal.h"
#include "content/lzw.h"
#include "content/quiz_layout.h"
#include "content/quiz_reader.h"
#include "platform/message.h"

namespace lumio {

namespace {

const char kCaption[] = "Lumio";
const char kQuizMissingText[] = "Reponses non trouv\xE9" "es";
const char kQuizDamagedText[] = "Erreur dans le d\xE9" "cryptage des reponses";
const char kCodesDamagedText[] = "Erreur dans le d\xE9" "cryptage des codes";
// Told when the codec's output buffer can't be allocated, before the loader's own message.
const char kNoMemoryText[] = "Impossible d'allouer la memoire";
const char kNoMemoryCaption[] = "information";

// No owner (no window exists yet), an OK button, no icon.
void tell(const char* text) { showMessage(nullptr, text, kCaption, kMessageOk); }

// A resource's bytes, or none (null, 0) when it is missing or can't be loaded. The bytes
// belong to the module and live as long as it is loaded.
struct ResourceBytes {
  const uint8_t* data;
  size_t size;
};

ResourceBytes findResource(HMODULE module, int id) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), kContentResourceType);
  if (!found) return {nullptr, 0};
  DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {nullptr, 0};
  return {static_cast<const uint8_t*>(data), size};
}

// Unpacks a resource; true with the bytes in *out when the codec reports success (*out owns
// whatever the codec handed back, whole or not). Of the codec's allocations only the output
// buffer's failure is told to the player; its working state failing is a failed unpack.
bool unpack(const lzw_detail::Allocator& alloc, const ResourceBytes& packed, LzwBuffer* out, size_t* outSize) {
  lzw_detail::FailedAllocation failed = lzw_detail::FailedAllocation::None;
  uint8_t* bytes = nullptr;
  const int status = lzw_detail::unpack(alloc, packed.data, packed.size, &bytes, outSize, &failed);
  out->reset(bytes);
  if (failed == lzw_detail::FailedAllocation::Output) showMessage(nullptr, kNoMemoryText, kNoMemoryCaption, kMessageOk);
  return status == kLzwOk;
}

}  // namespace

void loadQuiz(Quiz& quiz, void* module) { loadQuizWith(quiz, module, lzw_detail::systemAllocator()); }

void loadQuizWith(Quiz& quiz, void* module, const lzw_detail::Allocator& alloc) {
  HMODULE mod = module ? static_cast<HMODULE>(module) : GetModuleHandleA(nullptr);

  // A quiz resource that is missing, empty or can't be loaded gets the fallback quiz.
  ResourceBytes quizBytes = findResource(mod, kQuizResourceId);
  if (!quizBytes.data || quizBytes.size == 0) {
    tell(kQuizMissingText);
    installFallbackQuiz(quiz);
    return;  // PATCH 105 is not read for the fallback quiz
  }

  LzwBuffer content;
  size_t contentSize = 0;
  if (!unpack(alloc, quizBytes, &content, &contentSize)) {
    tell(kQuizDamagedText);
    quiz.questionCount = 0;  // everything else keeps its default, the colour too
    return;
  }
  // Bounded by contentSize: damaged content shortens the quiz, it never reads past the data.
  // Without all three colour bytes the default colour stays.
  readQuizContent(quiz, content.get(), contentSize);
  content.reset();

  // PATCH 105's size is not checked: a missing resource reaches the codec as an empty
  // input, which fails, and so gives the codes message.
  ResourceBytes codeBytes = findResource(mod, kCodesResourceId);
  LzwBuffer codes;
  size_t codesSize = 0;
  if (!unpack(alloc, codeBytes, &codes, &codesSize)) {
    tell(kCodesDamagedText);
    return;
  }
  readCodeLines(quiz, codes.get(), codesSize);
}

}  // namespace lumio
