/*
 * Ties the pointer's X connection to the application object and hands it out through a static
 * accessor.
 */
#include "platform/qt/system/ToolkitApplication.h"

namespace platform::qt {

ToolkitApplication::ToolkitApplication(int& count, char** arguments)
    : QApplication { count, arguments }
{ }

ToolkitApplication::~ToolkitApplication() = default;

X11Pointer* ToolkitApplication::x11Pointer()
{
    // Null both without an application and with one of another class, such as a plain
    // QApplication.
    auto* application = dynamic_cast<ToolkitApplication*>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    if (!application->m_x11Pointer)
        application->m_x11Pointer = X11Pointer::open();
    return application->m_x11Pointer.get();
}

} // namespace platform::qt
