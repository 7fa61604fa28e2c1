#pragma once

#include <QColor>
#include <QString>

namespace tallyra {

// A stable colour of the text's own (the same on every run and computer); transparent for "".
QColor calculateColorFromString(const QString& text);

} // namespace tallyra
