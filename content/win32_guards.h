// Owners for the platform's handles: each guard releases what it holds on every path, is
// non-copyable, and hands its handle over only through release() (after which it holds
// nothing). It sits at the bottom of the layers so that every Win32 file above can use it;
// the computing core never includes it, since it brings in windows.h.
//
// A guard's constructor argument never has its member's name: a shadowed member once made a
// destructor select into a null context.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace lumio {

// A font, brush or bitmap the holder made and must delete.
template <typename Handle>
class GdiObject {
 public:
  GdiObject() : object_(nullptr) {}
  explicit GdiObject(Handle made) : object_(made) {}
  ~GdiObject() { reset(); }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiObject(GdiObject&& other) noexcept : object_(other.release()) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Handle get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Deletes what is held and takes `made` instead.
  void reset(Handle made = nullptr) {
    if (object_ && object_ != made) DeleteObject(object_);
    object_ = made;
  }
  // Hands the handle to a new owner (a control, a caller); the guard keeps nothing.
  Handle release() { return std::exchange(object_, nullptr); }

 private:
  Handle object_;
};

using FontObject = GdiObject<HFONT>;
using BrushObject = GdiObject<HBRUSH>;
using BitmapObject = GdiObject<HBITMAP>;

// The screen's device context, released on every path.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// A memory device context compatible with another (null: with the screen), deleted on
// every path.
class MemoryDc {
 public:
  explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~MemoryDc() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// An object selected into a context, put back on every path. A null object selects
// nothing, so a guard can stand for a selection that may not happen.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ selected)
      : dc_(dc), previous_(selected ? SelectObject(dc, selected) : nullptr) {}
  ~Selection() {
    if (active()) SelectObject(dc_, previous_);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  bool active() const { return previous_ && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A reference to a COM object, released on every path.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() : object_(nullptr) {}
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }
  // For a call that writes a new reference: what was held is released first.
  Interface** out() {
    reset();
    return &object_;
  }
  void** outVoid() { return reinterpret_cast<void**>(out()); }

 private:
  Interface* object_;
};

// COM on this thread for the guard's life. CoUninitialize balances a successful CoInitialize,
// including S_FALSE (already initialised on this thread); a failed one is not balanced.
class ComScope {
 public:
  ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

// A kernel handle closed on every path; `Invalid` is the value its maker returns on failure
// (INVALID_HANDLE_VALUE for CreateFile, null for CreateFileMapping).
template <HANDLE (*Invalid)()>
class KernelHandle {
 public:
  explicit KernelHandle(HANDLE opened) : handle_(opened) {}
  ~KernelHandle() { close(); }
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ && handle_ != Invalid(); }
  // Closes now, for a caller that must know whether closing worked (a write is complete
  // only once its file is closed) or must close before acting on the file by name.
  bool close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = Invalid();
    return closed;
  }
  HANDLE release() { return std::exchange(handle_, Invalid()); }

 private:
  HANDLE handle_;
};

inline HANDLE invalidFileHandle() { return INVALID_HANDLE_VALUE; }
inline HANDLE nullHandle() { return nullptr; }

using FileHandle = KernelHandle<invalidFileHandle>;
using MappingHandle = KernelHandle<nullHandle>;

// A view of a file mapping, unmapped on every path.
class MappedView {
 public:
  explicit MappedView(const void* mapped) : view_(mapped) {}
  ~MappedView() {
    if (view_) UnmapViewOfFile(view_);
  }
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;
  const void* get() const { return view_; }
  const void* release() { return std::exchange(view_, nullptr); }

 private:
  const void* view_;
};

// A loaded library, freed on every path.
class Library {
 public:
  explicit Library(HMODULE loaded) : module_(loaded) {}
  ~Library() { reset(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HMODULE get() const { return module_; }
  void reset(HMODULE loaded = nullptr) {
    if (module_ && module_ != loaded) FreeLibrary(module_);
    module_ = loaded;
  }

 private:
  HMODULE module_;
};

}  // namespace lumio
