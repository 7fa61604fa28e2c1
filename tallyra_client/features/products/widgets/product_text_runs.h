#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStaticText>
#include <QString>
#include <climits>
#include <vector>

class QPainter;

namespace tallyra {

struct RichTextPiece;
struct TextStyle;

// A text laid out once in a font and drawn as often as needed. The same text in the same font is
// laid out once for every row that shows it (warehouse names and figures come back row after row).
struct ProductTextRun {
    QString text;
    QFont font;
    QStaticText laid;
    qreal advance = 0;
    // The advance rounded up.
    int width = 0;

    static ProductTextRun of(const QFont& font, const QString& text);
    // Drawn with its top left at the point, cut with an ellipsis to the width given.
    void draw(QPainter& painter, QPointF at, qreal maxWidth = INT_MAX) const;
};

// The font of a text style with its line height and the runs laid out in it, looked up by their
// text alone: rows draw many texts in the few fonts of the theme.
class ProductTextFont {
public:
    // The font of the style (its colour aside), made once per font and kept until the process
    // ends.
    static ProductTextFont& of(const TextStyle& style);

    const QFont& font() const { return m_font; }
    int height() const { return m_height; }
    const ProductTextRun& run(const QString& text);

private:
    explicit ProductTextFont(const QFont& font);
    QFont m_font;
    int m_height = 0;
    QHash<QString, ProductTextRun> m_runs;
};

// One line of parts, each in its own font and colour (an invalid colour takes the pen's).
struct ProductTextLine {
    struct Piece {
        ProductTextRun run;
        QColor color;
    };
    std::vector<Piece> pieces;
    int width = 0;
    // The tallest part's line height.
    int height = 0;

    static ProductTextLine of(const QList<RichTextPiece>& pieces);
    // Adds a part in the font, in the colour (an invalid one takes the pen's).
    void append(ProductTextFont& font, const QString& text, const QColor& color);
    QString text() const;
    // The parts from the point on; what passes the width is cut with an ellipsis.
    void draw(QPainter& painter, QPointF at, const QColor& ink, qreal maxWidth = INT_MAX) const;
};

} // namespace tallyra
