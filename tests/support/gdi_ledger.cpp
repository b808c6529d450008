/*
 * Counts live GDI objects by pointing this program's import-table entries for gdi32 at wrappers.
 * Each wrapper calls the real function through its saved pointer; makers add the handle to
 * liveObjects and countDeleteObject takes it out. The constructor saves the pointers and swaps the
 * entries, and the destructor swaps them back using the same table. The set and pointers are
 * shared by the whole program, so ledgers must not overlap: starting a second clears the first
 * one's set.
 */
#include "tests/support/gdi_ledger.h"

#include <windows.h>

#include <set>

namespace lumio::testing {

namespace {

std::set<HGDIOBJ> liveObjects;

template <typename T>
T noted(T object) {
  // A failed call returns null, which is no object to release.
  if (object) liveObjects.insert(object);
  return object;
}

decltype(&CreateSolidBrush) realCreateSolidBrush;
decltype(&CreateFontA) realCreateFontA;
decltype(&CreateFontIndirectA) realCreateFontIndirectA;
decltype(&CreateCompatibleBitmap) realCreateCompatibleBitmap;
decltype(&CreateDIBSection) realCreateDIBSection;
decltype(&CreateBitmap) realCreateBitmap;
decltype(&DeleteObject) realDeleteObject;

HBRUSH WINAPI countCreateSolidBrush(COLORREF colour) { return noted(realCreateSolidBrush(colour)); }
HFONT WINAPI countCreateFontA(int h, int w, int e, int o, int weight, DWORD i, DWORD u, DWORD s, DWORD c,
                              DWORD op, DWORD cp, DWORD q, DWORD pf, LPCSTR face) {
  return noted(realCreateFontA(h, w, e, o, weight, i, u, s, c, op, cp, q, pf, face));
}
HFONT WINAPI countCreateFontIndirectA(const LOGFONTA* font) { return noted(realCreateFontIndirectA(font)); }
HBITMAP WINAPI countCreateCompatibleBitmap(HDC dc, int width, int height) {
  return noted(realCreateCompatibleBitmap(dc, width, height));
}
HBITMAP WINAPI countCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                     DWORD offset) {
  return noted(realCreateDIBSection(dc, info, usage, bits, section, offset));
}
HBITMAP WINAPI countCreateBitmap(int width, int height, UINT planes, UINT bits, const void* data) {
  return noted(realCreateBitmap(width, height, planes, bits, data));
}
BOOL WINAPI countDeleteObject(HGDIOBJ object) {
  BOOL deleted = realDeleteObject(object);
  // A refused delete leaves the object in the count. Erasing a handle made before the ledger
  // started changes nothing.
  if (deleted) liveObjects.erase(object);
  return deleted;
}

struct Redirect {
  const char* name;
  void** real;
  void* wrapper;
};

// F is deduced from both arguments, so a wrapper whose signature differs from the real function's
// does not compile.
template <typename F>
Redirect redirect(const char* name, F* real, F wrapper) {
  return {name, reinterpret_cast<void**>(real), reinterpret_cast<void*>(wrapper)};
}

// Swaps every import-table entry of this program that holds `from` for `to`; the number swapped.
int swapImports(const char* dll, void* from, void* to) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return 0;
  int swapped = 0;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    // FirstThunk is the array the loader filled with function addresses, the one calls go through,
    // so matching by address works for installing and for undoing alike.
    for (auto* t = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk); t->u1.Function; ++t) {
      if (reinterpret_cast<void*>(t->u1.Function) != from) continue;
      DWORD was = 0;
      // The import table may be on a read-only page, where the write below would fault without
      // this.
      VirtualProtect(&t->u1.Function, sizeof(t->u1.Function), PAGE_READWRITE, &was);
      t->u1.Function = reinterpret_cast<DWORD_PTR>(to);
      VirtualProtect(&t->u1.Function, sizeof(t->u1.Function), was, &was);
      ++swapped;
    }
  }
  return swapped;
}

Redirect* redirects(size_t* count) {
  static Redirect all[] = {
      redirect("CreateSolidBrush", &realCreateSolidBrush, countCreateSolidBrush),
      redirect("CreateFontA", &realCreateFontA, countCreateFontA),
      redirect("CreateFontIndirectA", &realCreateFontIndirectA, countCreateFontIndirectA),
      redirect("CreateCompatibleBitmap", &realCreateCompatibleBitmap, countCreateCompatibleBitmap),
      redirect("CreateDIBSection", &realCreateDIBSection, countCreateDIBSection),
      redirect("CreateBitmap", &realCreateBitmap, countCreateBitmap),
      redirect("DeleteObject", &realDeleteObject, countDeleteObject),
  };
  *count = sizeof all / sizeof all[0];
  return all;
}

}  // namespace

GdiLedger::GdiLedger() {
  liveObjects.clear();
  HMODULE gdi = GetModuleHandleA("gdi32.dll");
  size_t count = 0;
  Redirect* all = redirects(&count);
  bool deleteCounted = false;
  int makers = 0;
  // The real pointer is stored before the swap because the wrapper calls through it as soon as the
  // entry changes. A name gdi32 lacks stays null and is skipped here and in the destructor.
  for (size_t i = 0; i < count; ++i) {
    *all[i].real = reinterpret_cast<void*>(GetProcAddress(gdi, all[i].name));
    if (!*all[i].real) continue;
    int swapped = swapImports("gdi32.dll", *all[i].real, all[i].wrapper);
    if (all[i].real == reinterpret_cast<void**>(&realDeleteObject)) deleteCounted = swapped > 0;
    else makers += swapped;
  }
  // A count needs both sides: without DeleteObject it would only grow, and without a maker it
  // would stay 0. One swapped maker is enough.
  installed_ = deleteCounted && makers > 0;
}

GdiLedger::~GdiLedger() {
  size_t count = 0;
  Redirect* all = redirects(&count);
  for (size_t i = 0; i < count; ++i)
    if (*all[i].real) swapImports("gdi32.dll", all[i].wrapper, *all[i].real);
  liveObjects.clear();
}

size_t GdiLedger::live() const { return liveObjects.size(); }

}  // namespace lumio::testing
