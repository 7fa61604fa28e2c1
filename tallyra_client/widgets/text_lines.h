#pragma once

#include <QStringList>

class QFont;

namespace tallyra {

// The text in lines of at most the width, broken at word boundaries (inside a word longer than
// the width), at most maxLines of them; the last one takes the rest of the text, cut with an
// ellipsis. A width of 0 or less gives the text whole. With breakInsideWords false a line breaks only
// between words, and a word longer than the width is cut with an ellipsis.
QStringList wrappedTextLines(const QString& text, const QFont& font, int width, int maxLines,
                             bool breakInsideWords = true);

} // namespace tallyra
