/*
 * Lays out single lines of text once and paints them as often as needed. Each text is measured and
 * prepared as static text, then kept in one of two caches that live as long as the process: one
 * per theme font, looked up by text alone, and one looked up by font and text. Lines collect such
 * runs with their colours and keep a width and height for the caller's layout. Painting goes
 * through the parts from left to right and cuts a part that does not fit in the room left. The
 * caches have no lock, so they must be used from one thread.
 */
#include "features/products/widgets/product_text_runs.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <cmath>
#include <memory>
#include <utility>

#include "core/theme/text_theme.h"
#include "widgets/rich_text.h"

namespace tallyra {

namespace {

ProductTextRun laidRun(const QFont& font, const QString& text)
{
    ProductTextRun run;
    run.text = text;
    run.font = font;
    run.laid = QStaticText(text);
    // Without this Qt guesses the format, and a name that holds something like markup would be
    // drawn as rich text.
    run.laid.setTextFormat(Qt::PlainText);
    run.laid.setPerformanceHint(QStaticText::AggressiveCaching);
    // Prepared with the font that draw() sets on the painter; with another font Qt would lay the
    // text out again while painting.
    run.laid.prepare(QTransform(), font);
    // The advance, spaces included, as a line of several parts places them.
    run.advance = QFontMetricsF(font).horizontalAdvance(text);
    run.width = int(std::ceil(run.advance));
    return run;
}

} // namespace

ProductTextFont::ProductTextFont(const QFont& font) : m_font(font), m_height(QFontMetrics(font).height()) {}

ProductTextFont& ProductTextFont::of(const TextStyle& style)
{
    // The font, not the style, is the key: a style without a family takes the application's
    // font of the moment.
    const QFont font = style.toFont();
    // Lives until the process ends; a theme has a handful of fonts.
    static auto* fonts = new std::vector<std::unique_ptr<ProductTextFont>>;
    for (const auto& known : *fonts)
        if (known->m_font == font)
            return *known;
    // The vector may move its pointers when it grows, but the objects stay in place, so references
    // handed out earlier remain valid.
    fonts->push_back(std::unique_ptr<ProductTextFont>(new ProductTextFont(font)));
    return *fonts->back();
}

// The reference points into the hash, and a later call may insert or clear. Copy the run before
// asking for the next one, as ProductTextLine::append does.
const ProductTextRun& ProductTextFont::run(const QString& text)
{
    if (const auto found = m_runs.constFind(text); found != m_runs.constEnd())
        return *found;
    // Emptied when it grows past what a few pages show.
    if (m_runs.size() >= 4096)
        m_runs.clear();
    return *m_runs.insert(text, laidRun(m_font, text));
}

ProductTextRun ProductTextRun::of(const QFont& font, const QString& text)
{
    using Key = std::pair<QFont, QString>;
    // Lives until the process ends; emptied when it grows past what a few pages show.
    static auto* runs = new QHash<Key, ProductTextRun>;
    const Key key{font, text};
    if (const auto found = runs->constFind(key); found != runs->constEnd())
        return *found;
    if (runs->size() >= 4096)
        runs->clear();
    return *runs->insert(key, laidRun(font, text));
}

void ProductTextRun::draw(QPainter& painter, QPointF at, qreal maxWidth) const
{
    painter.setFont(font);
    // The small tolerance absorbs rounding from the subtraction in ProductTextLine::draw: an
    // advance of 41.2 in a room of 41.195 is still drawn whole.
    if (advance <= maxWidth + 0.01) {
        painter.drawStaticText(at, laid);
        return;
    }
    const QFontMetrics metrics(font);
    const int room = std::max(0, int(maxWidth));
    painter.drawText(QRectF(at, QSizeF(room, metrics.height())), Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(text, Qt::ElideRight, room));
}

ProductTextLine ProductTextLine::of(const QList<RichTextPiece>& pieces)
{
    ProductTextLine line;
    qreal advance = 0;
    // A line has few styles: each made into a font once.
    struct Shape {
        TextStyle style;
        QFont font;
        int height;
    };
    std::vector<Shape> fonts;
    for (const RichTextPiece& piece : pieces) {
        if (piece.text.isEmpty())
            continue;
        TextStyle shape = piece.style;
        // With the colour blanked, parts that differ in nothing but colour share one font entry;
        // the colour itself is kept on the piece.
        shape.color = QColor();
        auto known = std::find_if(fonts.begin(), fonts.end(), [&](const Shape& f) { return f.style == shape; });
        if (known == fonts.end()) {
            const QFont font = shape.toFont();
            // Inserting may move the vector's storage, so the iterator is taken anew from the
            // result.
            known = fonts.insert(fonts.end(), Shape{shape, font, QFontMetrics(font).height()});
        }
        Piece p{ProductTextRun::of(known->font, piece.text), piece.style.color};
        advance += p.run.advance;
        line.height = std::max(line.height, known->height);
        line.pieces.push_back(std::move(p));
    }
    // Rounded once over the sum: two parts of 10.4 give 21, where rounding each would give 22.
    line.width = int(std::ceil(advance));
    return line;
}

void ProductTextLine::append(ProductTextFont& font, const QString& text, const QColor& color)
{
    if (text.isEmpty())
        return;
    // Summed again from the exact advances, because width is already rounded up and adding to it
    // would pile up the rounding.
    qreal advance = 0;
    for (const Piece& p : pieces)
        advance += p.run.advance;
    pieces.push_back(Piece{font.run(text), color});
    width = int(std::ceil(advance + pieces.back().run.advance));
    height = std::max(height, font.height());
}

QString ProductTextLine::text() const
{
    QString all;
    for (const Piece& p : pieces)
        all += p.run.text;
    return all;
}

void ProductTextLine::draw(QPainter& painter, QPointF at, const QColor& ink, qreal maxWidth) const
{
    qreal x = at.x();
    const qreal end = at.x() + maxWidth;
    for (const Piece& p : pieces) {
        // With a width of 100 and parts of 60, 70 and 20, the second part gets the 40 left and is
        // cut, and the third would start at 130 and is skipped.
        if (x >= end)
            break;
        painter.setPen(p.color.isValid() ? p.color : ink);
        p.run.draw(painter, QPointF(x, at.y()), end - x);
        x += p.run.advance;
    }
}

} // namespace tallyra
