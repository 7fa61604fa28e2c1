/*
 * Lists a customer order's other reserved lines in a titled box, each with its name, reserved
 * quantity and reservation details. The constructor filters the order through otherLines and
 * either collapses to nothing or builds one block per line. Text styles are passed down as
 * functions of the theme, so the blocks share one base style and the bold texts derive from it.
 */
#include "backoffice/purchase_orders/reservations/additional_order_info_widget.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/money/price.h"
#include "features/orders/utils/order_item_reservation_display_utils.h"
#include "l10n/app_localizations.h"
#include "widgets/content_box.h"
#include "widgets/flow_layout.h"
#include "widgets/rich_text.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// "Label: value", side by side, the value on a line of its own when there is no room.
class InfoRow : public QWidget {
public:
    InfoRow(const QString& label, const QString& value, const TextStyleOf& style)
    {
        auto* flow = new FlowLayout(this, 4, 0);
        flow->setContentsMargins(0, 0, 0, 0);
        QLabel* l = styledLabel(label + QLatin1Char(':'), style);
        l->setObjectName(QStringLiteral("additionalOrderInfoLabel"));
        QLabel* v = styledLabel(value, style);
        v->setObjectName(QStringLiteral("additionalOrderInfoValue"));
        flow->addWidget(l);
        flow->addWidget(v);
    }
};

// One other line: its name, its reserved pieces and where its goods come from.
class OtherOrderItemInfo : public QWidget {
public:
    OtherOrderItemInfo(const OrderItem& item, const TextStyleOf& style)
    {
        setObjectName(QStringLiteral("additionalOrderInfoLine"));
        // Ties the block to its order line, as the object name is the same for every block.
        setProperty("orderItemUid", item.orderItemUid);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        // The style function is captured by value because the label can call it after this
        // constructor has returned.
        QLabel* name = styledLabel(
            item.name, [style](const TextTheme& t, const ColorTheme& c) { return style(t, c).withWeight(700); }, true);
        name->setObjectName(QStringLiteral("additionalOrderInfoName"));
        column->addWidget(name);
        // The integer division drops what is beyond a full hundred, so a reserved quantity of 250
        // is shown as 200.
        column->addWidget(new InfoRow(AppLocalizations::current().quantity(),
                                      displayableQuantity(item.quantityReserved / 100 * 100), style));
        // A line without reservation details gets no text view at all, which avoids an empty row
        // and its spacing in the column.
        const QList<SimpleTextSpanItem> spans = reservationInfoSpans(item);
        if (!spans.isEmpty()) {
            RichTextView* info = RichTextBuilder{.parts = spans, .selectable = true}.build();
            info->setDefaultStyle(style);
            info->setObjectName(QStringLiteral("additionalOrderInfoReservation"));
            column->addWidget(info);
        }
    }
};

TextStyle additionalOrderInfoStyle(const TextTheme& t, const ColorTheme& c)
{
    return t.bodySmall.withColor(c.textHigh);
}

} // namespace

// Leaves out the given line, lines with nothing reserved and payment-only lines. With A reserved
// 200, B reserved 0 and C reserved 100, asking for A gives just C. It needs no widget, so a caller
// can also use it to learn whether anything would be shown.
QList<OrderItem> AdditionalOrderInfoWidget::otherLines(const std::optional<Order>& order, const QString& orderItemUid)
{
    QList<OrderItem> lines;
    if (!order)
        return lines;
    for (const OrderItem& item : order->items)
        if (item.orderItemUid != orderItemUid && item.quantityReserved > 0 && !item.isPaymentOnly())
            lines << item;
    return lines;
}

AdditionalOrderInfoWidget::AdditionalOrderInfoWidget(std::optional<Order> order, QString orderItemUid, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("additionalOrderInfo"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const QList<OrderItem> lines = otherLines(order, orderItemUid);
    if (lines.isEmpty()) {
        // The ignored width keeps the empty widget from influencing its parent's layout, and the
        // fixed height takes away its vertical space. The return comes before the title and box
        // are made, so no lone heading appears.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(0);
        return;
    }
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* title = styledLabel(
        AppLocalizations::current().otherItemsOnOrder() + QLatin1Char(':'),
        [](const TextTheme& t, const ColorTheme& c) { return additionalOrderInfoStyle(t, c).withWeight(700); }, true);
    title->setObjectName(QStringLiteral("additionalOrderInfoTitle"));
    column->addWidget(title);
    for (const OrderItem& item : lines)
        column->addWidget(new OtherOrderItemInfo(item, &additionalOrderInfoStyle));
    auto* box = new GlobalContentBoxWidget(inner, GlobalContentBoxWidget::Options{std::nullopt, 8, false, true});
    box->setObjectName(QStringLiteral("additionalOrderInfoBox"));
    outer->addWidget(box);
}

} // namespace tallyra
