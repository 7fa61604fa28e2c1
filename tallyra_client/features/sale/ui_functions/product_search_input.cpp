/*
 * Splits a leading count off a search text with one anchored pattern and falls back to the
 * untouched text.
 */
#include "features/sale/ui_functions/product_search_input.h"

#include <QRegularExpression>

namespace tallyra {

ProductSearchInput ProductSearchInput::parse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\*(.+)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch()) {
        bool ok = false;
        // The first asterisk splits: "2*3*x" gives quantity 2 and query "3*x".
        const qint64 count = match.captured(1).toLongLong(&ok);
        if (ok && count >= 1)
            return {match.captured(2), count};
    }
    return {text, std::nullopt};
}

} // namespace tallyra
