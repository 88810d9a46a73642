#pragma once

#include "platform/win32/Win32.h"

namespace platform::win32 {

// The classes of this backend's own windows: the form, its hidden owner and the picture box.
inline constexpr const wchar_t* FormClass { L"KorvaneForm" };
inline constexpr const wchar_t* OwnerClass { L"KorvaneOwner" };
inline constexpr const wchar_t* PictureClass { L"KorvanePicture" };

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK pictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// False when the system refused one of them.
bool registerWindowClasses();

} // namespace platform::win32
