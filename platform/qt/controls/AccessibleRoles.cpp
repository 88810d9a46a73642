/*
 * Picks the role by the object's dynamic type, not by the class name passed in, and returns a new
 * interface for it.
 */
#include "platform/qt/controls/AccessibleRoles.h"

#include "platform/qt/controls/FormWidget.h"
#include "platform/qt/controls/PictureBoxWidget.h"

#include <QAccessibleWidget>

namespace platform::qt {

QAccessibleInterface* accessibleWithRole(const QString&, QObject* object)
{
    if (auto* form = dynamic_cast<FormWidget*>(object))
        return new QAccessibleWidget { form, QAccessible::Window };
    if (auto* picture = dynamic_cast<PictureBoxWidget*>(object))
        return new QAccessibleWidget { picture, QAccessible::Graphic };
    // Null leaves other objects to the toolkit's own choice.
    return nullptr;
}

} // namespace platform::qt
