#include "features/orders/sections/order_info_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/extensions/date_time_extensions.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "data/models/order/order.h"
#include "features/orders/sections/order_section_parts.h"
#include "l10n/app_localizations.h"
#include "widgets/copy_views.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

QString orderInfoDateText(const api::DateTime& t)
{
    return DateTimeX::toUserFacedTime(t.toQDateTime(), {.includeDate = true});
}

QWidget* orderInfoBoldCopyable(const QString& text)
{
    RichTextBuilder b;
    b.widthBasis = TextWidthBasis::longestLine;
    b.parts = {SimpleRichTextX::boldCopyable(text)};
    RichTextView* view = b.build();
    view->setObjectName(QStringLiteral("orderInfoNumber"));
    return GlobalTooltip::pressToCopy(view);
}

OrderSectionChipTone orderInfoDeliveryTone(OrderDeliveryStateENUM state)
{
    switch (state) {
    case OrderDeliveryStateENUM::complete:
        return OrderSectionChipTone::green;
    case OrderDeliveryStateENUM::inProgress:
        return OrderSectionChipTone::amber;
    default:
        return OrderSectionChipTone::neutral;
    }
}

} // namespace

GlobalExternalIdValueWidget::GlobalExternalIdValueWidget(const OrderExternalId& externalId, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderExternalIdValue"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(orderSectionValueText(externalId.value));
    if (externalId.visibility == ExternalIdVisibilityENUM::internal) {
        m_internal = orderSectionChip(OrderSectionChipTone::neutral, AppLocalizations::current().internal());
        m_internal->setObjectName(QStringLiteral("orderExternalIdInternal"));
        row->addWidget(m_internal);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QWidget* orderExternalIdRows(const QList<OrderExternalId>& externalIds)
{
    QWidget* box = nullptr;
    QVBoxLayout* column = nullptr;
    for (const OrderExternalId& id : externalIds) {
        if (id.value.isEmpty())
            continue;
        if (!box) {
            box = new QWidget;
            box->setObjectName(QStringLiteral("orderExternalIds"));
            column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(8);
        }
        column->addWidget(new OrderSectionRow(id.displayLabel(), new GlobalExternalIdValueWidget(id)));
    }
    return box;
}

QWidget* GlobalOrderInfoSectionWidget::buildRow(const Order& order, GlobalOrderInfoRow row)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (row) {
    case GlobalOrderInfoRow::orderNumber:
        return new OrderSectionRow(l.order(), orderInfoBoldCopyable(order.orderNumber));
    case GlobalOrderInfoRow::paymentState: {
        // An order settled by an invoice that is not paid yet is not paid: the chip says so,
        // as the order lists' settle state chip does.
        const bool unpaidInvoice = order.unpaidInvoiceSettlement().has_value();
        const OrderSectionChipTone tone = unpaidInvoice           ? OrderSectionChipTone::amber
            : order.settleState == OrderSettleStateENUM::complete ? OrderSectionChipTone::green
                                                                  : OrderSectionChipTone::neutral;
        return new OrderSectionRow(
            l.payment(),
            orderSectionChip(tone,
                             GlobalTouchOrderSettleStateChipWidget::lookOf(order.settleState, unpaidInvoice).text));
    }
    case GlobalOrderInfoRow::deliveryState:
        return new OrderSectionRow(
            l.delivery(), orderSectionChip(orderInfoDeliveryTone(order.deliveryState), label(order.deliveryState)));
    case GlobalOrderInfoRow::total:
        return new OrderSectionRow(l.total(),
                                   orderSectionValueText(Price::fromInt(order.orderTotals.grandTotal).displayable()));
    case GlobalOrderInfoRow::prePaid:
        if (order.totalPrePaidAmount() <= 0)
            return nullptr;
        return new OrderSectionRow(
            l.prePaid(),
            orderSectionValueText(Price::fromInt(order.totalPrePaidAmount()).displayable(), orderPrePaidColor()));
    case GlobalOrderInfoRow::seller:
        return new OrderSectionRow(l.seller(), orderSectionValueText(order.tenantUserDisplayName));
    case GlobalOrderInfoRow::created:
        return new OrderSectionRow(l.created(), orderSectionValueText(orderInfoDateText(order.createdAt())));
    case GlobalOrderInfoRow::store:
        return new OrderSectionRow(l.store(), orderSectionValueText(order.storeName));
    case GlobalOrderInfoRow::validUntil:
        if (order.orderType != OrderTypeENUM::offer || !order.validUntil)
            return nullptr;
        return new OrderSectionRow(l.validTo(), orderSectionValueText(orderInfoDateText(*order.validUntil)));
    case GlobalOrderInfoRow::externalIds:
        return orderExternalIdRows(order.externalIds);
    }
    return nullptr;
}

GlobalOrderInfoSectionWidget::GlobalOrderInfoSectionWidget(const Order& order, QList<GlobalOrderInfoRow> rows,
                                                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orderInfoSection"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (GlobalOrderInfoRow row : rows) {
        QWidget* view = buildRow(order, row);
        if (!view)
            continue;
        view->setObjectName(QStringLiteral("orderInfoRow_") + memberName(row));
        m_rows.insert(int(row), view);
        m_order.append(view);
        column->addWidget(view);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalSectionWidget(AppLocalizations::current().orderInfo(), content));
}

} // namespace tallyra
