// What the media tests share: the player's question pane on a media quiz in a main window,
// recorders for messages and shell opens, a private current directory for the clip files,
// and file helpers.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/quiz.h"
#include "content/quiz_record.h"
#include "content/quiz_writer.h"
#include "tests/support/fixture_module.h"
#include "tests/support/message_recorder.h"
#include "ui/quiz_paint.h"
#include "ui/session.h"

namespace lumio::testing {

struct RecordedOpen {
  HWND owner;
  std::string verb;
  std::string file;
  int show;
};

std::vector<RecordedOpen>& recordedOpens();
// Installs both recorders and clears what they hold.
void installRecorders();
void removeRecorders();

// Bytes of a clip kept under tests/media/clips in the source tree.
std::vector<uint8_t> clipBytes(const std::string& name);
// Every byte value, with CR LF and ^Z among them: a text-mode write would change these.
std::vector<uint8_t> allByteValues();

bool fileExists(const std::string& name);
std::vector<uint8_t> fileBytes(const std::string& name);
void writeFile(const std::string& name, const std::vector<uint8_t>& bytes);

// Makes a fresh directory the current one, so that parallel test programs never share clip
// files, and removes it with whatever is left in it when the object ends.
class PrivateDirectory {
 public:
  PrivateDirectory();
  ~PrivateDirectory();
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

 private:
  std::string previous_;
  std::string path_;
};

// An Audio or Video quiz of `questions` questions, loaded from a fixture module that also
// holds the given clips (IMG 400 + n), with the clip module pointed at it.
class MediaQuizFixture {
 public:
  MediaQuizFixture(int kind, int questions, const std::vector<std::pair<int, std::vector<uint8_t>>>& clips);
  ~MediaQuizFixture();
  MediaQuizFixture(const MediaQuizFixture&) = delete;
  MediaQuizFixture& operator=(const MediaQuizFixture&) = delete;

  Quiz& quiz() { return *quiz_; }
  // The module the quiz and its clips come from; the pane's pictures come from it too.
  HMODULE module() const { return module_->handle(); }
  const std::string& error() const { return module_->error(); }

 private:
  std::unique_ptr<FixtureModule> module_;
  QuizRecord quiz_;
};

// A plain main window holding the player's question pane (ui/question_pane.h) on the
// fixture's quiz, 960 x 560 at its top left corner. With one answer per question the pane puts
// column c at X = 46 + 290 c, rows 60 (Audio) or 270 (Video) apart, the play button at (X, A)
// and the stop button at (X, A + 20), where A = Y + 210 for Video.
class MediaWindows {
 public:
  explicit MediaWindows(MediaQuizFixture& fixture);
  ~MediaWindows();  // closes, unless closed already
  MediaWindows(const MediaWindows&) = delete;
  MediaWindows& operator=(const MediaWindows&) = delete;

  HWND main() const { return main_; }
  HWND pane() const { return pane_; }
  // Presses a button the way a user's click does: BM_CLICK, which sends WM_COMMAND.
  void click(int id);
  // Moves every child of the pane dy pixels up, as scrolling down does, whatever the pane's
  // scroll range allows.
  void scrollDown(int dy);
  // Place of a child in the pane's client area.
  RECT childRect(int id) const;
  // Destroys the main window and the pane with it, as the player's shutdown does before it
  // stops the media.
  void close();

 private:
  std::unique_ptr<QuizPaint> paint_;
  std::unique_ptr<Session> session_;
  HWND main_ = nullptr;
  HWND pane_ = nullptr;
};

// The base of the media tests: both recorders installed, a private current directory.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override { installRecorders(); }
  void TearDown() override { removeRecorders(); }
  PrivateDirectory directory_;
};

// Lets the windows and the player handle their messages for a while.
void pumpMessages(int milliseconds);

}  // namespace lumio::testing
