#include "widgets/text_lines.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace tallyra {

QStringList wrappedTextLines(const QString& text, const QFont& font, int width, int maxLines, bool breakInsideWords)
{
    if (width <= 0 || text.isEmpty())
        return {text};
    const QFontMetrics fm(font);
    if (maxLines <= 1)
        return {fm.elidedText(text, Qt::ElideRight, width)};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(breakInsideWords ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (int(lines.size()) == maxLines - 1) {
            // The rest on this line fits as it is: no need to measure it again for an ellipsis.
            const QString rest = text.mid(line.textStart()).simplified();
            const bool fits =
                line.textStart() + line.textLength() >= int(text.size()) && line.naturalTextWidth() <= width;
            lines.append(fits ? rest : fm.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
        lines.append(!breakInsideWords && line.naturalTextWidth() > width ? fm.elidedText(shown, Qt::ElideRight, width)
                                                                          : shown);
    }
    layout.endLayout();
    return lines;
}

} // namespace tallyra
