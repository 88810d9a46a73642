#include "platform/win32/controls/WindowClasses.h"

#include "platform/seams/Seams.h"

namespace platform::win32 {

namespace {

bool registerClass(const wchar_t* name, WNDPROC procedure, HBRUSH background)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

bool registerWindowClasses()
{
    // The system refuses a class only when out of its resources; only a test refuses one here.
    if (refused(Creation::WindowClasses)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // The form's face is the system's dialog colour; the picture box paints every pixel itself.
    const auto face = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    return registerClass(FormClass, formProcedure, face)
        && registerClass(OwnerClass, DefWindowProcW, nullptr)
        && registerClass(PictureClass, pictureProcedure, nullptr);
}

} // namespace platform::win32
