/*
 * Shows the order table of the keyboard sale: a header, one row per line near the visible part of
 * the scroll area, the keys of the focused line, and the notes. A published sale state reaches the
 * widgets through CubitBase::changed; the rows widget turns it into lines, widest amounts and one
 * set of inputs per row. A row at rest is a packed drawing; the pointer, the focus or a click
 * makes it build live cells, and it goes back to a drawing once both have left. Edits leave as
 * spawned sale calls or dialog actions, and the table changes when the next state arrives. A
 * keyboard move is held in m_dragging, m_target, m_start and m_movedUid, which setLines() reads to
 * draw the drop line.
 */
#include "pages/sale/keyboard/order_table.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "core/extensions/focus_extensions.h"
#include "core/extensions/view_context_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/lists/sort_order_calculator.h"
#include "core/money/decimal.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/text/form_validator.h"
#include "core/theme/app_sizes.h"
#include "core/theme/state_colors.h"
#include "core/theme/view_text_sizes.h"
#include "core/time/heap_trim.h"
#include "core/ui/accessible.h"
#include "core/ui/application_focus.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "features/campaigns/campaign_name_chip.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_items/order_item_delivery_info.h"
#include "features/orders/sections/order_action_button.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "widgets/choice_controls.h"
#include "widgets/fitted_text_label.h"
#include "widgets/flow_layout.h"
#include "widgets/image_network_client.h"
#include "widgets/info_views.h"
#include "widgets/notes.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"
#include "widgets/whole_text_label.h"

namespace tallyra {

namespace {

constexpr char32_t kLineNoteGlyph = 0xE06F;
constexpr char32_t kLineServiceGlyph = 0xE869;
constexpr char32_t kLineFreightGlyph = 0xE558;
constexpr char32_t kLineReturnArrowGlyph = 0xE5D9;
constexpr char32_t kLineLinkGlyph = 0xE157;
constexpr char32_t kLineNoDiscountGlyph = 0xE14B;

// The two colours carry several meanings at once: green marks the moved row, a drop line that may
// be confirmed, a profit of zero or more and the insurance chip; red marks a refused drop line and
// a negative profit. A change of either reaches all of these places.
const QColor kMoveGreen = doneGreen();
const QColor kMoveRed = warningRed();

// The values are positions: they index m_cells and m_cellRects and give the order in which build()
// lays the cells out. A new column also needs a place in orderTableCell(), in the header's list of
// cells, in the two tens of build() and in the columnCount told to readers.
enum OrderTableColumn {
    colSelect,
    colDelete,
    colQuantity,
    colImage,
    colDescription,
    colSku,
    colPrice,
    colDiscount,
    colDelivery,
    colTotal
};

// Read again at every use, so a row built after the scale changed takes the new sizes. The row
// height, 48 times this factor, is worked out in several places that have to agree: the row's
// fixed height, the gaps of rebuildOrder() and the arithmetic of sightBand().
double tableSizeFactor() { return AppSizesScaler::instance().factor(); }

bool isLinkedLine(const OrderLine& line) { return line.linkedOrder.has_value(); }

// Fills a column that the line has no cell for, so every row hands the layout ten cells and its
// columns stay under the header's. The blank is not stored in m_cells, where a null still says
// that the column has nothing to focus.
GlobalTableCellWidget* blankOrderCell() { return new GlobalTableCellWidget({}, nullptr); }

// The column of the header and of every row: the fixed ones, the shares, and the columns of amounts (the quantity, the price, the discount or cost and the
// total or profit), each as wide as the widest amount of the order's lines in it needs.
GlobalTableCell orderTableCell(int column, QWidget* child, const QStringList& widest)
{
    const double s = tableSizeFactor();
    // The list holds four texts in the order orderTableWidestAmounts() returns them: 0 quantity, 1
    // price, 2 discount or cost, 3 total or profit. A missing entry counts as "0", so an empty
    // list still gives a usable width.
    const auto widestOf = [&widest](int at) { return widest.value(at, QStringLiteral("0")); };
    switch (column) {
    case colSelect:
        return GlobalTableCell::ofWidth(int(OrderTableDimensions::select * s), child);
    case colDelete:
        return GlobalTableCell::ofWidth(int(OrderTableDimensions::deleteColumn * s), child);
    case colQuantity:
        return GlobalTableCell::ofWidth(int(OrderTableDimensions::quantity * s), child).ofAmountsUpTo(widestOf(0));
    case colImage:
        return GlobalTableCell::ofWidth(OrderTableDimensions::imageWidth(), child);
    case colDescription:
        return GlobalTableCell::ofFlex(4, child);
    case colSku:
        return GlobalTableCell::ofFlex(1, child);
    case colPrice:
        return GlobalTableCell::ofFlex(1, child).ofAmountsUpTo(widestOf(1));
    case colDiscount:
        return GlobalTableCell::ofFlex(1, child).ofAmountsUpTo(widestOf(2));
    case colDelivery:
        return GlobalTableCell::ofFlex(2, child);
    case colTotal:
        // The total leaves the switch for the last return, which also answers a column number that
        // has no case.
        break;
    }
    return GlobalTableCell::ofFlex(1, child).ofAmountsUpTo(widestOf(3));
}

// One line of text in the inherited font, ending with an ellipsis where the column is narrower.
class OrderTableElidedText : public FittedTextLabel {
public:
    explicit OrderTableElidedText(const QString& text) { setFullText(text); }
    // Asks for the whole text whatever is shown now, so a cell that was narrow once grows back.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        return {fontMetrics().horizontalAdvance(fullText()) + m.left() + m.right() + 2, QLabel::sizeHint().height()};
    }
    // No minimum width, so the layout may make the column narrower than its text; fitted() then
    // cuts the text to what is left.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    QString fitted(const QString& full, int width) const override
    {
        return fontMetrics().elidedText(full, Qt::ElideRight, width);
    }
};

// Returns the widget it was given, so a cell can be faded in the same expression that stores it.
// The widget owns the effect, and fading reaches all of its children. Used for the cells of a
// linked line.
QWidget* fadedIf(QWidget* w, bool faded)
{
    if (faded) {
        auto* effect = new QGraphicsOpacityEffect(w);
        effect->setOpacity(0.42);
        w->setGraphicsEffect(effect);
    }
    return w;
}

// The palette and the font are set only when a colour or a weight other than 400 is asked for; a
// plain label goes on following its parent's.
QLabel* cellLabel(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                  std::optional<QColor> color = std::nullopt, int weight = 400)
{
    auto* label = plainLabel(text);
    label->setAlignment(align);
    if (color) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, *color);
        label->setPalette(p);
    }
    if (weight != 400) {
        QFont f = label->font();
        f.setWeight(QFont::Weight(weight));
        label->setFont(f);
    }
    return label;
}

// The wrapper most cells share: eight pixels of room at the left and right, and one function for a
// tap. An empty function gives a cell that can hold the focus and has nothing to run, as the total
// does. The label is only for debugging; names for readers and object names are set by the caller.
GlobalFocusableTableCellWidget* focusableOrderCell(QWidget* child, std::function<void()> onTap,
                                                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                                                   const QString& label = {})
{
    GlobalFocusableTableCellOptions o;
    o.alignment = align;
    o.padding = QMargins(8, 0, 8, 0);
    o.onTap = std::move(onTap);
    o.debugLabel = label;
    return new GlobalFocusableTableCellWidget(o, child);
}

// A tag row that a click runs on its own, so the cell around it does not take the click.
class TappableTagRow final : public QWidget {
public:
    explicit TappableTagRow(std::function<void()> onTap) : m_onTap(std::move(onTap)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepting the press makes Qt send the release to this row as well. With no function to
        // run, the press goes to QWidget, which leaves it unaccepted, and the cell around the row
        // gets it.
        if (m_onTap && event->button() == Qt::LeftButton)
            event->accept();
        else
            QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_onTap || event->button() != Qt::LeftButton) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        event->accept();
        // Pressing on the row, dragging off it and letting go runs nothing, as with a button.
        if (rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

QWidget* textIconRow(const QString& tag, const QString& text, std::function<void()> onTap)
{
    // The function is copied here and not moved, because it is tested again below to choose the
    // cursor.
    auto* row = new TappableTagRow(onTap);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto* tagLabel = cellLabel(tag, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 600);
    QFont f = tagLabel->font();
    // The tag takes the small table size while the value beside it keeps the inherited size and
    // takes the spare width.
    f.setPixelSize(viewTextSizes().tableSmallPixels);
    tagLabel->setFont(f);
    h->addWidget(tagLabel);
    auto* value =
        cellLabel(text, Qt::AlignLeft | Qt::AlignVCenter, BuildContextX::colorTheme(nullptr, false).textMedium);
    h->addWidget(value, 1);
    if (onTap)
        row->setCursor(Qt::PointingHandCursor);
    return row;
}

// Turns hundredths of a percent into text with a decimal comma and drops the decimals of a whole
// percent: 2500 gives "25", 1250 gives "12,50".
QString discountPercentText(qint64 hundredths)
{
    if (hundredths % 100 == 0)
        return QString::number(hundredths / 100); // a percent: never above 100
    return QString::number(double(hundredths) / 100.0, 'f', 2).replace(u'.', u',');
}

// Does nothing when the action is not set or the widget is gone, so a caller can pass a QPointer
// and an optional action without testing them first. The name goes along with the spawned task.
void spawnAction(const KeyboardSaleActions::ItemAction& action, QWidget* context, const OrderItem& item,
                 const QString& name)
{
    if (action && context)
        spawn(action(context, item), name);
}

} // namespace

// Only the picture's 48 pixels follow the size factor, the 8 pixels of room do not: a factor of 1
// gives 56, a factor of 1.5 gives 72 + 8 = 80.
int OrderTableDimensions::imageWidth() { return int(48 * tableSizeFactor()) + 8; }

// The one wording of a quantity, shared by the editable cell, the drawn cell and the row's spoken
// name, so the three cannot differ.
QString orderLineQuantityText(qint64 hundredths) { return displayableQuantity(hundredths); }

// Goes through all the lines once and builds, per amount column, a text at least as long as those
// the column has to hold. The header and the rows both size their columns from this list, which
// keeps them aligned. Lines that are not built as rows count too, so the columns do not jump while
// scrolling.
QStringList orderTableWidestAmounts(const QList<OrderLine>& lines)
{
    // Keeps the largest magnitude and, apart from it, whether a negative value was seen. The text
    // made from the two may belong to no line: 5000 and -120 give the text of 5000 with a minus
    // before it, which is wide enough for both.
    struct Widest {
        quint64 largest = 0;
        bool negative = false;
        void take(qint64 v)
        {
            // Negated as an unsigned number, because the lowest qint64 has no positive counterpart
            // and negating it as signed would overflow.
            largest = std::max(largest, v < 0 ? 0 - quint64(v) : quint64(v));
            negative = negative || v < 0;
        }
        QString shown(const QString& sign) const
        {
            // Brings a magnitude beyond the qint64 range back to its maximum, since Price takes a
            // signed amount.
            const qint64 at = qint64(std::min<quint64>(largest, std::numeric_limits<qint64>::max()));
            // A sign handed in wins over the plain minus; without one, the minus appears only when
            // some value was negative.
            return (negative || !sign.isEmpty() ? sign.isEmpty() ? QStringLiteral("-") : sign : QString())
                + Price::fromInt(at).displayable();
        }
    };
    Widest quantity, price, discount, total;
    bool discounted = false;
    for (const OrderLine& line : lines) {
        const OrderItem& i = line.orderItem;
        quantity.take(i.quantityOrdered);
        price.take(i.itemPrice);
        // Cost and discount share a column, and so do total and profit. Both of each pair are
        // measured whichever is shown now, so switching the gross profit view does not change the
        // column widths.
        discount.take(i.itemCost);
        total.take(i.totalPrice);
        total.take(i.itemGrossProfitAmount);
        // The same test orderLineDiscountText() starts with: a line that would show a lone dash
        // adds no discount here. A line whose discount is shown as a percentage is still measured
        // by its amount.
        if (i.totalDiscountAmount != 0 && line.discount) {
            discount.take(i.totalDiscountAmount);
            discounted = true;
        }
    }
    // The order is what orderTableCell() relies on for its numbers 0 to 3. The "- " in front of
    // the discount is the one orderLineDiscountText() writes, so it is measured with the digits.
    return {quantity.shown({}), price.shown({}), discount.shown(discounted ? QStringLiteral("- ") : QString()),
            total.shown({})};
}

// Gives one of three texts: a lone dash without a discount, the percentage when there is one, else
// the amount. A percentage of 1250 hundredths reads "- 12,50%".
QString orderLineDiscountText(const OrderLine& line)
{
    const OrderItem& item = line.orderItem;
    if (item.totalDiscountAmount == 0 || !line.discount)
        return QStringLiteral("-");
    if (item.itemDiscountPercentage > 0)
        return QStringLiteral("- ") + discountPercentText(item.itemDiscountPercentage) + QLatin1Char('%');
    // The sign is already written as "- ", so the amount is taken without its own; a negative
    // discount amount would otherwise show two.
    return QStringLiteral("- ") + Price::fromInt(qAbs(item.totalDiscountAmount)).displayable();
}

namespace {
// A text a reader can read: a dash alone is none.
bool saysSomething(const QString& text)
{
    // False for an empty text, for "-" and for anything made only of signs and spaces; "- 25%"
    // passes because of its digits. Decides where a cell has to be named by its column instead of
    // by what it shows.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A line that already has a discount can open it even when the item allows no new one, so the
// discount stays within reach. The hints, the D key, the discount cell and the drawn cells all ask
// this one function.
bool canOpenDiscountForOrderLine(const OrderLine& line)
{
    return line.orderItem.isDiscountAllowed() || line.hasDiscount();
}
} // namespace

// Lists the keys to show under the table for the focused line, as pairs of key and text in the
// order they appear. It works from the state and the line alone; the keys themselves are bound in
// rowBindings() and onKey(), so a new key has to be added there and here.
QList<QPair<QString, QString>> orderLineShortcutHints(const SaleState& state, const OrderLine& line, bool moving)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<QPair<QString, QString>> hints;
    // A linked line belongs to another order and gets no hints, in step with rowBindings(), whose
    // line shortcuts pass it over too.
    if (isLinkedLine(line))
        return hints;
    const OrderItem& item = line.orderItem;
    const auto key = [](Qt::Key k) { return shortcutKeyLabel(k); };
    switch (line.type) {
    case OrderLineType::product:
        // While a product line is moved, only the keys of the move are listed, because the row's
        // letter shortcuts are off until the move ends.
        if (moving) {
            hints << qMakePair(key(Qt::Key_Up), l.reorderOrderLineHelperTextArrowUp())
                  << qMakePair(key(Qt::Key_Down), l.reorderOrderLineHelperTextArrowDown())
                  << qMakePair(key(Qt::Key_Return), l.confirm());
            return hints;
        }
        if (line.isSelectable())
            hints << qMakePair(key(Qt::Key_Space), l.mark());
        hints << qMakePair(key(Qt::Key_M), l.toggleChangeOrderOfOrderLines())
              << qMakePair(key(Qt::Key_I), l.productInfo()) << qMakePair(key(Qt::Key_P), l.price());
        if (canOpenDiscountForOrderLine(line))
            hints << qMakePair(key(Qt::Key_D), l.discount());
        if (state.orderItemCanDelete(item))
            hints << qMakePair(key(Qt::Key_Delete), l.remove());
        if (state.orderItemCanHaveItemFlow(item))
            hints << qMakePair(key(Qt::Key_F), l.itemFlow());
        hints << qMakePair(key(Qt::Key_N), l.note());
        if (item.isAddonAllowed())
            hints << qMakePair(key(Qt::Key_E), l.addons());
        break;
    // Enter is not in rowBindings(): for a note it is the tap of the focused description cell,
    // which opens the note.
    case OrderLineType::note:
        hints << qMakePair(key(Qt::Key_Return), l.editNote());
        break;
    case OrderLineType::insurance:
        hints << qMakePair(key(Qt::Key_I), l.productInfo());
        if (state.orderItemCanHaveItemFlow(item))
            hints << qMakePair(key(Qt::Key_F), l.itemFlow());
        break;
    case OrderLineType::service:
    case OrderLineType::freightService:
        if (line.isSelectable())
            hints << qMakePair(key(Qt::Key_Space), l.mark());
        hints << qMakePair(key(Qt::Key_P), l.price());
        if (canOpenDiscountForOrderLine(line))
            hints << qMakePair(key(Qt::Key_D), l.discount());
        hints << qMakePair(key(Qt::Key_I), l.productInfo());
        if (state.orderItemCanDelete(item))
            hints << qMakePair(key(Qt::Key_Delete), l.remove());
        if (state.orderItemCanHaveItemFlow(item))
            hints << qMakePair(key(Qt::Key_F), l.itemFlow());
        break;
    }
    return hints;
}

// ---- Header

OrderTableHeaderWidget::OrderTableHeaderWidget(std::shared_ptr<SaleCubit> sale, QWidget* parent)
    : QWidget(parent), m_sale(std::move(sale))
{
    setObjectName(QStringLiteral("orderTableHeader"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // With this as the context object, Qt drops the connection when the header goes, so the lambda
    // cannot run on a deleted widget.
    connect(m_sale.get(), &CubitBase::changed, this, [this] { render(m_sale->state(), false); });
    // Forced, so the header is made once whatever m_shown starts with; later states make a new one
    // only when something in it differs.
    render(m_sale->state(), true);
}

// Reads the titles back from the header now shown. A header cell without a label, such as the one
// with the checkbox, adds an empty text and is not skipped.
QStringList OrderTableHeaderWidget::columnTexts() const
{
    QStringList texts;
    if (!m_header)
        return texts;
    for (auto* cell : m_header->findChildren<GlobalTableHeaderCellWidget*>()) {
        const auto labels = cell->findChildren<QLabel*>();
        texts << (labels.isEmpty() ? QString() : labels.first()->text());
    }
    return texts;
}

Qt::CheckState OrderTableHeaderWidget::selectAllState() const
{
    const auto* box = qobject_cast<ChoiceMarkWidget*>(m_box);
    if (!box)
        return Qt::Unchecked;
    // The mark has three values: set, not set, and none when only a part of the lines is selected;
    // the last becomes PartiallyChecked.
    const std::optional<bool> mark = box->mark();
    return !mark ? Qt::PartiallyChecked : *mark ? Qt::Checked : Qt::Unchecked;
}

QWidget* OrderTableHeaderWidget::selectAllBox() const { return m_box; }

void OrderTableHeaderWidget::render(const SaleState& state, bool force)
{
    // Everything the header depends on: the profit view, the state of the select-all box and the
    // column widths. The whole header is made anew when one of them changes and left alone
    // otherwise, so a state that changes something else costs only this comparison. Anything new
    // shown in the header has to join the tuple, or it will not be refreshed.
    const std::tuple<bool, std::optional<bool>, QStringList> shown{
        state.displayGrossProfit, state.allOrderLinesSelectedState(), orderTableWidestAmounts(state.getOrderLines())};
    if (!force && m_shown == shown)
        return;
    m_shown = shown;
    const AppLocalizations& l = AppLocalizations::current();
    const bool details = std::get<0>(shown);
    const QStringList& widest = std::get<2>(shown);
    auto* box = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::checkbox);
    box->setMark(std::get<1>(shown));
    // The box takes no focus, so a click on it leaves the keyboard where it was.
    box->setFocusPolicy(Qt::NoFocus);
    nameByCatalogue(box, &AppLocalizations::markAll);
    // The click holds the sale weakly, so a header still waiting to be deleted does not keep the
    // sale alive.
    std::weak_ptr<SaleCubit> weak = m_sale;
    connect(box, &QAbstractButton::clicked, box, [weak] {
        if (auto s = weak.lock())
            s->onAllOrderItemsSelectionToggled();
    });
    auto text = [](const QString& t) { return plainLabel(t); };
    auto cell = [&](Qt::Alignment a, bool option, QWidget* child) {
        return new GlobalTableHeaderCellWidget(a | Qt::AlignVCenter, option, child);
    };
    // Follows the order of OrderTableColumn, and each cell goes through orderTableCell() just as
    // the rows' cells do. That shared path is what puts titles and values in the same columns. In
    // the profit view three titles change: discount to cost, delivery to the margin in percent,
    // total to profit.
    QList<GlobalTableCell> cells{
        orderTableCell(colSelect, cell(Qt::AlignCenter, false, box), widest),
        orderTableCell(colDelete, GlobalTableHeaderCellWidget::empty(), widest),
        orderTableCell(colQuantity, cell(Qt::AlignRight, false, text(l.quantity())), widest),
        orderTableCell(colImage, cell(Qt::AlignHCenter, false, text(l.image())), widest),
        orderTableCell(colDescription, cell(Qt::AlignLeft, false, text(l.description())), widest),
        orderTableCell(colSku, cell(Qt::AlignLeft, false, text(l.sku())), widest),
        orderTableCell(colPrice, cell(Qt::AlignRight, false, text(l.price())), widest),
        orderTableCell(colDiscount,
                       cell(Qt::AlignRight, details, text(details ? l.costPriceSaleLabel() : l.discount())), widest),
        orderTableCell(colDelivery,
                       cell(details ? Qt::AlignRight : Qt::AlignLeft, details, text(details ? l.dg() : l.itemFlow())),
                       widest),
        orderTableCell(colTotal, cell(Qt::AlignRight, details, text(details ? l.profit() : l.total())), widest),
    };
    auto* header = new GlobalTableHeaderWidget(cells);
    // The old header may be the one whose box was just clicked, so it is deleted later and only
    // hidden now; hidden, it takes no place in the column beside its successor.
    if (m_header) {
        m_header->hide();
        m_header->deleteLater();
    }
    m_header = header;
    m_box = box;
    m_column->addWidget(header);
}

// ---- One row

OrderTableRowWidget::OrderTableRowWidget(KeyboardSaleContext context, FocusNode* descriptionNode, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_descriptionNode(descriptionNode)
{
    setObjectName(QStringLiteral("orderTableRow"));
    // Fixed, because the list works out by arithmetic where a row stands, and reserves the same
    // height for a line without a row.
    setFixedHeight(int(48 * tableSizeFactor()));
    // A reader says the line's product, quantity and total, whether its cells are live or drawn.
    // Drawn, its cells are read from its line, and a reader reaches its mark and its delete there.
    setAccessibleAs(this,
                    {.role = QAccessible::Row,
                     .name =
                         [this] {
                             const OrderItem& item = m_inputs.line.orderItem;
                             return QStringList{item.name, orderLineQuantityText(item.quantityOrdered),
                                                Price::fromInt(item.totalPrice).displayable()}
                                 .join(QStringLiteral(", "));
                         },
                     .cells = [this] { return paintedCells(); }});
}

// Describes the drawn cells to a screen reader, since a drawn row has no child widgets to ask.
// Empty while the live cells exist, as those answer for themselves, and before the first inputs.
// Which columns appear follows the conditions of build(), so a change there has to be repeated
// here, or a reader hears cells that are not drawn.
QList<AccessiblePaintedCell> OrderTableRowWidget::paintedCells() const
{
    if (m_built || !m_hasInputs)
        return {};
    const AppLocalizations& l = AppLocalizations::current();
    const OrderLine& line = m_inputs.line;
    const OrderItem& item = line.orderItem;
    const bool linked = isLinkedLine(line);
    const bool note = line.type == OrderLineType::note;
    const bool details = m_inputs.details;
    const QString row = note ? item.note : item.name;
    // The presses run later, when the row may be gone; the guarded pointer turns them into nothing
    // then. The const is cast away because focusing a cell builds it.
    QPointer<OrderTableRowWidget> self(const_cast<OrderTableRowWidget*>(this));
    std::shared_ptr<SaleCubit> sale = m_context.sale;
    const auto shared = std::make_shared<const OrderLine>(line);
    QList<AccessiblePaintedCell> cells;
    const auto add = [&](int column, QString name, QString title, std::function<void()> press = {}) {
        // A cell without an action of its own gets the focus when pressed, which also makes the
        // row live.
        if (!press)
            press = [self, column] {
                if (self)
                    self->focusCell(column);
            };
        // The place comes from the last recording; a column that was not recorded has an empty
        // rectangle.
        cells << AccessiblePaintedCell{.name = std::move(name),
                                       .description = std::move(title),
                                       .rect = m_cellRects.value(column),
                                       .press = std::move(press)};
    };
    const auto joined = [](const QString& what, const QString& of) {
        return of.trimmed().isEmpty() ? what : what + QStringLiteral(", ") + of;
    };
    if (line.isSelectable()) {
        add(colSelect, joined(l.mark(), row), l.markAll(), [sale, shared] { sale->onOrderItemSelected(*shared); });
        cells.last().checked = m_inputs.selected;
    }
    if (!m_inputs.moving && !line.isPackageComponent() && !linked) {
        add(colDelete, joined(l.delete_(), row), QString(), [sale, shared, note] {
            if (note)
                spawn(sale->onOrderItemNoteDeleted(shared->orderItem), QStringLiteral("OrderTable.deleteNote"));
            else
                spawn(sale->onOrderItemDeleted(shared->orderItem), QStringLiteral("OrderTable.delete"));
        });
        // A line that cannot be deleted still lists its delete cell, marked as disabled, so the
        // reader learns that it is there.
        cells.last().disabled = !m_inputs.canDelete;
    }
    if (!note)
        add(colQuantity, orderLineQuantityText(item.quantityOrdered), l.quantity());
    if (line.type == OrderLineType::product)
        add(colImage, joined(l.image(), row), l.image());
    add(colDescription, row, l.description());
    // A note has nothing after its description, and a linked line nothing after its SKU: build()
    // leaves those columns blank.
    if (note)
        return cells;
    add(colSku, item.sku, l.sku());
    if (linked)
        return cells;
    add(colPrice, Price::fromInt(item.itemPrice).displayable(), l.price());
    if (details) {
        add(colDiscount, Price::fromInt(item.itemCost).displayable(), l.costPriceSaleLabel());
        add(colDelivery, QString::number(double(item.itemGrossProfitPercentage) / 100.0, 'f', 2) + QLatin1Char('%'),
            l.dg());
        add(colTotal, Price::fromInt(item.itemGrossProfitAmount).displayable(), l.profit());
    } else {
        const QString discount = canOpenDiscountForOrderLine(line) ? orderLineDiscountText(line) : QString();
        // The lone dash of a line without a discount says nothing aloud, so the cell is then read
        // as the column's title and the line's name.
        add(colDiscount, saysSomething(discount) ? discount : joined(l.discount(), row), l.discount());
        add(colDelivery, GlobalOrderItemDeliveryInfoWidget::textOf(line.delivery.toOptional(), item, false).plainText(),
            l.itemFlow());
        add(colTotal, Price::fromInt(item.totalPrice).displayable(), l.total());
    }
    // A cell that shows nothing reads its column.
    for (AccessiblePaintedCell& cell : cells)
        if (!saysSomething(cell.name))
            cell.name = cell.description;
    return cells;
}

// Moves the focus into a column, making the live cells first. If the cell takes no focus itself,
// the first enabled widget inside it that does is used, and without one the request goes to the
// cell. A blank column is left alone.
void OrderTableRowWidget::focusCell(int column)
{
    ensureCells();
    QWidget* target = m_cells.value(column);
    if (!target)
        return;
    if (target->focusPolicy() == Qt::NoFocus)
        for (QWidget* inner : target->findChildren<QWidget*>())
            if (inner->focusPolicy() != Qt::NoFocus && inner->isEnabled()) {
                target = inner;
                break;
            }
    FocusNodeX::requestFocus(target, Qt::OtherFocusReason);
}

OrderTableRowWidget::~OrderTableRowWidget() = default;

// Takes new values for the row. Live cells are rebuilt at once, a drawn row in sight is recorded
// again, and a row out of sight only loses its outdated drawing; setInSight() records a new one
// when the row comes back.
void OrderTableRowWidget::setInputs(const OrderTableRowInputs& inputs)
{
    // Equal inputs are skipped only if there is something to show for them. A row in sight without
    // cells or drawing, such as one not yet recorded for want of a width, goes on and tries again.
    if (m_hasInputs && inputs == m_inputs && (m_built || !m_picture.isEmpty() || !m_inSight))
        return;
    m_inputs = inputs;
    m_hasInputs = true;
    if (m_built)
        build();
    else if (m_inSight)
        record();
    else
        m_picture.clear();
    update();
}

// Coming into sight, a row without live cells records itself if it has no drawing or one of
// another size. Going out of sight it lets go of cells and drawing, but keeps its cells while the
// focus is inside, so the focus is not lost by scrolling; the list drops such a row at a later
// pass, after the focus has left.
void OrderTableRowWidget::setInSight(bool inSight)
{
    m_inSight = inSight;
    if (inSight) {
        if (m_hasInputs && !m_built && (m_picture.isEmpty() || m_pictureSize != size()))
            record();
        return;
    }
    if (hasFocusInside())
        return;
    dropCells();
    m_picture.clear();
}

// Turns a drawn row into a live one, and does nothing when the cells are there or no line was
// given yet. The row leaves the Tab order here, because its cells now stand in it themselves;
// record() puts it back.
void OrderTableRowWidget::ensureCells()
{
    if (m_built || !m_hasInputs)
        return;
    build();
    m_picture.clear();
    setFocusPolicy(Qt::NoFocus);
    // Placed at once in a row that has its place: the focus may move into them before the next
    // layout pass.
    if (width() > 0 && layout())
        layout()->activate();
    // Kept while the focus or the pointer is inside.
    settleSoon();
}

// Counts the room the array holds and not just the bytes in use, which is what the row really
// keeps in memory.
qsizetype OrderTableRowWidget::paintedBytes() const { return m_picture.capacity(); }

QWidget* OrderTableRowWidget::cell(int column)
{
    ensureCells();
    return m_cells.value(column);
}

// Lets the live cells go but makes no drawing, so the row shows nothing until record() is called
// or it is out of sight. The cells are deleted later, because one of them may still be handling
// the event that led here.
void OrderTableRowWidget::dropCells()
{
    if (!m_built)
        return;
    m_built = false;
    if (QLayout* cells = layout()) {
        while (QLayoutItem* item = cells->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        delete cells;
    }
    m_cells.clear();
}

// Makes the drawing a resting row shows. The cells are built, laid out, painted into a QPicture
// and deleted again; what stays is the packed picture, its size and the rectangles of the cells.
// The row then takes Tab focus on behalf of the cells it no longer has.
void OrderTableRowWidget::record()
{
    if (!m_hasInputs)
        return;
    m_picture.clear();
    m_pictureSize = size();
    setFocusPolicy(Qt::TabFocus);
    const OrderItem& item = m_inputs.line.orderItem;
    QStringList texts;
    texts << (m_inputs.line.type == OrderLineType::note ? item.note : item.name);
    if (m_inputs.line.type != OrderLineType::note)
        texts << item.sku << orderLineQuantityText(item.quantityOrdered)
              << Price::fromInt(item.totalPrice).displayable();
    const QString name = texts.join(QStringLiteral(", "));
    // Set only when it differs, so recording the same line again does not tell readers of a new
    // name.
    if (name != accessibleName())
        setAccessibleName(name);
    // Recorded once the row is shown at its width.
    if (width() <= 0 || !isVisible()) {
        // An empty size never equals the row's real one, so the next show, resize or coming into
        // sight records the row after all.
        m_pictureSize = {};
        return;
    }
    // The cells are made, laid out and drawn once, as they would be shown, then let go.
    build();
    // The geometry is needed right now: the cells are deleted before the event loop could run a
    // layout pass.
    layout()->activate();
    // Kept for paintedCells(), which has to say where a cell stands after the cell is gone. A
    // column without a cell keeps an empty rectangle.
    m_cellRects = QList<QRect>(m_cells.size());
    for (qsizetype c = 0; c < m_cells.size(); ++c)
        if (m_cells.at(c))
            m_cellRects[c] = m_cells.at(c)->geometry();
    auto picture = std::make_unique<QPicture>();
    {
        // The painter lives in its own block because the picture is complete only once the painter
        // has ended. The layout's items are painted, not m_cells, so the blank cells are drawn as
        // well. Only the children are drawn, without a background, so the row's own tint shows
        // through.
        QPainter p(picture.get());
        for (int i = 0; i < layout()->count(); ++i)
            if (QWidget* c = layout()->itemAt(i)->widget())
                c->render(&p, c->pos(), QRegion(), QWidget::DrawChildren);
    }
    // A picture still on its way is drawn again once it is here.
    for (auto* image : findChildren<GlobalImageWidget*>())
        if (image->status() == GlobalImageWidget::Status::loading) {
            // The size asked for is in device pixels: a picture 44 wide at a ratio of 1.5 is
            // loaded 66 wide.
            const qreal ratio = devicePixelRatio();
            const QSize pixels(qRound(image->width() * ratio), qRound(image->height() * ratio));
            QPointer<OrderTableRowWidget> self(this);
            // By the time the picture arrives, the row may be gone, live or out of sight; it is
            // recorded again only if it still shows a drawing. Live cells hold an image widget of
            // their own.
            ImageNetworkClient::instance().loadScaled(item.coverImage.thumbnailUrl, pixels, this,
                                                      [self](const std::optional<QImage>&) {
                                                          if (self && !self->m_built && self->m_inSight) {
                                                              self->record();
                                                              self->update();
                                                          }
                                                      });
        }
    m_built = false;
    if (QLayout* cells = layout()) {
        while (QLayoutItem* it = cells->takeAt(0)) {
            // Deleted on the spot, unlike in dropCells(): these cells were made in this same call
            // and have handled no click or key, and their memory is to be free before the next row
            // is recorded.
            delete it->widget();
            delete it;
        }
        delete cells;
    }
    m_cells.clear();
    // Kept packed: a drawing repeats the painter's state (its font, pen and clip) for every widget
    // it went through, about 3 kB a cell, and packs to a tenth of that.
    m_picture = qCompress(QByteArray::fromRawData(picture->data(), qsizetype(picture->size())));
    // qCompress leaves its answer the room of the whole drawing: the row keeps only the packed bytes.
    m_picture.squeeze();
    // The cells' pages go back to the system; rows drawn together trim once.
    trimHeapSoon();
}

// Asks for a return to the drawing after the current event. Repeated requests fall together into
// one timer, and a row without live cells ignores them, which is why the list may call this on all
// rows at every change of focus.
void OrderTableRowWidget::settleSoon()
{
    if (m_settling || !m_built)
        return;
    m_settling = true;
    QTimer::singleShot(0, this, [this] { settle(); });
}

// The row rests only if it is in sight and neither the focus nor the pointer is in it. A forwarded
// click that is still being handled also keeps the cells, as when it runs an event loop of its own
// and this timer fires within it. A refusal sets no new timer; the next leave, release or focus
// change asks again.
void OrderTableRowWidget::settle()
{
    m_settling = false;
    if (!m_built || !m_inSight || m_forwarding || hasFocusInside() || underMouse())
        return;
    dropCells();
    record();
    update();
}

// Newly made widgets stand at the end of the window's Tab order. This links them behind the row,
// column by column, so Tab goes through the line from left to right.
void OrderTableRowWidget::chainCells()
{
    QWidget* before = this;
    for (QWidget* w : focusables()) {
        QWidget::setTabOrder(before, w);
        before = w;
    }
}

bool OrderTableRowWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // The pointer works on live cells: their cursors, hovers and tips.
        if (m_inSight)
            ensureCells();
        break;
    case QEvent::Leave:
        settleSoon();
        break;
    // A row that was given its inputs while hidden could not be recorded then, and makes up for it
    // here.
    case QEvent::Show:
        if (!m_built && m_inSight && m_hasInputs && (m_picture.isEmpty() || m_pictureSize != size()))
            record();
        break;
    // The drawing holds the old fonts and colours, so it has to be made again; live cells hear of
    // the change from Qt themselves.
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        if (isPainted())
            record();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void OrderTableRowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The height is fixed, so this is about a new width. The drawing is not stretched but made
    // anew, since columns and shortened texts fall differently.
    if (!m_built && m_inSight && m_hasInputs && size() != m_pictureSize)
        record();
}

// A drawn row takes the focus in place of its cells and passes it on at once: Tab goes to the
// first cell, Shift+Tab to the last, and any other way in to the description. Without a cell to
// focus, the row keeps it.
void OrderTableRowWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The row stands in the Tab order for its cells while it draws them.
    ensureCells();
    const QList<QWidget*> f = focusables();
    if (f.isEmpty())
        return;
    QWidget* target = m_cells.value(colDescription) ? m_cells.value(colDescription) : f.first();
    if (event->reason() == Qt::TabFocusReason)
        target = f.first();
    else if (event->reason() == Qt::BacktabFocusReason)
        target = f.last();
    FocusNodeX::requestFocus(target, event->reason());
}

// Hands a mouse event of the row to the cell below. Between press and release the pressed widget
// stays the target, even if the pointer has moved off it, which is how Qt treats a widget that
// took a press.
void OrderTableRowWidget::forwardMouse(QMouseEvent* event)
{
    QWidget* target = m_pressTarget ? m_pressTarget.data() : childAt(event->position().toPoint());
    if (!target) {
        event->ignore();
        return;
    }
    // The copy carries the position in the target's own coordinates: a press at x 210 on a cell
    // that starts at 200 arrives there as 10. The positions in the window and on the screen stay
    // as they are.
    QMouseEvent copy(event->type(), target->mapFrom(this, event->position()), event->scenePosition(),
                     event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                     event->pointingDevice());
    // If the cell does not accept the event, Qt offers it to the parent, which is this row. The
    // flag lets the handlers below recognise that and stop, where they would otherwise forward the
    // same click over and over.
    m_forwarding = true;
    QApplication::sendEvent(target, &copy);
    m_forwarding = false;
    event->setAccepted(copy.isAccepted());
}

void OrderTableRowWidget::mousePressEvent(QMouseEvent* event)
{
    // Heard here only while the row drew its cells: the click goes to the live cell under it.
    if (m_forwarding) {
        event->accept();
        return;
    }
    // The cells have to exist and be laid out before childAt() can find the one under the pointer;
    // ensureCells() does both.
    ensureCells();
    m_pressTarget = nullptr;
    m_pressTarget = childAt(event->position().toPoint());
    forwardMouse(event);
}

void OrderTableRowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a remembered press has nobody to go to and ends here.
    if (m_forwarding || !m_pressTarget) {
        event->accept();
        return;
    }
    forwardMouse(event);
    m_pressTarget = nullptr;
    // The click may have been all the pointer came for, so the row checks afterwards whether it
    // can rest again.
    settleSoon();
}

void OrderTableRowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_forwarding) {
        event->accept();
        return;
    }
    ensureCells();
    // Qt sends a double click in place of the second press, after the first release has cleared
    // the target, so the target is looked up anew for it and for the release that follows.
    m_pressTarget = childAt(event->position().toPoint());
    forwardMouse(event);
}

// Lists the stops of the row from left to right, at most one per column: the cell itself if it
// takes the focus, else the first enabled widget inside it that Tab can reach. Line edits are
// passed over, so the field of an open editor is no stop of its own. Tab order, the Left and Right
// keys and the moves between rows all work on this list, and it is empty while the row is drawn.
QList<QWidget*> OrderTableRowWidget::focusables() const
{
    QList<QWidget*> list;
    for (QWidget* cell : m_cells) {
        if (!cell)
            continue;
        if (cell->focusPolicy() != Qt::NoFocus && cell->isEnabled()) {
            list << cell;
            continue;
        }
        for (QWidget* inner : cell->findChildren<QWidget*>()) {
            if (inner->focusPolicy() & Qt::TabFocus && inner->isEnabled() && !qobject_cast<QLineEdit*>(inner)) {
                list << inner;
                break;
            }
        }
    }
    return list;
}

bool OrderTableRowWidget::hasFocusInside() const
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}

QColor OrderTableRowWidget::rowBackground() const
{
    // The moved line's green goes before the tint of the focus, as the moved row usually has the
    // focus too and has to stand out. The moving flag is set on all rows during a move, so the
    // second test picks the one.
    if (m_inputs.moving && m_inputs.isMovedLine) {
        QColor c = kMoveGreen;
        c.setAlphaF(0.2);
        return c;
    }
    if (hasFocusInside()) {
        QColor c = BuildContextX::colorTheme(const_cast<OrderTableRowWidget*>(this), false).primary;
        c.setAlphaF(0.2);
        return c;
    }
    return Qt::transparent;
}

void OrderTableRowWidget::paintEvent(QPaintEvent*)
{
    const QColor bg = rowBackground();
    // Live cells paint themselves; without a tint there is nothing left for the row to do.
    if (bg.alpha() == 0 && (m_built || m_picture.isEmpty()))
        return;
    QPainter p(this);
    if (bg.alpha() != 0)
        p.fillRect(rect(), bg);
    if (!m_built && !m_picture.isEmpty()) {
        // Unpacked for each paint and let go afterwards, so between paints the row holds only the
        // packed bytes. The drawing goes over the tint filled in before.
        const QByteArray data = qUncompress(m_picture);
        QPicture picture;
        picture.setData(data.constData(), uint(data.size()));
        p.drawPicture(0, 0, picture);
    }
}

// Makes all the live cells from m_inputs, for a row that goes live, for new values in a live row,
// and for a recording. It replaces cells and layout as a whole instead of updating single cells,
// carries the focus over by column and lets the old cells go last.
void OrderTableRowWidget::build(bool show)
{
    ++m_builds;
    // The column that held the focus gets it back in the new cells.
    int focusedColumn = -1;
    if (QWidget* f = QApplication::focusWidget())
        for (int c = 0; c < m_cells.size(); ++c)
            if (m_cells[c] && (m_cells[c] == f || m_cells[c]->isAncestorOf(f)))
                focusedColumn = c;

    // The old cells go once the focus has moved to the new ones.
    QList<QWidget*> oldCells;
    if (layout()) {
        QLayoutItem* item;
        while ((item = layout()->takeAt(0))) {
            if (QWidget* w = item->widget())
                oldCells << w;
            delete item;
        }
        // A widget takes no second layout while it has one, so the old layout has to go before
        // layoutTableCells() sets the next.
        delete layout();
    }
    // Ten entries, null where the line has no cell; code that reads the list has to expect the
    // nulls.
    m_cells = QList<QWidget*>(10, nullptr);
    // Set before the cells are made, so an ensureCells() reached through a focus change in here
    // returns at once and does not build a second time.
    m_built = true;

    const OrderLine& line = m_inputs.line;
    const OrderItem& item = line.orderItem;
    const bool linked = isLinkedLine(line);
    const bool note = line.type == OrderLineType::note;
    const bool details = m_inputs.details;
    const double s = tableSizeFactor();
    QPointer<OrderTableRowWidget> self(this);
    std::shared_ptr<SaleCubit> sale = m_context.sale;
    const ColorTheme& colors = BuildContextX::colorTheme(this, false);
    // One copy of the line for all the cells' actions, not one in each.
    const auto shared = std::make_shared<const OrderLine>(line);

    // 0: select
    if (line.isSelectable()) {
        auto* box = new ChoiceMarkWidget(ChoiceMarkWidget::Kind::checkbox);
        box->setMark(m_inputs.selected);
        // The focus belongs to the cell around the box. A click on the box therefore moves the
        // focus to the cell itself and then switches the selection, just as a tap on the cell
        // does.
        box->setFocusPolicy(Qt::NoFocus);
        auto* cell = focusableOrderCell(
            box, [sale, shared] { sale->onOrderItemSelected(*shared); }, Qt::AlignCenter,
            QStringLiteral("OrderLineSelectCell"));
        connect(box, &QAbstractButton::clicked, cell, [cell, sale, shared] {
            FocusNodeX::requestFocus(cell, Qt::MouseFocusReason);
            sale->onOrderItemSelected(*shared);
        });
        cell->setObjectName(QStringLiteral("orderLineSelect"));
        // Cells that show no text read as the drawn row's do, with or without a header above.
        nameRowButton(cell, &AppLocalizations::mark, [row = item.name] { return row; });
        m_cells[colSelect] = cell;
    }
    // 1: delete
    if (!m_inputs.moving && !line.isPackageComponent() && !linked) {
        // Moving lines, components of a package and linked lines get no delete button at all; a
        // line that merely may not be deleted now gets one that is disabled. Notes go through a
        // sale call of their own.
        auto* del = new GlobalDeleteButtonCellWidget(!m_inputs.canDelete, 1, [sale, shared, note] {
            if (note)
                spawn(sale->onOrderItemNoteDeleted(shared->orderItem), QStringLiteral("OrderTable.deleteNote"));
            else
                spawn(sale->onOrderItemDeleted(shared->orderItem), QStringLiteral("OrderTable.delete"));
        });
        del->setObjectName(QStringLiteral("orderLineDelete"));
        nameRowButton(del, &AppLocalizations::delete_,
                      [row = note ? line.orderItem.note : line.orderItem.name] { return row; });
        m_cells[colDelete] = del;
    }
    // 2: quantity
    if (!note) {
        GlobalEditableTableCellOptions q;
        q.value = orderLineQuantityText(item.quantityOrdered);
        // The state decides whether the quantity may change, and a linked line is never editable
        // here whatever the state says.
        q.isEditable = m_inputs.canEditQuantity && !linked;
        q.alignment = Qt::AlignRight | Qt::AlignVCenter;
        q.textAlign = Qt::AlignRight;
        q.inputFormatters = {std::make_shared<NumberInputFormatter>()};
        QuantityValidationOptions limits;
        // Allows -1, 0 and 1 at the ends and in between as far as the validator goes; the minus
        // one keeps a single piece returnable.
        if (m_inputs.quantityLimitedToOne) {
            limits.minQuantity = -1;
            limits.maxQuantity = 1;
        }
        q.validator = [limits](const QString& text) { return FormValidator::ensureQuantity(text, false, limits); };
        q.onSubmitted = [sale, shared](const QString& text) {
            // The text is read into hundredths, the unit of quantityOrdered, so the sale gets the
            // same kind of number the cell was filled from.
            const qint64 hundredths = GlobalEditableAmountTableCellWidget::parseInput(text, 0, false, std::nullopt);
            spawn(sale->onOrderItemQuantityChanged(shared->orderItem, hundredths),
                  QStringLiteral("OrderTable.quantity"));
        };
        // After the quantity, the focus goes on to the image or, for a line without one, to the
        // description. It waits for the next turn of the event loop, as submitting may have
        // replaced the cells, and looks the target up in the cells that exist then.
        q.onEditingComplete = [self] {
            if (!self)
                return;
            QTimer::singleShot(0, self, [self] {
                if (!self)
                    return;
                const QList<QWidget*> f = self->focusables();
                if (f.size() > colQuantity)
                    for (QWidget* w : f)
                        if (self->m_cells[colImage] == w || self->m_cells[colDescription] == w
                            || (self->m_cells[colDescription] && self->m_cells[colDescription]->isAncestorOf(w))) {
                            FocusNodeX::requestFocus(w, Qt::TabFocusReason);
                            return;
                        }
            });
        };
        auto* cell = new GlobalEditableTableCellWidget(q);
        cell->setObjectName(QStringLiteral("orderLineQuantity"));
        m_cells[colQuantity] = fadedIf(cell, linked);
    }
    // 3: image
    if (line.type == OrderLineType::product) {
        auto* image = new GlobalImageWidget(item.coverImage.thumbnailUrl, int(48 * s) - 4);
        auto* cell = focusableOrderCell(
            image,
            [self, shared, linked] {
                // A tap opens the gallery only when the item has a cover picture and the line is
                // this order's own; otherwise the cell still takes the focus and the tap does
                // nothing.
                const OrderItem& item = shared->orderItem;
                if (self && !linked && item.hasProductCoverImage())
                    openerSet<FeatureDialogOpeners>().openProductImageGalleryDialog(self, item.name, item.productUid);
            },
            Qt::AlignCenter, QStringLiteral("OrderLineImage"));
        cell->setObjectName(QStringLiteral("orderLineImage"));
        nameRowButton(cell, &AppLocalizations::image, [row = item.name] { return row; });
        m_cells[colImage] = fadedIf(cell, linked);
    }
    // 4: description
    {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        // What a tap on the description does depends on the line: a linked line opens its order, a
        // note opens the note dialog, anything else shows the product info. Enter on the focused
        // cell takes the same way.
        std::function<void()> tap;
        if (linked) {
            const QString orderUid = line.linkedOrder->orderUid;
            tap = [self, orderUid] {
                if (self && self->m_context.actions.openLinkedOrder)
                    spawn(self->m_context.actions.openLinkedOrder(self, orderUid), QStringLiteral("OrderTable.linked"));
            };
        } else if (note) {
            tap = [self, shared] {
                if (self)
                    spawnAction(self->m_context.actions.openOrderItemNoteDialog, self, shared->orderItem,
                                QStringLiteral("OrderTable.note"));
            };
        } else {
            tap = [self, shared] {
                if (self)
                    spawnAction(self->m_context.actions.productInfo, self, shared->orderItem,
                                QStringLiteral("OrderTable.info"));
            };
        }
        if (note) {
            row->addWidget(new SymbolIconView(kLineNoteGlyph, 20));
            row->addSpacing(8);
            row->addWidget(cellLabel(item.note), 1);
        } else {
            // The arrow marks a line that hangs on another one: the insurance of an item, or a
            // component of a package.
            if (m_inputs.insuredItem || line.isPackageComponent())
                row->addWidget(new SymbolIconView(kLineReturnArrowGlyph, 18));
            if (item.isService())
                row->addWidget(new SymbolIconView(kLineServiceGlyph, 18));
            else if (item.isFreightService())
                row->addWidget(new SymbolIconView(kLineFreightGlyph, 18));
            auto* texts = new QWidget;
            auto* col = new QVBoxLayout(texts);
            col->setContentsMargins(0, 2, 0, 2);
            col->setSpacing(0);
            auto* name = new GlobalCellTextWidget(item.name, 2);
            name->setObjectName(QStringLiteral("orderLineName"));
            col->addWidget(name);
            // The serial number and the reference get an empty function, so a click on them goes
            // through to the cell and opens the product info like the rest of the description.
            if (!item.serialnumber.isEmpty())
                col->addWidget(textIconRow(QStringLiteral("sn"), item.serialnumber, {}));
            if (!item.reference().isEmpty())
                col->addWidget(textIconRow(QStringLiteral("ref"), item.reference(), {}));
            if (item.hasDigitalActivationCode()) {
                // A click on the code asks for one, unless the line is another order's.
                std::function<void()> askCode;
                if (!linked)
                    askCode = [self, shared] {
                        if (self)
                            spawnAction(self->m_context.actions.activationCode, self, shared->orderItem,
                                        QStringLiteral("OrderTable.activationCode"));
                    };
                QWidget* codeRow =
                    textIconRow(QStringLiteral("ac"), item.digitalActivationCode().value_or(QString()), askCode);
                codeRow->setObjectName(QStringLiteral("orderLineActivationCode"));
                col->addWidget(codeRow);
            }
            row->addWidget(texts, 1);
            if (item.productType == ProductTypeENUM::packageFixed
                || item.productType == ProductTypeENUM::packageDynamic)
                row->addWidget(
                    new GlobalChipWidget(GlobalChipOptions{.dense = true, .backgroundColor = colors.tileBackground},
                                         AppLocalizations::current().packageProduct()));
            if (m_inputs.insuredItem) {
                row->addSpacing(4);
                row->addWidget(new GlobalChipWidget(
                    GlobalChipOptions{.dense = true, .backgroundColor = kMoveGreen, .textColor = colors.white},
                    AppLocalizations::current().addonLinkInsurance()));
                row->addWidget(
                    new GlobalChipWidget(GlobalChipOptions{.dense = true, .backgroundColor = colors.tileBackground},
                                         m_inputs.insuredItem->sku));
            }
            if (!item.creditLinks().isEmpty()) {
                auto* credit = new QWidget;
                auto* h = new QHBoxLayout(credit);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(cellLabel(AppLocalizations::current().isCreditedAgainst()));
                h->addWidget(cellLabel(item.creditLinks().first().orderNumber, Qt::AlignLeft | Qt::AlignVCenter,
                                       std::nullopt, 600));
                row->addSpacing(4);
                row->addWidget(new GlobalChipWidget(
                    GlobalChipOptions{.dense = true, .backgroundColor = colors.tileBackground}, credit));
            }
        }
        // Faded before it is wrapped, so the other order's number and its button beside it stay at
        // full strength.
        fadedIf(content, linked);
        QWidget* shown = content;
        if (linked) {
            auto* both = new QWidget;
            auto* h = new QHBoxLayout(both);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            h->addWidget(content, 1);
            h->addWidget(new GlobalOtherOrderInfoWidget(line.linkedOrder->orderNumber, false, tap));
            shown = both;
        }
        if (item.isInsurance()) {
            auto* link = new SymbolIconView(kLineLinkGlyph, 16);
            // Placed on the content without joining its layout, so the symbol takes no width from
            // the texts.
            link->setParent(shown);
            link->setObjectName(QStringLiteral("insuranceLinkSymbol"));
        }
        auto* cell =
            focusableOrderCell(shown, tap, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OrderLineDescription"));
        cell->setObjectName(QStringLiteral("orderLineDescription"));
        // The node belongs to the list and outlives the cells, so it is attached again to each new
        // description cell. While the row is drawn the cell is gone, which is why the list makes
        // the cells before it asks the node for the focus.
        if (m_descriptionNode)
            m_descriptionNode->attach(cell);
        m_cells[colDescription] = cell;
    }
    // 5: SKU
    if (!note) {
        // Inset as the other text cells, so the text and its ellipsis keep off the lines.
        auto* inset = new QWidget;
        auto* padded = new QHBoxLayout(inset);
        padded->setContentsMargins(8, 0, 8, 0);
        auto* sku = new OrderTableElidedText(item.sku);
        sku->setObjectName(QStringLiteral("orderLineSkuText"));
        padded->addWidget(sku);
        // Copying takes the full SKU, even where the column shows it shortened.
        auto* cell = new GlobalFocusableCopyableTableCellWidget(Qt::AlignLeft | Qt::AlignVCenter, item.sku, inset,
                                                                QStringLiteral("OrderLineSku"));
        cell->setObjectName(QStringLiteral("orderLineSku"));
        m_cells[colSku] = fadedIf(cell, linked);
    }
    // A note or a linked line stops here, and its last four columns are filled with blanks below.
    if (!note && !linked) {
        // 6: price
        GlobalEditableAmountTableCellOptions price;
        price.type = GlobalEditableAmountTableCellWidgetType::amount;
        price.value = item.itemPrice;
        price.isEditable = m_inputs.canEditPrice;
        price.isRequired = true;
        price.allowZero = true;
        price.allowNegative = item.isNegativePriceAllowed();
        // The cost is in hundredths while Decimal counts in its own scale, so it is multiplied by
        // ten to the power of the scale less two. With a scale of 4, say, a cost of 12345 becomes
        // 1234500, still 123.45. The 128-bit type keeps a large cost from overflowing on the way.
        price.multiplyBase = Decimal::fromScaled(exact::i128(item.itemCost) * exact::pow10(Decimal::scale - 2));
        price.onSubmitted = [self](qint64 p) {
            if (self)
                self->onPriceSubmitted(p);
        };
        auto* priceCell = new GlobalEditableAmountTableCellWidget(price);
        priceCell->setObjectName(QStringLiteral("orderLinePrice"));
        m_cells[colPrice] = priceCell;
        // 7: discount or cost
        if (details) {
            // The cost can hold the focus, so the arrow keys pass through it like any cell, but it
            // has no action.
            m_cells[colDiscount] = focusableOrderCell(
                cellLabel(Price::fromInt(item.itemCost).displayable(), Qt::AlignRight | Qt::AlignVCenter), {},
                Qt::AlignRight | Qt::AlignVCenter);
        } else {
            const bool canDiscount = canOpenDiscountForOrderLine(line);
            // A campaign's discount carries the campaign's tag, and so does a price that a
            // price-list gives the line (the customer's, or a price-list campaign's).
            const bool campaignDiscount = item.totalDiscountAmount != 0 && line.discount && line.discount->isCampaign();
            const bool pricelistPrice = item.itemPriceOrigin == ItemPriceOriginENUM::campaign
                || item.itemPriceOrigin == ItemPriceOriginENUM::customer;
            auto* d = new QWidget;
            auto* h = new QHBoxLayout(d);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(4);
            h->addStretch(1);
            if (campaignDiscount || pricelistPrice) {
                auto* tag = new CampaignIconWidget;
                tag->setObjectName(QStringLiteral("orderLinePriceOriginTag"));
                // The tooltip speaks of the price-list, so the tag gets it only when no campaign
                // discount is the reason for the tag as well.
                if (pricelistPrice && !campaignDiscount) {
                    tag->setToolTip(AppLocalizations::current().orderLinePriceFromPricelist());
                    tag->setAccessibleName(tag->toolTip());
                }
                h->addWidget(tag, 0, Qt::AlignVCenter);
            }
            if (canDiscount)
                h->addWidget(cellLabel(orderLineDiscountText(line), Qt::AlignRight | Qt::AlignVCenter, std::nullopt,
                                       item.totalDiscountAmount != 0 ? 600 : 400));
            else
                h->addWidget(new SymbolIconView(kLineNoDiscountGlyph, 20, colors.textDisabled), 0, Qt::AlignVCenter);
            QWidget* shownDiscount = d;
            auto* cell = focusableOrderCell(
                shownDiscount,
                [self, shared, canDiscount] {
                    if (self && canDiscount)
                        spawnAction(self->m_context.actions.discount, self, shared->orderItem,
                                    QStringLiteral("OrderTable.discount"));
                },
                Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("OrderLineDiscount"));
            cell->setObjectName(QStringLiteral("orderLineDiscount"));
            // A symbol or a lone dash gives a reader nothing to say, so the cell is named by its
            // column and the item. A real discount text is left to speak for itself.
            if (!canDiscount || !saysSomething(orderLineDiscountText(line)))
                nameRowButton(cell, &AppLocalizations::discount, [row = item.name] { return row; });
            m_cells[colDiscount] = cell;
        }
        // 8: delivery or CM %
        if (details) {
            // In hundredths of a percent: 2550 shows as 25.50%. Below zero it is red; zero counts
            // as green.
            const qint64 gp = item.itemGrossProfitPercentage;
            m_cells[colDelivery] =
                focusableOrderCell(cellLabel(QString::number(double(gp) / 100.0, 'f', 2) + QLatin1Char('%'),
                                             Qt::AlignRight | Qt::AlignVCenter, gp < 0 ? kMoveRed : kMoveGreen),
                                   {}, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            auto* cell = focusableOrderCell(
                GlobalOrderItemDeliveryInfoWidget::inCell(line.delivery.toOptional(), item, 2),
                [self, shared] {
                    if (!self)
                        return;
                    const OrderItem& item = shared->orderItem;
                    // Asked at the moment of the tap and not when the cell was built, so the
                    // answer fits the sale as it is now: either the delivery dialog or the action
                    // that tells that it is not allowed.
                    if (self->m_context.sale->state().orderItemCanHaveItemFlow(item))
                        spawnAction(self->m_context.actions.openChangeDeliveryDialog, self, item,
                                    QStringLiteral("OrderTable.delivery"));
                    else
                        spawnAction(self->m_context.actions.deliveryNotAllowed, self, item,
                                    QStringLiteral("OrderTable.deliveryNotAllowed"));
                },
                Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OrderLineDelivery"));
            cell->setObjectName(QStringLiteral("orderLineDelivery"));
            m_cells[colDelivery] = cell;
        }
        // 9: total or profit
        if (details) {
            const qint64 gp = item.itemGrossProfitAmount;
            m_cells[colTotal] =
                focusableOrderCell(cellLabel(Price::fromInt(gp).displayable(), Qt::AlignRight | Qt::AlignVCenter,
                                             gp < 0 ? kMoveRed : kMoveGreen),
                                   {}, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            // A long total keeps every digit, drawn smaller.
            auto* total = new WholeTextLabel(Price::fromInt(item.totalPrice).displayable());
            total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            total->setObjectName(QStringLiteral("orderLineTotalText"));
            auto* cell =
                focusableOrderCell(total, {}, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("OrderLineTotal"));
            cell->setObjectName(QStringLiteral("orderLineTotal"));
            m_cells[colTotal] = cell;
        }
    }

    QList<GlobalTableCell> cells;
    // All ten columns are handed over in order, with a blank for each null, so the row's columns
    // line up with the header's.
    for (int c = 0; c < 10; ++c)
        cells << orderTableCell(c, m_cells[c] ? m_cells[c] : blankOrderCell(), m_inputs.widestAmounts);
    layoutTableCells(this, cells);
    // Shown now, so the focus can move into them at once.
    if (show && isVisible())
        for (const GlobalTableCell& c : cells)
            c.child->show();

    if (show)
        chainCells();
    // The focus returns to the column it was in. If that column is now blank or takes no focus, as
    // when a line changed its kind, the description takes it, so the keyboard stays on this line.
    if (focusedColumn >= 0) {
        QWidget* target = m_cells.value(focusedColumn);
        if (!target || target->focusPolicy() == Qt::NoFocus)
            target = m_cells[colDescription];
        if (target)
            FocusNodeX::requestFocus(target);
    }
    for (QWidget* w : oldCells) {
        w->hide();
        w->deleteLater();
    }
}

// Sends a new price to the sale, or first to the dialog for a price reduction. The dialog comes
// only if the device has discount reasons, the item has an original price, the new price is below
// it and the action is set. With an original of 10000, a price of 9000 asks, while 10000 or 11000
// is stored directly.
void OrderTableRowWidget::onPriceSubmitted(qint64 price)
{
    const OrderItem item = m_inputs.line.orderItem;
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    const bool hasReasons = !device.availableReasons.discount.isEmpty();
    if (hasReasons && item.originalItemPrice != 0 && price < item.originalItemPrice
        && m_context.actions.priceReduction) {
        spawn(m_context.actions.priceReduction(this, price, item), QStringLiteral("OrderTable.priceReduction"));
        return;
    }
    spawn(m_context.sale->onOrderItemPriceChanged(item, price), QStringLiteral("OrderTable.price"));
}

// ---- The lines

// The arrows, Space and the keyboard move, heard before the focused cell.
class OrderTableRowsWidget::RowKeys final : public KeyChainAttachment {
public:
    explicit RowKeys(OrderTableRowsWidget* rows) : KeyChainAttachment(rows), m_rows(rows) {}
    // Runs in the handler stage while the letter shortcuts run as bindings; the two are kept apart
    // so that each can be switched off by its own rule during a move.
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override { return m_rows->onKey(event); }

private:
    OrderTableRowsWidget* m_rows;
};

// The bare-letter shortcuts of the focused line; off while a line is moved.
class OrderTableRowsWidget::RowShortcuts final : public KeyChainAttachment {
public:
    explicit RowShortcuts(OrderTableRowsWidget* rows) : KeyChainAttachment(rows), m_rows(rows) {}
    Stage keyStage() const override { return Stage::binding; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // A letter pressed in the middle of a move would act on a line whose place is not settled
        // yet.
        if (m_rows->m_dragging)
            return KeyResult::ignored;
        return GlobalCallbackShortcuts::dispatch(m_bindings, host(), event) ? KeyResult::handled : KeyResult::ignored;
    }
    ShortcutBindings m_bindings;

private:
    OrderTableRowsWidget* m_rows;
};

// Sets up the scroll area, the two drop lines and the hint row, then hooks into keys, focus and
// the sale. The first render comes last, since it uses nearly everything made before it.
OrderTableRowsWidget::OrderTableRowsWidget(KeyboardSaleContext context, OrderViewFocus* focus, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_focus(focus)
{
    setObjectName(QStringLiteral("orderTableRows"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("orderTableScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_container = new QWidget;
    m_container->setObjectName(QStringLiteral("orderTableRowsContainer"));
    // One table for a reader: the rows there are, of as many as the order has lines.
    setAccessibleAs(m_container,
                    {.role = QAccessible::Table,
                     .rows =
                         [this] {
                             QList<QWidget*> rows;
                             for (OrderTableRowWidget* r : rowsInOrder())
                                 rows << r;
                             return rows;
                         },
                     .rowCount = [this] { return int(m_lines.size()); },
                     .columnCount = 10});
    m_column = new QVBoxLayout(m_container);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Stands after the last line and shows that the moved line would go to the end. The indicator
    // made below serves the places in front of a line; at most one of the two is shown.
    m_endMarker = new QWidget(m_container);
    m_endMarker->setObjectName(QStringLiteral("last-item-drag-line"));
    m_endMarker->setFixedHeight(2);
    m_endMarker->setAutoFillBackground(true);
    QPalette p = m_endMarker->palette();
    p.setColor(QPalette::Window, kMoveGreen);
    m_endMarker->setPalette(p);
    m_endMarker->hide();
    m_indicator = new QWidget(m_container);
    m_indicator->setObjectName(QStringLiteral("orderLineDropIndicator"));
    m_indicator->setFixedHeight(2);
    m_indicator->setAutoFillBackground(true);
    m_indicator->hide();
    m_hint = new QWidget(m_container);
    m_hint->setObjectName(QStringLiteral("shortcuts-hint"));
    new FlowLayout(m_hint, 16, 12);
    m_hint->layout()->setContentsMargins(8, 12, 8, 8);
    m_scroll->setWidget(m_container);
    outer->addWidget(m_scroll);
    if (m_focus)
        m_focus->setOrderItemsScrollArea(m_scroll);
    // Scrolling changes which rows exist. The column is put together again only when a row was
    // made or dropped, so small steps within the band cost little.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (updateSight())
            rebuildOrder();
    });
    // A taller viewport brings further lines into sight without any scrolling, so its resize is
    // watched as well.
    m_scroll->viewport()->installEventFilter(this);

    new RowKeys(this);
    // A move takes its keys before the focused cell (whose Enter would open the line).
    KeyRouter::instance().addObserver(this, [this](const QKeyEvent& event) {
        QWidget* f = QApplication::focusWidget();
        if (!m_dragging || !f || !m_container->isAncestorOf(f))
            return false;
        return handleKeyboardDragKeyEvent(event) == KeyResult::handled;
    });
    auto* shortcuts = new RowShortcuts(this);
    // Made once, so whether an optional action is there is settled now; whether it fits the
    // focused line is asked at each key press.
    shortcuts->m_bindings = rowBindings();

    if (m_focus) {
        QPointer<OrderTableRowsWidget> self(this);
        // The view's focus object calls the table through these functions. They hold it by a
        // guarded pointer, and the destructor takes them back.
        m_focus->focusLastVisibleOrderLine = [self] { return self && self->focusLastVisibleOrderLine(); };
        m_focus->focusFirstOrderLine = [self] { return self && self->focusFirstOrderLine(); };
        m_focus->refocusProductSearch = [self] {
            if (self)
                self->refocusProductSearch();
        };
        connect(m_focus, &OrderViewFocus::focusedOrderLineChanged, this, [this] { updateHint(); });
    }
    onApplicationFocusChange(this, [this] { onFocusChanged(); });
    connect(m_context.sale.get(), &CubitBase::changed, this, [this] { render(m_context.sale->state()); });
    // Taken over before the first render, so a removal that was complete before this table existed
    // is not mistaken for a new one.
    m_lastRemoveStatus = m_context.sale->state().orderItemRemoveState.status;
    render(m_context.sale->state());
}

// The observer captures this and has to be withdrawn. The focus object may live on, so its
// functions are emptied and it forgets the focused line of a table that is gone.
OrderTableRowsWidget::~OrderTableRowsWidget()
{
    KeyRouter::instance().removeObserver(this);
    if (m_focus) {
        m_focus->focusLastVisibleOrderLine = {};
        m_focus->focusFirstOrderLine = {};
        m_focus->refocusProductSearch = {};
        m_focus->setFocusedOrderLine(std::nullopt);
    }
}

void OrderTableRowsWidget::render(const SaleState& state)
{
    const AsyncStatus removeStatus = state.orderItemRemoveState.status;
    // True only at the change to complete. Later states still say complete, and without the
    // comparison each of them would pull the focus back to the search.
    const bool removed = removeStatus != m_lastRemoveStatus && removeStatus == AsyncStatus::complete;
    m_lastRemoveStatus = removeStatus;
    m_details = state.displayGrossProfit;
    setLines(state.getOrderLines());
    // After the lines are set, so the removed row is already dropped when the focus goes to the
    // search.
    if (removed)
        refocusProductSearch();
}

// Brings the rows in line with a list of lines. It drops rows whose line is gone, gives the others
// new inputs, makes those in sight, and then sets the drop line and the hints. The move functions
// call it with m_lines itself: the order is then unchanged, but the inputs and the drop line take
// up the new state of the move.
void OrderTableRowsWidget::setLines(const QList<OrderLine>& lines)
{
    // Has to be worked out before m_lines is replaced, as it compares the two. Only the ids and
    // their order count; changed amounts alone do not need the column rebuilt.
    const bool orderChanged = [&] {
        if (lines.size() != m_lines.size())
            return true;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].uniqueId() != m_lines.at(i).uniqueId())
                return true;
        return false;
    }();
    m_lines = lines;
    // Before any row gets its inputs, because inputsFor() copies these widths. When the widest
    // amount grows, all rows get other inputs and take the new columns together.
    m_widestAmounts = orderTableWidestAmounts(lines);
    QHash<QString, qsizetype> indexOf;
    indexOf.reserve(m_rows.size());
    for (qsizetype index = 0; index < m_lines.size(); ++index)
        if (m_rows.contains(m_lines.at(index).uniqueId()))
            indexOf.insert(m_lines.at(index).uniqueId(), index);
    bool rowsChanged = false;
    // Walks over a copy of the keys, since dropRow() takes entries out of the map.
    for (const QString& id : m_rows.keys()) {
        if (!indexOf.contains(id)) {
            dropRow(id);
            rowsChanged = true;
        }
    }
    // The rows there are show their lines' new values; the others are made as they come into sight.
    for (auto it = indexOf.cbegin(); it != indexOf.cend(); ++it)
        m_rows.value(it.key())->setInputs(inputsFor(it.value()));
    // updateSight() stands first so that it runs in any case; the other way round, a dropped row
    // would keep it from being called.
    rowsChanged = updateSight() || rowsChanged;
    // The drop line follows the move target.
    const std::optional<qsizetype> indicatorAt =
        m_dragging && m_target && *m_target < m_lines.size() ? std::optional<qsizetype>(*m_target) : std::nullopt;
    if (indicatorAt) {
        QPalette p = m_indicator->palette();
        // Red where the line at the target cannot give way; Enter is refused there by the same
        // test, in canDropAt().
        p.setColor(QPalette::Window, m_lines.at(*indicatorAt).isReordable() ? kMoveGreen : kMoveRed);
        m_indicator->setPalette(p);
    }
    // The column is also rebuilt when only the drop line has moved, because the line is an item of
    // the column.
    if (orderChanged || rowsChanged || indicatorAt != m_indicatorAt)
        rebuildOrder();
    // A new line's answer, state and lines were made at the size of the whole order and let go
    // again: their pages go back to the system once the scans pause.
    if (orderChanged)
        trimHeapSoon();
    m_indicator->setVisible(indicatorAt.has_value());
    m_endMarker->setVisible(m_dragging && m_target && *m_target >= m_lines.size());
    if (m_focus && m_focus->focusedOrderLine()) {
        // The focused line's new values.
        onFocusChanged();
    }
    updateHint();
}

OrderTableRowInputs OrderTableRowsWidget::inputsFor(qsizetype index) const
{
    const SaleState& state = m_context.sale->state();
    const OrderLine& line = m_lines.at(index);
    OrderTableRowInputs in;
    in.line = line;
    in.details = m_details;
    in.widestAmounts = m_widestAmounts;
    in.moving = m_dragging;
    // Compared by the item's uid, which stays the same while new states replace the line during
    // the move.
    in.isMovedLine = m_dragging && m_movedUid && line.orderItem.orderItemUid == *m_movedUid;
    in.canDelete = state.orderItemCanDelete(line.orderItem);
    in.canEditQuantity = state.orderLineCanEditQuantity(line);
    in.quantityLimitedToOne = state.orderLineQuantityLimitedToOne(line);
    in.canEditPrice = state.orderLineCanEditPrice(line);
    in.selected = state.isOrderLineSelected(line);
    if (line.type == OrderLineType::insurance)
        in.insuredItem = state.getInsuredOrderItem(line.orderItem);
    return in;
}

// Makes the row and its focus node and enters both under the line's id. The row is not yet in the
// column: the caller has to run rebuildOrder(), and the index has to be a valid one.
OrderTableRowWidget* OrderTableRowsWidget::makeRow(qsizetype index)
{
    const QString id = m_lines.at(index).uniqueId();
    auto* node = new FocusNode(this);
    node->setObjectName(QStringLiteral("OrderLineDescription"));
    m_descriptionNodes.insert(id, node);
    auto* row = new OrderTableRowWidget(m_context, node, m_container);
    m_rows.insert(id, row);
    row->setInputs(inputsFor(index));
    return row;
}

// Gives the row of a line with live cells, even if the line is far out of sight, and null for an
// index outside the list. A row made out of sight stays only if the focus moves into it before
// updateSight() runs again.
OrderTableRowWidget* OrderTableRowsWidget::ensureRow(qsizetype index)
{
    if (index < 0 || index >= m_lines.size())
        return nullptr;
    if (OrderTableRowWidget* row = m_rows.value(m_lines.at(index).uniqueId())) {
        row->ensureCells();
        return row;
    }
    OrderTableRowWidget* row = makeRow(index);
    rebuildOrder();
    // In its place at once: the focus may move into it before the next layout pass.
    m_column->activate();
    row->ensureCells();
    return row;
}

// Takes the row and its node out of the maps at once, so nothing finds them any more, and deletes
// them later, as the row may be in the middle of an event. The node lets go of its cell first.
void OrderTableRowsWidget::dropRow(const QString& uniqueId)
{
    if (OrderTableRowWidget* row = m_rows.take(uniqueId)) {
        row->hide();
        row->deleteLater();
    }
    if (FocusNode* node = m_descriptionNodes.take(uniqueId)) {
        node->attach(nullptr);
        node->deleteLater();
    }
}

// Lays the column out from m_lines: a row where there is one, else an empty space of the same
// height. The spaces keep the scroll bar true to the whole order: 200 lines at 48 pixels take
// 9600, though only a few rows exist. Taking the layout items out does not delete the widgets in
// them.
void OrderTableRowsWidget::rebuildOrder()
{
    while (m_column->count())
        delete m_column->takeAt(0);
    const int rowHeight = int(48 * tableSizeFactor());
    m_indicatorAt.reset();
    for (qsizetype index = 0; index < m_lines.size(); ++index) {
        // In front of the target line. The place is remembered so that setLines() can tell whether
        // the drop line has to move.
        if (m_dragging && m_target && *m_target == index) {
            m_column->addWidget(m_indicator);
            m_indicatorAt = index;
        }
        if (OrderTableRowWidget* row = m_rows.value(m_lines.at(index).uniqueId())) {
            m_column->addWidget(row);
            row->show();
        } else {
            m_column->addSpacing(rowHeight);
        }
    }
    m_column->addWidget(m_endMarker);
    m_column->addWidget(m_hint);
    m_column->addStretch(1);
    // Tab goes down the lines in their order, whenever their rows were made.
    QWidget* before = nullptr;
    for (const OrderLine& line : std::as_const(m_lines)) {
        OrderTableRowWidget* row = m_rows.value(line.uniqueId());
        if (!row)
            continue;
        if (before)
            QWidget::setTabOrder(before, row);
        before = row;
        if (row->hasCells())
            for (QWidget* w : row->focusables()) {
                QWidget::setTabOrder(before, w);
                before = w;
            }
    }
}

// The first and last index of the lines to keep as rows: those on screen and two more at each end.
// With rows of 48, a scroll position of 480 and a viewport of 600 this gives 10 - 2 = 8 and 22 + 2
// = 24. The last may lie beyond the end of the list; the caller checks that.
std::pair<qsizetype, qsizetype> OrderTableRowsWidget::sightBand() const
{
    // The rows stand one under the other at one height (a shown drop line adds 2 pixels), so
    // their places are known before the column is laid out.
    const int rowHeight = std::max(1, int(48 * tableSizeFactor()));
    int screen = m_scroll->viewport()->height();
    // A viewport lower than one row has not been laid out yet. The window's height, or 720 if that
    // is more, stands in for it, so the first rows are there when the table appears.
    if (screen < rowHeight)
        screen = std::max(window()->height(), 720);
    const int top = m_scroll->verticalScrollBar()->value();
    return {std::max(0, top / rowHeight - 2), (top + screen) / rowHeight + 2};
}

// Makes the missing rows of the band and drops those outside it. Returns whether any came or went;
// the caller then has to run rebuildOrder(), as rows made here are not in the column yet.
bool OrderTableRowsWidget::updateSight()
{
    const auto [first, last] = sightBand();
    bool changed = false;
    QSet<QString> inBand;
    for (qsizetype i = first; i <= last && i < m_lines.size(); ++i) {
        const QString id = m_lines.at(i).uniqueId();
        inBand.insert(id);
        if (OrderTableRowWidget* row = m_rows.value(id)) {
            row->setInSight(true);
        } else {
            makeRow(i);
            changed = true;
        }
    }
    // Out of sight a row goes, unless the focus is in it.
    for (const QString& id : m_rows.keys()) {
        if (inBand.contains(id))
            continue;
        OrderTableRowWidget* row = m_rows.value(id);
        // Deleting this row would throw the keyboard out of the table, so it stays until the focus
        // has left and a later pass drops it.
        if (row->hasFocusInside()) {
            row->setInSight(false);
            continue;
        }
        dropRow(id);
        changed = true;
    }
    return changed;
}

bool OrderTableRowsWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Only looks on: the event goes its normal way whether or not the rows changed.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && updateSight())
        rebuildOrder();
    return QWidget::eventFilter(watched, event);
}

QList<OrderTableRowWidget*> OrderTableRowsWidget::rowsInOrder() const
{
    QList<OrderTableRowWidget*> rows;
    for (const OrderLine& line : std::as_const(m_lines))
        if (OrderTableRowWidget* row = m_rows.value(line.uniqueId()))
            rows << row;
    return rows;
}

QStringList OrderTableRowsWidget::hintTexts() const
{
    QStringList texts;
    for (auto* hint : m_hint->findChildren<GlobalShortcutHintTextWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hints that were replaced stay children until the event loop deletes them; the name
        // updateHint() gave them keeps them out of the answer.
        if (hint->objectName() == QStringLiteral("staleHint"))
            continue;
        QStringList parts;
        for (auto* label : hint->findChildren<QLabel*>())
            parts << label->text();
        texts << parts.join(QLatin1Char(' '));
    }
    return texts;
}

QWidget* OrderTableRowsWidget::dropIndicator() const
{
    if (!m_dragging || !m_target)
        return nullptr;
    if (*m_target >= m_lines.size())
        return m_endMarker;
    return m_indicator;
}

QColor OrderTableRowsWidget::dropIndicatorColor() const
{
    QWidget* ind = dropIndicator();
    return ind ? ind->palette().color(QPalette::Window) : QColor();
}

// Fills the hint row anew for the focused line and leaves it empty without one. The old hints are
// hidden and renamed, because they are deleted only later.
void OrderTableRowsWidget::updateHint()
{
    auto* layout = m_hint->layout();
    QLayoutItem* item;
    while ((item = layout->takeAt(0))) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setObjectName(QStringLiteral("staleHint"));
            w->deleteLater();
        }
        delete item;
    }
    const std::optional<OrderLine> line = focusedLine();
    if (!line)
        return;
    for (const auto& [key, text] : orderLineShortcutHints(m_context.sale->state(), *line, m_dragging))
        layout->addWidget(new GlobalShortcutHintTextWidget(key, text, std::nullopt, m_hint));
}

std::optional<OrderLine> OrderTableRowsWidget::focusedLine() const
{
    return m_focus ? m_focus->focusedOrderLine() : std::nullopt;
}

// Keeps the focus object's line in step with the widget that has the focus. Every row is repainted
// for its tint and asked whether it can rest. It also runs after new lines are set, when the focus
// has not moved but the line has new values.
void OrderTableRowsWidget::onFocusChanged()
{
    if (!m_focus)
        return;
    QWidget* f = QApplication::focusWidget();
    for (OrderTableRowWidget* row : std::as_const(m_rows)) {
        row->update();
        row->settleSoon();
    }
    if (!f || !m_container->isAncestorOf(f)) {
        // A move keeps its line while the focus is away.
        if (!m_dragging)
            m_focus->setFocusedOrderLine(std::nullopt);
        return;
    }
    for (const OrderLine& line : std::as_const(m_lines))
        if (OrderTableRowWidget* row = m_rows.value(line.uniqueId()); row && row->isAncestorOf(f)) {
            m_focus->setFocusedOrderLine(line);
            return;
        }
}

// The focused line is a copy and may be older than m_lines, so it is found by its id. Nothing
// comes back when the line has left the order in the meantime.
std::optional<int> OrderTableRowsWidget::indexOfFocusedLine() const
{
    const std::optional<OrderLine> line = focusedLine();
    if (!line)
        return std::nullopt;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).uniqueId() == line->uniqueId())
            return i;
    return std::nullopt;
}

// The plain arrows and Space on the focused line. Releases, keys with a modifier and keys in an
// open editor are passed on; what is returned as handled does not reach the focused cell.
KeyResult OrderTableRowsWidget::onKey(const QKeyEvent& event)
{
    // The move's keys went to the observer; the rest pass.
    if (m_dragging)
        return KeyResult::ignored;
    if (event.type() == QEvent::KeyRelease)
        return KeyResult::ignored;
    if (event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
        return KeyResult::ignored;
    QWidget* f = QApplication::focusWidget();
    // An open cell editor keeps its keys.
    if (qobject_cast<QLineEdit*>(f))
        return KeyResult::ignored;
    const std::optional<int> index = indexOfFocusedLine();
    if (!index)
        return KeyResult::ignored;
    OrderTableRowWidget* row = m_rows.value(m_lines.at(*index).uniqueId());
    switch (event.key()) {
    case Qt::Key_Up:
        // Up from the first line leaves the table for the product search, which stands above it.
        if (*index == 0)
            refocusProductSearch();
        else
            moveFocusVertically(-1);
        return KeyResult::handled;
    case Qt::Key_Down:
        // Down from the last line goes to the actions for selected lines if one of them is enabled
        // and they are on screen, and otherwise round to the product search.
        if (*index == m_lines.size() - 1) {
            if (m_context.sale->state().isAnySelectedOrderItemActionEnabled() && m_focus
                && m_focus->selectedOrderItemsActions()->isAttached())
                m_focus->focusSelectedOrderItemsActions();
            else
                refocusProductSearch();
        } else {
            moveFocusVertically(1);
        }
        return KeyResult::handled;
    case Qt::Key_Space:
        m_context.sale->onOrderItemSelected(m_lines.at(*index));
        return KeyResult::handled;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!row)
            return KeyResult::ignored;
        const QList<QWidget*> cells = row->focusables();
        int at = -1;
        for (int i = 0; i < cells.size(); ++i)
            if (cells[i] == f || cells[i]->isAncestorOf(f))
                at = i;
        if (at < 0)
            return KeyResult::handled;
        // At either end there is no next cell; the key still counts as handled, so the focus stays
        // in the row and nothing else reacts to it.
        const int next = at + (event.key() == Qt::Key_Right ? 1 : -1);
        if (next >= 0 && next < cells.size())
            FocusNodeX::requestFocus(cells[next], Qt::TabFocusReason);
        return KeyResult::handled;
    }
    default:
        return KeyResult::ignored;
    }
}

// Moves to the neighbouring line and to the cell there that lies closest under or above the
// present one. The lines need not have the same cells, as a note has fewer than a product, so the
// place on screen decides and not the column. The target row is made first if it does not exist.
void OrderTableRowsWidget::moveFocusVertically(int direction)
{
    const std::optional<int> index = indexOfFocusedLine();
    if (!index)
        return;
    const int to = *index + direction;
    if (to < 0 || to >= m_lines.size())
        return;
    QWidget* f = QApplication::focusWidget();
    OrderTableRowWidget* target = ensureRow(to);
    if (!target)
        return;
    const QList<QWidget*> cells = target->focusables();
    if (cells.isEmpty())
        return;
    // Centres are compared in the container's coordinates. From a centre at 300, with cells
    // centred at 40, 280 and 500, the one at 280 is taken; at equal distance the left one stays,
    // as only a smaller distance replaces it.
    const int x = f ? f->mapTo(m_container, f->rect().center()).x() : 0;
    QWidget* best = cells.first();
    int bestDistance = INT_MAX;
    for (QWidget* c : cells) {
        const int d = qAbs(c->mapTo(m_container, c->rect().center()).x() - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    FocusNodeX::requestFocus(best, Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(target, 0, 0);
}

// Puts the focus into the product search and lets the list glide to its top. The animation moves
// the scroll bar, so the rows on the way come and go through updateSight(), and it deletes itself
// at the end.
void OrderTableRowsWidget::refocusProductSearch()
{
    if (m_focus)
        m_focus->productSearch()->requestFocus(Qt::ShortcutFocusReason);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setEndValue(bar->minimum());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Goes from the bottom up and takes the first line whose centre lies inside the viewport. Being
// visible in Qt's sense is not enough, since the rows kept just beyond the edge are visible too.
// If a line will not take the focus, the one above it is tried; false means that none did.
bool OrderTableRowsWidget::focusLastVisibleOrderLine()
{
    const QRect area(m_scroll->viewport()->mapToGlobal(QPoint(0, 0)), m_scroll->viewport()->size());
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        const QString id = m_lines.at(i).uniqueId();
        FocusNode* node = m_descriptionNodes.value(id);
        OrderTableRowWidget* row = m_rows.value(id);
        if (!node || !row || !row->isVisible())
            continue;
        const QPoint centre = row->mapToGlobal(row->rect().center());
        if (centre.x() < area.left() || centre.x() > area.right() || centre.y() < area.top()
            || centre.y() > area.bottom())
            continue;
        row->ensureCells();
        if (node->requestFocus(Qt::ShortcutFocusReason))
            return true;
    }
    return false;
}

// Used to enter the table from above. It prefers the description cell through its node and falls
// back to the row's first stop; false tells the caller that the order has no line to go to.
bool OrderTableRowsWidget::focusFirstOrderLine()
{
    if (m_lines.isEmpty())
        return false;
    OrderTableRowWidget* row = ensureRow(0);
    if (!row)
        return false;
    const QList<QWidget*> cells = row->focusables();
    if (cells.isEmpty())
        return false;
    // The description cell, as from the product search above it.
    FocusNode* node = m_descriptionNodes.value(m_lines.constFirst().uniqueId());
    if (node && node->requestFocus(Qt::ShortcutFocusReason))
        return true;
    FocusNodeX::requestFocus(cells.first(), Qt::ShortcutFocusReason);
    return true;
}

// The letter keys of the focused line. A key whose action is missing is not bound at all, so it
// stays free for others; a bound key looks up the line when pressed and does nothing if it does
// not fit.
ShortcutBindings OrderTableRowsWidget::rowBindings()
{
    QPointer<OrderTableRowsWidget> self(this);
    // The focused line of the open order; none for a linked order's line.
    auto focused = [self]() -> std::optional<OrderLine> {
        if (!self)
            return std::nullopt;
        std::optional<OrderLine> line = self->focusedLine();
        if (line && line->linkedOrder)
            return std::nullopt;
        return line;
    };
    // Takes the action as a pointer to a member, so it is read from the context at the key press,
    // and makes the same guarded function for each simple key.
    auto onItem = [self, focused](KeyboardSaleActions::ItemAction KeyboardSaleActions::*action, const char* name) {
        return [self, focused, action, name] {
            const std::optional<OrderLine> line = focused();
            if (self && line)
                spawnAction(self->m_context.actions.*action, self, line->orderItem, QString::fromLatin1(name));
        };
    };
    ShortcutBindings b;
    // N is bound twice, told apart by the second argument: with true it goes to the product
    // search, with false it opens the note of the line.
    b << ShortcutConfig(Qt::Key_N, true).bind([self] {
        if (self)
            self->refocusProductSearch();
    });
    if (m_context.actions.productInfo)
        b << ShortcutConfig(Qt::Key_I, false).bind(onItem(&KeyboardSaleActions::productInfo, "RowShortcut.info"));
    if (m_context.actions.openOrderItemNoteDialog)
        b << ShortcutConfig(Qt::Key_N, false)
                 .bind(onItem(&KeyboardSaleActions::openOrderItemNoteDialog, "RowShortcut.note"));
    if (m_context.actions.openChangeDeliveryDialog || m_context.actions.deliveryNotAllowed)
        b << ShortcutConfig(Qt::Key_F, false).bind([self, focused] {
            const std::optional<OrderLine> line = focused();
            if (!self || !line)
                return;
            if (self->m_context.sale->state().orderItemCanHaveItemFlow(line->orderItem))
                spawnAction(self->m_context.actions.openChangeDeliveryDialog, self, line->orderItem,
                            QStringLiteral("RowShortcut.delivery"));
            else
                spawnAction(self->m_context.actions.deliveryNotAllowed, self, line->orderItem,
                            QStringLiteral("RowShortcut.deliveryNotAllowed"));
        });
    b << ShortcutConfig(Qt::Key_Delete, false).bind([self, focused] {
        const std::optional<OrderLine> line = focused();
        if (!self || !line)
            return;
        const SaleState& state = self->m_context.sale->state();
        // The key works without the delete button, so it repeats the checks that take the button
        // away or disable it.
        if (!state.orderItemCanDelete(line->orderItem) || line->isPackageComponent())
            return;
        if (line->type == OrderLineType::note)
            spawn(self->m_context.sale->onOrderItemNoteDeleted(line->orderItem),
                  QStringLiteral("RowShortcut.deleteNote"));
        else
            spawn(self->m_context.sale->onOrderItemDeleted(line->orderItem), QStringLiteral("RowShortcut.delete"));
    });
    b << ShortcutConfig(Qt::Key_M, false).bind([self] {
        if (self)
            self->onOrderItemMoveShortcutActivated();
    });
    if (m_context.actions.changePrice)
        b << ShortcutConfig(Qt::Key_P, false).bind(onItem(&KeyboardSaleActions::changePrice, "RowShortcut.price"));
    if (m_context.actions.addAddons)
        b << ShortcutConfig(Qt::Key_E, false).bind([self, focused] {
            const std::optional<OrderLine> line = focused();
            if (!self || !line)
                return;
            const OrderItem& item = line->orderItem;
            if (item.isService() || item.isFreightService() || item.isInsurance())
                return;
            spawnAction(self->m_context.actions.addAddons, self, item, QStringLiteral("RowShortcut.addons"));
        });
    if (m_context.actions.discount)
        b << ShortcutConfig(Qt::Key_D, false).bind([self, focused] {
            const std::optional<OrderLine> line = focused();
            // The same test as for the discount cell, so the key opens nothing that a click on the
            // cell would not.
            if (self && line && canOpenDiscountForOrderLine(*line))
                spawnAction(self->m_context.actions.discount, self, line->orderItem,
                            QStringLiteral("RowShortcut.discount"));
        });
    return b;
}

// ---- Moving lines

qint64 OrderTableRowsWidget::sortOrderAt(int position) const
{
    // Works out the sort order for a place in m_lines from the lines around it. Linked lines are
    // left out, as their sort orders belong to another order; the position still counts them,
    // since it is an index into the full list.
    return SortOrderCalculator::calculateIgnoring(
        position, m_lines, [](const OrderLine& l) { return l.linkedOrder.has_value(); },
        [](const OrderLine& l) { return std::int64_t(l.orderItem.sortOrder); });
}

void OrderTableRowsWidget::onMouseDrop(int oldIndex, int newIndex)
{
    // Neither the moved line nor the one at the new place may be fixed. A new index equal to the
    // number of lines is allowed and means the end.
    if (oldIndex < 0 || oldIndex >= m_lines.size() || !m_lines.at(oldIndex).isReordable())
        return;
    if (newIndex < m_lines.size() && !m_lines.at(newIndex).isReordable())
        return;
    const qint64 sortOrder = sortOrderAt(newIndex);
    spawn(m_context.sale->onOrderItemSortOrderChanged(m_lines.at(oldIndex).orderItem, sortOrder),
          QStringLiteral("OrderTable.mouseMove"));
}

// Starts a keyboard move of the focused line, if the line can be moved and no other move is
// running. Start and target both begin at the line's own index, so Enter without an arrow changes
// nothing.
void OrderTableRowsWidget::onOrderItemMoveShortcutActivated()
{
    const std::optional<OrderLine> line = focusedLine();
    if (!line || !line->isReordable() || m_dragging)
        return;
    for (int i = 0; i < m_lines.size(); ++i) {
        // Uid and type are both compared, so of lines that share an item's uid the focused one is
        // found.
        if (m_lines.at(i).orderItem.orderItemUid == line->orderItem.orderItemUid && m_lines.at(i).type == line->type) {
            m_dragging = true;
            m_target = i;
            m_start = i;
            m_movedUid = line->orderItem.orderItemUid;
            // Shows the move: all rows get their moving inputs, and the drop line appears at the
            // target. If the rebuilding took the focus out of the row, it is put back just below.
            setLines(m_lines);
            if (OrderTableRowWidget* row = m_rows.value(line->uniqueId()))
                if (!row->hasFocusInside())
                    if (FocusNode* node = m_descriptionNodes.value(line->uniqueId()))
                        node->requestFocus();
            return;
        }
    }
}

// The end of the list is open to any line; elsewhere the line now at that place has to be one that
// can be moved itself.
bool OrderTableRowsWidget::canDropAt(int index) const
{
    return index >= m_lines.size() || m_lines.at(index).isReordable();
}

// Handles the keys of a running move, called by the observer before the focused cell hears them.
// Arrows shift the target, Enter confirms, Ctrl+M gives up without a change. Other keys are passed
// on.
KeyResult OrderTableRowsWidget::handleKeyboardDragKeyEvent(const QKeyEvent& event)
{
    if (!focusedLine() || !m_dragging)
        return KeyResult::ignored;
    const int key = event.key();
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    const bool taken = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter
        || (key == Qt::Key_M && ctrl);
    if (!taken)
        return KeyResult::ignored;
    if (!focusedLine()->isReordable())
        return KeyResult::handled;
    const bool down = isKeyDown(event);
    if (key == Qt::Key_M && ctrl) {
        if (down)
            endKeyboardMove();
        return KeyResult::handled;
    }
    // The release of Enter is kept back as well, so the focused cell does not see half of a key
    // press.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!down)
            return KeyResult::handled;
        // On a place that cannot be taken, Enter is swallowed and the move goes on, so the user
        // can choose another.
        if (m_target && !canDropAt(*m_target))
            return KeyResult::handled;
        const std::optional<int> start = m_start;
        const std::optional<int> target = m_target;
        if (start && target && *start != *target)
            onKeyboardMove(*start, *target);
        endKeyboardMove();
        return KeyResult::handled;
    }
    if (!down)
        return KeyResult::ignored;
    // The target runs from 0 up to the number of lines: with three lines from 0 to 3, where 3
    // stands for the end and shows the end marker. At the limits the arrows change nothing.
    if (key == Qt::Key_Up && m_target && *m_target > 0)
        m_target = *m_target - 1;
    else if (key == Qt::Key_Down && m_target && *m_target < m_lines.size())
        m_target = *m_target + 1;
    setLines(m_lines);
    return KeyResult::handled;
}

void OrderTableRowsWidget::onKeyboardMove(int start, int target)
{
    const OrderItem moved = m_lines.at(start).orderItem;
    // Worked out before the sale is asked for the change, from the order as it stands now.
    const qint64 sortOrder = sortOrderAt(target);
    // The sale moves the line's own insurance line along.
    spawn(m_context.sale->onOrderItemSortOrderChanged(moved, sortOrder), QStringLiteral("OrderTable.keyboardMove"));
    QPointer<OrderTableRowsWidget> self(this);
    const QString movedUid = moved.orderItemUid;
    // Put off by one turn of the event loop, so the table can take in the new order first. The
    // line is then searched by its uid, as its index has changed, and its row is made if it landed
    // out of sight.
    QTimer::singleShot(0, this, [self, movedUid] {
        if (!self)
            return;
        // The moved line at its new place.
        for (qsizetype i = 0; i < self->m_lines.size(); ++i) {
            const OrderLine& line = self->m_lines.at(i);
            if (line.orderItem.orderItemUid == movedUid && line.type != OrderLineType::note) {
                OrderTableRowWidget* row = self->ensureRow(i);
                if (FocusNode* node = self->m_descriptionNodes.value(line.uniqueId()))
                    node->requestFocus(Qt::OtherFocusReason);
                if (row)
                    self->m_scroll->ensureWidgetVisible(row, 0, 0);
                return;
            }
        }
    });
}

// Clears all four values before setLines() reads them: the rows lose their moving look, the drop
// line goes and the letter keys work again. Confirming and giving up both end here.
void OrderTableRowsWidget::endKeyboardMove()
{
    m_dragging = false;
    m_target.reset();
    m_start.reset();
    m_movedUid.reset();
    setLines(m_lines);
}

// ---- Notes

OrderNoteSectionWidget::OrderNoteSectionWidget(KeyboardSaleContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("orderNoteSection"));
    setFixedWidth(550);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    connect(m_context.sale.get(), &CubitBase::changed, this, [this] { render(m_context.sale->state()); });
    render(m_context.sale->state());
}

// Shows the additional notes, then the order's visible and its internal note, leaving out empty
// ones. Without an open order both texts are empty.
void OrderNoteSectionWidget::render(const SaleState& state)
{
    const Order* order = state.openOrder();
    const QString note = order ? order->note : QString();
    const QString internal = order ? order->internalNote : QString();
    QStringList additional;
    if (state.additionalNotes.data)
        for (const OrderAdditionalNote& n : *state.additionalNotes.data)
            additional << n.note;
    const auto shown = std::make_tuple(note, internal, additional);
    // Rebuilt only when one of the texts changed; other states leave the note widgets as they are.
    if (m_shown == shown)
        return;
    m_shown = shown;
    QLayoutItem* item;
    while ((item = m_column->takeAt(0))) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_count = 0;
    for (const QString& text : additional) {
        m_column->addWidget(new GlobalEditableNoteWidget(GlobalEditableNoteOptions{.note = text}));
        ++m_count;
    }
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<OrderNoteSectionWidget> self(this);
    // Makes the edit function for one page of the note dialog: 0 is used for the visible note, 1
    // for the internal one. Without the dialog action the notes get no edit function; the
    // additional notes never have one.
    auto edit = [self](int page) {
        return [self, page] {
            if (self && self->m_context.actions.openOrderNoteDialog)
                spawn(self->m_context.actions.openOrderNoteDialog(self, page), QStringLiteral("OrderNote.edit"));
        };
    };
    if (!note.isEmpty()) {
        GlobalEditableNoteOptions o{.note = note, .internal = false, .title = l.visible()};
        if (m_context.actions.openOrderNoteDialog)
            o.onEdit = edit(0);
        m_column->addWidget(new GlobalEditableNoteWidget(o));
        ++m_count;
    }
    if (!internal.isEmpty()) {
        GlobalEditableNoteOptions o{.note = internal, .internal = true, .title = l.internalNeuter()};
        if (m_context.actions.openOrderNoteDialog)
            o.onEdit = edit(1);
        m_column->addWidget(new GlobalEditableNoteWidget(o));
        ++m_count;
    }
    // With nothing to show the section hides, so it takes no room in the view.
    setVisible(m_count > 0);
}

} // namespace tallyra
