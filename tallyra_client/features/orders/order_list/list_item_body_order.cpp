/*
 * Builds the body of one order row as a list of column cells. The constructor goes through the
 * options in turn, lets the helpers turn the order into lines of texts, chips and glyphs, and
 * hands the collected columns to layOutIn at the end. The order number and the seller are added
 * whatever the options say. Cells are painted from their parts, except the reservation column,
 * which holds real labels. Colours and text styles come from the current theme at the moment the
 * row is built.
 */
#include "features/orders/order_list/list_item_body_order.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "features/orders/widgets/order_widgets.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/copy_views.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

constexpr char32_t kOrderBodyPersonGlyph = 0xF0D3;
constexpr char32_t kOrderBodyBuildingGlyph = 0xEA40;
constexpr char32_t kOrderBodyDeviationGlyph = 0xF083;

QColor orderBodyEmphasis(Emphasis level)
{
    return ColorUtils::withEmphasis(ThemeManager::instance().palette().textHigh, level);
}
TextStyle orderBodyText() { return ThemeManager::instance().theme().textTheme.bodyMedium; }

QLabel* orderBodyLabel(const QString& text, const TextStyle& style, const char* name)
{
    // The style is captured by value and the theme arguments are ignored, so the label keeps
    // exactly the style it was given.
    QLabel* label = styledLabel(text, [style](const TextTheme&, const ColorTheme&) { return style; });
    label->setObjectName(QLatin1String(name));
    return label;
}

using Part = ListCellPart;

QString orderBodyDate(const std::optional<api::DateTime>& t, bool withTime)
{
    // A missing date becomes empty text, so the cell is still made and just shows nothing.
    if (!t)
        return QString();
    return DateTimeX::toUserFacedTime(t->toQDateTime(), {.excludeTime = !withTime, .includeDate = true});
}

ListCellLine orderBodyLine(Part part, int gapAbove = 0) { return {{std::move(part)}, 0, gapAbove}; }

// Text on fill, the border in the fill.
Part orderBodyChip(const QString& text, const QColor& fg, const QColor& bg, bool dense, const char* name)
{
    return Part::chipPart(QLatin1String(name), text, orderBodyText().withWeight(400).withColor(fg), bg, bg, dense);
}

// Shared by the type, delivery and stock chips, so their greens change together when the palette
// is a chain one.
QColor orderBodyGreenFill()
{
    return ThemeManager::instance().palette().isChain() ? orderPaidGreen() : orderPositiveFill();
}

Part orderBodyTypeChip(OrderTypeENUM type, bool dense)
{
    if (type == OrderTypeENUM::order)
        return orderBodyChip(label(type), noticeInfoText(), noticeInfoBackground(), dense, "orderTypeChip");
    // Every type other than order ends up here in green; only the text from label tells them
    // apart.
    return orderBodyChip(label(type), orderPositiveText(), orderBodyGreenFill(), dense, "orderTypeChip");
}

Part orderBodyDeliveryStateChip(OrderDeliveryStateENUM state, bool dense)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& c = ThemeManager::instance().palette();
    switch (state) {
    case OrderDeliveryStateENUM::notStarted:
        return orderBodyChip(l.orderDeliveryStateNotStarted(), orderNegativeText(), orderNegativeFill(), dense,
                             "orderDeliveryStateChip");
    case OrderDeliveryStateENUM::inProgress:
        return orderBodyChip(l.orderDeliveryStateInProgress(), orderGuestChipText(), orderGuestChipFill(), dense,
                             "orderDeliveryStateChip");
    case OrderDeliveryStateENUM::complete:
        return orderBodyChip(l.orderDeliveryStateComplete(), orderPositiveText(), orderBodyGreenFill(), dense,
                             "orderDeliveryStateChip");
    // A state outside the three above reads as not started but in neutral colours, which sets it
    // apart from a real notStarted with its negative colours.
    default:
        return orderBodyChip(l.orderDeliveryStateNotStarted(), c.onSurface, c.tileBackground, dense,
                             "orderDeliveryStateChip");
    }
}

QList<ListCellLine> orderBodyStockStatus(const Order& order, bool dense)
{
    const AppLocalizations& l = AppLocalizations::current();
    // No status gives no lines; the caller still paints the column, so the cell is there but
    // empty.
    if (!order.stockStatus)
        return {};
    switch (*order.stockStatus) {
    case OrderStockStatusENUM::inStock:
        return {orderBodyLine(orderBodyChip(l.orderStockStatusInStock(), orderPositiveText(), orderBodyGreenFill(),
                                            dense, "orderStockStatusChip"))};
    case OrderStockStatusENUM::notInStock:
        return {orderBodyLine(orderBodyChip(l.orderStockStatusNotInStock(), orderNegativeText(), orderNegativeFill(),
                                            dense, "orderStockStatusChip"))};
    case OrderStockStatusENUM::awaitingPurchase:
        return {orderBodyLine(orderBodyChip(l.orderStockStatusAwaitingPurchase(), orderGuestChipText(),
                                            orderGuestChipFill(), dense, "orderStockStatusChip"))};
    case OrderStockStatusENUM::partlyInStock:
        // Leaves the switch instead of returning, because this status needs a count below its
        // chip. The code after the switch runs for this case alone.
        break;
    default:
        return {};
    }
    const QString missing = l.orderStockStatusMissingCount(order.waitingItemsCount());
    const TextStyle style = orderBodyText().withColor(orderBodyEmphasis(Emphasis::medium));
    // An invisible copy above keeps the chip in the middle.
    Part ghost = Part::textPart(QStringLiteral("orderStockStatusGhost"), missing, style);
    // The hidden copy has the same text and style as the visible count, so both take the same
    // height. With texts 20 high, a chip of 24 and gaps of 4, the block is 72 high and the chip's
    // middle lies at 20 + 4 + 12 = 36.
    ghost.hidden = true;
    return {orderBodyLine(std::move(ghost)),
            orderBodyLine(orderBodyChip(l.orderStockStatusPartlyInStock(), orderGuestChipText(), orderGuestChipFill(),
                                        dense, "orderStockStatusChip"),
                          4),
            orderBodyLine(Part::textPart(QStringLiteral("orderStockStatusMissing"), missing, style), 4)};
}

QWidget* orderBodyReservations(const Order& order)
{
    const QStringList lines = GlobalListItemBodyOrderWidget::reservationLines(order);
    // Null tells the constructor that there is nothing to place in the column.
    if (lines.isEmpty())
        return nullptr;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("orderReservationInfo"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const TextStyle style = orderBodyText().withColor(ThemeManager::instance().palette().onSurface);
    for (const QString& line : lines) {
        QLabel* label = orderBodyLabel(line, style, "orderReservationLine");
        // Each reservation is one label, but a long one may wrap onto further lines inside the
        // column.
        label->setWordWrap(true);
        column->addWidget(label);
    }
    return w;
}

ListCellLine orderBodyCustomer(const Order& order, bool dense)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Without a customer the cell is a single faint text: no type icon, no store icon and no guest
    // chip.
    if (!order.hasCustomerAny()) {
        return orderBodyLine(Part::textPart(QStringLiteral("orderNoCustomer"), l.orderWithoutCustomerText(),
                                            orderBodyText().withColor(orderBodyEmphasis(Emphasis::low))));
    }
    ListCellLine line;
    line.spacing = 8;
    // The type is derived from the address: an empty company name means a person, anything else a
    // company.
    const CustomerTypeENUM type =
        order.customerAddress.companyName.isEmpty() ? CustomerTypeENUM::person : CustomerTypeENUM::company;
    line.parts << Part::glyphPart(QStringLiteral("customerTypeIcon"), GlobalListItemBodyCustomerTypeIcon::glyphOf(type),
                                  28, orderBodyEmphasis(Emphasis::low));
    if (order.interStorePurchaseOrder)
        line.parts << Part::glyphPart(QStringLiteral("orderInterStoreIcon"), ViewGlyph::swapHorizontal, 24,
                                      ThemeManager::instance().palette().infoForeground);
    QString name = order.customerAddress.displayName;
    // A contact is appended only when it has a uid: customer A with contact B reads "A - B", and
    // without a contact just "A".
    if (!order.customerContact.customerContactUid.isEmpty())
        name += QStringLiteral(" - ") + order.customerContact.displayName;
    Part text = Part::textPart(QStringLiteral("orderCustomerName"), name, orderBodyText().withWeight(300), 2);
    // The name is the one part marked to fill the line; the icons before it and the guest chip
    // after it are not.
    text.fill = true;
    line.parts << std::move(text);
    if (order.hasGuestCustomer())
        line.parts << orderBodyChip(l.guestCustomer(), orderGuestChipText(), orderGuestChipFill(), dense,
                                    "orderGuestChip");
    return line;
}

QList<ListCellLine> orderBodyTotal(const Order& order)
{
    const AppLocalizations& l = AppLocalizations::current();
    const qint64 total = GlobalListItemBodyOrderWidget::totalOf(order);
    const ColorTheme& c = ThemeManager::instance().palette();
    // A negative total is red in every palette; only then does the chain palette choose between
    // ink and textHigh.
    const QColor amountColor = total < 0 ? destructiveRed() : c.isChain() ? c.ink : c.textHigh;
    QList<ListCellLine> lines{orderBodyLine(Part::textPart(
        QStringLiteral("orderTotal"), Price::fromInt(total).displayable(), orderBodyText().withColor(amountColor)))};
    // The prepayment lines appear only while some prepayment remains. At zero or below, the cell
    // is the total alone.
    if (order.settlementTotals.remainingPrePayment <= 0)
        return lines;
    const TextStyle body = orderBodyText();
    auto pair = [&](const QString& label, qint64 value, const QColor& color, const char* name) {
        // The name given goes to the amount, and the label gets it with "Label" added, as in
        // orderPrePaid and orderPrePaidLabel, so the two parts can be told apart.
        const QString at = QLatin1String(name);
        // The amount stays whole: its label gives up the room first.
        Part labelPart = Part::textPart(at + QStringLiteral("Label"), label, body.withColor(color));
        labelPart.yields = true;
        return ListCellLine{
            {std::move(labelPart),
             Part::textPart(at, Price::fromInt(value).displayable(), body.withColor(color).withWeight(600))},
            4,
            4};
    };
    // The second amount is the settlement's remaining sum less the unused prepayment: 10000 and
    // 2500 give 7500. It isn't remainingPrePayment, which only decides above whether these lines
    // are shown.
    lines << pair(l.prePaid(), order.totalPrePaidAmount(), orderPrePaidColor(), "orderPrePaid")
          << pair(l.prePaidRemaining(), order.settlementTotals.remaining - order.unusedPrePaymentAmount(),
                  orderBodyEmphasis(Emphasis::medium), "orderPrePaidRemaining");
    return lines;
}

QList<ListCellLine> orderBodySeller(const Order& order, bool dense)
{
    // White on the colour of the initials, as every name-hash chip.
    const TextStyle nameStyle =
        (dense ? orderBodyText() : orderBodyText().withWeight(400)).withColor(textOnStrongFill());
    // The colour is computed from the initials and not the full name, so users with the same
    // initials share it. The default QColor passes no border colour, unlike orderBodyChip, which
    // repeats the fill.
    Part chip =
        Part::chipPart(QStringLiteral("orderSellerChip"), order.tenantUserDisplayName, nameStyle,
                       calculateColorFromString(StringX::getInitials(order.tenantUserDisplayName)), QColor(), dense);
    chip.maxLines = 2;
    return {orderBodyLine(std::move(chip)),
            orderBodyLine(Part::textPart(QStringLiteral("orderCreatedAt"), orderBodyDate(order.createdAt(), true),
                                         orderBodyText()),
                          4)};
}

} // namespace

char32_t GlobalListItemBodyCustomerTypeIcon::glyphOf(CustomerTypeENUM type)
{
    // Any type other than person gets the building glyph.
    return type == CustomerTypeENUM::person ? kOrderBodyPersonGlyph : kOrderBodyBuildingGlyph;
}

// The widget form of the icon that orderBodyCustomer paints as a part. Size 28 and the low
// emphasis are written out in both places, so a change to one needs the same change in the other.
GlobalListItemBodyCustomerTypeIcon::GlobalListItemBodyCustomerTypeIcon(CustomerTypeENUM type, QWidget* parent)
    : SymbolIconView(glyphOf(type), 28, orderBodyEmphasis(Emphasis::low), parent)
{
    setObjectName(QStringLiteral("customerTypeIcon"));
    setRounded(true);
}

qint64 GlobalListItemBodyOrderWidget::totalOf(const Order& order)
{
    // Payments take their amount from the settlement totals, every other type from the order's
    // grand total. The result may be negative, which orderBodyTotal shows in red.
    return order.orderType == OrderTypeENUM::payment ? order.settlementTotals.totals : order.orderTotals.grandTotal;
}

QStringList GlobalListItemBodyOrderWidget::reservationLines(const Order& order)
{
    QStringList out;
    for (const OrderItem& item : order.items) {
        // Both conditions are needed: an item with a reservation type but a reserved quantity of 0
        // gives no line, nor does a quantity without a type.
        if (item.quantityReserved < 1 || !isAny(item.reservationType))
            continue;
        const QList<SimpleTextSpanItem> parts = reservationInfoSpans(item, {.allowMultipleLines = false});
        // An item without spans is skipped, since joining nothing would add a blank line to the
        // cell.
        if (parts.isEmpty())
            continue;
        QStringList texts;
        for (const SimpleTextSpanItem& p : parts)
            texts << p.text;
        // The spans of one item become one line, keeping only their text: "a" and "b" give "a b".
        // Their styling is dropped.
        out << texts.join(QLatin1Char(' '));
    }
    return out;
}

GlobalListItemBodyOrderWidget::GlobalListItemBodyOrderWidget(const Order& order, GlobalListItemBodyOrderOptions o,
                                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderRowBody"));
    namespace C = OrderColumns;
    QList<GlobalListItemBodyColumnWidget*> columns;
    // Each cell draws its texts and chips itself.
    auto paint = [&columns](ListColumnConfig config, QList<ListCellLine> lines, bool fill = false) {
        columns.append(new ListPaintedCell(config, std::move(lines), fill));
    };
    const TextStyle body = orderBodyText();
    if (o.showOrderTypeChip) {
        QList<ListCellLine> lines{orderBodyLine(orderBodyTypeChip(order.orderType, o.dense))};
        // The date goes under the type chip without a time, and only for orders that have one.
        if (order.validUntil)
            lines << orderBodyLine(
                Part::textPart(QStringLiteral("orderTypeValidUntil"), orderBodyDate(order.validUntil, false), body), 2);
        paint(C::orderType, std::move(lines));
    }
    if (o.showOrderStateChip) {
        // Text and colours come from the touch chip's own lookup, so an order state looks the same
        // in both places.
        const TouchStateChipLook look =
            GlobalTouchOrderStateChipWidget::lookOf(order.orderState, order.orderNumber, false);
        // The state's text is larger unless dense.
        const TextStyle text = o.dense ? orderBodyText() : ThemeManager::instance().theme().textTheme.bodyLarge;
        paint(C::orderState,
              {orderBodyLine(Part::chipPart(QStringLiteral("orderStateChip"), look.text, text.withColor(look.textColor),
                                            look.background, look.background, o.dense))});
    }
    {
        QList<ListCellLine> lines{
            orderBodyLine(Part::textPart(QStringLiteral("orderNumber"), order.orderNumber, body))};
        // The voucher number gets a line only when there is one, directly under the order number.
        if (!order.voucherNumber.isEmpty())
            lines << orderBodyLine(Part::textPart(QStringLiteral("orderVoucherNumber"), order.voucherNumber, body));
        if (order.hasDeviations()) {
            // Dense is fixed to true here, so this chip stays small even in rows that aren't
            // dense.
            Part deviation = orderBodyChip(AppLocalizations::current().orderDeviationLabel(), orderGuestChipText(),
                                           orderGuestChipFill(), true, "orderDeviationChip");
            deviation.glyph = kOrderBodyDeviationGlyph;
            deviation.glyphSize = 16;
            deviation.glyphRounded = true;
            lines << orderBodyLine(std::move(deviation), 4);
        }
        paint(C::orderNumber, std::move(lines));
    }
    paint(C::createdBy, orderBodySeller(order, o.dense), true);
    if (o.showOrderSettledAt)
        paint(C::settledDate,
              {orderBodyLine(
                  Part::textPart(QStringLiteral("orderSettledAt"), orderBodyDate(order.settledAt, true), body))});
    // The same date the type cell shows under its chip; with both options set it appears in both
    // columns.
    if (o.showValidUntilDate)
        paint(C::validUntilDate,
              {orderBodyLine(
                  Part::textPart(QStringLiteral("orderValidUntil"), orderBodyDate(order.validUntil, false), body))});
    if (o.showCustomer)
        paint(C::customer, {orderBodyCustomer(order, o.dense)}, true);
    if (o.showStore) {
        Part store = Part::textPart(QStringLiteral("orderStoreName"), order.storeName, body, 2);
        store.fill = true;
        paint(C::store, {orderBodyLine(std::move(store))}, true);
    }
    if (o.showReservationInfo) {
        QWidget* reservations = orderBodyReservations(order);
        // The column is made even when reservations is null, so the row has the same number of
        // columns with and without reservations.
        auto* cell = new GlobalListItemBodyColumnWidget(C::reservationInfo, reservations);
        // Clearing the alignment lets the view fill its cell, which gives the wrapping labels the
        // full width to break at. A null view was never put in the layout, hence the check.
        if (reservations)
            cell->layout()->setAlignment(reservations, Qt::Alignment());
        columns.append(cell);
    }
    if (o.showStockStatus)
        paint(C::stockStatus, orderBodyStockStatus(order, o.dense));
    if (o.showOrderDeliveryState) {
        QList<ListCellLine> lines;
        // Without a valid state no chip is added, but the column is still painted empty so the
        // total after it keeps its place.
        if (order.hasValidDeliveryState())
            lines << orderBodyLine(orderBodyDeliveryStateChip(order.deliveryState, o.dense));
        paint(C::deliveryState, std::move(lines));
    }
    if (o.showTotal)
        paint(C::total, orderBodyTotal(order));
    // Has to come last: the cells are made without a parent and get their place in this widget
    // only here.
    GlobalTouchListItemBodyColumnsWidget::layOutIn(this, columns);
}

} // namespace tallyra
