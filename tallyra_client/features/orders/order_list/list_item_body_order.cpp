#include "features/orders/order_list/list_item_body_order.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "features/orders/widgets/order_widgets.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/copy_views.h"
#include "widgets/list/list_item.h"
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

QColor orderBodyEmphasis(Emphasis level)
{
    return ColorUtils::withEmphasis(ThemeManager::instance().palette().textHigh, level);
}
TextStyle orderBodyText() { return ThemeManager::instance().theme().textTheme.bodyMedium; }

QLabel* orderBodyLabel(const QString& text, const TextStyle& style, const char* name)
{
    QLabel* label = styledLabel(text, [style](const TextTheme&, const ColorTheme&) { return style; });
    label->setObjectName(QLatin1String(name));
    return label;
}

// A column of the views given; a single view stands on its own (the cell aligns it the same way).
QWidget* orderBodyColumn(std::initializer_list<QWidget*> views, int spacing, Qt::Alignment align = Qt::AlignLeft)
{
    QWidget* only = nullptr;
    int count = 0;
    for (QWidget* v : views)
        if (v) {
            only = v;
            ++count;
        }
    if (count == 1)
        return only;
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget* v : views)
        if (v)
            column->addWidget(v, 0, align);
    return w;
}

QString orderBodyDate(const std::optional<api::DateTime>& t, bool withTime)
{
    if (!t)
        return QString();
    return DateTimeX::toUserFacedTime(t->toQDateTime(), {.excludeTime = !withTime, .includeDate = true});
}

// Text on fill, the border in the fill.
GlobalChipWidget* orderBodyChip(const QString& text, const QColor& fg, const QColor& bg, bool dense, const char* name)
{
    auto* chip =
        new GlobalChipWidget({.dense = dense, .backgroundColor = bg, .borderColor = bg, .textColor = fg}, text);
    chip->setObjectName(QLatin1String(name));
    return chip;
}

QColor orderBodyGreenFill()
{
    return ThemeManager::instance().palette().isChain() ? orderPaidGreen() : orderPositiveFill();
}

QWidget* orderBodyTypeChip(OrderTypeENUM type, bool dense)
{
    if (type == OrderTypeENUM::order)
        return orderBodyChip(label(type), noticeInfoText(), noticeInfoBackground(), dense, "orderTypeChip");
    return orderBodyChip(label(type), orderPositiveText(), orderBodyGreenFill(), dense, "orderTypeChip");
}

QWidget* orderBodyDeliveryStateChip(OrderDeliveryStateENUM state, bool dense)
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
    default:
        return orderBodyChip(l.orderDeliveryStateNotStarted(), c.onSurface, c.tileBackground, dense,
                             "orderDeliveryStateChip");
    }
}

QWidget* orderBodyStockStatus(const Order& order, bool dense)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!order.stockStatus)
        return nullptr;
    QWidget* chip = nullptr;
    bool missingLine = false;
    switch (*order.stockStatus) {
    case OrderStockStatusENUM::inStock:
        chip = orderBodyChip(l.orderStockStatusInStock(), orderPositiveText(), orderBodyGreenFill(), dense,
                             "orderStockStatusChip");
        break;
    case OrderStockStatusENUM::notInStock:
        chip = orderBodyChip(l.orderStockStatusNotInStock(), orderNegativeText(), orderNegativeFill(), dense,
                             "orderStockStatusChip");
        break;
    case OrderStockStatusENUM::partlyInStock:
        chip = orderBodyChip(l.orderStockStatusPartlyInStock(), orderGuestChipText(), orderGuestChipFill(), dense,
                             "orderStockStatusChip");
        missingLine = true;
        break;
    case OrderStockStatusENUM::awaitingPurchase:
        chip = orderBodyChip(l.orderStockStatusAwaitingPurchase(), orderGuestChipText(), orderGuestChipFill(), dense,
                             "orderStockStatusChip");
        break;
    default:
        return nullptr;
    }
    if (!missingLine)
        return chip;
    const QString missing = l.orderStockStatusMissingCount(order.waitingItemsCount());
    const TextStyle style = orderBodyText().withColor(orderBodyEmphasis(Emphasis::medium));
    // An invisible copy above keeps the chip in the middle.
    auto* ghost = new GlobalVisibilityWidget(false, orderBodyLabel(missing, style, "orderStockStatusGhost"));
    return orderBodyColumn({ghost, chip, orderBodyLabel(missing, style, "orderStockStatusMissing")}, 4,
                           Qt::AlignHCenter);
}

QWidget* orderBodyReservations(const Order& order)
{
    const QStringList lines = GlobalListItemBodyOrderWidget::reservationLines(order);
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
        label->setWordWrap(true);
        column->addWidget(label);
    }
    return w;
}

QWidget* orderBodyCustomer(const Order& order, bool dense)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!order.hasCustomerAny()) {
        return orderBodyLabel(l.orderWithoutCustomerText(), orderBodyText().withColor(orderBodyEmphasis(Emphasis::low)),
                              "orderNoCustomer");
    }
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("orderCustomer"));
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const CustomerTypeENUM type =
        order.customerAddress.companyName.isEmpty() ? CustomerTypeENUM::person : CustomerTypeENUM::company;
    row->addWidget(new GlobalListItemBodyCustomerTypeIcon(type));
    if (order.interStorePurchaseOrder)
        row->addWidget(new GlobalInterStoreIconWidget);
    QString name = order.customerAddress.displayName;
    if (!order.customerContact.customerContactUid.isEmpty())
        name += QStringLiteral(" - ") + order.customerContact.displayName;
    auto* text = new GlobalCellTextWidget(name, 2, orderBodyText().withWeight(300));
    text->setObjectName(QStringLiteral("orderCustomerName"));
    row->addWidget(text, 1);
    if (order.hasGuestCustomer()) {
        QWidget* guest = orderGuestCustomerChip(dense);
        guest->setObjectName(QStringLiteral("orderGuestChip"));
        row->addWidget(guest, 0, Qt::AlignVCenter);
    }
    return w;
}

QWidget* orderBodyTotal(const Order& order)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* amount = new GlobalAmountTextWidget(GlobalListItemBodyOrderWidget::totalOf(order));
    amount->setObjectName(QStringLiteral("orderTotal"));
    if (order.settlementTotals.remainingPrePayment <= 0)
        return amount;
    const TextStyle body = orderBodyText();
    const QColor prePaid = orderPrePaidColor();
    const QColor medium = orderBodyEmphasis(Emphasis::medium);
    auto pair = [&](const QString& label, qint64 value, const QColor& color, const char* name) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(orderBodyLabel(label, body.withColor(color), "orderTotalLabel"));
        row->addWidget(orderBodyLabel(Price::fromInt(value).displayable(), body.withColor(color).withWeight(600),
                                      "orderTotalValue"));
        return w;
    };
    return orderBodyColumn(
        {amount, pair(l.prePaid(), order.totalPrePaidAmount(), prePaid, "orderPrePaid"),
         pair(l.prePaidRemaining(), order.settlementTotals.remaining - order.unusedPrePaymentAmount(), medium,
              "orderPrePaidRemaining")},
        4, Qt::AlignRight);
}

QWidget* orderBodySeller(const Order& order, bool dense)
{
    auto* name =
        new GlobalCellTextWidget(order.tenantUserDisplayName, 2,
                                 dense ? std::optional<TextStyle>(orderBodyText().withColor(Qt::white)) : std::nullopt);
    name->setObjectName(QStringLiteral("orderSellerName"));
    GlobalChipWidget* chip =
        GlobalChipWidget::colorByNameHash(name, StringX::getInitials(order.tenantUserDisplayName), dense);
    chip->setObjectName(QStringLiteral("orderSellerChip"));
    QLabel* date = orderBodyLabel(orderBodyDate(order.createdAt(), true), orderBodyText(), "orderCreatedAt");
    return orderBodyColumn({chip, date}, 4);
}

} // namespace

char32_t GlobalListItemBodyCustomerTypeIcon::glyphOf(CustomerTypeENUM type)
{
    return type == CustomerTypeENUM::person ? kOrderBodyPersonGlyph : kOrderBodyBuildingGlyph;
}

GlobalListItemBodyCustomerTypeIcon::GlobalListItemBodyCustomerTypeIcon(CustomerTypeENUM type, QWidget* parent)
    : SymbolIconView(glyphOf(type), 28, orderBodyEmphasis(Emphasis::low), parent)
{
    setObjectName(QStringLiteral("customerTypeIcon"));
    setRounded(true);
}

qint64 GlobalListItemBodyOrderWidget::totalOf(const Order& order)
{
    return order.orderType == OrderTypeENUM::payment ? order.settlementTotals.totals : order.orderTotals.grandTotal;
}

QStringList GlobalListItemBodyOrderWidget::reservationLines(const Order& order)
{
    QStringList out;
    for (const OrderItem& item : order.items) {
        if (item.quantityReserved < 1 || !isAny(item.reservationType))
            continue;
        const QList<SimpleTextSpanItem> parts = reservationInfoSpans(item, {.allowMultipleLines = false});
        if (parts.isEmpty())
            continue;
        QStringList texts;
        for (const SimpleTextSpanItem& p : parts)
            texts << p.text;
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
    auto add = [&columns](ListColumnConfig config, QWidget* child, bool fill = false) {
        auto* cell = new GlobalListItemBodyColumnWidget(config, child);
        if (fill && child)
            cell->layout()->setAlignment(child, Qt::Alignment());
        columns.append(cell);
    };
    const TextStyle body = orderBodyText();
    if (o.showOrderTypeChip) {
        QWidget* validUntil = order.validUntil
            ? orderBodyLabel(orderBodyDate(order.validUntil, false), body, "orderTypeValidUntil")
            : nullptr;
        add(C::orderType,
            orderBodyColumn({orderBodyTypeChip(order.orderType, o.dense), validUntil}, 2, Qt::AlignHCenter));
    }
    if (o.showOrderStateChip) {
        auto* chip = new GlobalTouchOrderStateChipWidget(order.orderState, order.orderNumber, false, o.dense);
        chip->setObjectName(QStringLiteral("orderStateChip"));
        add(C::orderState, chip);
    }
    {
        QWidget* voucher =
            order.voucherNumber.isEmpty() ? nullptr : orderBodyLabel(order.voucherNumber, body, "orderVoucherNumber");
        QWidget* deviation = nullptr;
        if (order.hasDeviations()) {
            deviation = new GlobalOrderDeviationChipWidget(std::nullopt, true);
            deviation->setObjectName(QStringLiteral("orderDeviationChip"));
        }
        QWidget* number = orderBodyColumn({orderBodyLabel(order.orderNumber, body, "orderNumber"), voucher}, 0);
        add(C::orderNumber, orderBodyColumn({number, deviation}, 4));
    }
    add(C::createdBy, orderBodySeller(order, o.dense), true);
    if (o.showOrderSettledAt)
        add(C::settledDate, orderBodyLabel(orderBodyDate(order.settledAt, true), body, "orderSettledAt"));
    if (o.showValidUntilDate)
        add(C::validUntilDate, orderBodyLabel(orderBodyDate(order.validUntil, false), body, "orderValidUntil"));
    if (o.showCustomer)
        add(C::customer, orderBodyCustomer(order, o.dense), true);
    if (o.showStore) {
        auto* store = new GlobalCellTextWidget(order.storeName, 2);
        store->setObjectName(QStringLiteral("orderStoreName"));
        add(C::store, store, true);
    }
    if (o.showReservationInfo)
        add(C::reservationInfo, orderBodyReservations(order), true);
    if (o.showStockStatus)
        add(C::stockStatus, orderBodyStockStatus(order, o.dense));
    if (o.showOrderDeliveryState)
        add(C::deliveryState,
            order.hasValidDeliveryState() ? orderBodyDeliveryStateChip(order.deliveryState, o.dense) : nullptr);
    if (o.showTotal)
        add(C::total, orderBodyTotal(order));
    GlobalTouchListItemBodyColumnsWidget::layOutIn(this, columns);
}

} // namespace tallyra
