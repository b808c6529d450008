// Media playback with Wine's media player: clip files written from the resources, replaced
// and deleted as play and stop buttons are pressed, the video host over the playing row, and
// nothing at all in quizzes without clips.
#include <gtest/gtest.h>

#include <string>

#include "content/quiz_layout.h"
#include "tests/media/media_fixture.h"
#include "tests/support/file_links.h"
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
    stopMedia(fixture.quiz());
    EXPECT_TRUE(IsWindow(windows.main())) << "stopping the media destroys no window";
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
  EXPECT_EQ(writtenClipPath(1, 1), "lumio1.mp3") << "the usual case: the current folder";
  // Shutdown deletes the clip files this run wrote, and no other file of such a name.
  for (const char* name : {"lumio5.mp3", "lumio90.mp3", "lumio96.mp3", "lumio0.mp3", "lumio3.avi"})
    writeFile(name, {7});
  windows.close();
  stopMedia(fixture.quiz());
  EXPECT_FALSE(fileExists("lumio1.mp3"));
  for (const char* name : {"lumio5.mp3", "lumio90.mp3", "lumio96.mp3", "lumio0.mp3", "lumio3.avi"})
    EXPECT_EQ(fileBytes(name), (std::vector<uint8_t>{7})) << name;
}

// The user's temporary folder, as the platform names it, with its final backslash.
std::string temporaryFolder() {
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  return folder;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Whatever already has a clip's name in the current folder is left as it is, and so is what
// it leads to: the clip goes to a folder of this run under the user's temporary folder, and
// that file and folder are all that shutdown removes.
TEST_F(MediaTest, NamesTakenInTheCurrentFolderAreNeverWrittenThroughNorDeleted) {
  const auto clip = clipBytes("tone660.mp3");
  ASSERT_FALSE(clip.empty());
  const std::string victims = "..\\victims-" + std::to_string(GetCurrentProcessId());
  const std::string victim = victims + "\\victim.txt";
  const std::string victimTarget = "../victims-" + std::to_string(GetCurrentProcessId()) + "/victim.txt";
  const std::vector<uint8_t> victimBytes = {'m', 'i', 'n', 'e'};
  const struct {
    const char* what;
    bool (*make)(const std::string& victimPath, const std::string& target);
  } cases[] = {
      {"a file of someone else's", [](const std::string&, const std::string&) {
         writeFile("lumio2.mp3", {7, 7});
         return true;
       }},
      {"a symbolic link out of the folder",
       [](const std::string&, const std::string& target) { return makeSymbolicLink("lumio2.mp3", target); }},
      {"a hard link to a file out of the folder",
       [](const std::string& path, const std::string&) { return makeHardLink("lumio2.mp3", path); }},
      {"a link that leads nowhere yet",
       [](const std::string&, const std::string& target) {
         return makeSymbolicLink("lumio2.mp3", target.substr(0, target.size() - 4) + "-new.txt");
       }},
      {"a folder", [](const std::string&, const std::string&) { return CreateDirectoryA("lumio2.mp3", nullptr) != 0; }},
  };
  CreateDirectoryA(victims.c_str(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(victim, victimBytes);
    ASSERT_TRUE(c.make(victim, victimTarget));
    MediaQuizFixture fixture(Audio, 3, {{2, clip}});
    ASSERT_EQ(fixture.quiz().kind, Audio);
    startMedia(fixture.quiz());
    MediaWindows windows(fixture);

    windows.click(kPlayButtonBase + 2);
    const std::string written = writtenClipPath(2, 1);
    EXPECT_EQ(folderOf(folderOf(written)) + "\\", temporaryFolder()) << written;
    EXPECT_EQ(fileBytes(written), clip);
    EXPECT_EQ(fileBytes(victim), victimBytes);
    EXPECT_FALSE(fileExists(victims + "\\victim-new.txt"));
    pumpMessages(200);

    // A second play of the same clip, and a stop, delete only the file of this run.
    windows.click(kPlayButtonBase + 2);
    EXPECT_EQ(fileBytes(writtenClipPath(2, 1)), clip);
    windows.click(kStopButtonBase + 1);
    EXPECT_TRUE(nameExists("lumio2.mp3"));
    EXPECT_EQ(fileBytes(victim), victimBytes);

    windows.click(kPlayButtonBase + 2);
    const std::string again = writtenClipPath(2, 1);
    ASSERT_FALSE(again.empty());
    windows.close();
    stopMedia(fixture.quiz());
    EXPECT_FALSE(fileExists(again));
    EXPECT_FALSE(fileExists(folderOf(again))) << "the folder of this run goes at exit";
    EXPECT_TRUE(nameExists("lumio2.mp3"));
    EXPECT_EQ(fileBytes(victim), victimBytes);
    EXPECT_TRUE(writtenClipPath(2, 1).empty());

    if (!RemoveDirectoryA("lumio2.mp3")) {
      EXPECT_TRUE(removeName("lumio2.mp3"));
    }
  }
  removeName(victim);
  RemoveDirectoryA(victims.c_str());
}

// A folder where no file can be created, whoever the test runs as: Wine maps drive Z: to the
// Unix root, and the kernel's /proc refuses new files even to root. It stands for a CD or a
// locked share: the clips play from the folder of this run.
TEST_F(MediaTest, AReadOnlyFolderPlaysItsClipsFromAFolderOfThisRun) {
  const auto first = clipBytes("tone440.mp3");
  MediaQuizFixture fixture(Audio, 2, {{1, first}});
  ASSERT_EQ(fixture.quiz().kind, Audio);
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA("Z:\\proc"));
  startMedia(fixture.quiz());
  MediaWindows windows(fixture);
  windows.click(kPlayButtonBase + 1);
  const std::string written = writtenClipPath(1, 1);
  EXPECT_EQ(folderOf(folderOf(written)) + "\\", temporaryFolder()) << written;
  EXPECT_EQ(fileBytes(written), first);
  pumpMessages(200);
  windows.close();
  stopMedia(fixture.quiz());
  SetCurrentDirectoryA(previous);
  EXPECT_FALSE(fileExists(written));
  EXPECT_FALSE(fileExists(folderOf(written)));
}

// No folder takes the clip (the current one read-only, the temporary one too): the press
// is answered with the player's message for a clip it cannot load, and nothing is left.
TEST_F(MediaTest, AClipNoFolderCanTakeIsSaidNotPlayed) {
  MediaQuizFixture fixture(Audio, 2, {{1, clipBytes("tone440.mp3")}});
  ASSERT_EQ(fixture.quiz().kind, Audio);
  char previous[MAX_PATH] = {}, temporary[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  const DWORD hadTemporary = GetEnvironmentVariableA("TMP", temporary, MAX_PATH);
  startMedia(fixture.quiz());
  MediaWindows windows(fixture);
  ASSERT_TRUE(SetCurrentDirectoryA("Z:\\proc"));
  SetEnvironmentVariableA("TMP", "Z:\\proc");
  ASSERT_EQ(temporaryFolder(), "Z:\\proc\\");
  recordedMessages().clear();
  windows.click(kPlayButtonBase + 1);
  SetEnvironmentVariableA("TMP", hadTemporary ? temporary : nullptr);
  SetCurrentDirectoryA(previous);
  EXPECT_TRUE(writtenClipPath(1, 1).empty());
  ASSERT_EQ(recordedMessages().size(), 1u);
  EXPECT_EQ(recordedMessages()[0].text, "Impossible de charger le fichier audio.");
  EXPECT_EQ(recordedMessages()[0].caption, "Information");
  stopMedia(fixture.quiz());
}

TEST_F(MediaTest, StopBeforeAnyPlayChangesNothing) {
  MediaQuizFixture fixture(Audio, 2, {{1, clipBytes("tone440.mp3")}});
  ASSERT_EQ(fixture.quiz().kind, Audio);
  startMedia(fixture.quiz());
  MediaWindows windows(fixture);
  writeFile("lumio1.mp3", {1, 2, 3});
  windows.click(kStopButtonBase + 1);
  EXPECT_EQ(fileBytes("lumio1.mp3"), (std::vector<uint8_t>{1, 2, 3}));
  windows.close();
  stopMedia(fixture.quiz());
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
  windows.close();
  stopMedia(fixture.quiz());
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
  EXPECT_TRUE(recordedMessages().empty()) << recordedMessages().front().text;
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

  windows.close();
  stopMedia(fixture.quiz());
}

TEST_F(MediaTest, ExtractClipWritesTheResourceBytesUnderTheNameOfItsType) {
  const auto bytes = allByteValues();
  MediaQuizFixture fixture(Video, 1, {{5, bytes}});
  EXPECT_TRUE(extractClip(405, 2));
  EXPECT_EQ(fileBytes("lumio5.avi"), bytes);
  EXPECT_TRUE(extractClip(405, 1));
  EXPECT_EQ(fileBytes("lumio5.mp3"), bytes);
  // A clip file of this run, changed since, is written again whole, not overwritten in part.
  writeFile("lumio5.mp3", std::vector<uint8_t>(bytes.size() * 2, 0xEE));
  EXPECT_TRUE(extractClip(405, 1));
  EXPECT_EQ(fileBytes("lumio5.mp3"), bytes);
  EXPECT_FALSE(extractClip(406, 1)) << "no such resource";
  EXPECT_FALSE(fileExists("lumio6.mp3"));
  EXPECT_FALSE(extractClip(405, 3)) << "no such clip type";
  EXPECT_TRUE(recordedMessages().empty());
}

}  // namespace
}  // namespace lumio::testing
