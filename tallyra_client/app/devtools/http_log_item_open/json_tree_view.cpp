/*
 * Shows a JSON document as a foldable, searchable list of rows, with the search bar and toolbar
 * that steer it. A change in the bar goes to the shared options; the tree then collects its
 * matches and hands them to its controller, whose signal makes the tree rebuild its rows and the
 * toolbar its counter. Rows are flat, and the delegate paints indent, arrow, marked text and copy
 * button itself. Clicks and keys do not edit rows: they ask the controller to toggle a path, and
 * the new rows come back through the same signal. Paths, not row numbers, carry the current and
 * hovered row across a rebuild.
 */
#include "app/devtools/http_log_item_open/json_tree_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>

#include "app/devtools/widgets/devtools_glyphs.h"
#include "app/devtools/widgets/http_log_chips.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {
constexpr int kJsonIndent = 18;
// Both the width of the arrow's slot and the pixel size its glyph is asked for in.
constexpr int kJsonArrow = 18;
constexpr int kJsonCopy = 22;
constexpr int kJsonGap = 8;
constexpr int kJsonPadY = 2;
// Share of the viewport height that stays above the current match after a scroll to it.
constexpr double kJsonScrollAt = 0.3;
const QColor kJsonValueColor = QColor::fromRgb(0xB0, 0x66, 0x12);
// Behind each occurrence of the query; kJsonCurrentMatch fills the full row of the current match
// instead.
const QColor kJsonHighlight = QColor::fromRgb(0xF7, 0xE8, 0xD3);
const QColor kJsonCurrentMatch = QColor::fromRgb(0xFC, 0xD7, 0xAE);

// The size is read anew on each call, so a changed text size shows at the next layout and paint.
QFont jsonRowFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(viewTextSizes().devtoolsTreePixels);
    return font;
}

QString jsonGlyph(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }

// The text of a row with the offsets needed to colour it. For key "status" and value 200 the text
// is "status: 200", with keyLength 6, valueStart 8 and valueLength 3.
struct JsonRowParts {
    QString text;
    int keyLength = 0;   // key without ":"
    int valueStart = -1; // the value text (or summary)
    int valueLength = 0;
    bool valueIsScalar = false;
};

JsonRowParts jsonRowParts(const JsonFlatRow& row)
{
    JsonRowParts parts;
    if (row.key) {
        parts.text = *row.key + QLatin1Char(':');
        parts.keyLength = int(row.key->size());
    }
    QString value;
    const HttpLogValue& v = *row.value;
    // A list shows its "[n]" summary, which is not marked as scalar and so gets no search marks.
    // An object shows its key alone.
    if (v.is_array())
        value = row.summary.value_or(QString());
    else if (!v.is_object()) {
        value = jsonScalarText(v);
        parts.valueIsScalar = true;
    }
    // An empty text adds nothing after the colon and leaves valueStart at -1.
    if (!value.isEmpty()) {
        if (row.key)
            parts.text += QLatin1Char(' ');
        parts.valueStart = int(parts.text.size());
        parts.valueLength = int(value.size());
        parts.text += value;
    }
    return parts;
}

// Builds the ranges in two layers: key and value colours first, then the search marks on top.
QList<QTextLayout::FormatRange> jsonRowFormats(const JsonRowParts& parts, const QString& query, JsonSearchScope scope,
                                               bool caseSensitive)
{
    const ColorTheme& palette = ThemeManager::instance().palette();
    QList<QTextLayout::FormatRange> formats;
    // An empty key has keyLength 0 but still shows its ":", so the text is checked as well.
    if (parts.keyLength > 0 || parts.text.startsWith(QLatin1Char(':'))) {
        QTextCharFormat key;
        key.setFontWeight(600);
        key.setForeground(palette.primaryDark);
        // One more than the key, to take in the colon.
        formats.append({0, parts.keyLength + 1, key});
    }
    if (parts.valueStart >= 0) {
        QTextCharFormat value;
        value.setForeground(kJsonValueColor);
        formats.append({parts.valueStart, parts.valueLength, value});
    }
    if (query.isEmpty())
        return formats;
    // Sets the background only, so the marked letters keep the colour and weight of the range
    // below.
    QTextCharFormat mark;
    mark.setBackground(kJsonHighlight);
    // Key and value are searched apart, as in jsonNodeMatches, so a query that would run across
    // the ": " between them is not marked.
    if (scope != JsonSearchScope::valuesOnly && parts.keyLength > 0) {
        for (const auto& [at, len] : jsonHighlightRanges(parts.text.left(parts.keyLength), query, caseSensitive))
            formats.append({at, len, mark});
    }
    if (scope != JsonSearchScope::keysOnly && parts.valueIsScalar) {
        const QString value = parts.text.mid(parts.valueStart, parts.valueLength);
        // Hits are counted from the start of the value and have to be shifted: a hit at 0 in
        // "status: 200" is marked at 8.
        for (const auto& [at, len] : jsonHighlightRanges(value, query, caseSensitive))
            formats.append({parts.valueStart + at, len, mark});
    }
    return formats;
}

// Lays the text out to the width; the height it takes.
qreal layOut(QTextLayout& layout, int width)
{
    QTextOption option;
    // Long runs without a space, such as tokens, break anywhere; the view has no horizontal scroll
    // bar to reach the rest.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Deep rows in a narrow pane can ask for a negative width: at depth 15 in 300 pixels it is
        // 300 - 292 - 22 - 8 = -22. One pixel is the least used.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// QTextLayout starts a new line at U+2028 but not at "\n". One character replaces one character,
// so the offsets in JsonRowParts stay valid.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}
} // namespace

QString jsonRowText(const JsonFlatRow& row) { return jsonRowParts(row).text; }

// ---- model

void JsonTreeModel::setRows(QList<JsonFlatRow> rows)
{
    // The path index is filled inside the reset, so whoever reacts to the end of it finds rows and
    // index in step. The reset also drops the view's current index, which rebuild sets again.
    beginResetModel();
    m_rows = std::move(rows);
    m_rowOfPath.clear();
    m_rowOfPath.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_rowOfPath.insert(m_rows[i].path, i);
    endResetModel();
}

// A flat list: rows have no children, the depth exists only as painted indent.
int JsonTreeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant JsonTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    // Screen readers get the same text that is painted, key and value together.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return jsonRowText(m_rows.at(index.row()));
    if (role == Qt::UserRole)
        return m_rows.at(index.row()).path;
    return {};
}

// ---- delegate

class JsonRowDelegate : public QStyledItemDelegate {
public:
    // The view is parent and owner, so the raw pointer to it stays valid for the delegate's life.
    explicit JsonRowDelegate(JsonTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

    // Every row leaves room for the arrow, expandable or not, so siblings line up. At depth 2 the
    // text starts at 4 + 36 + 18 = 58.
    int textLeft(const JsonFlatRow& row) const { return 4 + row.depth * kJsonIndent + kJsonArrow; }
    int textWidth(const JsonFlatRow& row, int rowWidth) const
    {
        // Room for the copy button is taken off even when it is not shown; otherwise the text
        // would wrap anew on hover. A row of 400 pixels at depth 2 leaves 400 - 58 - 22 - 8 = 312.
        return rowWidth - textLeft(row) - kJsonCopy - kJsonGap;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const JsonFlatRow& row = m_view->treeModel()->rows().at(index.row());
        // The height follows from the viewport width through wrapping, so each change of width
        // needs a new layout; resizeEvent asks for it.
        const int width = m_view->viewport()->width();
        QTextLayout layout(withLineSeparators(jsonRowText(row)), jsonRowFont());
        const qreal h = layOut(layout, textWidth(row, width));
        // The two extra pixels go with the offset of one in paint, leaving one above and one below
        // the text. A layout 31.2 high gives 32 + 4 + 2 = 38.
        return {width, int(std::ceil(h)) + 2 * kJsonPadY + 2};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const JsonFlatRow& row = m_view->treeModel()->rows().at(index.row());
        const ColorTheme& palette = ThemeManager::instance().palette();
        QRect rect = option.rect;
        // Stretches the row to the viewport edge, as fullRowRect does for the mouse, so the copy
        // button is painted where a click is tested.
        rect.setRight(m_view->viewport()->width() - 1);
        const bool hovered = m_view->hoveredPath() == row.path;
        p->save();
        // The current match wins over hover, so it stays visible under the pointer.
        if (m_view->isCurrentMatchRow(row))
            p->fillRect(rect, kJsonCurrentMatch);
        else if (hovered)
            p->fillRect(rect, palette.focusedBackground());
        // Shows where Enter and Ctrl+C will act, and only while the tree has the focus.
        if (m_view->hasFocus() && m_view->currentIndex() == index) {
            p->setPen(QPen(palette.focusedBorder(), 1));
            // With a one pixel pen drawRect reaches one pixel past the rectangle to the right and
            // below, hence the smaller one.
            p->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        if (row.expandable) {
            if (const auto font = symbolIconFont(kJsonArrow)) {
                p->setFont(*font);
                p->setPen(palette.textMedium);
                const QRect arrow(4 + row.depth * kJsonIndent, rect.top() + kJsonPadY, kJsonArrow, kJsonArrow);
                p->drawText(arrow, Qt::AlignCenter,
                            jsonGlyph(row.expanded ? DevtoolsGlyph::expandMore : DevtoolsGlyph::chevronRight));
            }
        }
        const JsonRowParts parts = jsonRowParts(row);
        QTextLayout layout(withLineSeparators(parts.text), jsonRowFont());
        const JsonSearchOptionsController* options = nullptr;
        (void)options;
        // The query is the one for this panel, so a tree outside the search target paints no
        // marks.
        layout.setFormats(jsonRowFormats(parts, m_view->effectiveQuery(), m_scope(), m_case()));
        layOut(layout, textWidth(row, rect.width()));
        p->setPen(palette.textHigh);
        layout.draw(p, QPointF(rect.left() + textLeft(row), rect.top() + kJsonPadY + 1));
        if (hovered) {
            if (const auto font = symbolIconFont(16)) {
                p->setFont(*font);
                p->setPen(palette.primary);
                p->drawText(m_view->copyButtonRect(rect), Qt::AlignCenter, jsonGlyph(DevtoolsGlyph::contentCopy));
            }
        }
        p->restore();
    }

    // Both have to be set before the first paint, since calling an empty std::function throws. The
    // view does so right after creating the delegate.
    std::function<JsonSearchScope()> m_scope;
    std::function<bool()> m_case;

private:
    JsonTreeView* m_view;
};

// ---- view

JsonTreeView::JsonTreeView(std::shared_ptr<const HttpLogValue> document, JsonSearchOptionsController* options,
                           JsonViewController* controller, JsonPanel panel, QWidget* parent)
    : QListView(parent), m_document(std::move(document)), m_options(options), m_controller(controller), m_panel(panel)
{
    setObjectName(panel == JsonPanel::request ? QStringLiteral("jsonTreeRequest") : QStringLiteral("jsonTreeResponse"));
    setAccessibleName(panel == JsonPanel::request ? QStringLiteral("Request") : QStringLiteral("Response"));
    m_model = new JsonTreeModel(this);
    setModel(m_model);
    auto* delegate = new JsonRowDelegate(this);
    delegate->m_scope = [this] { return m_options ? m_options->scope() : JsonSearchScope::both; };
    delegate->m_case = [this] { return m_options && m_options->caseSensitive(); };
    setItemDelegate(delegate);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The order of events for a search: options change, matches are collected, setMatches emits,
    // rebuild runs.
    connect(m_options, &JsonSearchOptionsController::changed, this, &JsonTreeView::recomputeMatches);
    connect(m_controller, &JsonViewController::changed, this, &JsonTreeView::rebuild);
    // The controller keeps this callback, so it holds a guarded pointer and does nothing once the
    // view is gone.
    QPointer<JsonTreeView> self(this);
    m_controller->setScrollCallback([self] {
        if (self)
            self->scrollToCurrentMatch();
    });
    // Gives the tree its rows at once, before any search.
    rebuild();
    // The first search waits for the event loop and picks up a query the options may already hold.
    // With the view as context, nothing runs if it is deleted before then.
    QTimer::singleShot(0, this, &JsonTreeView::recomputeMatches);
}

JsonTreeView::~JsonTreeView()
{
    if (m_controller)
        m_controller->setScrollCallback({});
}

QString JsonTreeView::effectiveQuery() const { return m_options ? m_options->effectiveQuery(m_panel) : QString(); }

bool JsonTreeView::isCurrentMatchRow(const JsonFlatRow& row) const
{
    // Without a query for this panel no row is current, even if the controller still holds
    // matches.
    if (!m_controller || effectiveQuery().isEmpty())
        return false;
    const auto current = m_controller->currentMatchPath();
    return current && *current == row.path;
}

QRect JsonTreeView::copyButtonRect(const QRect& rowRect) const
{
    // The right edge of a QRect is its last pixel, hence the + 1. In a row 400 wide, right is 399
    // and the button takes 370 to 391, leaving the gap of 8.
    return QRect(rowRect.right() - kJsonGap - kJsonCopy + 1, rowRect.top() + kJsonPadY, kJsonCopy, 18);
}

QRect JsonTreeView::fullRowRect(const QModelIndex& index) const
{
    QRect rect = visualRect(index);
    rect.setRight(viewport()->width() - 1);
    return rect;
}

// Runs on every signal of the controller but flattens only when the version has moved.
void JsonTreeView::rebuild()
{
    if (!m_controller)
        return;
    // Going to the next or previous match keeps the version, and a repaint is enough to move the
    // current row's colour.
    if (m_controller->version() == m_flattenedVersion) {
        viewport()->update();
        return;
    }
    // Kept as a path because row numbers shift when a branch above opens or closes.
    const std::optional<QString> current =
        currentIndex().isValid() ? std::optional<QString>(m_model->rows().at(currentIndex().row()).path) : std::nullopt;
    const int scroll = verticalScrollBar()->value();
    m_flattenedVersion = m_controller->version();
    // The rows point into the document, which m_document keeps alive as long as the view.
    m_model->setRows(flattenJson(*m_document, *m_controller));
    if (current) {
        const int row = m_model->rowOfPath(*current);
        // If the row now lies in a closed branch, there is no current row afterwards.
        if (row >= 0)
            setCurrentIndex(m_model->index(row));
    }
    // Comes last because setCurrentIndex may itself scroll to the row.
    verticalScrollBar()->setValue(scroll);
}

void JsonTreeView::recomputeMatches()
{
    if (!m_controller || !m_options)
        return;
    // An empty query also goes through here: the empty result clears the old matches and lets go
    // of the branches they held open.
    m_controller->setMatches(
        collectJsonMatches(*m_document, effectiveQuery(), m_options->scope(), m_options->caseSensitive()));
}

void JsonTreeView::scrollToCurrentMatch()
{
    if (!m_controller)
        return;
    // Makes sure the match has a row; if the rows are already up to date this only asks for a
    // repaint.
    rebuild();
    const auto path = m_controller->currentMatchPath();
    if (!path)
        return;
    const int row = m_model->rowOfPath(*path);
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row);
    scrollTo(index, QAbstractItemView::PositionAtTop);
    QScrollBar* bar = verticalScrollBar();
    // The row's top is added because it need not be 0: near the end of the list the bar stops
    // early. In a viewport 500 high, a row at 0 moves the bar back by 150 and ends up 150 from the
    // top; the bar clamps what goes beyond its range.
    bar->setValue(bar->value() + visualRect(index).top() - int(kJsonScrollAt * viewport()->height()));
}

void JsonTreeView::copyRow(int row)
{
    // Mouse and keyboard both come through here, with the row number of the moment.
    if (row < 0 || row >= int(m_model->rows().size()))
        return;
    // Copies the value without its key; for a container that is the whole branch, folded or not.
    QGuiApplication::clipboard()->setText(jsonCopyText(*m_model->rows().at(row).value));
    GlobalBanner::showInfoBanner(QStringLiteral("Copied to clipboard"));
}

void JsonTreeView::toggleRow(int row)
{
    if (row < 0 || row >= int(m_model->rows().size()) || !m_model->rows().at(row).expandable || !m_controller)
        return;
    // A copy, not a reference: togglePath emits, rebuild replaces the rows and a reference into
    // them would dangle.
    const QString path = m_model->rows().at(row).path;
    // Set before the toggle, so that rebuild finds this path as current and restores it among the
    // new rows.
    setCurrentIndex(m_model->index(row));
    m_controller->togglePath(path);
}

void JsonTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    std::optional<QString> path =
        index.isValid() ? std::optional<QString>(m_model->rows().at(index.row()).path) : std::nullopt;
    // Repaints only when the pointer enters another row, not on every move. The path keeps the
    // hover on the same node when the rows change under it.
    if (path != m_hovered) {
        m_hovered = path;
        viewport()->update();
    }
    const bool expandable = index.isValid() && m_model->rows().at(index.row()).expandable;
    const bool onCopy = index.isValid() && copyButtonRect(fullRowRect(index)).contains(event->position().toPoint());
    viewport()->setCursor(expandable || onCopy ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void JsonTreeView::leaveEvent(QEvent* event)
{
    m_hovered.reset();
    viewport()->update();
    QListView::leaveEvent(event);
}

void JsonTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    // Tested before the toggle, so that copying a container does not also fold it. Hover is not
    // asked for, so the spot works even if no move event came first.
    if (copyButtonRect(fullRowRect(index)).contains(at)) {
        copyRow(index.row());
        return;
    }
    toggleRow(index.row());
}

void JsonTreeView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Wrapped rows change their height with the width, so the size hints have to be asked for
    // again.
    scheduleDelayedItemsLayout();
}

KeyResult JsonTreeView::onChainKey(const QKeyEvent& event)
{
    // Without a current row there is nothing to act on, and the key is left for others.
    if (event.type() == QEvent::KeyRelease || !currentIndex().isValid())
        return KeyResult::ignored;
    // Enter on the number pad carries KeypadModifier; with it removed, the test for no modifiers
    // holds for both Enter keys.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_C && mods == Qt::ControlModifier) {
        copyRow(currentIndex().row());
        return KeyResult::handled;
    }
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Counts as handled even on a row that cannot open, where toggleRow simply returns.
        toggleRow(currentIndex().row());
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

// ---- search bar

JsonSearchBar::JsonSearchBar(JsonSearchOptionsController* options, QWidget* parent)
    : QWidget(parent), m_options(options)
{
    setObjectName(QStringLiteral("jsonSearchBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(0);
    // This stretch and the one at the end share the spare width and keep the controls centred.
    row->addStretch(1);
    // The callbacks below live in the widgets and can be called after the options are gone, so
    // each one checks this guarded pointer.
    QPointer<JsonSearchOptionsController> opts(options);
    m_field = new GlobalTextFieldSearchWidget({.onChanged =
                                                   [opts](const QString& text) {
                                                       if (opts)
                                                           opts->setQuery(text);
                                                   },
                                               .hint = QStringLiteral("Search"),
                                               .dense = true});
    m_field->setObjectName(QStringLiteral("jsonSearchField"));
    m_field->setFixedWidth(320);
    row->addWidget(m_field);
    row->addSpacing(36);
    auto caption = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        ControlStyles::label(label, ControlText::body);
        return label;
    };
    row->addWidget(caption(QStringLiteral("Match")));
    row->addSpacing(12);
    QList<RadioButtonOption<JsonSearchScope>> scopes;
    for (JsonSearchScope s : {JsonSearchScope::both, JsonSearchScope::keysOnly, JsonSearchScope::valuesOnly})
        scopes.append({s, jsonSearchScopeLabel(s)});
    // Starts from the options' present scope, so a bar built later shows what is already in force.
    m_scope = new GlobalSegmentedRadioButtonsWidget<JsonSearchScope>(
        {.options = scopes, .value = options->scope(), .onChanged = [opts](const JsonSearchScope& s) {
             if (opts)
                 opts->setScope(s);
         }});
    m_scope->setObjectName(QStringLiteral("jsonSearchScope"));
    m_scope->setFixedWidth(280);
    row->addWidget(m_scope);
    row->addSpacing(16);
    m_case = new GlobalCheckboxWidget({.onChanged =
                                           [opts](bool on) {
                                               if (opts)
                                                   opts->setCaseSensitive(on);
                                           },
                                       .label = QStringLiteral("Aa"),
                                       .checkboxFirst = true});
    m_case->setObjectName(QStringLiteral("jsonSearchCase"));
    m_case->setToolTip(QStringLiteral("Match case"));
    row->addWidget(m_case);
    row->addSpacing(36);
    row->addWidget(caption(QStringLiteral("Search in")));
    row->addSpacing(12);
    QList<RadioButtonOption<JsonSearchTarget>> targets;
    for (JsonSearchTarget t : {JsonSearchTarget::both, JsonSearchTarget::request, JsonSearchTarget::response})
        targets.append({t, jsonSearchTargetLabel(t)});
    m_target = new GlobalSegmentedRadioButtonsWidget<JsonSearchTarget>(
        {.options = targets, .value = options->target(), .onChanged = [opts](const JsonSearchTarget& t) {
             if (opts)
                 opts->setTarget(t);
         }});
    m_target->setObjectName(QStringLiteral("jsonSearchTarget"));
    m_target->setFixedWidth(280);
    row->addWidget(m_target);
    row->addStretch(1);
    connect(options, &JsonSearchOptionsController::changed, this, &JsonSearchBar::render);
}

// Writes scope, target and case back after any change, wherever it came from. If a control answers
// with onChanged, the setter drops the equal value and the circle ends. The text field is not
// touched.
void JsonSearchBar::render()
{
    if (!m_options)
        return;
    m_scope->setValue(m_options->scope());
    m_target->setValue(m_options->target());
    m_case->setValue(m_options->caseSensitive());
}

// ---- toolbar

JsonViewToolbar::JsonViewToolbar(JsonSearchOptionsController* options, JsonViewController* controller, JsonPanel panel,
                                 QWidget* parent)
    : QWidget(parent), m_options(options), m_controller(controller), m_panel(panel)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_counter = new QLabel;
    m_counter->setObjectName(QStringLiteral("jsonMatchCounter"));
    m_counter->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_counter, ControlText::body, ThemeManager::instance().palette().textMedium);
    row->addWidget(m_counter);
    row->addSpacing(8);
    QPointer<JsonViewController> ctl(controller);
    // Captures by reference, which is fine as it is called only inside this constructor.
    auto nav = [&](char32_t glyph, const QString& tip, std::function<void()> run, const char* name) {
        auto* b = devtoolsIconButton(glyph, tip, std::move(run));
        b->setObjectName(QString::fromLatin1(name));
        // "Next match, Response": each pane has the same tools.
        nameRowButton(
            b, [tip](const AppLocalizations&) { return tip; },
            [panel] { return panel == JsonPanel::request ? QStringLiteral("Request") : QStringLiteral("Response"); });
        row->addWidget(b);
        return b;
    };
    m_prev = nav(
        DevtoolsGlyph::arrowUp, QStringLiteral("Previous match"),
        [ctl] {
            if (ctl)
                ctl->prev();
        },
        "jsonPrevMatch");
    m_next = nav(
        DevtoolsGlyph::arrowDown, QStringLiteral("Next match"),
        [ctl] {
            if (ctl)
                ctl->next();
        },
        "jsonNextMatch");
    row->addSpacing(8);
    m_expand = nav(
        DevtoolsGlyph::unfoldMore, QStringLiteral("Expand all"),
        [ctl] {
            if (ctl)
                ctl->expandAll();
        },
        "jsonExpandAll");
    m_collapse = nav(
        DevtoolsGlyph::unfoldLess, QStringLiteral("Collapse all"),
        [ctl] {
            if (ctl)
                ctl->collapseAll();
        },
        "jsonCollapseAll");
    // A change of options may arrive here before the tree has searched again; the controller's
    // signal that follows then renders the new count.
    connect(options, &JsonSearchOptionsController::changed, this, &JsonViewToolbar::render);
    connect(controller, &JsonViewController::changed, this, &JsonViewToolbar::render);
    // Only now do the counter and all the buttons exist that render uses.
    render();
}

void JsonViewToolbar::render()
{
    if (!m_options || !m_controller)
        return;
    // Counter and arrows show only while this panel is searched; the two fold buttons stay visible
    // at all times.
    const bool searching = !m_options->query().isEmpty() && m_options->targetCovers(m_panel);
    const int count = m_controller->matchCount();
    m_counter->setVisible(searching);
    m_prev->setVisible(searching);
    m_next->setVisible(searching);
    // The index counts from 0 and the display from 1: index 0 of 7 reads "1 / 7". With no match
    // the index is 0 as well and would read "1 / 0", hence the fixed text.
    m_counter->setText(count > 0 ? QStringLiteral("%1 / %2").arg(m_controller->currentIndex() + 1).arg(count)
                                 : QStringLiteral("0 / 0"));
    // The cast is not checked at run time, so what nav returns for these two must stay a
    // GlobalButton.
    static_cast<GlobalButton*>(m_prev)->setButtonDisabled(count == 0);
    static_cast<GlobalButton*>(m_next)->setButtonDisabled(count == 0);
}

} // namespace tallyra
