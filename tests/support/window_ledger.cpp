#include "tests/support/window_ledger.h"

#include <windows.h>

#include <map>
#include <string>

namespace lumio::testing {

namespace {

// The one ledger of the thread and what it saw; the hooks have no other way to reach them.
HHOOK creations = nullptr;
HHOOK messages = nullptr;
std::map<std::string, WindowCount> counts;
std::map<HWND, std::string> live;  // created while the ledger lives, not destroyed yet

std::string classOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

LRESULT CALLBACK noteCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    HWND window = reinterpret_cast<HWND>(wParam);
    const std::string name = classOf(window);
    ++counts[name].created;
    live[window] = name;
  }
  return CallNextHookEx(creations, code, wParam, lParam);
}

// The last message a window receives: sent to every window destroyed, a parent's children too
// (the training hook hears only of the window DestroyWindow was called for).
LRESULT CALLBACK noteDestruction(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == WM_NCDESTROY) {
    auto found = live.find(sent->hwnd);
    if (found != live.end()) {
      ++counts[found->second].destroyed;
      live.erase(found);
    }
  }
  return CallNextHookEx(messages, code, wParam, lParam);
}

}  // namespace

WindowLedger::WindowLedger() {
  counts.clear();
  live.clear();
  creations = SetWindowsHookExA(WH_CBT, noteCreation, nullptr, GetCurrentThreadId());
  messages = SetWindowsHookExA(WH_CALLWNDPROC, noteDestruction, nullptr, GetCurrentThreadId());
  installed_ = creations && messages;
}

WindowLedger::~WindowLedger() {
  for (HHOOK* hook : {&creations, &messages}) {
    if (*hook) UnhookWindowsHookEx(*hook);
    *hook = nullptr;
  }
  counts.clear();
  live.clear();
}

WindowCount WindowLedger::of(const std::string& name) const {
  auto found = counts.find(name);
  return found == counts.end() ? WindowCount{} : found->second;
}

const std::map<std::string, WindowCount>& WindowLedger::byClass() const { return counts; }

}  // namespace lumio::testing
