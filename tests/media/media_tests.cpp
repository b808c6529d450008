// Media playback with Wine's media player: clip files written from the resources, replaced
// and deleted as play and stop buttons are pressed, the video host over the playing row, and
// nothing at all in quizzes without clips.
#include <gtest/gtest.h>

#include <string>

#include "content/quiz_layout.h"
#include "tests/media/media_fixture.h"
#include "ui/media.h"

namespace lumio::testing {
namespace {

// The first test of this program (gtest runs TEST_F cases in the order written): nothing may
// have loaded "atl.dll" or the player yet for "loads no library" to mean something.
TEST_F(MediaTest, QuizzesWithoutClipsLoadNoLibraryCreateNoPlayerAndIgnoreButtons) {
  const struct {
    int kind;
    const char* name;
  } kinds[] = {{Picture, "Picture"}, {Text, "Text"}, {7, "unknown kind"}};
  const bool atlBefore = GetModuleHandleA("atl.dll") != nullptr;
  const bool wmpBefore = GetModuleHandleA("wmp.dll") != nullptr;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    MediaQuizFixture fixture(k.kind, 3, {{1, clipBytes("tone440.mp3")}});
    ASSERT_EQ(fixture.error(), "");
    ASSERT_EQ(fixture.quiz().kind, k.kind);
    recordedMessages().clear();

    startMedia(fixture.quiz());
    MediaWindows windows(fixture);
    if (!atlBefore) {
      EXPECT_EQ(GetModuleHandleA("atl.dll"), nullptr);
    }
    if (!wmpBefore) {
      EXPECT_EQ(GetModuleHandleA("wmp.dll"), nullptr);
    }
    EXPECT_EQ(GetDlgItem(windows.pane(), kMediaHost), nullptr);
    EXPECT_EQ(playIcon(), nullptr);

    for (WPARAM command : {WPARAM(6001), WPARAM(7001)})
      EXPECT_FALSE(handleMediaCommand(fixture.quiz(), windows.pane(), command)) << command;
    windows.click(kPlayButtonBase + 1);
    EXPECT_FALSE(fileExists("lumio1.mp3"));
    EXPECT_FALSE(fileExists("lumio1.avi"));

    writeFile("lumio2.mp3", {1, 2, 3});
    stopMedia(fixture.quiz(), windows.main());
    EXPECT_TRUE(IsWindow(windows.main())) << "the main window is not destroyed for this kind";
    EXPECT_TRUE(fileExists("lumio2.mp3")) << "no clip files are deleted for this kind";
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_TRUE(recordedOpens().empty());
  }
  EXPECT_FALSE(atlBefore) << "something loaded atl.dll before this test: it proves less";
}

TEST_F(MediaTest, AudioPlayWritesTheClipAndTheNextPlayReplacesIt) {
  const auto first = clipBytes("tone440.mp3");
  const auto second = clipBytes("tone660.mp3");
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, second);
  MediaQuizFixture fixture(Audio, 4, {{1, first}, {2, second}});
  ASSERT_EQ(fixture.error(), "");
  ASSERT_EQ(fixture.quiz().kind, Audio);
  recordedMessages().clear();

  startMedia(fixture.quiz());
  EXPECT_NE(GetModuleHandleA("atl.dll"), nullptr);
  MediaWindows windows(fixture);
  EXPECT_TRUE(recordedMessages().empty()) << "Wine provides a player: no message";
  EXPECT_NE(playIcon(), nullptr);
  EXPECT_NE(stopIcon(), nullptr);
  HWND host = GetDlgItem(windows.pane(), kMediaHost);
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(GetWindowLongA(host, GWL_STYLE) & WS_BORDER);

  windows.click(kPlayButtonBase + 1);
  EXPECT_EQ(fileBytes("lumio1.mp3"), first);
  pumpMessages(300);

  windows.click(kPlayButtonBase + 2);
  EXPECT_FALSE(fileExists("lumio1.mp3")) << "the clip played before is deleted";
  EXPECT_EQ(fileBytes("lumio2.mp3"), second);
  pumpMessages(300);

  // Any row's stop button stops the clip that plays and deletes its file.
  windows.click(kStopButtonBase + 4);
  EXPECT_FALSE(fileExists("lumio2.mp3"));

  // A question without a clip: nothing is written, and nothing goes to the shell.
  windows.click(kPlayButtonBase + 3);
  EXPECT_FALSE(fileExists("lumio3.mp3"));
  EXPECT_TRUE(recordedOpens().empty());
  EXPECT_TRUE(recordedMessages().empty());

  windows.click(kPlayButtonBase + 1);
  EXPECT_EQ(fileBytes("lumio1.mp3"), first);
  // Shutdown deletes the 96 names of the kind, whoever wrote them, and no other file.
  for (const char* name : {"lumio5.mp3", "lumio96.mp3", "lumio97.mp3", "lumio0.mp3", "lumio5.avi"})
    writeFile(name, {7});
  stopMedia(fixture.quiz(), windows.main());
  EXPECT_FALSE(IsWindow(windows.main()));
  for (const char* name : {"lumio1.mp3", "lumio5.mp3", "lumio96.mp3"}) EXPECT_FALSE(fileExists(name)) << name;
  for (const char* name : {"lumio97.mp3", "lumio0.mp3", "lumio5.avi"}) EXPECT_TRUE(fileExists(name)) << name;
}

TEST_F(MediaTest, StopBeforeAnyPlayChangesNothing) {
  MediaQuizFixture fixture(Audio, 2, {{1, clipBytes("tone440.mp3")}});
  ASSERT_EQ(fixture.quiz().kind, Audio);
  startMedia(fixture.quiz());
  MediaWindows windows(fixture);
  writeFile("lumio1.mp3", {1, 2, 3});
  windows.click(kStopButtonBase + 1);
  EXPECT_EQ(fileBytes("lumio1.mp3"), (std::vector<uint8_t>{1, 2, 3}));
  stopMedia(fixture.quiz(), windows.main());
}

// Only the plain click counts: the same identifier with another notification code is not a
// press, and identifiers past the 96 clips are not buttons of this kind.
TEST_F(MediaTest, OnlyPlainClicksOfTheNinetySixButtonsAreCommands) {
  MediaQuizFixture fixture(Audio, 2, {{1, clipBytes("tone440.mp3")}});
  ASSERT_EQ(fixture.quiz().kind, Audio);
  startMedia(fixture.quiz());
  MediaWindows windows(fixture);
  const struct {
    WPARAM command;
    bool handled;
  } cases[] = {
      {MAKEWPARAM(6001, BN_SETFOCUS), false}, {MAKEWPARAM(7001, BN_KILLFOCUS), false},
      {6000, false}, {6097, false}, {7000, false}, {7097, false}, {4001, false},
      {7096, true}, {6096, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(handleMediaCommand(fixture.quiz(), windows.pane(), c.command), c.handled) << c.command;
  EXPECT_FALSE(fileExists("lumio1.mp3"));
  stopMedia(fixture.quiz(), windows.main());
}

TEST_F(MediaTest, VideoHostStandsInTheBandAboveThePlayingRowAndScrollsWithIt) {
  const auto bars = clipBytes("bars.avi");
  const auto blue = clipBytes("blue.avi");
  ASSERT_FALSE(bars.empty());
  MediaQuizFixture fixture(Video, 6, {{2, bars}, {4, blue}});
  ASSERT_EQ(fixture.quiz().kind, Video);
  recordedMessages().clear();
  startMedia(fixture.quiz());
  MediaWindows windows(fixture);
  EXPECT_TRUE(recordedMessages().empty());
  HWND host = GetDlgItem(windows.pane(), kMediaHost);
  ASSERT_NE(host, nullptr);
  auto expectHost = [&](int left, int top, int width, int height, const char* when) {
    RECT r = windows.childRect(kMediaHost);
    EXPECT_EQ(r.left, left) << when;
    EXPECT_EQ(r.top, top) << when;
    EXPECT_EQ(r.right - r.left, width) << when;
    EXPECT_EQ(r.bottom - r.top, height) << when;
  };
  expectHost(0, 0, 0, 0, "before any play");

  // Question 2: column 1 (X 336) of row 0, answer area at 215; the band is 5 .. 215.
  windows.click(kPlayButtonBase + 2);
  EXPECT_EQ(fileBytes("lumio2.avi"), bars);
  expectHost(336, 5, 260, 210, "playing 2");
  pumpMessages(300);

  // Scrolled by 100, question 4 (column 0 of row 1, answer area at 485) plays: the host
  // moves to its band, less the scroll.
  windows.scrollDown(100);
  windows.click(kPlayButtonBase + 4);
  EXPECT_FALSE(fileExists("lumio2.avi"));
  EXPECT_EQ(fileBytes("lumio4.avi"), blue);
  expectHost(46, 275 - 100, 260, 210, "playing 4, scrolled by 100");
  pumpMessages(300);

  // Scrolling on moves the host with the row.
  windows.scrollDown(50);
  expectHost(46, 275 - 150, 260, 210, "playing 4, scrolled by 150");
  RECT play = windows.childRect(kPlayButtonBase + 4);
  EXPECT_EQ(play.top - 210, 275 - 150);

  // Stop: the host keeps its place but shows nothing.
  windows.click(kStopButtonBase + 1);
  EXPECT_FALSE(fileExists("lumio4.avi"));
  expectHost(46, 275 - 150, 0, 0, "stopped");

  // A row without a clip: the host stays collapsed.
  windows.click(kPlayButtonBase + 4);
  windows.click(kPlayButtonBase + 5);
  EXPECT_FALSE(fileExists("lumio4.avi"));
  EXPECT_FALSE(fileExists("lumio5.avi"));
  EXPECT_EQ(windows.childRect(kMediaHost).right - windows.childRect(kMediaHost).left, 0);
  EXPECT_TRUE(recordedOpens().empty());

  stopMedia(fixture.quiz(), windows.main());
  EXPECT_FALSE(IsWindow(windows.main()));
}

TEST_F(MediaTest, ExtractClipWritesTheResourceBytesUnderTheNameOfItsType) {
  const auto bytes = allByteValues();
  MediaQuizFixture fixture(Video, 1, {{5, bytes}});
  EXPECT_EQ(extractClip(405, 2), 1);
  EXPECT_EQ(fileBytes("lumio5.avi"), bytes);
  EXPECT_EQ(extractClip(405, 1), 1);
  EXPECT_EQ(fileBytes("lumio5.mp3"), bytes);
  // A file already there is replaced whole, not overwritten in part.
  writeFile("lumio5.mp3", std::vector<uint8_t>(bytes.size() * 2, 0xEE));
  EXPECT_EQ(extractClip(405, 1), 1);
  EXPECT_EQ(fileBytes("lumio5.mp3"), bytes);
  // A clip file that can't be created (a folder has its name) is not reported: the result is
  // still 1, and whatever has the name is left alone.
  ASSERT_TRUE(DeleteFileA("lumio5.avi"));
  ASSERT_TRUE(CreateDirectoryA("lumio5.avi", nullptr));
  EXPECT_EQ(extractClip(405, 2), 1);
  EXPECT_TRUE(GetFileAttributesA("lumio5.avi") & FILE_ATTRIBUTE_DIRECTORY);
  RemoveDirectoryA("lumio5.avi");
  EXPECT_EQ(extractClip(406, 1), 0) << "no such resource";
  EXPECT_FALSE(fileExists("lumio6.mp3"));
  EXPECT_EQ(extractClip(405, 3), 0) << "no such clip type";
  EXPECT_TRUE(recordedMessages().empty());
}

}  // namespace
}  // namespace lumio::testing
