// Media playback of Audio and Video quizzes.
//
// Clip n is resource IMG 400 + n. A play button writes it to "lumio<n>.mp3" / "lumio<n>.avi"
// in the current directory and hands that name to a media player control hosted in the
// pane's control 9900; without a player the file goes to the shell's "open" instead.
//
// Clip files are only ever ours: each is created new (content/own_files.h), never through a
// file or link already there, and only the files this run wrote are deleted. Where the
// current directory cannot take a new file of that name (read-only, or the name taken), the
// clip goes to a folder of this run in the user's temporary folder, removed at exit.
//
// Ownership: this file owns the process-wide media state below. `player` and
// `playerControls` are references of ours, released by stopMedia before the component
// library stops (a COM object must not outlive CoUninitialize). The host window belongs to
// the pane and ends with it; the container that "atl.dll" attaches to it holds its own
// reference to the player and lets it go when the host is destroyed. The icons come from
// LoadIcon, shared resource icons that are never destroyed.
#include "ui/media.h"

#include <ole2.h>
#include <shellapi.h>
#include <wmp.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/own_files.h"
#include "content/quiz_layout.h"
#include "platform/message.h"
#include "platform/win32_guards.h"
#include "ui/pane_grid.h"

namespace lumio {

namespace {

constexpr int kClipTypeAudio = 1;
constexpr int kClipTypeVideo = 2;
// Clip file names handed to the player are at most this many characters.
constexpr int kMaxPlayerName = 512;

using AttachControlFn = HRESULT(WINAPI*)(IUnknown* control, HWND host, IUnknown** container);

// A clip file written by this run and not deleted yet.
struct ClipFile {
  int number;
  int type;
  OwnFile file;
};

struct MediaState {
  Library atlLibrary;
  AttachControlFn attachControl = nullptr;
  std::optional<ComScope> com;  // from startMedia to stopMedia
  HWND mediaHost = nullptr;
  ComPtr<IWMPPlayer> player;
  ComPtr<IWMPControls> playerControls;
  int playerMissing = 0;
  int currentClip = 0;
  std::vector<ClipFile> clipFiles;  // every clip file written and not deleted yet
  std::string privateFolder;        // made at the first clip the current folder can't take
  HICON playIcon = nullptr;
  HICON stopIcon = nullptr;
  HMODULE clipModule = nullptr;  // null: the executable
  ShellOpener shellOpener = nullptr;
};

// One for the process by design: the one media player, from startMedia to stopMedia. Never
// destroyed: a release run at the process's exit would come after the component library stops.
MediaState& media = *new MediaState;

bool isMediaKind(const Quiz& quiz) { return quiz.kind == Audio || quiz.kind == Video; }

int clipTypeOf(const Quiz& quiz) { return quiz.kind == Video ? kClipTypeVideo : kClipTypeAudio; }

// "lumio<n>.mp3" for audio, "lumio<n>.avi" for video; no directory: the current one.
std::string clipFileName(int type, int n) {
  char name[32];
  std::snprintf(name, sizeof name, type == kClipTypeVideo ? "lumio%d.avi" : "lumio%d.mp3", n);
  return name;
}

ClipFile* writtenClip(int type, int n) {
  for (ClipFile& clip : media.clipFiles)
    if (clip.type == type && clip.number == n) return &clip;
  return nullptr;
}

// Deletes the file this run wrote for clip n, if any; one the player still holds (or whose
// name now leads elsewhere) stays listed, for the next try and the one at exit.
void deleteClipFile(int type, int n) {
  for (size_t i = 0; i < media.clipFiles.size(); ++i) {
    ClipFile& clip = media.clipFiles[i];
    if (clip.type != type || clip.number != n) continue;
    if (deleteOwnFile(clip.file)) media.clipFiles.erase(media.clipFiles.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// The folder of this run in the user's temporary folder, made new at the first call (a name
// already there, a folder of someone else's, is never used); empty when none can be made.
const std::string& privateClipFolder() {
  if (!media.privateFolder.empty()) return media.privateFolder;
  char temporary[MAX_PATH] = {};
  const DWORD n = GetTempPathA(MAX_PATH, temporary);
  if (n == 0 || n >= MAX_PATH) return media.privateFolder;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "lumio-%lu-%u", static_cast<unsigned long>(GetCurrentProcessId()), attempt);
    const std::string folder = std::string(temporary) + name;
    if (CreateDirectoryA(folder.c_str(), nullptr)) {
      media.privateFolder = folder;
      break;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return media.privateFolder;
}

bool writeAll(HANDLE file, const BYTE* bytes, DWORD size) {
  DWORD done = 0;
  while (done < size) {
    DWORD written = 0;
    if (!WriteFile(file, bytes + done, size - done, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// Writes the clip's bytes into a file made new at `path`; a file cut short (disk full) is
// deleted again, so that no clip is ever handed on in part.
bool writeClipAt(const std::string& path, const BYTE* bytes, DWORD size, OwnFile* made) {
  FileHandle file = createOwnFile(path, made);
  if (!file.valid()) return false;
  const bool complete = writeAll(file.get(), bytes, size);
  const bool closed = file.close();  // before a cut clip is deleted by name
  if (complete && closed) return true;
  deleteOwnFile(*made);
  return false;
}

// A BSTR made from an ANSI text, freed when the object ends.
class WideText {
 public:
  explicit WideText(const char* text) {
    WCHAR wide[kMaxPlayerName + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kMaxPlayerName);
    wide[kMaxPlayerName] = 0;
    text_ = SysAllocString(wide);
  }
  ~WideText() { SysFreeString(text_); }
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;
  BSTR get() const { return text_; }

 private:
  BSTR text_ = nullptr;
};

void shellOpen(HWND owner, const char* verb, const char* file, int show) {
  if (media.shellOpener) {
    media.shellOpener(owner, verb, file, show);
    return;
  }
  ShellExecuteA(owner, verb, file, nullptr, nullptr, show);  // result not looked at
}

void releasePlayer() {
  media.playerControls.reset();
  media.player.reset();
}

// Where the video shows: the host covers the band above the playing row (below) while a Video
// clip plays; another play moves it to that row's band; a stop, or a play whose clip can't be
// written, shrinks it to 0 x 0 where it stands. It keeps its place, so that scrolling, which
// moves every child of the pane alike, never has to know about it.
void collapseHost() {
  if (media.mediaHost)
    SetWindowPos(media.mediaHost, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A Video row leaves a band kVideoBand high and a column wide above its answer area; its play button
// stands at the column's left edge, at the top of the answer area. Taking the button's current
// place in the pane's client area puts the host in content coordinates less the scroll
// positions, exactly where scrolling has moved the row.
void placeHostAbovePlayButton(HWND pane, int n) {
  HWND button = GetDlgItem(pane, kPlayButtonBase + n);
  if (!media.mediaHost || !button) return;
  RECT r;
  GetWindowRect(button, &r);
  MapWindowPoints(nullptr, pane, reinterpret_cast<POINT*>(&r), 2);
  SetWindowPos(media.mediaHost, nullptr, r.left, r.top - kVideoBand, kGridColumnWidth, kVideoBand,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void createPlayer(HWND pane) {
  // Without AtlAxAttachControl the player could not be hosted: that counts as no player,
  // whether "atl.dll" failed to load or lacks the function (startMedia then started no COM).
  HRESULT hr = E_FAIL;
  if (media.attachControl) {
    hr = CoCreateInstance(__uuidof(WindowsMediaPlayer), nullptr,
                          CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                          __uuidof(IWMPPlayer), media.player.outVoid());
  }
  if (FAILED(hr) || !media.player) {
    media.player.reset();
    media.playerMissing = 1;
    showMessage(pane, "WindowMediaplayer non d\xE9" "tect\xE9.", "Information", kMessageOk);
    return;
  }
  media.playerMissing = 0;
  media.attachControl(media.player.get(), media.mediaHost, nullptr);  // result not looked at
  if (FAILED(media.player->get_controls(media.playerControls.out()))) media.playerControls.reset();
  WideText none("none");
  media.player->put_uiMode(none.get());  // E_NOTIMPL under Wine; the control then keeps its own
}

void playClip(const Quiz& quiz, HWND pane, int n) {
  const int type = clipTypeOf(quiz);
  if (media.player && media.playerControls) media.playerControls->stop();
  if (quiz.kind == Video) collapseHost();
  deleteClipFile(type, media.currentClip);
  media.currentClip = n;
  if (!extractClip(questionMediaId(n), type)) return;

  const std::string file = writtenClipPath(n, type);
  const char* name = file.c_str();
  if (media.playerMissing) {
    shellOpen(pane, "open", name, SW_HIDE);
    return;
  }
  if (!media.player) return;  // the pane's set-up never ran
  if (quiz.kind == Video) placeHostAbovePlayButton(pane, n);
  WideText url(name);
  media.player->put_URL(url.get());
  if (media.playerControls) media.playerControls->play();
}

void stopClip(const Quiz& quiz) {
  if (media.playerMissing || !media.playerControls) return;
  media.playerControls->stop();
  if (quiz.kind == Video) collapseHost();
  deleteClipFile(clipTypeOf(quiz), media.currentClip);
}

}  // namespace

void setMediaModule(HMODULE module) { media.clipModule = module; }

ShellOpener setShellOpener(ShellOpener opener) {
  ShellOpener previous = media.shellOpener;
  media.shellOpener = opener;
  return previous;
}

HICON playIcon() { return media.playIcon; }
HICON stopIcon() { return media.stopIcon; }

void startMedia(const Quiz& quiz) {
  if (!isMediaKind(quiz)) return;
  media.atlLibrary.reset(LoadLibraryA("atl.dll"));
  if (!media.atlLibrary.get()) return;  // no message here: the pane's set-up reports no player
  // Through void*: a FARPROC is cast to the function's real type.
  media.attachControl = reinterpret_cast<AttachControlFn>(
      reinterpret_cast<void*>(GetProcAddress(media.atlLibrary.get(), "AtlAxAttachControl")));
  // A library without the function hosts nothing: let it go and start nothing, as if it had
  // not loaded. The pane's set-up then treats the player as missing.
  if (!media.attachControl) {
    media.atlLibrary.reset();
    return;
  }
  media.com.emplace();
}

void setupPaneMedia(const Quiz& quiz, HWND pane) {
  if (!isMediaKind(quiz)) return;
  HINSTANCE executable = GetModuleHandleA(nullptr);
  media.playIcon = LoadIconA(executable, MAKEINTRESOURCEA(kPlayIcon));
  media.stopIcon = LoadIconA(executable, MAKEINTRESOURCEA(kStopIcon));
  media.mediaHost = CreateWindowExA(0, "STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0,
                                    0, 0, pane, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMediaHost)),
                                    executable, nullptr);
  releasePlayer();  // a second pane in one process (tests) starts from a fresh player
  media.currentClip = 0;
  createPlayer(pane);
}

bool handleMediaCommand(const Quiz& quiz, HWND pane, WPARAM command) {
  if (!isMediaKind(quiz)) return false;
  // The whole parameter is compared: only the plain click notification (code 0) counts.
  if (command > kPlayButtonBase && command <= kPlayButtonBase + kMaxQuestions) {
    playClip(quiz, pane, static_cast<int>(command) - kPlayButtonBase);
    return true;
  }
  if (command > kStopButtonBase && command <= kStopButtonBase + kMaxQuestions) {
    stopClip(quiz);
    return true;
  }
  return false;
}

namespace {

// Says that the clip cannot be played; gives extractClip's false.
bool tellClipNotLoaded(int type) {
  showMessage(nullptr,
              type == kClipTypeAudio ? "Impossible de charger le fichier audio."
                                     : "Impossible de charger le fichier vid\xE9" "o.",
              "Information", kMessageOk);
  return false;
}

}  // namespace

bool extractClip(int id, int type) {
  if (type != kClipTypeAudio && type != kClipTypeVideo) return false;
  HMODULE module = media.clipModule ? media.clipModule : GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), kMediaResourceType);
  if (!found) return false;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return tellClipNotLoaded(type);
  const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  if (!bytes) return false;

  const int n = id - kQuestionMediaBase;
  // A file of this clip from an earlier press goes first; one the player still holds is
  // ours and holds these very bytes, so it is played again as it is.
  deleteClipFile(type, n);
  if (writtenClip(type, n)) return true;
  const std::string name = clipFileName(type, n);
  ClipFile clip = {n, type, {}};
  if (!writeClipAt(name, bytes, size, &clip.file)) {
    const std::string& folder = privateClipFolder();
    // Neither folder takes it (a CD, and a temporary folder that is full or locked): the
    // pupil's press is answered, not met with silence.
    if (folder.empty() || !writeClipAt(folder + "\\" + name, bytes, size, &clip.file)) return tellClipNotLoaded(type);
  }
  media.clipFiles.push_back(clip);
  return true;  // resource memory needs no release: it lives as long as its module
}

std::string writtenClipPath(int n, int type) {
  const ClipFile* clip = writtenClip(type, n);
  return clip ? clip->file.path : std::string();
}

void stopMedia(const Quiz& quiz) {
  if (!isMediaKind(quiz)) return;
  // The player lets go of its clip first: a file it still holds could not be deleted.
  if (media.playerControls) media.playerControls->stop();
  media.mediaHost = nullptr;
  // Our references go before the component library stops: none may outlive CoUninitialize.
  releasePlayer();
  // Only the files this run wrote; the folder of this run goes once empty.
  for (const ClipFile& clip : media.clipFiles) deleteOwnFile(clip.file);
  media.clipFiles.clear();
  if (!media.privateFolder.empty()) RemoveDirectoryA(media.privateFolder.c_str());
  media.privateFolder.clear();
  media.com.reset();
  media.atlLibrary.reset();
  media.attachControl = nullptr;
  media.playerMissing = 0;
  media.currentClip = 0;
}

}  // namespace lumio
