/*
 * Lays out the parsed terms in a QTextDocument and paints that document directly. The constructor
 * turns blocks, lines and spans into text blocks and character formats once. After that only the
 * width changes: the size methods measure the document at a given width, and paintEvent sets the
 * actual width again before drawing.
 */
#include "service/service_order_case/terms/service_order_terms_text_widget.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include "core/theme/app_theme.h"
#include "service/service_order_case/terms/service_order_terms_format.h"

namespace tallyra {

namespace {

constexpr int kTermsBlockGap = 12;
constexpr int kTermsBulletGap = 8;

// Each span starts from a fresh copy of the base format, so bold or italic never runs on into the
// next span.
void insertTermsSpans(QTextCursor& cursor, const ServiceOrderTermsLine& line, const QTextCharFormat& base)
{
    for (const ServiceOrderTermsSpan& span : line) {
        QTextCharFormat format = base;
        if (span.bold)
            format.setFontWeight(600);
        format.setFontItalic(span.italic);
        cursor.insertText(span.text, format);
    }
}

} // namespace

ServiceOrderTermsTextWidget::ServiceOrderTermsTextWidget(const QString& text, QWidget* parent)
    : QWidget(parent), m_document(std::make_unique<QTextDocument>())
{
    setObjectName(QStringLiteral("serviceOrderTermsText"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    const TextStyle body = ThemeManager::instance().theme().textTheme.bodyMedium;
    m_document->setDefaultFont(body.toFont());
    m_document->setDocumentMargin(0);
    QTextCharFormat base;
    base.setFont(body.toFont());
    base.setForeground(body.color);

    const QList<ServiceOrderTermsBlock> blocks = parseServiceOrderTermsText(text);
    m_empty = blocks.isEmpty();
    QTextCursor cursor(m_document.get());
    bool first = true;
    for (const ServiceOrderTermsBlock& block : blocks) {
        bool firstLine = true;
        for (const ServiceOrderTermsLine& line : block.lines) {
            QTextBlockFormat format;
            // Only the first line of a later block gets the gap. The items of one list follow each
            // other without it, and the text starts flush at the top.
            format.setTopMargin(!first && firstLine ? kTermsBlockGap : 0);
            if (block.kind == ServiceOrderTermsBlockKindENUM::list) {
                // The bullet hangs in front of the item, which wraps under itself.
                const int bulletWidth = QFontMetrics(body.toFont()).horizontalAdvance(QStringLiteral("\u2022"));
                format.setLeftMargin(bulletWidth + kTermsBulletGap);
                // With a bullet 6 wide the margin is 14 and the indent -14: the bullet starts at
                // 0, the tab moves the text to 14, and wrapped lines start at 14 too.
                format.setTextIndent(-(bulletWidth + kTermsBulletGap));
                format.setTabPositions({QTextOption::Tab(bulletWidth + kTermsBulletGap, QTextOption::LeftTab)});
            }
            // A new document already holds one empty block. It is formatted and used, since
            // inserting another would leave a blank line on top.
            if (first && firstLine)
                cursor.setBlockFormat(format);
            else if (firstLine || block.kind == ServiceOrderTermsBlockKindENUM::list)
                cursor.insertBlock(format);
            else
                // Lines of one paragraph break inside it.
                cursor.insertText(QString(QChar::LineSeparator), base);
            if (block.kind == ServiceOrderTermsBlockKindENUM::list)
                cursor.insertText(QStringLiteral("\u2022\t"), base);
            insertTermsSpans(cursor, line, base);
            firstLine = false;
            first = false;
        }
    }
    if (m_empty)
        setFixedHeight(0);
}

ServiceOrderTermsTextWidget::~ServiceOrderTermsTextWidget() = default;

int ServiceOrderTermsTextWidget::heightForWidth(int width) const
{
    if (m_empty)
        return 0;
    // Changes the document's width even though the method is const, so a measurement for another
    // width must not decide the painting; paintEvent sets its own.
    m_document->setTextWidth(width);
    return qCeil(m_document->size().height());
}

QSize ServiceOrderTermsTextWidget::sizeHint() const
{
    // Before the layout has given a width, 400 stands in for it.
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

QSize ServiceOrderTermsTextWidget::minimumSizeHint() const
{
    return {0, m_empty ? 0 : heightForWidth(qMax(width(), 100))};
}

void ServiceOrderTermsTextWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = heightForWidth(width());
    // The height no longer fits the new width, so the layout is asked to measure again.
    if (h != height())
        updateGeometry();
}

void ServiceOrderTermsTextWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_document->setTextWidth(width());
    m_document->drawContents(&p, rect());
}

} // namespace tallyra
