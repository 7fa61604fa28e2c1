#include "standin/label_pdf.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace tallyra::standin {

bool writeLabelPdf(const QString& filePath, const LabelPdfContent& content)
{
    QPdfWriter writer(filePath);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(content.widthMm, content.heightMm), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRect page = painter.viewport();
    QStringList lines{content.name, content.sku};
    if (!content.gtin.isEmpty())
        lines << content.gtin;
    if (!content.price.isEmpty())
        lines << content.price;
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(std::max(8, page.height() / (int(lines.size()) + 2)));
    for (int copy = 0; copy < std::max(1, content.copies); ++copy) {
        if (copy > 0)
            writer.newPage();
        painter.setFont(font);
        const int lineHeight = page.height() / int(lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            QFont f = font;
            f.setBold(i == 0);
            painter.setFont(f);
            // A long name ends in an ellipsis rather than running off the label.
            painter.drawText(QRect(0, i * lineHeight, page.width(), lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(lines.at(i), Qt::ElideRight, page.width()));
        }
    }
    return painter.end();
}

} // namespace tallyra::standin
