// A count of the windows this thread creates and destroys, by class, for tests that check
// every window of a run has one end. While a ledger lives, hooks of the thread see each
// creation (the computer-based-training hook) and each window's last message, WM_NCDESTROY.
#pragma once

#include <map>
#include <string>

namespace lumio::testing {

struct WindowCount {
  int created = 0;
  int destroyed = 0;  // of the windows created while the ledger lived
};

class WindowLedger {
 public:
  WindowLedger();
  ~WindowLedger();
  WindowLedger(const WindowLedger&) = delete;
  WindowLedger& operator=(const WindowLedger&) = delete;

  // False when a hook could not be set: the counts would prove nothing.
  bool installed() const { return installed_; }
  // What was seen for windows of class `name` (as GetClassName gives it).
  WindowCount of(const std::string& name) const;
  // Every class seen, with its counts.
  const std::map<std::string, WindowCount>& byClass() const;

 private:
  bool installed_ = false;
};

}  // namespace lumio::testing
