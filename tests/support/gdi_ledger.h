// A count of the GDI objects this program holds, for tests that check a window releases
// what it made. Wine's GetGuiResources is a stub that answers 0, so the count is kept here:
// while a ledger lives, this program's own calls to gdi32's object makers and DeleteObject
// go through its import table to counting wrappers.
#pragma once

#include <cstddef>

namespace lumio::testing {

class GdiLedger {
 public:
  GdiLedger();
  ~GdiLedger();
  GdiLedger(const GdiLedger&) = delete;
  GdiLedger& operator=(const GdiLedger&) = delete;

  // Objects made since the ledger started and not deleted yet.
  size_t live() const;
  // False when the import table held none of the calls counted: every count would be 0.
  bool installed() const { return installed_; }

 private:
  bool installed_ = false;
};

}  // namespace lumio::testing
