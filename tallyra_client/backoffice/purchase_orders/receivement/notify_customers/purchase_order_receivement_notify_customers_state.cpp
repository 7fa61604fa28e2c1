/*
 * Resolves the selection to rows, describes the products of a row and fills the SMS template. The
 * template takes one of two routes over the same placeholders: parseTemplateRichText() splits it
 * into spans with labels for a preview, and parseTemplateString() puts real values into plain text
 * for one order. Nothing here changes the state.
 */
#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_state.h"

#include <QDateTime>
#include <QRegularExpression>

#include "core/money/price.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"

namespace tallyra {

QList<OrderNotificationItem> PurchaseOrderReceivementNotifyCustomersState::selectedOrders() const
{
    // The result follows the order of the rows, not of ticking, and a selected uid without a row
    // is left out.
    QList<OrderNotificationItem> out;
    for (const OrderNotificationItem& row : orderNotificationItems)
        if (selectedOrderUids.contains(row.order.orderUid))
            out.append(row);
    return out;
}

QString PurchaseOrderReceivementNotifyCustomersState::getProductDetailsForOrder(const OrderNotificationItem& row) const
{
    const AppLocalizations& l = AppLocalizations::current();
    QStringList lines;
    for (const OrderItemReservation& reservation : row.reservations) {
        // The path goes from the reservation's order item to the delivery line that holds it, and
        // from there to the purchase order line with the SKU and name. If either step finds
        // nothing, the reservation gets no line.
        const ReceivementItem* receivementItem = nullptr;
        for (const ReceivementItem& item : receivement.items) {
            for (const OrderItemReservation& r : item.reservations)
                if (r.orderItemUid == reservation.orderItemUid) {
                    receivementItem = &item;
                    break;
                }
            if (receivementItem)
                break;
        }
        if (!receivementItem)
            continue;
        const PurchaseOrderItem* line = nullptr;
        for (const PurchaseOrderItem& item : purchaseOrder.items)
            if (item.purchaseOrderItemUid == receivementItem->purchaseOrderItemUid) {
                line = &item;
                break;
            }
        if (!line)
            continue;
        lines << line->productSku + QStringLiteral(" - ") + line->productName + QStringLiteral(" (") + l.qty() + u' '
                + displayableQuantity(reservation.quantity / 100 * 100) + u')';
    }
    return lines.isEmpty() ? l.noProductDetailsAvailable() : lines.join(u'\n');
}

namespace notify_template {

PlaceholderValues placeholderFallbacks()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto label = [](const QString& text) { return u'(' + text.toUpper() + u')'; };
    return {{QString::fromLatin1(kOrderNumber), label(l.orderNumber())},
            {QString::fromLatin1(kStoreName), label(l.store())},
            {QString::fromLatin1(kReceivementConfirmedETA), label(l.deliveryDate())}};
}

QList<TemplateSpan> buildTemplateSpans(const QString& text, const PlaceholderValues& values)
{
    // The keys repeat the constants in the header; a new placeholder has to be added in both
    // places to be recognised here.
    static const QRegularExpression placeholder(
        QStringLiteral("\\{\\{\\.(OrderNumber|StoreName|ReceivementConfirmedETA)\\}\\}"));
    QList<TemplateSpan> spans;
    // End of the last match. "Hi {{.StoreName}}!" gives "Hi " plain, the value bold and "!" plain.
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // No empty plain span is made when a placeholder starts the text or directly follows
        // another.
        if (m.capturedStart() > at)
            spans.append({text.mid(at, m.capturedStart() - at), false});
        // Stays empty when values has no pair for the key, which still gives a bold span.
        QString value;
        for (const auto& [key, shown] : values)
            if (key == m.captured(0))
                value = shown;
        spans.append({value, true});
        at = m.capturedEnd();
    }
    if (at < text.size())
        spans.append({text.mid(at), false});
    return spans;
}

QList<TemplateSpan> parseTemplateRichText(const QString& text)
{
    return buildTemplateSpans(text, placeholderFallbacks());
}

QString replacePlaceholders(QString text, const PlaceholderValues& values)
{
    for (const auto& [key, value] : values)
        text.replace(key, value);
    return text;
}

QString parseTemplateString(const QString& text, const QString& dateText, const QString& orderNumber,
                            const QString& storeName)
{
    return replacePlaceholders(text,
                               {{QString::fromLatin1(kOrderNumber), orderNumber},
                                {QString::fromLatin1(kStoreName), storeName},
                                {QString::fromLatin1(kReceivementConfirmedETA), dateText}});
}

QString expectedArrivalText(const Receivement& receivement)
{
    // With no expected arrival the date placeholder is replaced by nothing in the message.
    if (!receivement.expectedArrival)
        return {};
    return formatDate(receivement.expectedArrival->toQDateTime());
}

} // namespace notify_template

} // namespace tallyra
