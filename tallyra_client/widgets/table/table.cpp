/*
 * Builds and runs a table: a header, a scrolling column of rows and a footer, with the header's
 * and the rows' cells sized by the same addTableCells so that their columns line up. Placing the
 * rows, scrolling and resizing the viewport all lead to showRowsInSight, which first makes the
 * source rows near the viewport and then shows the waiting ones there. A row moves between waiting
 * and shown through setWaitingForSight, and the table's event filter holds back its styling in
 * between. Focus changes reach the rows through one shared hub, and each row redraws its texts in
 * the style that goes with its focus. Cells are read back from the layouts by position, which is
 * how a cell finds its column's title.
 */
#include "widgets/table/table.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/shortcuts.h"
#include "core/keyboard/tab_stops.h"
#include "core/layout/single_child.h"
#include "core/lists/list_column_config.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/own_style_sheet.h"
#include "core/theme/readable_colors.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_tracker.h"
#include "l10n/app_localizations.h"
#include "widgets/scrolling.h"
#include "widgets/text_lines.h"

namespace tallyra {

namespace {

// Asked of the theme manager at each call and not stored, so what is painted from it follows a
// change of theme at the next paint.
const ColorTheme& tablePalette() { return ThemeManager::instance().palette(); }

// The keypad modifier is let through, as Enter on the number pad carries it; Enter with Ctrl,
// Shift or Alt does not count as plain.
bool isPlainKeyDown(const QKeyEvent& e)
{
    return isKeyDown(e) && !(e.modifiers() & ~Qt::KeypadModifier) && !isAnyShortcutActivatorKeysPressed();
}

// The default lines of a table cell: the light line colour above and below, a fainter one beside.
QColor defaultHorizontalLine() { return tablePalette().divider; }
QColor defaultVerticalLine() { return tablePalette().inputFill; }

} // namespace

namespace {

// Decides each column's width for headers and rows alike. A fixed width wins over a share, and a
// share over the child's own size; an amounts column is never set narrower than its amounts need.
// With a width of 80 and amounts needing 96, the cell gets 96.
void addTableCells(QHBoxLayout* layout, QWidget* host, const QList<GlobalTableCell>& cells)
{
    bool anyFlex = false;
    for (const GlobalTableCell& cell : cells) {
        // A cell without a child still gets an empty widget: it holds the column's place, and the
        // widgets read back from the layout keep the same positions as the header's.
        QWidget* child = cell.child ? cell.child : new QWidget;
        const int amounts = cell.amounts ? amountCellWidth(child, cell.widestAmount) : 0;
        int stretch = 0;
        if (cell.width) {
            child->setFixedWidth(std::max(*cell.width, amounts));
        } else if (cell.flex) {
            // At least 1, since a stretch of 0 would make the cell count as one without a share.
            // The Ignored policy drops the child's size hint, so the shares alone divide the width
            // until a minimum is reached: 3, 1, 1, 1 in 600 pixels gives 300, 100, 100, 100.
            stretch = std::max(1, *cell.flex);
            child->setSizePolicy(QSizePolicy::Ignored, child->sizePolicy().verticalPolicy());
            if (cell.minWidth || amounts > 0)
                child->setMinimumWidth(std::max(cell.minWidth.value_or(0), amounts));
        } else {
            // Neither width nor share: the cell takes the width its child asks for and does not
            // grow beyond it, with the amounts' width as the floor.
            child->setSizePolicy(QSizePolicy::Fixed, child->sizePolicy().verticalPolicy());
            if (amounts > 0)
                child->setMinimumWidth(amounts);
        }
        anyFlex = anyFlex || stretch > 0;
        // Parented before it joins the layout, so its styles are worked out once.
        child->setParent(host);
        layout->addWidget(child, stretch);
    }
    // With no sharing column nothing would take up the spare width, and the layout would spread
    // the cells apart. The trailing stretch takes it. It is a layout item without a widget, which
    // is why loops that read the cells back test for one.
    if (!anyFlex)
        layout->addStretch(1);
}

} // namespace

// The row must not have a layout yet, as Qt does not install a second one on a widget.
void layoutTableCells(QWidget* row, const QList<GlobalTableCell>& cells)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    addTableCells(layout, row, cells);
}

// The width of an amount text plus the margins around it, gathered by walking down from the cell
// through widgets that hold a single item. Margins below the least are raised to it: a centred
// header cell has 8 + 8 = 16 and counts as 20, the same as a row cell with a padding of 8 and
// lines of 2, so both columns come out equally wide.
int amountCellWidth(const QWidget* child, const std::optional<QString>& widest)
{
    // A cell's padding of 8 and its focused lines of 2 on each side.
    constexpr int kLeastCellMargins = 2 * (8 + 2);
    int margins = 0;
    for (const QWidget* level = child; level;) {
        margins += level->contentsMargins().left() + level->contentsMargins().right();
        const QLayout* layout = level->layout();
        if (!layout)
            break;
        margins += layout->contentsMargins().left() + layout->contentsMargins().right();
        // The walk goes on only while there is exactly one item; side by side items would not add
        // their margins up to one sum.
        const QLayoutItem* only = layout->count() == 1 ? layout->itemAt(0) : nullptr;
        level = only ? only->widget() : nullptr;
    }
    int text = amountColumnWidth();
    if (widest) {
        // As amountColumnWidth measures the largest amount: the lists' boldest amount text.
        const TextTheme& styles = ThemeManager::instance().theme().textTheme;
        // Starts from 0 and not from the general amount width, so a column whose widest text is
        // short can be narrower than that. The wider of the two styles counts.
        text = 0;
        for (const TextStyle& style : {styles.bodyLarge, styles.bodyMedium})
            text = std::max(text, QFontMetrics(style.withWeight(700).toFont()).horizontalAdvance(*widest) + 2);
    }
    return text + std::max(margins, kLeastCellMargins);
}

// ---- Cell ----

GlobalTableCellWidget::GlobalTableCellWidget(GlobalTableCellOptions options, QWidget* child, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_child(child)
{
    auto* layout = new QVBoxLayout(this);
    // The lines are drawn inside the cell, so their width is added to the padding to keep the
    // child clear of them: a padding of 8 and lines of 2 put the child 10 from the edge.
    const int b = m_options.borderWidth;
    layout->setContentsMargins(m_options.padding + QMargins(b, b, b, b));
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child, 0, m_options.alignment);
}

// The cell disposes of the child it had. Null leaves the cell empty, and handing in the current
// child again does nothing, which keeps it from being deleted.
void GlobalTableCellWidget::setChild(QWidget* child)
{
    if (child == m_child)
        return;
    if (m_child) {
        // Hidden at once because the deletion waits for the event loop, and until then the old
        // child would still show beside the new one. The delay also lets the old child itself be
        // the one that asked for the change.
        m_child->hide();
        m_child->deleteLater();
    }
    m_child = child;
    if (child)
        static_cast<QVBoxLayout*>(layout())->addWidget(child, 0, m_options.alignment);
}

void GlobalTableCellWidget::setBackgroundColor(std::optional<QColor> color)
{
    if (m_options.backgroundColor == color)
        return;
    m_options.backgroundColor = color;
    update();
}

// A change of colour alone only repaints. The margins are touched just when the line width
// differs, since that moves the child: going from 1 to 2 takes one pixel from the child's box on
// each side.
void GlobalTableCellWidget::setLines(std::optional<QColor> horizontal, std::optional<QColor> vertical, int width)
{
    if (m_options.horizontalBorderColor == horizontal && m_options.verticalBorderColor == vertical
        && m_options.borderWidth == width)
        return;
    m_options.horizontalBorderColor = horizontal;
    m_options.verticalBorderColor = vertical;
    if (width != m_options.borderWidth) {
        m_options.borderWidth = width;
        layout()->setContentsMargins(m_options.padding + QMargins(width, width, width, width));
    }
    update();
}

QColor GlobalTableCellWidget::horizontalLineColor() const
{
    return m_options.horizontalBorderColor.value_or(defaultHorizontalLine());
}

QColor GlobalTableCellWidget::verticalLineColor() const
{
    return m_options.verticalBorderColor.value_or(defaultVerticalLine());
}

void GlobalTableCellWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    // The background goes first and under the lines too, so a translucent line colour mixes with
    // it.
    if (m_options.backgroundColor)
        p.fillRect(r, *m_options.backgroundColor);
    const int b = m_options.borderWidth;
    if (b <= 0)
        return;
    const QColor h = horizontalLineColor();
    const QColor v = verticalLineColor();
    p.fillRect(QRect(r.left(), r.top(), r.width(), b), h);
    // QRect::bottom() is the last row of pixels inside, hence the + 1: at a height of 40 with
    // lines of 2, bottom is 39 and the line covers 38 and 39.
    p.fillRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b), h);
    // The side lines start below the top line and end above the bottom one, so the corners are
    // painted once and a translucent colour does not darken there.
    p.fillRect(QRect(r.left(), r.top() + b, b, r.height() - 2 * b), v);
    p.fillRect(QRect(r.right() - b + 1, r.top() + b, b, r.height() - 2 * b), v);
}

// ---- Cell text ----

GlobalCellTextWidget::GlobalCellTextWidget(QString text, int maxLines, std::optional<TextStyle> style, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_maxLines(std::max(1, maxLines)), m_style(std::move(style))
{
    // Presses pass through to the row or header behind, which is what reacts to a click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width only when the text may wrap; a single line has the same
    // height at any width, which spares the layout the question.
    policy.setHeightForWidth(m_maxLines > 1);
    setSizePolicy(policy);
    // It paints its text: a reader reads the whole text, also where the cell cuts it.
    setAccessibleAs(this, {.role = QAccessible::StaticText, .name = [this] { return m_text; }, .leaf = true});
}

void GlobalCellTextWidget::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The cached measures are checked against the style but not against the text, so they have to
    // be dropped here or the old text's width would stay in use.
    m_measures.reset();
    updateGeometry();
    update();
}

// Worked out at each call, as a text without a style of its own takes the one around it, and a
// row's style changes with its focus.
TextStyle GlobalCellTextWidget::effectiveStyle() const { return m_style ? *m_style : DefaultTextStyleScope::of(this); }

// Measures once per text and style. The reference points into the cache, so it must not be held
// across a change of text or style, either of which replaces what it refers to.
const GlobalCellTextWidget::Measures& GlobalCellTextWidget::measures() const
{
    TextStyle style = effectiveStyle();
    if (m_measures && m_measures->style == style)
        return *m_measures;
    Measures m;
    m.font = style.toFont();
    m.style = std::move(style);
    const QFontMetricsF fm(m.font);
    // The layout's advances are fractional: room for all of them, so one line stays one line.
    m.advance = int(std::ceil(fm.horizontalAdvance(m_text))) + 2;
    m.height = int(std::ceil(fm.height()));
    m.lineSpacing = int(std::ceil(fm.lineSpacing()));
    m.ellipsis = int(std::ceil(fm.horizontalAdvance(QStringLiteral("…")))) + 1;
    m_measures = std::move(m);
    return *m_measures;
}

QStringList GlobalCellTextWidget::linesFor(const QFont& font, int width) const
{
    return wrappedTextLines(m_text, font, width, m_maxLines, !m_wordsWhole);
}

// The measures stay: they describe the text on one line, which does not depend on where it may
// wrap.
void GlobalCellTextWidget::setWordsWhole(bool whole)
{
    if (whole == m_wordsWhole)
        return;
    m_wordsWhole = whole;
    updateGeometry();
    update();
}

// The lines as they are drawn at the present size. Painting and isCut both ask here, so the tool
// tip for a cut text agrees with what is seen.
QStringList GlobalCellTextWidget::shownLines() const
{
    const Measures& m = measures();
    const QFontMetrics fm(m.font);
    // A text that may take one line only, or that fits the width as it is, is not wrapped at all;
    // lineCountFor takes the same shortcut, so the height asked for matches the lines drawn.
    QStringList lines = m_maxLines == 1 || width() >= m.advance ? QStringList{m_text} : linesFor(m.font, width());
    // Only as many lines as fit the height are drawn.
    const int fitting = std::max(1, height() / std::max(1, fm.lineSpacing()));
    // At a height of 40 and a line spacing of 18, two lines fit; of three, the last is dropped and
    // the second gets the ellipsis. It is added even where that line has room left, as otherwise
    // nothing would tell that text is missing.
    if (lines.size() > fitting) {
        lines = lines.mid(0, fitting);
        lines.last() = fm.elidedText(lines.last() + QStringLiteral(" …"), Qt::ElideRight, width());
    }
    // A single unwrapped line can be wider than the cell, so every line is shortened to the width;
    // one that fits comes back unchanged.
    for (QString& line : lines)
        line = fm.elidedText(line, Qt::ElideRight, width());
    return lines;
}

// Lines are joined with a space and runs of white space are collapsed on both sides, so a text
// wrapped between words compares equal, while an ellipsis or a dropped line makes the two differ.
bool GlobalCellTextWidget::isCut() const { return shownLines().join(u' ').simplified() != m_text.simplified(); }

// Leaves the present height out of account, unlike shownLines: the answer is what the height is
// worked out from.
int GlobalCellTextWidget::lineCountFor(int width) const
{
    const Measures& m = measures();
    if (m_maxLines == 1 || width >= m.advance)
        return 1;
    return int(linesFor(m.font, width).size());
}

// Asks for room for the whole text on one line; the layout may give less, down to minimumSizeHint,
// which holds just the ellipsis, so a long text does not force its column wide.
QSize GlobalCellTextWidget::sizeHint() const
{
    const Measures& m = measures();
    return {m.advance, m.height};
}

QSize GlobalCellTextWidget::minimumSizeHint() const
{
    const Measures& m = measures();
    return {m.ellipsis, m.height};
}

int GlobalCellTextWidget::heightForWidth(int width) const { return lineCountFor(width) * measures().lineSpacing; }

void GlobalCellTextWidget::paintEvent(QPaintEvent*)
{
    const Measures& m = measures();
    const QFont& font = m.font;
    const QFontMetrics fm(font);
    QPainter p(this);
    p.setFont(font);
    // A style without a colour of its own falls back to the widget palette's text colour.
    p.setPen(m.style.color.isValid() ? m.style.color : palette().color(QPalette::WindowText));
    const QStringList lines = shownLines();
    const int total = int(lines.size()) * fm.lineSpacing();
    // Centres the block of lines: two lines of 18 in a height of 40 start at 2. Where the lines
    // are taller than the box they start at the top, so the first line stays visible.
    int y = std::max(0, (height() - total) / 2);
    for (const QString& line : lines) {
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

// ---- Header ----

GlobalTableHeaderCellWidget::GlobalTableHeaderCellWidget(Qt::Alignment alignment, bool useOptionColor, QWidget* child,
                                                         QWidget* parent)
    : QWidget(parent), m_useOptionColor(useOptionColor)
{
    setFixedHeight(kHeight);
    auto* layout = new QVBoxLayout(this);
    // The title keeps the rows' inset on the side it is aligned to; the far side is free for a
    // long title, which the next column's own inset still keeps apart from its neighbour.
    const Qt::Alignment side = alignment & Qt::AlignHorizontal_Mask;
    // Left-aligned gives margins of 8 and 0, right-aligned 0 and 8, centred 8 and 8.
    layout->setContentsMargins(side & Qt::AlignRight ? 0 : 8, 0, side & Qt::AlignLeft ? 0 : 8, 0);
    layout->setSpacing(0);
    if (auto* text = qobject_cast<GlobalCellTextWidget*>(child))
        text->setWordsWhole(true);
    if (child)
        layout->addWidget(child, 0, alignment);
}

bool GlobalTableHeaderCellWidget::event(QEvent* event)
{
    // A title cut short is read whole in its tooltip.
    if (event->type() == QEvent::ToolTip) {
        const auto* text = findChild<GlobalCellTextWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Only a direct GlobalCellTextWidget can tell that it is cut; with another child, or a
        // title shown whole, the event takes the usual way.
        if (text && text->isCut()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text->text(), this);
            return true;
        }
    }
    return QWidget::event(event);
}

GlobalTableHeaderCellWidget* GlobalTableHeaderCellWidget::empty(bool useOptionColor)
{
    return new GlobalTableHeaderCellWidget(Qt::AlignCenter, useOptionColor, nullptr);
}

// None means that nothing is filled and the container's background shows through.
std::optional<QColor> GlobalTableHeaderCellWidget::fillColor() const
{
    if (!m_useOptionColor)
        return std::nullopt;
    return tablePalette().textMedium;
}

void GlobalTableHeaderCellWidget::paintEvent(QPaintEvent*)
{
    if (const auto fill = fillColor()) {
        QPainter p(this);
        p.fillRect(rect(), *fill);
    }
}

GlobalTableHeaderContainerWidget::GlobalTableHeaderContainerWidget(QWidget* child, QWidget* parent) : QWidget(parent)
{
    setSingleChild(this, child);
}

TextStyle GlobalTableHeaderContainerWidget::defaultTextStyle() const
{
    return ThemeManager::instance().theme().textTheme.tableHeader(tablePalette());
}

QColor GlobalTableHeaderContainerWidget::backgroundColor() const { return tablePalette().tableHeaderBackgroundColor(); }

void GlobalTableHeaderContainerWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double radius = 6;
    // Only the two upper corners are rounded; the lower edge runs straight, so it meets the rows
    // without a gap.
    QPainterPath path;
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() + 1 - radius, r.top());
    path.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + radius);
    path.lineTo(r.right() + 1, r.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, backgroundColor());
}

GlobalTableHeaderWidget::GlobalTableHeaderWidget(QList<GlobalTableCell> cells, std::function<void()> onTap,
                                                 QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_cells(cells)
{
    auto* row = new QWidget;
    m_cellsRow = row;
    // The layout has to be filled before the header is marked below, since columnCells reads the
    // cells back from it.
    layoutTableCells(row, cells);
    m_container = new GlobalTableHeaderContainerWidget(row);
    setSingleChild(this, m_container);
    // A control under the table reads its column's title from here (tableColumnNameOf).
    markTableHeader(this, columnCells(), keyColumn());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    // Labels put in the cells as they are take the header's text style.
    const TextStyle style = m_container->defaultTextStyle();
    // A label with a style sheet of its own keeps it. This happens once, here, so a label put into
    // a cell later does not get the header's style from it.
    for (QLabel* label : row->findChildren<QLabel*>())
        if (ownStyleSheet(label).isEmpty())
            ControlStyles::textStyle(label, style);
}

// In the order of columnCells, one entry per column, an untitled one included; the table matches
// the titles to a row's cells by position.
QStringList GlobalTableHeaderWidget::columnTitles() const
{
    QStringList titles;
    for (QWidget* cell : columnCells())
        titles << accessibleTextOf(cell);
    return titles;
}

QList<QWidget*> GlobalTableHeaderWidget::columnCells() const
{
    QList<QWidget*> cells;
    QLayout* row = m_cellsRow->layout();
    for (int i = 0; i < row->count(); ++i)
        if (QWidget* cell = row->itemAt(i)->widget())
            cells << cell;
    return cells;
}

// The column with the largest share; the first one wins a tie, and with no shares at all it is
// column 0. Shares of 3, 1, 1, 1 give 0, and 1, 2, 2 give 1. With no cells the loop does not run
// and the answer is still 0.
int GlobalTableHeaderWidget::keyColumn() const
{
    int key = 0;
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells.at(i).flex.value_or(0) > m_cells.at(key).flex.value_or(0))
            key = i;
    return key;
}

void GlobalTableHeaderWidget::mousePressEvent(QMouseEvent* event)
{
    // Without a tap function the press is passed on, so a widget around the header can take it.
    m_pressed = m_onTap && event->button() == Qt::LeftButton;
    event->setAccepted(m_pressed);
}

void GlobalTableHeaderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared whatever comes of the release, so an earlier press cannot combine with a later
    // release. A press that is dragged off the header and let go outside does nothing.
    const bool pressed = std::exchange(m_pressed, false);
    if (!pressed || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    // Called through a copy: the function may delete this header, and with it the member it would
    // be running from. Nothing of the header is used after the call.
    auto tap = m_onTap;
    tap();
}

// ---- Row ----

// One listener to the app's focus changes for all rows: a change concerns only the rows that held
// the focus and the rows around the new focus widget, not every row of every table.
class TableRowFocusHub : public QObject {
public:
    static TableRowFocusHub& instance()
    {
        if (!hub()) {
            FocusReasonWatch::instance(); // sees each change before the rows ask it
            // Owned by the application and deleted with it. The guarded pointer in hub() then
            // turns null, which existing() hands to rows that are destroyed later still.
            hub() = new TableRowFocusHub(qApp);
        }
        return *hub();
    }
    // None once the application is gone.
    static TableRowFocusHub* existing() { return hub(); }

    // The set holds plain pointers, so a row has to take itself out before it is gone; its
    // destructor does.
    void setFocused(GlobalTableRowWidget* row, bool focused)
    {
        if (focused)
            m_focused.insert(row);
        else
            m_focused.remove(row);
    }

private:
    explicit TableRowFocusHub(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { dispatch(now); });
    }

    // Focus moving from row A to row B tells A, which is in the set, and B, found by walking up
    // from the new widget. A move within A tells A once. With no new focus widget only the rows
    // that held the focus hear of it.
    void dispatch(QWidget* now)
    {
        // Collected first, because a row's reaction changes m_focused through setFocused, and that
        // must not happen while the set is being walked.
        QList<QPointer<GlobalTableRowWidget>> rows;
        for (GlobalTableRowWidget* row : std::as_const(m_focused))
            rows.append(row);
        for (QWidget* w = now; w; w = w->parentWidget())
            if (auto* row = qobject_cast<GlobalTableRowWidget*>(w); row && !m_focused.contains(row))
                rows.append(row);
        // A row's own reaction can delete other rows.
        for (const QPointer<GlobalTableRowWidget>& row : std::as_const(rows))
            if (row)
                row->onFocusChanged(nullptr, QApplication::focusWidget());
    }

    static QPointer<TableRowFocusHub>& hub()
    {
        static QPointer<TableRowFocusHub> h;
        return h;
    }

    QSet<GlobalTableRowWidget*> m_focused;
};

double GlobalTableRowWidget::defaultHeight() { return AppSizes::tableItemHeight(); }

GlobalTableRowWidget::GlobalTableRowWidget(GlobalTableRowOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)),
      m_keys(GlobalKeyboardHandlerWidget::optionsFromKeypressArgs(m_options.keypressArgs))
{
    FocusNodeX::markAsListRow(this);
    FocusReasonWatch::instance();
    // A row of its table to a reader, named by its cells' texts.
    setAccessibleAs(this, {.role = QAccessible::Row});
    setFixedHeight(qRound(rowHeight()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A row without a tap function takes no focus even where the options allow it, as Enter would
    // have nothing to do there.
    const bool focusable = m_options.canRequestFocus && m_options.onTap;
    setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
    if (m_options.focusNode)
        m_options.focusNode->attach(this);
    if (m_options.overlayAnchor)
        m_options.overlayAnchor->setTarget(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    addTableCells(layout, this, m_options.cells);
    // The hub reports changes from now on, so the row works out for itself where the focus is at
    // this moment.
    m_hasFocus = QApplication::focusWidget()
        && (QApplication::focusWidget() == this || isAncestorOf(QApplication::focusWidget()));
    TableRowFocusHub::instance().setFocused(this, m_hasFocus);
}

GlobalTableRowWidget::~GlobalTableRowWidget()
{
    // Does not go through instance(), which would make a new hub for a row that outlives the
    // application object.
    if (TableRowFocusHub* hub = TableRowFocusHub::existing())
        hub->setFocused(this, false);
}

// Replaces the cells under the same row. Taking an item out hands over the item alone: it is
// deleted here, while its widget is hidden now and deleted by the event loop, so a cell can ask
// for its own replacement.
void GlobalTableRowWidget::setCells(QList<GlobalTableCell> cells)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    m_options.cells = std::move(cells);
    addTableCells(row, this, m_options.cells);
    // Children that join a parent already on screen are not shown along with it. Showing them here
    // spares a moment in which the row stands empty.
    if (isVisible())
        for (const GlobalTableCell& cell : std::as_const(m_options.cells))
            if (cell.child)
                cell.child->show();
    // The new cells have no column titles yet; the nearest table around the row gives them.
    // Outside a table nothing happens.
    for (QWidget* at = parentWidget(); at; at = at->parentWidget())
        if (auto* table = qobject_cast<GlobalTableWidget*>(at)) {
            table->nameCells(this);
            break;
        }
}

// Read from the layout and not from the options, so the empty widgets that stand in for missing
// children are included and positions agree with the header's columns.
QList<QWidget*> GlobalTableRowWidget::cellWidgets() const
{
    QList<QWidget*> cells;
    QLayout* row = layout();
    for (int i = 0; i < row->count(); ++i)
        if (QWidget* cell = row->itemAt(i)->widget())
            cells << cell;
    return cells;
}

QSize GlobalTableRowWidget::sizeHint() const
{
    // A waiting row asks nothing of its cells: that would style them.
    if (m_waiting)
        return {0, minimumHeight()};
    return QWidget::sizeHint();
}

QSize GlobalTableRowWidget::minimumSizeHint() const
{
    if (m_waiting)
        return {0, minimumHeight()};
    return QWidget::minimumSizeHint();
}

// The base class would pass the question to the layout and so to the cells, which a waiting row
// leaves alone.
bool GlobalTableRowWidget::hasHeightForWidth() const { return !m_waiting && QWidget::hasHeightForWidth(); }

// A waiting row is hidden but keeps its place in the column. Ending the wait restores the size
// policy and does not show the row; whoever ends it shows the row afterwards.
void GlobalTableRowWidget::setWaitingForSight(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    if (waiting) {
        m_policyBeforeWaiting = sizePolicy();
        // It keeps its place while hidden, and a policy that does not grow keeps the column from
        // asking its cells whether they would (which would style them).
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        policy.setRetainSizeWhenHidden(true);
        setSizePolicy(policy);
        // hide() comes back through setVisible, which ends the waiting on an outside call. The
        // flag marks this call as the row's own.
        m_hidingToWait = true;
        hide();
        m_hidingToWait = false;
    } else {
        setSizePolicy(m_policyBeforeWaiting);
    }
}

// A caller that shows or hides the row takes over from the table: the waiting ends, and the row is
// no longer shown for merely coming into sight.
void GlobalTableRowWidget::setVisible(bool visible)
{
    if (!m_hidingToWait)
        setWaitingForSight(false);
    QWidget::setVisible(visible);
}

// m_keys is derived from the arguments, so the two are replaced together; otherwise the row would
// go on answering the old keys.
void GlobalTableRowWidget::setKeypressArgs(std::optional<KeypressArgs> args)
{
    m_options.keypressArgs = std::move(args);
    m_keys = GlobalKeyboardHandlerWidget::optionsFromKeypressArgs(m_options.keypressArgs);
}

double GlobalTableRowWidget::rowHeight() const { return m_options.height.value_or(defaultHeight()); }

QColor GlobalTableRowWidget::backgroundColor() const
{
    return m_options.backgroundColor.value_or(tablePalette().tableRowBackground);
}

// Focus gained by a click is not highlighted, nor is a row that cannot be activated. Focus on a
// control inside the row counts as the row's.
bool GlobalTableRowWidget::isHighlighted() const { return m_hasFocus && m_keyboardFocus && bool(m_options.onTap); }

// A style given in the options is used as it is; without one, the theme's cell style depends on
// whether the row has the focus.
TextStyle GlobalTableRowWidget::defaultTextStyle() const
{
    if (m_options.textStyle)
        return *m_options.textStyle;
    const ThemeManager& t = ThemeManager::instance();
    return t.theme().textTheme.tableCell(t.palette(), std::nullopt, false, m_hasFocus);
}

void GlobalTableRowWidget::onFocusChanged(QWidget*, QWidget* now)
{
    const bool inside = now && (now == this || isAncestorOf(now));
    // Refreshed on each move inside the row, not just on entering it: a click on a row reached by
    // Tab changes the highlight although the row keeps the focus. That is why the early return
    // below still repaints.
    if (inside)
        m_keyboardFocus = FocusReasonWatch::instance().cameByKeyboard();
    // Scrolls only when the row itself gets the focus, and only the nearest scroll area around it.
    if (inside && now == this) {
        // Keep the row in sight inside a scrolling table.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(this, 0, 0);
                break;
            }
    }
    if (inside == m_hasFocus) {
        update();
        return;
    }
    m_hasFocus = inside;
    // Keeps the hub's set in step. Without it the row would not be told when the focus leaves it
    // for another row.
    TableRowFocusHub::instance().setFocused(this, inside);
    ++m_focusRebuilds;
    if (m_options.onFocusChange) {
        auto notify = m_options.onFocusChange;
        notify(inside);
    }
    update();
    // The texts follow the weight of the row's style, and so do their widths.
    for (auto* text : findChildren<GlobalCellTextWidget*>())
        text->updateGeometry();
    // The children may draw in the row's style as well and do not notice the change by themselves;
    // hidden ones are left alone.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->isHidden())
            w->update();
}

KeyResult GlobalTableRowWidget::onChainKey(const QKeyEvent& event)
{
    if (isAnyShortcutActivatorKeysPressed() || (event.modifiers() & ~Qt::KeypadModifier))
        return KeyResult::ignored;
    // The given keys come first, so they can take Enter before it activates the row.
    const KeyResult result = GlobalKeyboardHandlerWidget::handle(m_keys, this, event);
    if (result != KeyResult::ignored)
        return result;
    // Enter on the row itself activates it, like a click.
    if (QApplication::focusWidget() == this && m_options.onTap && isPlainKeyDown(event) && isEnterAny(event)) {
        auto tap = m_options.onTap;
        tap();
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void GlobalTableRowWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor background = backgroundColor();
    p.fillRect(rect(), background);
    if (isHighlighted())
        p.fillRect(rect(), highlightTint(background, defaultTextStyle().color));
}

QColor GlobalTableRowWidget::highlightTint(const QColor& background, const QColor& text)
{
    const ColorTheme& palette = tablePalette();
    QColor tint = palette.primary;
    tint.setAlphaF(0.2);
    // The colour behind a translucent background is not known here, so contrast cannot be worked
    // out and the full tint is used.
    if (background.alpha() != 255)
        return tint;
    // As strong as the row's texts, its muted ones too, still read on it; a row whose texts do
    // not read even on the faintest keeps the full tint.
    for (const double alpha : {0.2, 0.16, 0.12, 0.09, 0.06}) {
        QColor faint = palette.primary;
        faint.setAlphaF(float(alpha));
        // Contrast is measured against the mixed colour, which is what the texts stand on. The
        // first strength at which both texts pass is taken: if the row's text passes at 0.2 but
        // the muted one not before 0.12, the answer is 0.12.
        const QColor fill = ColorUtils::applyOverlayColor(background, faint);
        if (contrastRatio(text, fill) >= kReadableContrast
            && contrastRatio(palette.textMedium, fill) >= kReadableContrast)
            return faint;
    }
    return tint;
}

void GlobalTableRowWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressed = m_options.onTap && event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
    // Accepted after the base class has run, as that ignores the event. An ignored press would go
    // on to the parent, and the release would not come here.
    if (m_pressed)
        event->accept();
}

void GlobalTableRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool pressed = std::exchange(m_pressed, false);
    if (!pressed || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // A copy, for the same reason as in the header: activating a row often replaces the table's
    // rows, this one among them.
    auto tap = m_options.onTap;
    tap();
}

void GlobalTableRowWidget::showEvent(QShowEvent* event)
{
    // Shown by its caller before it came into sight.
    setWaitingForSight(false);
    QWidget::showEvent(event);
    // Once in the row's life, so a row that is hidden and shown again does not pull the focus back
    // to itself.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        if (focusPolicy() != Qt::NoFocus)
            FocusNodeX::takeRowFirstFocus(this, this);
    }
}

// ---- Table ----

namespace {

// The rows' column; once it has placed the rows the table shows those that came into sight.
class TableRowsLayout : public QVBoxLayout {
public:
    TableRowsLayout(QWidget* parent, std::function<void()> placed) : QVBoxLayout(parent), m_placed(std::move(placed)) {}
    void setGeometry(const QRect& rect) override
    {
        // The rows must have their new places before the callback runs, since it compares their
        // geometry with the viewport.
        QVBoxLayout::setGeometry(rect);
        m_placed();
    }

private:
    std::function<void()> m_placed;
};

} // namespace

GlobalTableWidget::GlobalTableWidget(GlobalTableHeaderWidget* header, QList<QWidget*> rows, QWidget* footer,
                                     QWidget* parent)
    : QWidget(parent), m_header(header), m_footer(footer)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (header)
        column->addWidget(header);
    // The frame first and the rows into it: a subtree moved into a styled parent is styled again,
    // so every row is moved once.
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("tableRows"));
    auto* rowsColumn = new TableRowsLayout(m_rows, [this] { showRowsInSight(); });
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    // The rows are read from the layout when a reader asks, so later additions are included;
    // places of source rows not made yet hold no widget and are passed over. The layout belongs to
    // m_rows, as this callback does.
    setAccessibleAs(m_rows, {.role = QAccessible::Table, .rows = [rowsColumn] {
                                 QList<QWidget*> shown;
                                 for (int i = 0; i < rowsColumn->count(); ++i)
                                     if (QWidget* w = rowsColumn->itemAt(i)->widget())
                                         shown << w;
                                 return shown;
                             }});
    auto* view = new GlobalSingleChildScrollViewWidget(m_rows, Qt::Vertical, false, std::nullopt, this);
    m_rowsView = view;
    // The rows' full height is not asked of the table: the view takes what the header and footer
    // leave, and scrolls.
    m_rowsView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(m_rowsView, 1);
    view->scrollArea()->viewport()->installEventFilter(this);
    connect(view->scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showRowsInSight(); });
    // After the scroll view exists, as placing rows can lead to showRowsInSight, which reads its
    // viewport.
    for (QWidget* row : rows)
        appendRow(row);
    if (footer)
        column->addWidget(footer);
    // The header and the footer end where the rows' viewport does, so their columns keep to the
    // rows' whether the scroll bar shows or not.
    for (QWidget* edge : {static_cast<QWidget*>(header), footer})
        if (edge)
            new GlobalScrollBarMargin(view->scrollArea()->verticalScrollBar(), edge);
}

// The table takes the row over. A deferred row is hidden before it joins the layout, so neither
// the layout nor showing the table brings it up too early.
void GlobalTableWidget::appendRow(QWidget* row)
{
    row->setParent(m_rows);
    // A row its caller showed or hid keeps that.
    auto* tableRow = qobject_cast<GlobalTableRowWidget*>(row);
    if (m_defers && tableRow && !row->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        tableRow->setWaitingForSight(true);
        m_waiting.append(tableRow);
        // Every new widget asks to be styled at the next turn of the event loop, seen or not: a
        // waiting row and its cells are styled when they are shown instead.
        row->installEventFilter(this);
        for (QWidget* inside : row->findChildren<QWidget*>())
            inside->installEventFilter(this);
    }
    m_rows->layout()->addWidget(row);
    nameCells(row);
}

// Pairs the row's cells with the header's titles by position. Called for a new row and again when
// a row's cells are replaced; without a header, or for a widget that is no table row, it does
// nothing.
void GlobalTableWidget::nameCells(QWidget* row) const
{
    auto* tableRow = qobject_cast<GlobalTableRowWidget*>(row);
    if (!m_header || !tableRow)
        return;
    nameCellControls(tableRow->cellWidgets(), m_header->columnTitles(), m_header->keyColumn());
}

// Turning it on concerns rows appended from then on; turning it off shows those still waiting.
void GlobalTableWidget::setDefersRowsOutOfSight(bool defer)
{
    m_defers = defer;
    if (defer)
        return;
    // The list is emptied before the rows are shown, since showing one can lay out the column and
    // come to showRowsInSight, which works on the same list.
    const auto waiting = std::exchange(m_waiting, {});
    for (const QPointer<GlobalTableRowWidget>& row : waiting)
        if (row && row->isWaitingForSight()) {
            row->setWaitingForSight(false);
            row->show();
        }
}

bool GlobalTableWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PolishRequest) {
        // The watched object is the row or something inside it, so the search climbs to the
        // nearest row. While that row waits the request is swallowed; afterwards the filter, still
        // installed, lets it pass.
        for (QObject* o = watched; o && o != m_rows; o = o->parent())
            if (auto* row = qobject_cast<GlobalTableRowWidget*>(o))
                return row->isWaitingForSight();
        return false;
    }
    // A taller viewport uncovers rows without the scroll bar's value changing, so a resize has to
    // be looked at separately.
    if (event->type() == QEvent::Resize
        && watched == static_cast<GlobalSingleChildScrollViewWidget*>(m_rowsView)->scrollArea()->viewport())
        showRowsInSight();
    return QWidget::eventFilter(watched, event);
}

// Gives the table rows that are made only when they come near the viewport. Until then each has an
// empty place of rowHeight, so the scroll bar covers the full length: 1000 rows of 40 take 40000.
// makeRow has to return a widget for any index from 0 to count - 1; the table takes it over.
void GlobalTableWidget::setRowSource(int count, std::function<QWidget*(int index)> makeRow,
                                     std::optional<int> rowHeight)
{
    auto* column = static_cast<QBoxLayout*>(m_rows->layout());
    // The rows of an earlier source go with their places.
    if (!m_made.isEmpty()) {
        // From the last place to the first, so taking one out does not shift those still to come.
        for (qsizetype i = m_made.size() - 1; i >= 0; --i) {
            QLayoutItem* item = column->takeAt(m_sourceAt + int(i));
            if (item && item->widget())
                item->widget()->deleteLater();
            delete item;
        }
    }
    m_makeRow = std::move(makeRow);
    // At least 1, as the rows in sight are found by dividing by it.
    m_sourceRowHeight = std::max(1, rowHeight.value_or(qRound(GlobalTableRowWidget::defaultHeight())));
    // Taken after the old places are gone: the source starts behind the rows that remain.
    m_sourceAt = column->count();
    m_made = QList<QPointer<QWidget>>(std::max(0, count));
    m_tabTails = QList<QPointer<QWidget>>(std::max(0, count));
    m_madeCount = 0;
    for (int i = 0; i < count; ++i)
        column->addSpacing(m_sourceRowHeight);
    makeSourceRowsInSight();
}

// Null for an index out of range, for a row not made yet and for one deleted since.
QWidget* GlobalTableWidget::sourceRow(int index) const
{
    return index >= 0 && index < m_made.size() ? m_made.at(index).data() : nullptr;
}

// Swaps the empty place for the real row at the same position, so the places after it keep their
// index. A row already made is returned as it is.
QWidget* GlobalTableWidget::ensureSourceRow(int index)
{
    if (index < 0 || index >= m_made.size())
        return nullptr;
    if (QWidget* row = m_made.at(index))
        return row;
    auto* column = static_cast<QBoxLayout*>(m_rows->layout());
    QLayoutItem* place = column->itemAt(m_sourceAt + index);
    // Read before the place is deleted below; the new row starts out where it stood.
    const QRect at = place ? place->geometry() : QRect();
    QWidget* row = m_makeRow(index);
    row->setParent(m_rows);
    nameCells(row);
    delete column->takeAt(m_sourceAt + index);
    column->insertWidget(m_sourceAt + index, row);
    m_made[index] = row;
    // Rows are made in the order they are scrolled to, which need not be their order in the table,
    // so the Tab order is set by index here. The row's last stop is kept for the rows that follow.
    m_tabTails[index] = placeTabStopsAfter(tabStopBeforeSourceRow(index), row);
    ++m_madeCount;
    // In its place at once: a click or a key that follows finds it whole.
    if (at.isValid())
        row->setGeometry(at.left(), at.top(), column->contentsRect().width(), row->sizeHint().height());
    row->show();
    return row;
}

// Looks in three steps: made source rows before this one, then the rows ahead of the source, then
// whatever precedes the rows altogether. With rows 2 and 7 made, row 5 follows the last stop of
// row 2.
QWidget* GlobalTableWidget::tabStopBeforeSourceRow(int index) const
{
    // A made row before it, by the last stop it or a row before it has.
    for (int i = index - 1; i >= 0; --i)
        if (m_made.at(i) && m_tabTails.at(i))
            return m_tabTails.at(i);
    auto* column = static_cast<QBoxLayout*>(m_rows->layout());
    for (int i = m_sourceAt - 1; i >= 0; --i)
        if (QLayoutItem* item = column->itemAt(i); item && item->widget())
            if (QWidget* stop = lastTabStopIn(item->widget()))
                return stop;
    return previousTabStopOutside(m_rows);
}

void GlobalTableWidget::makeSourceRowsInSight()
{
    // m_making keeps a layout pass set off by a new row from starting a second round inside this
    // one.
    if (m_made.isEmpty() || m_making || m_madeCount == m_made.size())
        return;
    QLayout* column = m_rows->layout();
    // A changed column has no valid geometry until it places its items again, and that placing
    // calls back here.
    if (!column->geometry().isValid())
        return;
    QWidget* viewport = static_cast<GlobalSingleChildScrollViewWidget*>(m_rowsView)->scrollArea()->viewport();
    if (viewport->height() <= 0)
        return;
    QLayoutItem* first = column->itemAt(m_sourceAt);
    if (!first || !first->geometry().isValid())
        return;
    const int margin = 2 * m_sourceRowHeight;
    // Counted from the top of the first source place. With rows of 40, a viewport of 400 scrolled
    // by 1000 and the source at the very top, top is 1000 - 80 = 920 and bottom 920 + 400 + 160 =
    // 1480, so rows 23 to 37 are made. Near either end the range is clipped to the rows there are.
    const int top = m_rows->mapFrom(viewport, QPoint(0, 0)).y() - margin - first->geometry().top();
    const int bottom = top + viewport->height() + 2 * margin;
    const int from = std::max(0, top / m_sourceRowHeight);
    const int to = std::min(int(m_made.size()) - 1, bottom / m_sourceRowHeight);
    m_making = true;
    for (int i = from; i <= to; ++i)
        if (!m_made.at(i))
            ensureSourceRow(i);
    m_making = false;
}

void GlobalTableWidget::showRowsInSight()
{
    makeSourceRowsInSight();
    if (m_waiting.isEmpty() || m_showingRows)
        return;
    QLayout* column = m_rows->layout();
    // A column changed since it last placed the rows places them now (and that comes back here).
    if (!column->geometry().isValid()) {
        if (m_rows->isVisible())
            column->activate();
        return;
    }
    // Squeezed into less than the rows need (before the scroll view has sized it), the rows are
    // not in their places yet.
    if (column->geometry().height() < column->minimumSize().height())
        return;
    QWidget* viewport = static_cast<GlobalSingleChildScrollViewWidget*>(m_rowsView)->scrollArea()->viewport();
    if (viewport->height() <= 0)
        return;
    // Two rows more on either side, so the keys and Tab always find the next row shown.
    const int margin = 2 * qRound(GlobalTableRowWidget::defaultHeight());
    const int top = m_rows->mapFrom(viewport, QPoint(0, 0)).y() - margin;
    const int bottom = top + viewport->height() + 2 * margin;
    QList<GlobalTableRowWidget*> coming;
    // The list is compacted in place: rows that go on waiting move up to kept, while those coming
    // into sight, deleted or no longer waiting drop out. Of A, B, C, D with B in sight, A, C, D
    // remain and the list shrinks to 3.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        GlobalTableRowWidget* row = m_waiting[i];
        if (!row || !row->isWaitingForSight())
            continue;
        const QRect place = row->geometry();
        // A row that has left this column keeps waiting, as its geometry says nothing about this
        // viewport.
        if (row->parentWidget() == m_rows && column->indexOf(row) >= 0 && place.bottom() >= top
            && place.top() <= bottom)
            coming.append(row);
        else
            m_waiting[kept++] = m_waiting[i];
    }
    m_waiting.resize(kept);
    if (coming.isEmpty())
        return;
    // Laid out once after, not at every row shown. A row already stands in its place; it gets
    // its width at once, so a click or a key that follows finds it whole.
    m_showingRows = true;
    const bool enabled = column->isEnabled();
    column->setEnabled(false);
    const QRect inside = column->contentsRect();
    for (GlobalTableRowWidget* row : std::as_const(coming)) {
        // The waiting ends before the row is sized and shown, so its styling is no longer held
        // back when it appears.
        row->setWaitingForSight(false);
        row->setGeometry(inside.left(), row->y(), std::min(inside.width(), row->maximumWidth()), row->height());
        row->show();
    }
    // Put back to what it was and not simply switched on, so a column disabled by someone else
    // stays so.
    column->setEnabled(enabled);
    m_showingRows = false;
}

// ---- Subsidies ----

namespace {

// Shares of 3, 1, 1, 1 make the first column the key column. The amounts column has its amounts'
// width as a floor, so in a narrow table it can end up wider than the two date columns.
QList<GlobalTableCell> subsidyHeaderCells()
{
    const auto& l = AppLocalizations::current();
    auto title = [](const QString& text) {
        auto* label = new QLabel(text);
        // The title is shown letter for letter, also when a translation contains something that
        // looks like markup.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    return {
        GlobalTableCell::ofFlex(
            3, new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, title(l.subsidyName()))),
        GlobalTableCell::ofFlex(1, new GlobalTableHeaderCellWidget(Qt::AlignCenter, false, title(l.amount())))
            .ofAmounts(),
        GlobalTableCell::ofFlex(1, new GlobalTableHeaderCellWidget(Qt::AlignCenter, false, title(l.fromDate()))),
        GlobalTableCell::ofFlex(1, new GlobalTableHeaderCellWidget(Qt::AlignCenter, false, title(l.toDate()))),
    };
}

} // namespace

// Without a tap function the header does not react to clicks and keeps the usual cursor. The
// titles are those of the language in use when it is built.
SOATableHeaderWidget::SOATableHeaderWidget(QWidget* parent) : GlobalTableHeaderWidget(subsidyHeaderCells(), {}, parent)
{}

} // namespace tallyra
