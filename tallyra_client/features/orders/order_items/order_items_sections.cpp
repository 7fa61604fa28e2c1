/*
 * Lays out an order's lines in titled sections, with column titles above the first section and
 * rows made lazily as they come near the view. Inputs are grouped first, then build() makes one
 * Section per group, so groups, their deliveries and the sections share one index. Later inputs go
 * through setArgs(), which compares small keys of what a row or a section head shows and replaces
 * only the parts whose key changed. A new width goes through resizeEvent(), which lays the made
 * rows out again or rebuilds. Callbacks are reached through one shared struct, so kept widgets
 * call the latest ones.
 */
#include "features/orders/order_items/order_items_sections.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"
#include "core/ui/layout_swap.h"
#include "features/orders/order_items/order_item_row.h"
#include "l10n/app_localizations.h"
#include "widgets/elided_label.h"
#include "widgets/lazy_rows_column.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr char32_t kSectionsChangeDateGlyph = 0xE742;
constexpr char32_t kSectionsOpenGlyph = 0xE89E;
// Used by the normal layout's header only; the compact header takes its delivered column from
// compactDeliveredColumn().
constexpr auto kSectionsDeliveredColumn = columnWidth(90).centered();

bool sectionsLineDelivered(const OrderItem& item) { return item.isAllDeliveredToCustomer(); }

// Nothing delivered and nothing left to deliver.
bool sectionsLineHasNothingToDeliver(const OrderItem& item)
{
    // With 3 ordered, 3 credited and 0 delivered this is true; with 3 ordered and 1 credited it is
    // false, as 2 are still due. A line with anything delivered is never counted here, even when
    // the rest was credited.
    return item.quantityDelivered == 0 && (item.quantityOrdered == 0 || item.quantityOrdered == item.quantityCredited);
}

// A delivered line settles the group, and lines with nothing to deliver are passed over. One
// delivered line beside one fully credited line gives true. A group of credited lines alone gives
// false, because no line was delivered, and so does a group without lines.
bool sectionsIsDelivered(const OrderItemGroup& group)
{
    bool any = false;
    for (const OrderItemLine& line : group.lines) {
        const bool delivered = sectionsLineDelivered(line.item);
        any = any || delivered;
        if (!delivered && !sectionsLineHasNothingToDeliver(line.item))
            return false;
    }
    return any;
}

// The order of the checks decides the title: a delivered group is named as finished even when a
// pickup date is still set. The pickup date is read only after storePickup is known to hold a
// value, so a missing delivery takes the "being delivered" branch.
QString sectionsDeliveryTitle(const OrderItemGroup& group, const std::optional<OrderDelivery>& delivery)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool storePickup = delivery && delivery->storePickup.has_value();
    if (sectionsIsDelivered(group))
        return storePickup ? l.collected() : l.delivered();
    if (!storePickup)
        return l.beingDelivered();
    if (!delivery->storePickup->agreedPickupDate)
        return l.toBeCollected();
    return l.pickUpOnDate(DateTimeX::toUserFacedTime(delivery->storePickup->agreedPickupDate->toQDateTime(),
                                                     {.excludeTime = true, .includeDate = true}));
}

QColor sectionsMedium()
{
    return ColorUtils::withEmphasis(ThemeManager::instance().palette().textHigh, Emphasis::medium);
}

// A section's summary: one line of medium text on the right, cut with an ellipsis.
QLabel* sectionsSuffixLabel(const QString& text)
{
    auto* label = new GlobalElidedLabel(text, [](const TextTheme& t, const ColorTheme&) {
        // The colour is looked up inside the style function and not captured, so each call of it
        // reads the palette of that moment.
        return t.labelLarge.withWeight(400).withColor(sectionsMedium());
    });
    label->setObjectName(QStringLiteral("orderItemsSectionSuffix"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The summary beside a section's title: as wide as it needs, but never wider than the title leaves.
class SectionsSuffixBox : public QWidget {
public:
    explicit SectionsSuffixBox(QString title) : m_title(std::move(title)) {}

    // The natural width is cut to what the title row has left. In a row 400 wide with a title of
    // 120, the room is 400 - 120 - 28 = 252: a summary of 300 gets 252, one of 180 keeps 180. A
    // negative room becomes 0. The layout that sectionsSuffix() installs keeps the natural width
    // from being negative, which std::clamp needs of its upper bound.
    QSize sizeHint() const override
    {
        QSize natural = QWidget::sizeHint();
        if (const QWidget* titleRow = parentWidget()) {
            int titleWidth = 0;
            if (const auto* label = titleRow->findChild<QLabel*>(QStringLiteral("sectionTitle"))) {
                // Measured in the title's own font, also before the title was first shown.
                label->ensurePolished();
                titleWidth = label->fontMetrics().horizontalAdvance(m_title);
            }
            // The title row's margins and the gap before the summary.
            const int room = titleRow->width() - titleWidth - 8 - 16 - 4;
            natural.setWidth(std::clamp(room, 0, natural.width()));
        }
        return natural;
    }
    // A minimum width of 0 lets the summary shrink away completely instead of forcing the title
    // row wider.
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }

protected:
    bool event(QEvent* event) override
    {
        // The title row is known only once this box is put into it, so the filter is installed on
        // each change of parent. A filter left on an earlier parent does no harm to the hint,
        // since eventFilter() compares the sender with the current parent.
        if (event->type() == QEvent::ParentChange && parentWidget())
            parentWidget()->installEventFilter(this);
        return QWidget::event(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Asked again after the title row's layout pass that resized it: within that pass a new
        // hint would not be asked for.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, &QWidget::updateGeometry, Qt::QueuedConnection);
        // The event is only observed: the base returns false, so the title row still handles its
        // own resize.
        return QWidget::eventFilter(watched, event);
    }

private:
    QString m_title;
};

QToolButton* sectionsIconButton(char32_t glyph, const char* name, std::function<void()> onPressed)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    setButtonGlyph(button, glyph, 18, true);
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, ThemeManager::instance().palette().primary);
    button->setPalette(p);
    // The button is also the context of the connection, so the copied callback lives exactly as
    // long as the connection does. onPressed is called unchecked and must not be empty; the
    // callers here pass lambdas.
    QObject::connect(button, &QToolButton::clicked, button, [onPressed] { onPressed(); });
    return button;
}

using SectionsDeliveryCall = std::function<void(const OrderDeliveryWithDetails&)>;

// Builds the right side of a section's title. Without a known delivery it holds the line count,
// plus a working indicator while deliveries load. With one it holds the count and the delivery's
// facts in one text, followed by the buttons whose callbacks are given. The title is passed in
// only to be measured by the box.
QWidget* sectionsSuffix(const QString& title, const OrderItemGroup& group,
                        const std::optional<OrderDeliveryWithDetails>& delivery, bool isLoadingDeliveries,
                        const SectionsDeliveryCall& onChangeDeliveryDate, const SectionsDeliveryCall& onOpenDelivery)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString count = l.orderLineCount(group.lines.size());
    auto* w = new SectionsSuffixBox(title);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // This also catches a delivery group whose delivery was not found among the loaded ones, so
    // everything below may dereference the delivery.
    if (group.kind != OrderItemGroupKind::delivery || !delivery) {
        row->addWidget(sectionsSuffixLabel(count), 1);
        if (group.kind == OrderItemGroupKind::delivery && isLoadingDeliveries) {
            row->addSpacing(8);
            auto* working = new GlobalWorkingIndicatorWidget(16);
            working->setObjectName(QStringLiteral("orderItemsSectionWorking"));
            row->addWidget(working);
        }
        return w;
    }
    QStringList parts{count};
    const OrderDelivery& d = delivery->delivery;
    // A store pickup shows the count alone. Otherwise each fact is added only when present, so no
    // empty part leaves two separators in a row: with a date, a slot and no freight or address the
    // text is "count | date (slot)", with the provider in between if there is one.
    if (!d.storePickup) {
        if (delivery->deliveryProviderWithMethod)
            parts << delivery->deliveryProviderWithMethod->label();
        if (const std::optional<QString> date = d.dateText()) {
            QString text = *date;
            if (const std::optional<QString> slot = d.shipping.timeslot.label())
                text += QStringLiteral(" (") + *slot + QLatin1Char(')');
            parts << text;
        }
        if (const std::optional<OrderItem> freight = d.freightOrderItem())
            parts << Price::fromInt(freight->totalPrice).displayable();
        if (!d.shipping.deliveryAddress.isEmpty())
            parts << d.shipping.deliveryAddress.displayAddress();
        if (!d.shipping.trackingNumber.isEmpty())
            parts << l.trackingNumber() + QLatin1Char(' ') + d.shipping.trackingNumber;
    }
    // The label alone has a stretch, so it takes the spare width and is the part that gets cut,
    // while the buttons keep their size at the right edge.
    row->addWidget(sectionsSuffixLabel(parts.join(QStringLiteral(" | "))), 1);
    // The date can no longer be changed once the group counts as delivered. The button holds its
    // own copy of the delivery; SectionsHeadKey compares the delivery too, so a changed one brings
    // a new head with a new copy.
    if (onChangeDeliveryDate && !sectionsIsDelivered(group)) {
        QToolButton* change = sectionsIconButton(kSectionsChangeDateGlyph, "orderItemsChangeDeliveryDate",
                                                 [f = onChangeDeliveryDate, dd = *delivery] { f(dd); });
        nameByCatalogue(change, &AppLocalizations::changeDeliveryDateButtonName);
        row->addWidget(change);
    }
    if (onOpenDelivery) {
        QToolButton* open = sectionsIconButton(kSectionsOpenGlyph, "orderItemsOpenDelivery",
                                               [f = onOpenDelivery, dd = *delivery] { f(dd); });
        nameByCatalogue(open, &AppLocalizations::openDeliveryButtonName);
        row->addWidget(open);
    }
    return w;
}

// A column title cut with an ellipsis when its column is narrower.
class SectionsHeaderTitle : public QLabel {
public:
    explicit SectionsHeaderTitle(QString text) : m_full(std::move(text))
    {
        setObjectName(QStringLiteral("orderItemsHeaderTitle"));
        setTextFormat(Qt::PlainText);
        setText(m_full);
    }
    QString fullText() const { return m_full; }
    // As wide as the whole title, also when cut: a wider column shows it whole again.
    QSize sizeHint() const override
    {
        QSize hint = QLabel::sizeHint();
        const QFontMetrics fm = fontMetrics();
        // Swaps the width of the shown text for that of the whole title and keeps whatever else
        // the label added. With a hint of 34 for a shown text of 30 and a whole title of 62, the
        // result is 34 - 30 + 62 = 66.
        hint.setWidth(hint.width() - fm.horizontalAdvance(text()) + fm.horizontalAdvance(m_full));
        return hint;
    }
    // Without the zero minimum the title's own width would keep the column from becoming narrower
    // than its text, and nothing would ever be cut.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Cut from the whole title and not from the text on show, so letters lost at a narrow
        // width come back at a wider one. The text is set only when it differs, which spares a
        // layout request on every resize.
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
        if (shown != text())
            setText(shown);
    }

private:
    QString m_full;
};

// An empty title passes a null label: the cell then only holds its column's place, as for the
// image and actions columns.
GlobalListItemBodyColumnWidget* sectionsHeaderCell(ListColumnConfig config, const QString& title)
{
    QLabel* label = nullptr;
    if (!title.isEmpty()) {
        label = new SectionsHeaderTitle(title);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    return new GlobalListItemBodyColumnWidget(config, label);
}

// The order of the cells is the order of the columns on screen. The compact header has no image or
// product cell, because the product stands above the other columns there. The actions cell comes
// last in both layouts, and only when the rows have actions.
QWidget* sectionsColumnHeader(GlobalOrderItemsViewMode mode, bool hasActions, QWidget* parent)
{
    namespace C = GlobalOrderItemColumns;
    const AppLocalizations& l = AppLocalizations::current();
    QList<GlobalListItemBodyColumnWidget*> cells;
    if (mode == GlobalOrderItemsViewMode::normal) {
        cells = {sectionsHeaderCell(C::image, {}),
                 sectionsHeaderCell(C::product, l.productLabel()),
                 sectionsHeaderCell(C::quantity, l.qty()),
                 sectionsHeaderCell(C::warehouse, l.deliveryFrom()),
                 sectionsHeaderCell(kSectionsDeliveredColumn, l.deliveredOut()),
                 sectionsHeaderCell(C::price, l.price())};
    } else {
        cells = {sectionsHeaderCell(C::quantity, l.qty()), sectionsHeaderCell(C::warehouseCompact, l.deliveryFrom()),
                 sectionsHeaderCell(compactDeliveredColumn(), l.deliveredOut()),
                 sectionsHeaderCell(C::priceCompact, l.price())};
    }
    if (hasActions)
        cells.append(sectionsHeaderCell(C::actions, {}));
    GlobalListHeaderOptions options;
    options.columns = new GlobalTouchListItemBodyColumnsWidget(cells);
    options.actionsGap = 20;
    auto* header = new GlobalListHeaderWidget(options, parent);
    header->setObjectName(QStringLiteral("orderItemsColumnHeader"));
    return header;
}

// The deliveries the lines are grouped by: none until they are loaded.
std::optional<QSet<QString>> sectionsGroupable(const AsyncData<QList<OrderDeliveryWithDetails>>& deliveries)
{
    // setArgs() compares this result for the old and the new inputs. A delivery whose details
    // change while the set stays equal therefore does not regroup the lines by itself; it reaches
    // the screen through the section head's key.
    if (deliveries.isComplete() && deliveries.data)
        return groupableDeliveryUids(*deliveries.data);
    return std::nullopt;
}

// What a row shows besides the stock: its lines, the layout, the flags and what it reads of the
// order and of the linked orders.
struct SectionsRowKey {
    // The defaulted comparison covers each member, so anything new that a row shows, apart from
    // the stock, needs a member here; otherwise setArgs() keeps a row that shows the old value.
    OrderItemLine line;
    GlobalOrderItemsViewMode mode = GlobalOrderItemsViewMode::normal;
    bool showGrossProfit = false;
    bool showSellerName = false;
    // Only whether a callback exists is kept. Functions cannot be compared, and a replaced
    // callback needs no new row, as rows call through the shared Calls.
    bool canOpenOrder = false;
    bool hasActions = false;
    QString orderUid;
    // Position 0 belongs to the line itself and the following ones to its children in order. The
    // same holds for the discounts.
    QList<std::optional<Settlement>> settlements{};
    QList<std::optional<OrderDiscount>> discounts{};
    // Only for lines that link to other orders.
    QList<Order> linkedOrders{};

    bool operator==(const SectionsRowKey&) const = default;
};

// Collects from the order just what this line and its children use, so a change elsewhere in the
// order leaves the key equal and the row in place.
SectionsRowKey sectionsRowKey(const GlobalOrderItemsSectionsArgs& args, const OrderItemLine& line,
                              GlobalOrderItemsViewMode mode)
{
    SectionsRowKey key{.line = line,
                       .mode = mode,
                       .showGrossProfit = args.showGrossProfit,
                       .showSellerName = args.showSellerName,
                       .canOpenOrder = bool(args.onOpenOrder),
                       .hasActions = bool(args.onItemActions),
                       .orderUid = args.order.orderUid};
    bool linksElsewhere = false;
    auto read = [&](const OrderItem& item) {
        key.settlements.append(args.order.getLastOrderItemReceiptSettlement(item));
        key.discounts.append(args.order.getOrderItemDiscount(item.orderItemUid));
        // A link back to the line's own order does not count as leading elsewhere.
        for (const OrderLinkType& link : item.orderLinks)
            linksElsewhere = linksElsewhere || link.orderUid != args.order.orderUid;
    };
    read(line.item);
    for (const OrderItem& child : line.children)
        read(child);
    // For other lines the list stays empty, so newly arrived linked orders do not cause their rows
    // to be made again.
    if (linksElsewhere)
        key.linkedOrders = args.linkedOrders;
    return key;
}

// The same sections with the same lines in them, whatever the lines hold.
bool sectionsSameShape(const QList<OrderItemGroup>& a, const QList<OrderItemGroup>& b)
{
    auto uids = [](const OrderItemLine& line) {
        QStringList out{line.item.orderItemUid};
        for (const OrderItem& child : line.children)
            out << child.orderItemUid;
        return out;
    };
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].deliveryUid != b[i].deliveryUid || a[i].lines.size() != b[i].lines.size())
            return false;
        for (qsizetype j = 0; j < a[i].lines.size(); ++j)
            if (uids(a[i].lines[j]) != uids(b[i].lines[j]))
                return false;
    }
    return true;
}

// What a section's title and summary show.
struct SectionsHeadKey {
    OrderItemGroupKind kind = OrderItemGroupKind::deliveredFromStore;
    qsizetype lines = 0;
    bool delivered = false;
    std::optional<OrderDeliveryWithDetails> delivery;
    bool loading = false;
    bool canChangeDate = false;
    bool canOpen = false;

    bool operator==(const SectionsHeadKey&) const = default;
};

SectionsHeadKey sectionsHeadKey(const OrderItemGroup& group, const std::optional<OrderDeliveryWithDetails>& delivery,
                                const GlobalOrderItemsSectionsArgs& args)
{
    // The values are matched to the members by position. The last three are all bool, so swapping
    // two of them would compile and compare the wrong things.
    return {group.kind,
            group.lines.size(),
            sectionsIsDelivered(group),
            delivery,
            args.deliveries.isInProgress(),
            bool(args.onChangeDeliveryDate),
            bool(args.onOpenDelivery)};
}

} // namespace

// Gives a fixed, untranslated name. The switch has no default, so compilers that check switches
// over enums can point out a kind added later; a value outside the listed kinds gives an empty
// string.
QString toString(OrderItemGroupKind kind)
{
    switch (kind) {
    case OrderItemGroupKind::deliveredFromStore:
        return QStringLiteral("OrderItemGroupKind.deliveredFromStore");
    case OrderItemGroupKind::toBeCollected:
        return QStringLiteral("OrderItemGroupKind.toBeCollected");
    case OrderItemGroupKind::deliverAtPayment:
        return QStringLiteral("OrderItemGroupKind.deliverAtPayment");
    case OrderItemGroupKind::pickUpLater:
        return QStringLiteral("OrderItemGroupKind.pickUpLater");
    case OrderItemGroupKind::delivery:
        return QStringLiteral("OrderItemGroupKind.delivery");
    case OrderItemGroupKind::neverDelivered:
        return QStringLiteral("OrderItemGroupKind.neverDelivered");
    case OrderItemGroupKind::receiveAtPayment:
        return QStringLiteral("OrderItemGroupKind.receiveAtPayment");
    }
    return QString();
}

// Only the delivery kind reads the delivery argument; the other titles depend on the kind alone,
// so none may be passed for them.
QString orderItemGroupTitle(const OrderItemGroup& group, const std::optional<OrderDelivery>& delivery)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (group.kind) {
    case OrderItemGroupKind::deliveredFromStore:
        return l.deliveredFromStore();
    case OrderItemGroupKind::toBeCollected:
        return l.toBeCollected();
    case OrderItemGroupKind::deliverAtPayment:
        return l.deliverAtPayment();
    case OrderItemGroupKind::pickUpLater:
        return l.pickUpLater();
    case OrderItemGroupKind::delivery:
        return sectionsDeliveryTitle(group, delivery);
    case OrderItemGroupKind::neverDelivered:
        return l.neverDelivered();
    case OrderItemGroupKind::receiveAtPayment:
        return l.receiveAtPayment();
    }
    return QString();
}

// Held by a shared pointer that the widget and the callbacks of rows and buttons have in common.
// setArgs() overwrites the contents and not the pointer, so widgets made earlier reach the new
// callbacks without being made again.
struct GlobalOrderItemsSectionsWidget::Calls {
    std::function<void(const OrderDeliveryWithDetails&)> onOpenDelivery;
    std::function<void(const OrderDeliveryWithDetails&)> onChangeDeliveryDate;
    std::function<void(const Order&)> onOpenOrder;
    std::function<void(QWidget* context, const OrderItem&)> onItemActions;
};

// The views of one group together with the keys they were made from. rows, keys and loose run
// parallel, one entry for each line of the group, and must be changed together.
struct GlobalOrderItemsSectionsWidget::Section {
    SectionsHeadKey head;
    QWidget* widget = nullptr;
    QWidget* lines = nullptr;
    // The column titles above the first section's lines; null in the others.
    QWidget* header = nullptr;
    // The lines' rows, each made when it comes near the view.
    GlobalLazyRowsColumn* rowsColumn = nullptr;
    // Null for a line whose row is not made.
    QList<QPointer<GlobalOrderItemRowWidget>> rows;
    // What each made row shows; none for a line not made.
    QList<std::optional<SectionsRowKey>> keys;
    // Rows kept through a change of layout: let go once far out of sight, as a row of a layout
    // made anew would never have been made there.
    QList<bool> loose;
};

GlobalOrderItemsSectionsWidget::GlobalOrderItemsSectionsWidget(GlobalOrderItemsSectionsArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_calls(std::make_shared<Calls>())
{
    setObjectName(QStringLiteral("orderItemsSections"));
    *m_calls = {m_args.onOpenDelivery, m_args.onChangeDeliveryDate, m_args.onOpenOrder, m_args.onItemActions};
    // Grouping and the outer column both have to be there before build(), which reads the groups
    // and adds its content to the column. Without a given width the normal layout is assumed until
    // resizeEvent() learns the real one.
    group();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    build(m_args.width ? GlobalOrderItemsViewModeX::fromAvailableWidth(*m_args.width)
                       : GlobalOrderItemsViewMode::normal);
}

// Defined here because the owning pointers to Section need the complete type to delete it, and the
// type is complete only in this source.
GlobalOrderItemsSectionsWidget::~GlobalOrderItemsSectionsWidget() = default;

// Replaces the groups alone. Sections and group deliveries still match the old ones afterwards, so
// the caller has to check the shape or call build() before using them by index.
void GlobalOrderItemsSectionsWidget::group()
{
    ++m_groupings;
    m_groups = groupOrderItems(sectionsGroupable(m_args.deliveries), m_args.items, m_args.groupingMode);
}

// Lists only the rows made so far, in the order of sections and lines, so the result can be
// shorter than the number of lines.
QList<GlobalOrderItemRowWidget*> GlobalOrderItemsSectionsWidget::rows() const
{
    QList<GlobalOrderItemRowWidget*> out;
    for (const auto& section : m_sections)
        for (GlobalOrderItemRowWidget* row : std::as_const(section->rows))
            if (row)
                out.append(row);
    return out;
}

void GlobalOrderItemsSectionsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const GlobalOrderItemsViewMode mode = GlobalOrderItemsViewModeX::fromAvailableWidth(event->size().width());
    // Most resizes stay within one layout and end here; only a width that changes the mode touches
    // the rows.
    if (mode == m_mode)
        return;
    // With no groups there is no content, and build() then just records the new mode for rows made
    // later.
    if (m_content && m_sections.size() == std::size_t(m_groups.size()))
        relayRows(mode);
    else
        build(mode);
}

// Changes the layout without a rebuild: the header is replaced, rows far from the view are given
// back and the remaining ones rearrange their views. m_mode is set first, since rows made from
// here on read it.
void GlobalOrderItemsSectionsWidget::relayRows(GlobalOrderItemsViewMode mode)
{
    m_mode = mode;
    ++m_layouts;
    for (const auto& section : m_sections) {
        if (section->header) {
            QWidget* header = sectionsColumnHeader(mode, bool(m_args.onItemActions), section->lines);
            swapLayoutWidget(section->lines->layout(), section->header, header);
            section->header = header;
            // Under lines that are already visible the new header has to be shown itself; under
            // hidden ones it appears along with them.
            if (section->lines->isVisible())
                header->show();
        }
        // The made rows near the view place their views again, the others go; a row not made is
        // made in the new layout.
        for (qsizetype j = 0; j < section->rows.size(); ++j)
            section->loose[j] = bool(section->rows[j]);
        // The marks above must be set before this call, because the callback given to the column
        // in build() refuses to release a row that is not loose. Rows released here are null in
        // the loop below and are skipped.
        section->rowsColumn->giveBackRowsFarAway();
        for (qsizetype j = 0; j < section->rows.size(); ++j) {
            GlobalOrderItemRowWidget* row = section->rows[j];
            if (!row)
                continue;
            row->setViewMode(mode);
            // The key follows the row into the new layout. If it kept the old mode, the next
            // setArgs() would find every kept row different and make them all again.
            if (section->keys[j])
                section->keys[j]->mode = mode;
        }
    }
}

// Makes a row from the current inputs and the current mode without recording it; the caller stores
// the row and its key. Missing callbacks stay empty, since an empty one is what tells the row to
// leave out its open button or actions. The others check again when called, because the shared
// callbacks may have been emptied since.
GlobalOrderItemRowWidget* GlobalOrderItemsSectionsWidget::makeRow(const OrderItemLine& line, QWidget* parent) const
{
    // The callbacks of the last inputs, also for rows kept from before.
    std::function<void(const Order&)> onOpenOrder;
    if (m_args.onOpenOrder)
        onOpenOrder = [calls = m_calls](const Order& o) {
            if (calls->onOpenOrder)
                calls->onOpenOrder(o);
        };
    std::function<void(QWidget*, const OrderItem&)> onItemActions;
    if (m_args.onItemActions)
        onItemActions = [calls = m_calls](QWidget* context, const OrderItem& item) {
            if (calls->onItemActions)
                calls->onItemActions(context, item);
        };
    GlobalOrderItemRowArgs row{.order = m_args.order,
                               .line = line,
                               .viewMode = m_mode,
                               .showGrossProfit = m_args.showGrossProfit,
                               .showSellerName = m_args.showSellerName,
                               .stockInfo = m_args.stockInfo,
                               .linkedOrders = m_args.linkedOrders,
                               .onOpenOrder = std::move(onOpenOrder),
                               .onItemActions = std::move(onItemActions)};
    return new GlobalOrderItemRowWidget(std::move(row), parent);
}

// Makes the title and summary around a given lines widget, which may already hold rows. The group
// and delivery at this index must be up to date. It records the head key itself, while storing the
// returned widget is left to the caller.
QWidget* GlobalOrderItemsSectionsWidget::makeSection(Section& section, qsizetype index, QWidget* lines,
                                                     QWidget* parent) const
{
    const OrderItemGroup& group = m_groups[index];
    const std::optional<OrderDeliveryWithDetails>& delivery = m_groupDeliveries[index];
    section.head = sectionsHeadKey(group, delivery, m_args);
    SectionsDeliveryCall onChangeDeliveryDate;
    if (m_args.onChangeDeliveryDate)
        onChangeDeliveryDate = [calls = m_calls](const OrderDeliveryWithDetails& d) {
            if (calls->onChangeDeliveryDate)
                calls->onChangeDeliveryDate(d);
        };
    SectionsDeliveryCall onOpenDelivery;
    if (m_args.onOpenDelivery)
        onOpenDelivery = [calls = m_calls](const OrderDeliveryWithDetails& d) {
            if (calls->onOpenDelivery)
                calls->onOpenDelivery(d);
        };
    const std::optional<OrderDelivery> plain =
        delivery ? std::optional<OrderDelivery>(delivery->delivery) : std::nullopt;
    // The same text goes to the section and to its suffix, which measures it to find the room
    // left; two different texts would give the summary a wrong width.
    const QString title = orderItemGroupTitle(group, plain);
    auto* widget = new GlobalSectionWidget(
        title, lines,
        sectionsSuffix(title, group, delivery, section.head.loading, onChangeDeliveryDate, onOpenDelivery), false,
        parent);
    widget->setObjectName(QStringLiteral("orderItemsSection"));
    return widget;
}

// Called by the lazy column when a line comes near the view. It reads the group at that moment, so
// a line not made before an update is made from the new data. An index outside the groups gives
// null.
QWidget* GlobalOrderItemsSectionsWidget::makeSectionRow(Section& section, qsizetype group, int index)
{
    if (group >= m_groups.size() || index < 0 || index >= m_groups[group].lines.size())
        return nullptr;
    const OrderItemLine& line = m_groups[group].lines[index];
    GlobalOrderItemRowWidget* row = makeRow(line, section.rowsColumn);
    section.rows[index] = row;
    // Taken from the same inputs as the row just made, so that a later comparison in setArgs()
    // tells truly whether the row is out of date.
    section.keys[index] = sectionsRowKey(m_args, line, m_mode);
    // A row made in the current layout is not loose, so the column may not give it back until a
    // change of layout marks it.
    section.loose[index] = false;
    return row;
}

// Discards all sections and makes them again from m_groups in the given mode. Rows are not made
// here, only the columns that will ask for them.
void GlobalOrderItemsSectionsWidget::build(GlobalOrderItemsViewMode mode)
{
    m_mode = mode;
    ++m_layouts;
    if (m_content) {
        m_content->hide();
        // Deleted from the event loop and not at once: a click inside the old content may have led
        // here, and its button must outlive its own signal.
        m_content->deleteLater();
        m_content = nullptr;
    }
    // The rows of the old sections are not made any more.
    for (const auto& section : m_sections)
        section->rowsColumn->setRows({}, {});
    // Only after the callbacks are taken from the columns: they hold plain pointers to these
    // sections, while the old columns live on until the event loop deletes them.
    m_sections.clear();
    m_sectionsColumn = nullptr;
    m_groupDeliveries.clear();
    const QList<OrderDeliveryWithDetails> loaded = m_args.deliveries.isComplete() && m_args.deliveries.data
        ? *m_args.deliveries.data
        : QList<OrderDeliveryWithDetails>();
    for (const OrderItemGroup& group : m_groups) {
        std::optional<OrderDeliveryWithDetails> delivery;
        if (group.kind == OrderItemGroupKind::delivery)
            for (const OrderDeliveryWithDetails& d : loaded)
                if (d.delivery.deliveryUid == group.deliveryUid) {
                    // The first delivery with the group's uid is taken, should the list hold it
                    // twice.
                    delivery = d;
                    break;
                }
        // Appended for every group, with none where there is no delivery, so that the index
        // matches m_groups.
        m_groupDeliveries.append(delivery);
    }
    if (m_groups.isEmpty())
        return;
    // Each part is made in its place, parents before children: a filled part moved into another
    // parent is styled again.
    auto* content = new QWidget(this);
    m_sectionsColumn = new QVBoxLayout(content);
    m_sectionsColumn->setContentsMargins(0, 0, 0, 0);
    m_sectionsColumn->setSpacing(12);
    m_content = content;
    m_column->addWidget(content);
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        auto section = std::make_unique<Section>();
        section->lines = new QWidget;
        auto* linesColumn = new QVBoxLayout(section->lines);
        linesColumn->setContentsMargins(0, 0, 0, 0);
        linesColumn->setSpacing(0);
        section->widget = makeSection(*section, i, section->lines, content);
        m_sectionsColumn->addWidget(section->widget);
        // The column titles stand once, above the lines of the first section, and scroll and move
        // with them.
        if (i == 0) {
            section->header = sectionsColumnHeader(mode, bool(m_args.onItemActions), section->lines);
            linesColumn->addWidget(section->header);
        }
        section->rowsColumn = new GlobalLazyRowsColumn(0, section->lines);
        section->rowsColumn->setObjectName(QStringLiteral("orderItemsSectionRows"));
        linesColumn->addWidget(section->rowsColumn);
        const qsizetype count = m_groups[i].lines.size();
        // All three lists get their full length before the column learns of its rows, because
        // makeSectionRow() writes into them by index.
        section->rows = QList<QPointer<GlobalOrderItemRowWidget>>(count);
        section->keys = QList<std::optional<SectionsRowKey>>(count);
        section->loose = QList<bool>(count, false);
        m_sections.push_back(std::move(section));
        // Each section is allocated on its own, so this pointer stays valid for the callbacks
        // while m_sections grows.
        Section* made = m_sections.back().get();
        made->rowsColumn->setRows(
            QList<QWidget*>(count, nullptr), [this, made, i](int index) { return makeSectionRow(*made, i, index); },
            [made](int index, QWidget* row) {
                // False keeps the row. Only rows marked loose by a change of layout are released;
                // the line can then be made again through makeSectionRow().
                if (index < 0 || index >= made->loose.size() || !made->loose[index])
                    return false;
                // Cleared now, since the guarded pointer would turn null only when the row is
                // really deleted; until then rows() and setArgs() would still treat it as a living
                // row.
                made->rows[index] = nullptr;
                made->keys[index].reset();
                made->loose[index] = false;
                row->hide();
                row->deleteLater();
                return true;
            });
    }
    // Shown now, not on the next pass of the event loop, when the view shows.
    if (isVisible())
        content->show();
}

// Takes new inputs with as little new work as possible. If one line's price changes, the lines are
// regrouped, the shape proves equal, that line's key differs and only its row is made again; the
// other made rows just receive the stock. New callbacks alone replace no widget.
void GlobalOrderItemsSectionsWidget::setArgs(GlobalOrderItemsSectionsArgs args)
{
    // Both comparisons need the old inputs, so they come before the new ones are moved into
    // m_args.
    const bool regroup = !(args.items == m_args.items) || args.groupingMode != m_args.groupingMode
        || sectionsGroupable(args.deliveries) != sectionsGroupable(m_args.deliveries);
    // Gaining or losing the actions column changes the header and every row, so it leads to a full
    // rebuild.
    const bool actionsColumn = bool(args.onItemActions) != bool(m_args.onItemActions);
    m_args = std::move(args);
    *m_calls = {m_args.onOpenDelivery, m_args.onChangeDeliveryDate, m_args.onOpenOrder, m_args.onItemActions};
    // Kept for the comparison of shapes, as group() overwrites m_groups.
    const QList<OrderItemGroup> before = m_groups;
    if (regroup)
        group();
    if (actionsColumn || !sectionsSameShape(m_groups, before) || m_sections.size() != std::size_t(m_groups.size())) {
        build(m_mode);
        return;
    }
    const QList<OrderDeliveryWithDetails> loaded = m_args.deliveries.isComplete() && m_args.deliveries.data
        ? *m_args.deliveries.data
        : QList<OrderDeliveryWithDetails>();
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        Section& section = *m_sections[std::size_t(i)];
        const OrderItemGroup& group = m_groups[i];
        std::optional<OrderDeliveryWithDetails> delivery;
        if (group.kind == OrderItemGroupKind::delivery)
            for (const OrderDeliveryWithDetails& d : loaded)
                if (d.delivery.deliveryUid == group.deliveryUid) {
                    delivery = d;
                    break;
                }
        // Stored even when the head turns out unchanged, because makeSection() reads the delivery
        // from here by index.
        m_groupDeliveries[i] = delivery;
        for (qsizetype j = 0; j < group.lines.size(); ++j) {
            GlobalOrderItemRowWidget* old = section.rows[j];
            // A line not made yet is made from the new inputs when it comes near the view.
            if (!old)
                continue;
            SectionsRowKey key = sectionsRowKey(m_args, group.lines[j], m_mode);
            if (section.keys[j] && key == *section.keys[j]) {
                // The key leaves the stock out, so an equal key says nothing about it; the new
                // read is always handed on to a kept row.
                old->setStockInfo(m_args.stockInfo);
                continue;
            }
            GlobalOrderItemRowWidget* row = makeRow(group.lines[j], section.rowsColumn);
            // Made at the width it will have.
            row->setGeometry(old->geometry());
            section.rows[j] = row;
            section.keys[j] = std::move(key);
            section.loose[j] = false;
            section.rowsColumn->adoptRow(int(j), row);
            // As in build(), the old row is deleted later, since an action started from that very
            // row may have brought the new inputs.
            old->hide();
            old->deleteLater();
        }
        // makeSection() stored the key of the head now on screen, so this compares with what the
        // user sees.
        if (sectionsHeadKey(group, delivery, m_args) == section.head)
            continue;
        // A new title and summary around the same lines.
        QWidget* old = section.widget;
        // The lines widget is passed on as it is, so the rows in it survive a change of title or
        // summary. The call also records the new head key for the next comparison.
        section.widget = makeSection(section, i, section.lines, m_content);
        swapLayoutWidget(m_sectionsColumn, old, section.widget);
        section.widget->show();
    }
}

} // namespace tallyra
