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

// A handle its holder made and must let go with `Free`: a font, brush or bitmap, a device
// context, a mapped view, a library.
template <typename Handle, void (*Free)(Handle)>
class Owned {
 public:
  Owned() : handle_(nullptr) {}
  explicit Owned(Handle made) : handle_(made) {}
  ~Owned() { reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : handle_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Lets go of what is held and takes `made` instead.
  void reset(Handle made = nullptr) {
    if (handle_ && handle_ != made) Free(handle_);
    handle_ = made;
  }
  // Hands the handle to a new owner (a control, a caller); the guard keeps nothing.
  Handle release() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_;
};

template <typename Handle>
void deleteGdiObject(Handle object) {
  DeleteObject(object);
}
inline void releaseScreenDc(HDC dc) { ReleaseDC(nullptr, dc); }
inline void deleteDc(HDC dc) { DeleteDC(dc); }
inline void unmapView(const void* view) { UnmapViewOfFile(view); }
inline void freeLibrary(HMODULE module) { FreeLibrary(module); }

template <typename Handle>
using GdiObject = Owned<Handle, deleteGdiObject<Handle>>;
using FontObject = GdiObject<HFONT>;
using BrushObject = GdiObject<HBRUSH>;
using BitmapObject = GdiObject<HBITMAP>;

// The screen's device context.
class ScreenDc : public Owned<HDC, releaseScreenDc> {
 public:
  ScreenDc() : Owned(GetDC(nullptr)) {}
};

// A memory device context compatible with another (null: with the screen).
class MemoryDc : public Owned<HDC, deleteDc> {
 public:
  explicit MemoryDc(HDC compatibleWith) : Owned(CreateCompatibleDC(compatibleWith)) {}
};

// A view of a file mapping (MapViewOfFile).
using MappedView = Owned<const void*, unmapView>;
// A loaded library (LoadLibrary, LoadLibraryEx).
using Library = Owned<HMODULE, freeLibrary>;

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
  KernelHandle(KernelHandle&& other) noexcept : handle_(other.release()) {}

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

}  // namespace lumio
