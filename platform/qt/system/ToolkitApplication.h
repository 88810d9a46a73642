#pragma once

#include "platform/qt/system/X11Pointer.h"

#include <QApplication>
#include <memory>

namespace platform::qt {

// The toolkit's application, holding what the backend keeps for the application's life and no
// longer: it goes before the toolkit does.
class ToolkitApplication final : public QApplication
{
public:
    ToolkitApplication(int& count, char** arguments);
    ~ToolkitApplication() override;

    ToolkitApplication(const ToolkitApplication&) = delete;
    ToolkitApplication& operator=(const ToolkitApplication&) = delete;

    // The running application's own X connection for the pointer, opened at its first use and
    // again at each use after a failed open; null while the display cannot be reached, or when
    // no ToolkitApplication runs.
    static X11Pointer* x11Pointer();

private:
    std::unique_ptr<X11Pointer> m_x11Pointer;
};

} // namespace platform::qt
