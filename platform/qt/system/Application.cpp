#include "platform/system/Application.h"

#include "platform/qt/controls/AccessibleRoles.h"
#include "platform/qt/system/Startup.h"
#include "platform/qt/system/ToolkitApplication.h"
#include "platform/seams/Seams.h"

#include <QAccessible>
#include <QApplication>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace platform {

struct Application::Impl
{
    // The program takes no command line: the toolkit sees only the program's name, so that none
    // of its own options (a title, a geometry, a style) can change the window.
    std::array<char, 8> programName { "korvane" };
    std::array<char*, 2> arguments { programName.data(), nullptr };
    int count { 1 };
    qt::ToolkitApplication application { count, arguments.data() };
};

Application::Application()
{
    const bool offscreen { seams().offscreen };
    qt::startUp(offscreen);
    // A display that cannot be reached is refused from the toolkit's word of it (Startup.h).
    m_impl = std::make_unique<Impl>();
    if (!offscreen)
        qt::checkScreen();
    QAccessible::installFactory(qt::accessibleWithRole);
}

Application::~Application() = default;

int Application::exec() { return QApplication::exec(); }

void endProgram()
{
    // Nothing may run after this, not even static destructors under a live application, so the
    // process ends here once what it has written is out.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace platform
