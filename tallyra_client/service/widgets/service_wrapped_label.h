#pragma once

#include <QString>

class QLabel;

namespace tallyra {

struct TextStyle;

// A label of plain text, wrapped, in a text style of the theme as it is now.
QLabel* serviceWrappedLabel(const QString& text, const TextStyle& style);

} // namespace tallyra
