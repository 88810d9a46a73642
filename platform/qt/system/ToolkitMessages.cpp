#include "platform/qt/system/ToolkitMessages.h"

#include "platform/qt/system/Refusal.h"
#include "platform/qt/system/Startup.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <xcb/xcb.h>

namespace platform::qt {

namespace {

// The toolkit's own words, the only sign of each case that it gives.
constexpr char RuntimeDirectoryUnset[] { "QStandardPaths: XDG_RUNTIME_DIR not set" };
constexpr char ConnectionBroke[] { "The X11 connection broke" };
constexpr char CannotConnect[] { "could not connect to display" };

void write(const QByteArray& line)
{
    // A standard error that cannot take the line drops it: there is nowhere else to say it, and
    // the program goes on. The results are not examined.
    static_cast<void>(
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr));
    static_cast<void>(std::fflush(stderr));
}

// Whether the display still takes clients: after xkill, or another client's XKillClient, the
// server is fine and only the program's own connection was closed.
bool displayAnswers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers { xcb_connection_has_error(connection) == 0 };
    xcb_disconnect(connection);
    return answers;
}

QByteArray connectionLost()
{
    const QByteArray display { "\"" + qgetenv("DISPLAY") + "\"" };
    if (displayAnswers())
        return "another client closed the connection to the X server of display " + display
            + " (as xkill does), and the window with it";
    return "the X server of display " + display + " has gone";
}

// Once the connection is closed, whatever the toolkit says next (a failed shared-memory segment,
// a failed request) follows from that alone, and may come before its own word of the loss.
bool connectionBroken()
{
    const auto* x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The program keeps no files, so it has no use for the runtime directory that is not there.
    if (message.startsWith(QLatin1String(RuntimeDirectoryUnset)))
        return;
    // The toolkit would go on to abort with a core dump; the program says why in its own line.
    if (message.startsWith(QLatin1String(CannotConnect)))
        refuseUnreachableDisplay();
    if (message.startsWith(QLatin1String(ConnectionBroke)) || connectionBroken()) {
        // The toolkit's own exit(1) would follow, and its clean-up can meet the dead connection
        // in the X library, which says so again in lines of its own. Nothing is left to save.
        const QByteArray lost { connectionLost() };
        refuse({ lost.constData(), static_cast<std::size_t>(lost.size()) });
    }
    // As the toolkit's own handler prints it; a pattern may leave nothing to print.
    const QString formatted { qFormatLogMessage(type, context, message) };
    if (!formatted.isNull())
        write(formatted.toLocal8Bit() + '\n');
}

} // namespace

void filterToolkitMessages()
{
    // The answer is the handler replaced, the toolkit's own, whose printing the filter repeats.
    static_cast<void>(qInstallMessageHandler(filter));
}

} // namespace platform::qt
