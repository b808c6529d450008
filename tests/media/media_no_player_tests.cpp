// Media playback without a media player. ctest runs this program three times: with Wine's
// "atl.dll" disabled, with its media player disabled, and with an "atl.dll" of our own beside
// the program that has no AtlAxAttachControl. Each way the player can't be created or hosted:
// the message comes once while the pane is set up, play buttons write the clip and open it
// through the shell, stop buttons do nothing, shutdown deletes the clip files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/quiz_layout.h"
#include "tests/media/media_fixture.h"
#include "ui/media.h"

namespace lumio::testing {
namespace {

struct NoPlayerKind {
  int kind;
  const char* extension;
};

class NoPlayerKindTest : public MediaTest, public ::testing::WithParamInterface<NoPlayerKind> {};

TEST_P(NoPlayerKindTest, MessageOnceThenClipsGoToTheShell) {
  const auto first = allByteValues();
  const auto second = std::vector<uint8_t>{'I', 'D', '3', 0, 0, 0x1A, '\n'};
  MediaQuizFixture fixture(GetParam().kind, 4, {{1, first}, {2, second}});
  ASSERT_EQ(fixture.error(), "");
  ASSERT_EQ(fixture.quiz().kind, GetParam().kind);
  recordedMessages().clear();
  const std::string ext = GetParam().extension;

  startMedia(fixture.quiz());
  // Which of the two ways the player is missing in this run: without "atl.dll" nothing is
  // loaded; without the player "atl.dll" loads and the player's creation fails.
  const char* overrides = std::getenv("WINEDLLOVERRIDES");
  const std::string disabled = overrides ? overrides : "";
  if (disabled.find("atl=d") != std::string::npos) {
    EXPECT_EQ(GetModuleHandleA("atl.dll"), nullptr);
  } else if (disabled.find("atl=n") != std::string::npos) {
    // An "atl.dll" beside the program that lacks AtlAxAttachControl: let go again at once.
    EXPECT_EQ(GetModuleHandleA("atl.dll"), nullptr);
  } else if (disabled.find("wmp=d") != std::string::npos) {
    EXPECT_NE(GetModuleHandleA("atl.dll"), nullptr);
  } else {
    ADD_FAILURE() << "run with atl or wmp disabled, or atl=n, in WINEDLLOVERRIDES";
  }
  MediaWindows windows(fixture);
  ASSERT_EQ(recordedMessages().size(), 1u);
  const RecordedMessage& m = recordedMessages()[0];
  EXPECT_EQ(m.text, "WindowMediaplayer non d\xE9" "tect\xE9.");
  EXPECT_EQ(m.caption, "Information");
  EXPECT_EQ(m.flags, 0u) << "an OK button and no icon";
  EXPECT_EQ(m.owner, windows.pane());
  ASSERT_NE(GetDlgItem(windows.pane(), kMediaHost), nullptr) << "the host exists all the same";

  windows.click(kPlayButtonBase + 1);
  EXPECT_EQ(fileBytes("lumio1" + ext), first);
  ASSERT_EQ(recordedOpens().size(), 1u);
  EXPECT_EQ(recordedOpens()[0].owner, windows.pane());
  EXPECT_EQ(recordedOpens()[0].verb, "open");
  EXPECT_EQ(recordedOpens()[0].file, "lumio1" + ext);
  EXPECT_EQ(recordedOpens()[0].show, SW_HIDE);

  windows.click(kPlayButtonBase + 2);
  EXPECT_FALSE(fileExists("lumio1" + ext));
  EXPECT_EQ(fileBytes("lumio2" + ext), second);
  ASSERT_EQ(recordedOpens().size(), 2u);
  EXPECT_EQ(recordedOpens()[1].file, "lumio2" + ext);

  // Without a player, stop has nothing to stop: the file stays for the shell's application.
  windows.click(kStopButtonBase + 2);
  EXPECT_EQ(fileBytes("lumio2" + ext), second);

  // No clip for question 3: the previous file goes, nothing is opened.
  windows.click(kPlayButtonBase + 3);
  EXPECT_FALSE(fileExists("lumio2" + ext));
  EXPECT_FALSE(fileExists("lumio3" + ext));
  EXPECT_EQ(recordedOpens().size(), 2u);

  // The host is never given an area without a player.
  RECT host = windows.childRect(kMediaHost);
  EXPECT_EQ(host.right - host.left, 0);
  EXPECT_EQ(host.bottom - host.top, 0);
  EXPECT_EQ(recordedMessages().size(), 1u) << "the message comes once";

  // A name taken by a file of someone else's: the clip is written in a folder of this run
  // and the shell is given its full path; shutdown deletes that file, and no one else's.
  writeFile("lumio1" + ext, {1});
  windows.click(kPlayButtonBase + 1);
  const std::string written = writtenClipPath(1, GetParam().kind == Video ? 2 : 1);
  ASSERT_EQ(recordedOpens().size(), 3u);
  EXPECT_EQ(recordedOpens()[2].file, written);
  EXPECT_NE(written, "lumio1" + ext);
  EXPECT_EQ(fileBytes(written), first);
  writeFile("lumio50" + ext, {1});
  windows.close();
  stopMedia(fixture.quiz());
  EXPECT_FALSE(fileExists(written));
  EXPECT_EQ(fileBytes("lumio1" + ext), (std::vector<uint8_t>{1}));
  EXPECT_EQ(fileBytes("lumio50" + ext), (std::vector<uint8_t>{1}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoPlayerKindTest,
                         ::testing::Values(NoPlayerKind{Audio, ".mp3"}, NoPlayerKind{Video, ".avi"}),
                         [](const auto& test) { return std::string(test.param.extension + 1); });

}  // namespace
}  // namespace lumio::testing
