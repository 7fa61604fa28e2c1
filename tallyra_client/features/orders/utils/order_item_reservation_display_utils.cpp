#include "features/orders/utils/order_item_reservation_display_utils.h"

#include <QRegularExpression>

#include "core/money/price.h"
#include "core/theme/color_theme.h"
#include "core/time/date_utils.h"
#include "data/models/order/order_item.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/api_helper.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

namespace {

using namespace SimpleRichTextX;

QString reservationDateText(const api::DateTime& date) { return formatDate(toLocalWallClock(date).toQDateTime()); }

SimpleTextSpanItem reservationSeparator(bool allowMultipleLines)
{
    return normal(allowMultipleLines ? QStringLiteral("\n") : QStringLiteral("|"));
}

// The text split around the first free-standing occurrence of the number, the number semi-bold.
QList<SimpleTextSpanItem> withEmphasisedNumber(const QString& text, const QString& number)
{
    QList<SimpleTextSpanItem> out;
    qsizetype at = number.isEmpty() ? -1 : text.indexOf(number);
    while (at >= 0) {
        const bool freeBefore = at == 0 || !text[at - 1].isLetterOrNumber();
        const qsizetype end = at + number.size();
        const bool freeAfter = end >= text.size() || !text[end].isLetterOrNumber();
        if (freeBefore && freeAfter)
            break;
        at = text.indexOf(number, at + 1);
    }
    if (at < 0)
        return {normal(text)};
    const QString before = text.left(at).trimmed();
    const QString after = text.mid(at + number.size()).trimmed();
    if (!before.isEmpty())
        out.append(normal(before));
    out.append(semiBold(number.trimmed()));
    if (!after.isEmpty())
        out.append(normal(after));
    return out;
}

QString purchaseOrderNumberText(const SalesReservationDetails& details)
{
    if (!details.purchaseOrder)
        return {};
    QString number = details.purchaseOrder->purchaseOrderNumber;
    const QString external = details.purchaseOrder->externalId.value_or(QString());
    if (!external.trimmed().isEmpty())
        number += QStringLiteral(" (") + external + QStringLiteral(")");
    return number;
}

std::optional<QColor> purchaseStatusColor(const std::optional<SalesReservationReceivement>& receivement, bool colors)
{
    if (!colors)
        return std::nullopt;
    if (receivement && receivement->receivedAt)
        return orderPaidGreen();
    if (!receivement || (!receivement->expectedArrival && !receivement->expectedDispatch))
        return orderWarningRed();
    return std::nullopt;
}

void appendSupplierReference(QList<SimpleTextSpanItem>& out, const SalesReservationReceivement& receivement, bool multi)
{
    if (receivement.supplierOrderReference.isEmpty())
        return;
    out.append(reservationSeparator(multi));
    out.append(normal(AppLocalizations::current().supplierConfirmationReferenceAbbr()));
    out.append(semiBold(receivement.supplierOrderReference));
}

void appendReceivementParts(QList<SimpleTextSpanItem>& out, const std::optional<SalesReservationReceivement>& rec,
                            const std::optional<api::DateTime>& expected, const ReservationInfoOptions& options)
{
    const auto [date, label] = purchaseDateAndLabel(rec, expected, options.allowMultipleLines);
    const std::optional<QColor> color = purchaseStatusColor(rec, options.showColorsForPurchaseOrderStatus);
    out.append(reservationSeparator(options.allowMultipleLines));
    out.append(color ? normal(label).color(*color) : normal(label));
    if (date)
        out.append(color ? semiBold(*date).color(*color) : semiBold(*date));
    else
        out.append(normal(QString()));
    if (rec)
        appendSupplierReference(out, *rec, options.allowMultipleLines);
}

void appendInterStoreParts(QList<SimpleTextSpanItem>& out, const SalesReservationInterStorePurchaseOrder& inter)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString number = inter.purchaseOrderNumber.value_or(QString());
    if (number.trimmed().isEmpty())
        out.append(normal(l.orderItemViaStore(inter.storeName)));
    else
        out.append(withEmphasisedNumber(l.orderItemViaInterStorePurchaseOrder(number, inter.storeName), number));
}

} // namespace

std::pair<std::optional<QString>, QString>
purchaseDateAndLabel(const std::optional<SalesReservationReceivement>& receivement,
                     const std::optional<api::DateTime>& expectedDeliveryDate, bool allowMultipleLines)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (receivement && receivement->receivedAt)
        return {reservationDateText(*receivement->receivedAt), l.orderItemReceivementArrivedLabel()};
    if (receivement && receivement->expectedArrival)
        return {reservationDateText(*receivement->expectedArrival), l.orderItemReceivementExpectedArrivalLabel()};
    if (receivement && receivement->expectedDispatch)
        return {reservationDateText(*receivement->expectedDispatch), l.orderItemReceivementExpectedDispatchLabel()};
    std::optional<QString> date;
    if (expectedDeliveryDate)
        date = reservationDateText(*expectedDeliveryDate);
    QString label = l.orderItemPurchaseOrderExpectedDeliveryDateLabel();
    if (allowMultipleLines)
        label = l.purchaseOrderStatusSentToSupplier() + QStringLiteral(" (") + label + QStringLiteral(")");
    return {date, label};
}

QList<SimpleTextSpanItem> reservationInfoSpans(const OrderItem& item, const ReservationInfoOptions& options)
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool multi = options.allowMultipleLines;
    const SalesReservationDetails& details = item.reservationDetails;
    QList<SimpleTextSpanItem> out;
    switch (item.reservationType) {
    case SalesReservationTypeENUM::paymentOnly:
        out.append(normal(l.orderItemSourceServiceOrder()));
        break;
    case SalesReservationTypeENUM::requestPurchaseorder:
        out.append(options.inSentence ? semiBold(l.orderItemSourcePurchaseRequestInSentence())
                                      : normal(l.orderItemSourcePurchaseRequest()));
        break;
    case SalesReservationTypeENUM::none:
    case SalesReservationTypeENUM::warehouse: {
        out.append(options.inSentence ? semiBold(item.warehouseName) : normal(item.warehouseName));
        const bool fullyDelivered = item.quantityDelivered == item.quantityOrdered - item.quantityCredited
            || item.quantityDelivered == item.quantityOrdered;
        if (options.stockQuantity && !fullyDelivered && item.isDeliverable()) {
            out.append(reservationSeparator(multi));
            out.append(normal(l.pcsInStock(displayableQuantity(*options.stockQuantity))));
        }
        if (details.purchaseOrder) {
            const QString number = purchaseOrderNumberText(details);
            out.append(reservationSeparator(multi));
            out.append(withEmphasisedNumber(l.orderItemViaPurchaseOrder(number), number));
            if (details.receivement && details.receivement->receivedAt) {
                out.append(reservationSeparator(multi));
                out.append(normal(l.orderItemReceivementArrivedLabel()));
                out.append(semiBold(reservationDateText(*details.receivement->receivedAt)));
                appendSupplierReference(out, *details.receivement, multi);
            }
            if (details.interStorePurchaseOrder) {
                out.append(reservationSeparator(multi));
                appendInterStoreParts(out, *details.interStorePurchaseOrder);
            }
        }
        break;
    }
    case SalesReservationTypeENUM::purchaseorder:
    case SalesReservationTypeENUM::purchaseOrderConfirmed: {
        const QString number = purchaseOrderNumberText(details);
        if (options.inSentence)
            out.append(semiBold(l.orderItemSourcePurchaseOrderInSentence(number)));
        else
            out.append(withEmphasisedNumber(l.orderItemSourcePurchaseOrder(number), number));
        const std::optional<api::DateTime> expected =
            details.purchaseOrder ? details.purchaseOrder->expectedDeliveryDate : std::nullopt;
        appendReceivementParts(out, details.receivement, expected, options);
        if (details.interStorePurchaseOrder) {
            out.append(reservationSeparator(multi));
            appendInterStoreParts(out, *details.interStorePurchaseOrder);
            appendReceivementParts(out, details.interStorePurchaseOrderReceivement, std::nullopt, options);
        }
        break;
    }
    default:
        break;
    }
    return out;
}

} // namespace tallyra
