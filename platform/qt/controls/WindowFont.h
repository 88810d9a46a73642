#pragma once

#include <QFont>
#include <QPointer>
#include <vector>

class QLabel;

namespace platform::qt {

// The one font of a window and all its controls: the toolkit's default family at the size the
// layout was drawn for, or smaller, as far as it takes for every caption to stand whole in its
// label. Desktops differ in their default family and size, and the layout's boxes are small.
QFont windowFont(const std::vector<QPointer<QLabel>>& captions);

} // namespace platform::qt
