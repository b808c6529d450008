// The platform's handles as code built in both trees holds them: opaque pointers, so that a
// header without windows.h can pass them on. The Win32 side casts them back.
#pragma once

namespace lumio {

using WindowHandle = void*;  // HWND

}  // namespace lumio
