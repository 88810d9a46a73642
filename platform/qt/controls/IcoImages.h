#pragma once

#include <QByteArray>
#include <QIcon>

namespace platform::qt {

// The true-colour images of an icon file as the program's own icon generator writes it, read
// here rather than by the toolkit's reader of the format, which is a plugin: finding it means
// scanning every image-format plugin installed, a few milliseconds of every start. Entries of
// other depths, and any the file does not hold whole, are passed over; a file with none gives
// the null icon.
QIcon iconFromIcoFile(const QByteArray& file);

} // namespace platform::qt
