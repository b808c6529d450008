// The player's entry point.
#include <windows.h>

#include <cstdlib>

#include "content/loader.h"
#include "content/quiz.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  auto* quiz = static_cast<lumio::Quiz*>(std::calloc(1, sizeof(lumio::Quiz)));
  if (!quiz) return 0;
  lumio::initQuiz(*quiz);
  lumio::setCurrentQuiz(quiz);
  lumio::loadQuiz(*quiz);
  lumio::destroyQuiz(*quiz);
  lumio::setCurrentQuiz(nullptr);
  std::free(quiz);
  return 0;
}
