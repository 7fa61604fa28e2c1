#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QStaticText>
#include <QString>
#include <climits>
#include <vector>

class QPainter;

namespace tallyra {

struct RichTextPiece;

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
    QString text() const;
    // The parts from the point on; what passes the width is cut with an ellipsis.
    void draw(QPainter& painter, QPointF at, const QColor& ink, qreal maxWidth = INT_MAX) const;
};

} // namespace tallyra
