// The base of the tests on the player's windows: each test makes its quiz here and opens the
// windows on it; the fixture owns the quiz, so the windows are closed before it goes, on
// every way out of a test, and no progress file outlives the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/ui_fixture.h"

namespace lumio::testing {

class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    removeProgressFile();
    recordMessages();
  }
  void TearDown() override {
    closePlayerWindows(w);
    quiz.reset();
    removeProgressFile();
  }
  // The quiz of this test; replaces one made before.
  TestQuiz& makeQuiz(int kind, int answersPerQuestion = 1) {
    quiz = std::make_unique<TestQuiz>(kind, answersPerQuestion);
    return *quiz;
  }
  // Opens the player's windows on the quiz made last.
  void open(HMODULE pictures = nullptr, bool settle = true) { w = openPlayerWindows(**quiz, pictures, settle); }

  std::unique_ptr<TestQuiz> quiz;
  PlayerWindows w;
};

}  // namespace lumio::testing
