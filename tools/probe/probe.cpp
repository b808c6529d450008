// lumio-probe: lists the windows of a desktop and pokes at them, for the end-to-end tests
// that drive the player as a user would.
//
//   lumio-probe [--desktop NAME] list
//       one JSON object per line for every top-level window and every descendant:
//         hwnd, parent (0x0 for a top-level window), pid, class, id (the control id of a
//         child, 0 for a top-level), text, visible (IsWindowVisible: the window and all its
//         parents), enabled, focus (it holds the keyboard focus of its thread), style,
//         screen [left, top, right, bottom], client [left, top, right, bottom] (the same
//         rectangle in the parent's client coordinates; screen again for a top-level)
//       text is read with WM_GETTEXT, which also works for edit controls of another
//       process; each byte b >= 0x80 is written as \u00bb, so decoding the JSON string and
//       encoding it as Latin-1 gives back the exact Windows-1252 bytes.
//   lumio-probe [--desktop NAME] post HWND MESSAGE [WPARAM [LPARAM]]
//       PostMessage; numbers in decimal or 0x hex (close a window: post HWND 0x10).
//
// NAME is the desktop the windows live on (Wine's virtual desktop started with
// "explorer /desktop=NAME,..."); without it, the probe's own desktop.
// Exit codes: 0 done, 1 the request failed, 2 bad usage.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A window whose thread does not answer within this time is listed with empty text.
constexpr UINT kTextTimeoutMs = 2000;
constexpr size_t kMaxText = 4096;

std::string hex(uintptr_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(value));
  return buffer;
}

void appendJsonString(std::string& out, const std::string& bytes) {
  out += '"';
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void appendRect(std::string& out, const RECT& r) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right, r.bottom);
  out += buffer;
}

std::string windowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTextTimeoutMs,
                           &length))
    return std::string();
  if (length > kMaxText) length = kMaxText;
  std::vector<char> buffer(length + 2, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                           SMTO_ABORTIFHUNG, kTextTimeoutMs, &copied))
    return std::string();
  if (copied > length + 1) copied = length + 1;
  return std::string(buffer.data(), strnlen(buffer.data(), copied));
}

HWND focusOfThread(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

void printWindow(HWND window, HWND parent) {
  DWORD pid = 0;
  DWORD thread = GetWindowThreadProcessId(window, &pid);
  char className[256] = {};
  GetClassNameA(window, className, sizeof className);
  RECT screen{};
  GetWindowRect(window, &screen);
  RECT client = screen;
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&client), 2);

  std::string line = "{\"hwnd\": \"" + hex(reinterpret_cast<uintptr_t>(window)) + "\", \"parent\": \"" +
                     hex(reinterpret_cast<uintptr_t>(parent)) + "\", \"pid\": " + std::to_string(pid) +
                     ", \"class\": ";
  appendJsonString(line, className);
  line += ", \"id\": " + std::to_string(parent ? GetDlgCtrlID(window) : 0);
  line += ", \"text\": ";
  appendJsonString(line, windowText(window));
  line += std::string(", \"visible\": ") + (IsWindowVisible(window) ? "true" : "false");
  line += std::string(", \"enabled\": ") + (IsWindowEnabled(window) ? "true" : "false");
  line += std::string(", \"focus\": ") + (focusOfThread(thread) == window ? "true" : "false");
  line += ", \"style\": \"" + hex(static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE))) + "\"";
  line += ", \"screen\": ";
  appendRect(line, screen);
  line += ", \"client\": ";
  appendRect(line, client);
  line += "}\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

BOOL CALLBACK onChild(HWND window, LPARAM) {
  printWindow(window, GetAncestor(window, GA_PARENT));
  return TRUE;
}

BOOL CALLBACK onTopLevel(HWND window, LPARAM) {
  printWindow(window, nullptr);
  // EnumChildWindows walks every descendant, not only the direct children.
  EnumChildWindows(window, onChild, 0);
  return TRUE;
}

bool parseNumber(const char* text, uintptr_t* value) {
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 0);
  if (!*text || *end) return false;
  *value = static_cast<uintptr_t>(v);
  return true;
}

int usage() {
  std::fputs("usage: lumio-probe [--desktop NAME] list\n"
             "       lumio-probe [--desktop NAME] post HWND MESSAGE [WPARAM [LPARAM]]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // LF line ends, bytes as they are
  int arg = 1;
  HDESK desktop = nullptr;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--desktop") == 0) {
    desktop = OpenDesktopA(argv[arg + 1], 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_ENUMERATE);
    if (!desktop) {
      std::fprintf(stderr, "lumio-probe: no desktop %s (error %lu)\n", argv[arg + 1], GetLastError());
      return 1;
    }
    // The probe has no window of its own yet, so its thread may move to that desktop; then
    // focus queries and messages reach the windows there.
    SetThreadDesktop(desktop);
    arg += 2;
  }
  if (arg >= argc) return usage();

  int status = 0;
  if (std::strcmp(argv[arg], "list") == 0 && arg + 1 == argc) {
    if (desktop)
      EnumDesktopWindows(desktop, onTopLevel, 0);
    else
      EnumWindows(onTopLevel, 0);
    std::fflush(stdout);
  } else if (std::strcmp(argv[arg], "post") == 0 && argc - arg >= 3 && argc - arg <= 5) {
    uintptr_t values[4] = {0, 0, 0, 0};
    for (int i = 0; i < argc - arg - 1; ++i)
      if (!parseNumber(argv[arg + 1 + i], &values[i])) return usage();
    HWND target = reinterpret_cast<HWND>(values[0]);
    if (!IsWindow(target) ||
        !PostMessageA(target, static_cast<UINT>(values[1]), static_cast<WPARAM>(values[2]),
                      static_cast<LPARAM>(values[3]))) {
      std::fprintf(stderr, "lumio-probe: cannot post to %s (error %lu)\n", argv[arg + 1], GetLastError());
      status = 1;
    }
  } else {
    status = usage();
  }
  if (desktop) CloseDesktop(desktop);
  return status;
}
