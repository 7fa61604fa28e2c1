#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QLayoutItem>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/lists/list_column_config.h"
#include "core/theme/text_theme.h"
#include "core/time/clock.h"

class QPainter;

namespace tallyra {

struct ListCellRuns;
struct ListCellRunsLayout;
struct ListCellShapedTexts;

// A piece of a text part in a style of its own; without a colour it takes the part's.
struct ListCellRun {
    QString text;
    TextStyle style;
};

// One thing a painted cell draws: a text, a chip (fill, 1 px border, radius 6, its text and an
// optional glyph in front), a glyph of the symbols font or a text icon (its text in capitals on a
// small tag, glyphSize high, as GlobalTextIconWidget draws it).
struct ListCellPart {
    enum class Kind { text, chip, glyph, textIcon };
    Kind kind = Kind::text;
    // To find the part again; not shown.
    QString name;
    QString text;
    // The text's font and colour; without a colour the list's text colour.
    TextStyle style;
    // Texts (also a chip's): wrapped at words, the last line cut with an ellipsis.
    int maxLines = 1;
    // Texts without runs: a word wider than the room breaks inside; without it a line breaks only
    // between words and such a word ends with an ellipsis.
    bool breakInsideWords = true;
    // Takes what its line leaves of the cell's width.
    bool fill = false;
    // Keeps its room and draws nothing.
    bool hidden = false;
    // Chips: padding 4 by 2 when dense, else 8 by 4.
    bool dense = false;
    QColor background;
    QColor border;
    // A glyph, or a chip's glyph before its text; 0 for none.
    char32_t glyph = 0;
    int glyphSize = 24;
    bool glyphRounded = false;
    QColor glyphColor;
    // Texts: pieces in styles of their own, wrapped and cut as one text; text holds them joined.
    QList<ListCellRun> runs;
    // Room before the part, besides the line's spacing.
    int gapBefore = 0;
    // When its line does not fit, this part gives up its width first (else the last part with text).
    bool yields = false;
    // Chips: the fill and the border fade to half and back, this many ms each way, without end.
    int pulseMs = 0;

    static ListCellPart textPart(QString name, QString text, TextStyle style, int maxLines = 1);
    // A text of runs over the base style (its font sets the line before the runs' fonts).
    static ListCellPart runsPart(QString name, QList<ListCellRun> runs, TextStyle style, int maxLines = 1);
    static ListCellPart chipPart(QString name, QString text, TextStyle style, QColor background, QColor border,
                                 bool dense);
    static ListCellPart glyphPart(QString name, char32_t glyph, int size, QColor color, bool rounded = true);
    static ListCellPart textIconPart(QString name, QString text, int size);
};

// A line of parts side by side, spacing apart, gapAbove below the line before it.
struct ListCellLine {
    QList<ListCellPart> parts;
    int spacing = 0;
    int gapAbove = 0;
};

// The lines of one cell, measured, placed in a box and painted there: what a painted cell draws,
// also for a row body that draws several cells itself. The lines stand in the middle of the box's
// height, each placed by the column's alignment; with fill the lines take the whole width.
class ListCellBlock {
public:
    ListCellBlock(ListColumnConfig column, QList<ListCellLine> lines, bool fill = false);
    ListCellBlock(ListCellBlock&&) noexcept;
    ListCellBlock& operator=(ListCellBlock&&) noexcept;
    ~ListCellBlock();

    const ListColumnConfig& column() const { return m_column; }
    const QList<ListCellLine>& lines() const { return m_lines; }
    // The part of that name, none when the block has none.
    const ListCellPart* part(const QString& name) const;
    // The texts its parts show, in order, joined by ", " (what a reader reads of the cell).
    QString shownText() const;
    // Where the part is drawn in a box of the size; empty when there is no such part.
    QRect partRect(const QString& name, QSize box) const;
    // Whether the part's text shows cut short (or broken inside a word) in a box of the size.
    bool partCut(const QString& name, QSize box) const;
    // The run of the part of runs under a point of a box of the size, -1 for none.
    qsizetype runAt(const QString& name, const QPoint& point, QSize box) const;
    // Whether a chip pulses, and where the pulsing chips are drawn in a box of the size.
    bool pulses() const { return m_pulses; }
    QList<QRect> pulsingRects(QSize box) const;
    // The pulse runs from this time; none, still.
    void setPulseStart(const QDateTime& at) { m_pulseStart = at; }
    const QDateTime& pulseStart() const { return m_pulseStart; }
    // A chip's fill as drawn now, its pulse applied; invalid when there is no such part.
    QColor partFill(const QString& name) const;

    QSize sizeHint() const;
    QSize minimumSizeHint() const;
    bool hasHeightForWidth() const;
    int heightForWidth(int width) const;
    // The parts that meet the exposed area, in the box; texts without a colour in rowText.
    void paint(QPainter& painter, const QRect& box, const QRect& exposed, const QColor& rowText) const;

private:
    // A part's font and what it measures in it on one line, taken once: the layouts ask the same
    // sizes many times.
    struct Measure {
        QFont font;
        int advance = 0;
        int lineHeight = 0;
        int lineSpacing = 0;
        // The width the part asks for on one line, and its height there.
        int width = 0;
        int height = 0;
        // Runs: their formats and layouts.
        std::shared_ptr<ListCellRuns> runs;
        // Texts: the lines drawn, shaped once.
        std::shared_ptr<ListCellShapedTexts> shaped;
    };
    struct LinePlan;
    struct Placed {
        const ListCellPart* part;
        const QFont* font;
        QRect rect;
        QStringList textLines;
        qsizetype line;
        qsizetype index;
    };
    const Measure& measure(qsizetype line, qsizetype index) const;
    const ListCellRunsLayout& runsAt(qsizetype line, qsizetype index, int width) const;
    // The pulse's factor of a chip's opacity now; 1 for a part that does not pulse.
    double pulseOf(const ListCellPart& part) const;
    LinePlan planLine(qsizetype line, int cellWidth) const;
    // The parts placed in a box of the size: the last sizes' placements are kept, so a repaint, a
    // tool tip or a hit test lays out the texts again only at a new size (shared, not copied).
    const QList<Placed> place(int width, int height) const;
    QList<Placed> placeAnew(int width, int height) const;
    int blockHeight(int width) const;
    ListColumnConfig m_column;
    QList<ListCellLine> m_lines;
    bool m_fill;
    bool m_pulses = false;
    QDateTime m_pulseStart;
    mutable QList<QList<Measure>> m_measures;
    // The last heights answered, by width, and the natural size.
    mutable QList<std::pair<int, int>> m_heights;
    mutable std::optional<QSize> m_sizeHint;
    mutable QList<std::pair<QSize, QList<Placed>>> m_placed;
};

// The place of a drawn block in a layout: the sizes of its column (a fixed column its width, a
// flexible one no width of its own, as the header's cell of that column takes them) and the
// block's heights. The widget of the layout draws the block in the room's geometry.
class ListCellRoom final : public QLayoutItem {
public:
    // natural: a column of no width asks for the block's natural width.
    explicit ListCellRoom(const ListCellBlock& block, bool natural = false) : m_block(block), m_natural(natural) {}

    const ListCellBlock& block() const { return m_block; }
    QSize sizeHint() const override;
    QSize minimumSize() const override { return {fixedWidth(), m_block.minimumSizeHint().height()}; }
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    bool hasHeightForWidth() const override { return m_block.hasHeightForWidth(); }
    int heightForWidth(int width) const override { return m_block.heightForWidth(width); }
    void setGeometry(const QRect& rect) override { m_rect = rect; }
    QRect geometry() const override { return m_rect; }

private:
    int fixedWidth() const { return m_block.column().fixedWidth().value_or(0); }

    const ListCellBlock& m_block;
    bool m_natural;
    QRect m_rect;
};

// Draws the pulsing chips of blocks again every pulse frame, in owner, each block in the box boxOf
// gives for its index; each block's pulse runs from its first start. An inactive handle when no
// chip pulses.
TimerHandle startListCellPulse(QWidget* owner, QList<ListCellBlock*> blocks, std::function<QRect(qsizetype)> boxOf);

// A row body's column that draws its texts, chips and glyphs itself: one widget for the whole cell
// instead of a widget (polished, laid out) per text.
class ListPaintedCell : public GlobalListItemBodyColumnWidget {
    Q_OBJECT
public:
    ListPaintedCell(ListColumnConfig column, QList<ListCellLine> lines, bool fill = false, QWidget* parent = nullptr);

    const QList<ListCellLine>& lines() const { return m_block.lines(); }
    const ListCellBlock& block() const { return m_block; }
    // The part of that name, none when the cell has none.
    const ListCellPart* part(const QString& name) const { return m_block.part(name); }
    // Where the part is drawn now, in the cell's coordinates; empty when there is no such part.
    QRect partRect(const QString& name) const { return m_block.partRect(name, size()); }
    // The part of that name in any painted cell inside root (root included).
    static const ListCellPart* findPart(const QObject* root, const QString& name);
    // A chip's fill as drawn now, its pulse applied; invalid when there is no such part.
    QColor partFill(const QString& name) const { return m_block.partFill(name); }
    // How much of a pulsing fill's opacity is left after ms: 1, down to 0.5 after halfMs and back,
    // eased in and out.
    static double pulseFactorAt(qint64 ms, int halfMs);
    // How often a pulsing chip is drawn again, in ms.
    static constexpr int kPulseFrameMs = 33;

    // Draws the cell with p set to its top left, only what meets exposed (its coordinates), texts
    // without a colour in rowText; a cell that draws more over its parts adds it here.
    virtual void paintCell(QPainter& p, const QRect& exposed, const QColor& rowText) const;

    QSize sizeHint() const override { return m_block.sizeHint(); }
    QSize minimumSizeHint() const override { return m_block.minimumSizeHint(); }
    bool hasHeightForWidth() const override { return m_block.hasHeightForWidth(); }
    int heightForWidth(int width) const override { return m_block.heightForWidth(width); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ListCellBlock m_block;
    TimerHandle m_pulse;
};

} // namespace tallyra
