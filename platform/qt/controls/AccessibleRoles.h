#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace platform::qt {

// What the toolkit tells screen readers the window and the picture are. Left to itself it knows
// them only by the toolkit's classes they derive from: a plain widget, which a reader hears as a
// filler rather than a window, and a frame, which it hears as one more window.
QAccessibleInterface* accessibleWithRole(const QString& className, QObject* object);

} // namespace platform::qt
