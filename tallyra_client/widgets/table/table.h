#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/ui/keyboard_traversal.h"
#include "widgets/styled_text.h"

namespace tallyra {

class FocusNode;

// One column of one table row or of the header: a fixed width, a share of the width the fixed
// columns leave, or (with neither) the natural width of its content.
struct GlobalTableCell {
    std::optional<int> flex;
    std::optional<int> width;
    QWidget* child = nullptr;
    // A flex cell never narrower than this; the other flex cells share what is left.
    std::optional<int> minWidth = std::nullopt;
    // A cell of amounts (money or quantities): never narrower than the largest amount the bounds
    // allow needs inside the cell's own margins, so that an amount is never cut; with a text, than
    // that widest amount the column shows needs.
    bool amounts = false;
    std::optional<QString> widestAmount = std::nullopt;

    static GlobalTableCell ofFlex(int flex, QWidget* child) { return {flex, std::nullopt, child}; }
    static GlobalTableCell ofWidth(int width, QWidget* child) { return {std::nullopt, width, child}; }
    static GlobalTableCell natural(QWidget* child) { return {std::nullopt, std::nullopt, child}; }
    GlobalTableCell atLeast(int width) const
    {
        GlobalTableCell cell = *this;
        cell.minWidth = width;
        return cell;
    }
    GlobalTableCell ofAmounts() const
    {
        GlobalTableCell cell = *this;
        cell.amounts = true;
        return cell;
    }
    // A column of amounts in a table that knows every amount it shows (the widest of them, as shown).
    GlobalTableCell ofAmountsUpTo(QString widest) const
    {
        GlobalTableCell cell = ofAmounts();
        cell.widestAmount = std::move(widest);
        return cell;
    }
};

// The width a cell of amounts takes at least around child: the width of the amount (the largest
// the bounds allow when none, in the lists' boldest amount text) inside the margins of child and of
// the single contents it holds, level by level, and never less than a cell's padding and focus lines,
// so that the header's cell and the rows' cells of a column are as wide.
int amountCellWidth(const QWidget* child, const std::optional<QString>& widest = std::nullopt);

// Lays the cells out side by side in row (which gets the layout): fixed widths first, the flex
// shares of the rest; with no flex cell the rest of the width stays empty.
void layoutTableCells(QWidget* row, const QList<GlobalTableCell>& cells);

// What overlays attached to a row follow: the row binds itself to it.
class LayerLink : public QObject {
    Q_OBJECT
public:
    explicit LayerLink(QObject* parent = nullptr) : QObject(parent) {}
    QWidget* target() const { return m_target; }
    void setTarget(QWidget* target) { m_target = target; }

private:
    QPointer<QWidget> m_target;
};

struct GlobalTableCellOptions {
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QMargins padding{};
    std::optional<QColor> backgroundColor{};
    // Top and bottom lines; the theme's light line colour when none.
    std::optional<QColor> horizontalBorderColor{};
    // Left and right lines; a fainter line colour when none.
    std::optional<QColor> verticalBorderColor{};
    int borderWidth = 1;
};

// A box of a table with its content placed by the alignment (none fills the box) and four lines
// of its own, so the line between two neighbouring cells is drawn twice.
class GlobalTableCellWidget : public QWidget {
    Q_OBJECT
public:
    GlobalTableCellWidget(GlobalTableCellOptions options, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // Puts another content in the cell; the old one is deleted.
    void setChild(QWidget* child);
    const GlobalTableCellOptions& options() const { return m_options; }
    void setBackgroundColor(std::optional<QColor> color);
    void setLines(std::optional<QColor> horizontal, std::optional<QColor> vertical, int width);
    QColor horizontalLineColor() const;
    QColor verticalLineColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlobalTableCellOptions m_options;
    QWidget* m_child;
};

// A cell's text, left aligned, wrapped and cut with an ellipsis after maxLines lines. Without a
// style of its own it takes the default style of the row around it.
class GlobalCellTextWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalCellTextWidget(QString text, int maxLines = 2, std::optional<TextStyle> style = std::nullopt,
                                  QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int maxLines() const { return m_maxLines; }
    TextStyle effectiveStyle() const;
    // The lines the text takes at the width, at most maxLines.
    int lineCountFor(int width) const;
    // Lines break only between words; a word wider than the cell is cut with an ellipsis.
    void setWordsWhole(bool whole);
    // Whether the text as drawn at the current size leaves part of it out.
    bool isCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The font of the style in effect and the text's measures in it, kept until either changes.
    struct Measures {
        TextStyle style;
        QFont font;
        int advance = 0;
        int height = 0;
        int lineSpacing = 0;
        int ellipsis = 0;
    };
    const Measures& measures() const;
    QStringList linesFor(const QFont& font, int width) const;
    QStringList shownLines() const;
    QString m_text;
    int m_maxLines;
    bool m_wordsWhole = false;
    std::optional<TextStyle> m_style;
    mutable std::optional<Measures> m_measures;
};

// A header box 36 high with its content placed by the alignment; filled with the theme's option
// colour to mark a column the user fills in or acts on.
class GlobalTableHeaderCellWidget : public QWidget {
    Q_OBJECT
public:
    GlobalTableHeaderCellWidget(Qt::Alignment alignment, bool useOptionColor, QWidget* child,
                                QWidget* parent = nullptr);
    // A centred cell without content.
    static GlobalTableHeaderCellWidget* empty(bool useOptionColor = false);

    bool usesOptionColor() const { return m_useOptionColor; }
    // The fill, none without the option colour.
    std::optional<QColor> fillColor() const;
    static constexpr int kHeight = 36;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_useOptionColor;
};

// The header's row of cells on its box: top corners rounded by 6, the header background, the
// header text style for what is inside.
class GlobalTableHeaderContainerWidget : public QWidget, public DefaultTextStyleScope {
    Q_OBJECT
public:
    explicit GlobalTableHeaderContainerWidget(QWidget* child, QWidget* parent = nullptr);
    TextStyle defaultTextStyle() const override;
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The header of a table: the cells side by side, all as high as the tallest. With onTap the whole
// header is one click target with the click cursor; it never sorts by itself.
class GlobalTableHeaderWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalTableHeaderWidget(QList<GlobalTableCell> cells, std::function<void()> onTap = {},
                                     QWidget* parent = nullptr);
    GlobalTableHeaderContainerWidget* container() const { return m_container; }
    bool isTappable() const { return bool(m_onTap); }
    // The columns' titles as a reader reads them, left to right, and the header's cells.
    QStringList columnTitles() const;
    QList<QWidget*> columnCells() const;
    // The column that names a row: the one with the largest share of the width, else the first.
    int keyColumn() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    GlobalTableHeaderContainerWidget* m_container;
    QWidget* m_cellsRow;
    QList<GlobalTableCell> m_cells;
    bool m_pressed = false;
};

struct GlobalTableRowOptions {
    // Whether the row itself may hold focus (it does only with onTap); rows whose cells take the
    // focus pass false.
    bool canRequestFocus = true;
    bool autofocus = false;
    // The caller's handle, bound to the row.
    FocusNode* focusNode = nullptr;
    std::function<void()> onTap{};
    std::optional<QColor> backgroundColor{};
    // 48 times the app's size factor when none.
    std::optional<double> height{};
    QList<GlobalTableCell> cells;
    // Told when focus enters or leaves the row (the row or a cell inside it).
    std::function<void(bool)> onFocusChange{};
    // Bound to the row, so overlays can follow it.
    LayerLink* overlayAnchor = nullptr;
    std::optional<KeypressArgs> keypressArgs{};
    std::optional<TextStyle> textStyle{};
};

// One line of a table. It hears the key-downs of the focused row or of any focused cell inside it
// (arrows, Enter, Space go to its key callbacks; nothing while a modifier is held), activates on
// Enter and on a click, shows its text at weight 500 while focus is inside, and is tinted with the
// primary colour while focus that came by the keyboard is inside a row that can be activated.
class GlobalTableRowWidget : public QWidget, public KeyChainNode, public DefaultTextStyleScope {
    Q_OBJECT
public:
    // The tint laid over a focused row of that fill: the primary colour at 20 %, fainter where the
    // row's text (and the muted text) would not read on it at 4.5:1.
    static QColor highlightTint(const QColor& background, const QColor& text);
    explicit GlobalTableRowWidget(GlobalTableRowOptions options, QWidget* parent = nullptr);
    ~GlobalTableRowWidget() override;

    const GlobalTableRowOptions& options() const { return m_options; }
    // Focus is in the row or in a cell inside it.
    bool hasFocusInside() const { return m_hasFocus; }
    bool isHighlighted() const;
    double rowHeight() const;
    QColor backgroundColor() const;
    // The cells are replaced (the row keeps its focus and state).
    void setCells(QList<GlobalTableCell> cells);
    void setKeypressArgs(std::optional<KeypressArgs> args);
    // How often the row was drawn anew for a change of its focus state.
    int focusRebuildCount() const { return m_focusRebuilds; }
    // Kept hidden by its table until it comes near the table's view: it holds its place but is
    // not styled, laid out inside or drawn.
    bool isWaitingForSight() const { return m_waiting; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    // Shown or hidden by its caller, a waiting row waits no more.
    void setVisible(bool visible) override;

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;
    TextStyle defaultTextStyle() const override;

    // 48, or 62.4 in touch mode.
    static double defaultHeight();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class TableRowFocusHub;
    friend class GlobalTableWidget;
    // The cell widgets, left to right.
    QList<QWidget*> cellWidgets() const;
    void onFocusChanged(QWidget* old, QWidget* now);
    void setWaitingForSight(bool waiting);
    GlobalTableRowOptions m_options;
    KeyboardHandlerOptions m_keys;
    bool m_hasFocus = false;
    bool m_keyboardFocus = false;
    bool m_autofocusDone = false;
    bool m_pressed = false;
    bool m_waiting = false;
    bool m_hidingToWait = false;
    QSizePolicy m_policyBeforeWaiting;
    int m_focusRebuilds = 0;
};

// A table: the fixed header, the rows in one vertical scroll view without shadows filling the
// height left, and an optional fixed footer. Its parent must bound its height. Table rows handed
// to it stay hidden in their places until they come within two rows of the view, so a long
// table styles and lays out only what is seen.
class GlobalTableWidget : public QWidget {
    Q_OBJECT
public:
    GlobalTableWidget(GlobalTableHeaderWidget* header, QList<QWidget*> rows, QWidget* footer = nullptr,
                      QWidget* parent = nullptr);
    GlobalTableHeaderWidget* header() const { return m_header; }
    QWidget* rowsView() const { return m_rowsView; }
    QWidget* rowsContainer() const { return m_rows; }
    QWidget* footer() const { return m_footer; }
    // Adds a row under the others.
    void appendRow(QWidget* row);
    // With false, every row is shown as it comes (for a caller that builds its rows in batches of
    // its own); the rows waiting so far are shown at once.
    void setDefersRowsOutOfSight(bool defer);

    // The rows as data: count rows of one height under the others, each made by makeRow(index)
    // only when it comes within two rows of the view (or is asked for), then kept. Until then a
    // row is only its height in the column.
    void setRowSource(int count, std::function<QWidget*(int index)> makeRow, std::optional<int> rowHeight = {});
    int sourceRowCount() const { return int(m_made.size()); }
    // The made row of the source at index; null while it is not made.
    QWidget* sourceRow(int index) const;
    // The row of the source at index, made now when it is not.
    QWidget* ensureSourceRow(int index);
    int madeSourceRowCount() const { return m_madeCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GlobalTableRowWidget;
    void showRowsInSight();
    // Names the controls in row's cells that say nothing by themselves by their columns' titles.
    void nameCells(QWidget* row) const;
    // Makes the source's rows within the band around the view.
    void makeSourceRowsInSight();
    // Where a made row's Tab stops go: after the last stop of the made rows before it.
    QWidget* tabStopBeforeSourceRow(int index) const;
    GlobalTableHeaderWidget* m_header;
    QWidget* m_rowsView;
    QWidget* m_rows;
    QWidget* m_footer;
    QList<QPointer<GlobalTableRowWidget>> m_waiting;
    bool m_defers = true;
    bool m_showingRows = false;
    std::function<QWidget*(int)> m_makeRow;
    // The source's rows, null until made; they stand in the column after the rows handed over.
    QList<QPointer<QWidget>> m_made;
    // The last Tab stop of each made row or, without one of its own, of the rows before it.
    QList<QPointer<QWidget>> m_tabTails;
    int m_sourceAt = 0;
    int m_sourceRowHeight = 0;
    int m_madeCount = 0;
    bool m_making = false;
};

// The header of a store product's subsidies: name, amount, from date and to date.
class SOATableHeaderWidget : public GlobalTableHeaderWidget {
    Q_OBJECT
public:
    explicit SOATableHeaderWidget(QWidget* parent = nullptr);
};

} // namespace tallyra
