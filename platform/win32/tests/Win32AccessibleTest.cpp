// What a screen reader is told of the controls through MSAA: the read-outs' names, from the
// labels that stand just before them on the window's stack, and the picture's.

#include "platform/win32/controls/PictureBoxImpl.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/TextBoxImpl.h"
#include "tests/FormFixture.h"

#include <oleacc.h>
#include <string>

namespace korvane::testing {

namespace {

std::wstring className(HWND window)
{
    wchar_t name[64] {};
    return std::wstring { name, static_cast<std::size_t>(GetClassNameW(window, name, 64)) };
}

// The name that the system's accessibility layer gives the window's client object.
std::wstring accessibleName(HWND window)
{
    IAccessible* object { nullptr };
    const HRESULT found { AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
        __uuidof(IAccessible), reinterpret_cast<void**>(&object)) };
    if (FAILED(found) || !object)
        return L"(no accessible object: " + std::to_wstring(static_cast<unsigned long>(found))
            + L")";
    VARIANT self {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name { nullptr };
    const HRESULT result { object->get_accName(self, &name) };
    std::wstring text { SUCCEEDED(result) && name ? name : L"(no name)" };
    SysFreeString(name);
    object->Release();
    return text;
}

// A screen reader's thread, in the apartment that the accessibility layer's objects live in.
class Win32Accessible : public FormFixture
{
protected:
    Win32Accessible() { m_com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Win32Accessible() override
    {
        if (SUCCEEDED(m_com))
            CoUninitialize();
    }

private:
    HRESULT m_com { E_FAIL };
};

} // namespace

// Where MSAA and UI Automation look for an edit's name on Windows: the static control just
// before it in the window's stacking order, which has no size and takes no place in the keyboard
// order.
TEST_F(Win32Accessible, EachReadOutHasItsNameInAStaticJustBeforeIt)
{
    const std::pair<HWND, const wchar_t*> readouts[] { { form.Text1.impl().handle, L"Pointer X" },
        { form.Text2.impl().handle, L"Pointer Y" } };
    for (const auto& [box, name] : readouts) {
        const HWND label = GetWindow(box, GW_HWNDPREV);
        ASSERT_TRUE(label) << "nothing before the box named " << name;
        EXPECT_EQ(className(label), L"Static");
        EXPECT_EQ(platform::win32::windowText(label), name);
        EXPECT_TRUE(IsWindowVisible(label));
        EXPECT_EQ(GetWindowLongPtrW(label, GWL_STYLE) & (WS_TABSTOP | SS_NOPREFIX), SS_NOPREFIX);
        RECT area {};
        ASSERT_TRUE(GetWindowRect(label, &area));
        EXPECT_TRUE(IsRectEmpty(&area));
    }
}

// A window of the program's own class goes by its text.
TEST_F(Win32Accessible, ThePictureIsNamed)
{
    EXPECT_EQ(accessibleName(form.Signal.impl().handle), L"Scope");
}

// Read as a screen reader reads them: the accessibility layer takes an edit's name from the
// label before it, since the edit's own text is what it holds.
TEST_F(Win32Accessible, TheReadOutsAreNamedForTheirCoordinates)
{
    EXPECT_EQ(accessibleName(form.Text1.impl().handle), L"Pointer X");
    EXPECT_EQ(accessibleName(form.Text2.impl().handle), L"Pointer Y");
}

} // namespace korvane::testing
