/*
 * Answers the questions the order handling dialog asks: which lines have changed, what can be
 * printed or shipped, and what the customer message should say. Line questions compare the stored
 * order item with the user's input. The customer message is built in stages: order and store
 * values go into the template first, then customerMessageFromItems adds product texts, and
 * customerMessageWithNewProducts swaps those texts inside a message that may have been edited.
 * Results are returned as new values, so applying them is up to the caller. The central warehouse
 * and pickup printer answers also read DeviceManager, so they can change while the state stays the
 * same.
 */
#include "features/orders/order_handling_open/order_handling_open_state.h"

#include <algorithm>

#include "data/device/device_manager.h"
#include "l10n/app_localizations.h"

namespace tallyra {

// ---- Lines --------------------------------------------------------------------------------------

OrderHandlingOpenActionInputDetails OrderHandlingOpenActionInputDetails::fromOrderItem(const OrderItem& line)
{
    // handled keeps its default of false, so a new line starts unticked; copying the serial number
    // makes isSerialnumberChanged false until the input is edited.
    OrderHandlingOpenActionInputDetails d;
    d.serialnumber = line.serialnumber;
    d.warehouse = WarehouseInfo::fromOrderItem(line);
    return d;
}

bool OrderHandlingOpenActionItem::isFromCentralWarehouse() const
{
    // Without a configured central warehouse no line counts as central. The comparison uses the
    // warehouse chosen in the input, not the stored one, so the answer follows the user's
    // selection.
    const std::optional<QString> central = DeviceManager::instance().centralWarehouseUid();
    return central && input.warehouse.uid == *central;
}

bool OrderHandlingOpenActionItem::requiresAdditionalInformation() const
{
    // Moving a serial-numbered line to the central warehouse lifts the requirement, and moving it
    // away brings it back.
    return item.isSerialnumberRequiredOnSale() && !isFromCentralWarehouse();
}

OrderItem OrderHandlingOpenActionItem::entityAsSaved() const
{
    // An empty warehouse uid can differ from the stored one and so count as a change, but it names
    // no warehouse to reserve from; the stored item is returned then.
    if (item.isPaymentOnly() || !isWarehouseChanged() || input.warehouse.uid.isEmpty())
        return item;
    return item.copyWith(
        {std::nullopt, input.warehouse.uid, input.warehouse.name, SalesReservationTypeENUM::warehouse});
}

// ---- Options ------------------------------------------------------------------------------------

SubmissionOptions SubmissionOptions::withCustomerMessageDefaults(const QString& message, const QString& email,
                                                                 bool tenantHasSms, bool hasTemplate,
                                                                 const QString& mobile) const
{
    // Starts from a copy so that the print and shipping choices survive; just the message fields
    // are overwritten. Recipients are filled in even when no template exists and both channels are
    // off.
    SubmissionOptions o = *this;
    o.sendSMS = hasTemplate && tenantHasSms;
    o.sendEmail = hasTemplate;
    o.customerMobile = mobile;
    o.customerEmail = email;
    o.customerMessage = message;
    return o;
}

std::optional<QString> SubmissionOptions::missingRecipientError() const
{
    const AppLocalizations& l = AppLocalizations::current();
    // Trimming makes a recipient of spaces count as missing, which the isEmpty tests in
    // shouldSendSMS and shouldSendEmail would let through. SMS is checked first, so with both
    // recipients missing the mobile error is the one returned.
    if (sendSMS && customerMobile.trimmed().isEmpty())
        return l.orderHandlingOpenMissingMobileError();
    if (sendEmail && customerEmail.trimmed().isEmpty())
        return l.orderHandlingOpenMissingEmailError();
    return std::nullopt;
}

// ---- Customer message ---------------------------------------------------------------------------

QString fillCustomerMessageSource(QString text, const CustomerMessagePlaceholders& v)
{
    // The two product placeholders are deliberately not handled here: they must stay in the text,
    // because customerMessageFromItems fills them and customerMessageWithNewProducts looks for
    // them in the source.
    text.replace(QStringLiteral("{{.OrderNumber}}"), v.orderNumber);
    text.replace(QStringLiteral("{{.CustomerName}}"), v.customerName);
    text.replace(QStringLiteral("{{.CustomerMobile}}"), v.customerMobile);
    text.replace(QStringLiteral("{{.CustomerEmail}}"), v.customerEmail);
    text.replace(QStringLiteral("{{.StoreAddress}}"), v.storeAddress);
    text.replace(QStringLiteral("{{.StoreName}}"), v.storeName);
    text.replace(QStringLiteral("{{.StorePhone}}"), v.storePhone);
    text.replace(QStringLiteral("{{.StoreEmail}}"), v.storeEmail);
    return text;
}

QString storeAddressText(const QString& address, const QString& postalCode, const QString& city)
{
    QStringList parts;
    if (!address.isEmpty())
        parts << address;
    // Trimming drops the joining space when one half is missing: "0150" without a city gives
    // "0150", and with both empty nothing is added, so no stray comma appears.
    const QString place = (postalCode + QLatin1Char(' ') + city).trimmed();
    if (!place.isEmpty())
        parts << place;
    return parts.join(QStringLiteral(", "));
}

bool isArrivedOnlyTemplateType(const QString& type)
{
    return type == u"SMS_PICKUP_NOTE" || type == u"SMS_ORDER_ARRIVED_AT_STORE";
}

std::optional<QString> customerMessageWithNewProducts(const QString& source, const QString& messageTemplate,
                                                      const QString& currentMessage, const QString& fieldLines,
                                                      const QString& fieldNames, const CustomerMessageProducts& fresh)
{
    struct Pair {
        QString oldText;
        QString newText;
        qsizetype at = -1;
    };
    // Only texts whose placeholder occurs in the source take part; requiring the other one to be
    // found would reject messages that never contained it.
    QList<Pair> pairs;
    if (source.contains(kOrderProductLinesPlaceholder))
        pairs.append({fieldLines, fresh.lines});
    if (source.contains(kOrderProductNamesPlaceholder))
        pairs.append({fieldNames, fresh.names});
    if (pairs.isEmpty() || currentMessage.isEmpty())
        return std::nullopt;
    // An untouched message can be replaced whole, without searching for the old texts, so this
    // also works where they are empty or repeated.
    if (currentMessage == messageTemplate)
        return fresh.message;
    // Longest first, because names may occur inside lines. With "2 x Lamp" and "Lamp" in "Hi, 2 x
    // Lamp: Lamp", the long text claims 4 to 11; the short one is then skipped at 8 and found
    // once, at 14.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.oldText.size() > b.oldText.size(); });
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        Pair& pair = pairs[i];
        // An empty text matches at every position and would never advance the search below, so the
        // loop would not end.
        if (pair.oldText.isEmpty())
            return std::nullopt;
        QList<qsizetype> found;
        for (qsizetype from = 0;;) {
            const qsizetype at = currentMessage.indexOf(pair.oldText, from);
            if (at < 0)
                break;
            bool overlaps = false;
            for (qsizetype j = 0; j < i; ++j) {
                const Pair& chosen = pairs[j];
                // Half-open ranges: texts that merely touch do not overlap. Earlier pairs have a
                // valid position here, since a failed search returns at once.
                if (at < chosen.at + chosen.oldText.size() && chosen.at < at + pair.oldText.size())
                    overlaps = true;
            }
            if (!overlaps)
                found.append(at);
            from = at + pair.oldText.size();
        }
        // Zero hits means the user edited the text away, several mean the right one is unknown;
        // either way nothing is replaced, not even a pair already located.
        if (found.size() != 1)
            return std::nullopt;
        pair.at = found.first();
    }
    // Replacing from the back keeps the remaining positions valid: in the example above, 14 is
    // replaced before 4, whatever the new length.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.at > b.at; });
    QString out = currentMessage;
    for (const Pair& pair : pairs)
        out.replace(pair.at, pair.oldText.size(), pair.newText);
    return out;
}

// ---- State --------------------------------------------------------------------------------------

bool OrderHandlingOpenState::anyItemHasWarehouseChanges() const
{
    return std::any_of(allItems.begin(), allItems.end(),
                       [](const OrderHandlingOpenActionItem& l) { return l.isWarehouseChanged(); });
}

bool OrderHandlingOpenState::anyItemHasSerialnumberChanges() const
{
    return std::any_of(allItems.begin(), allItems.end(),
                       [](const OrderHandlingOpenActionItem& l) { return l.isSerialnumberChanged(); });
}

bool OrderHandlingOpenState::isAnySelected() const
{
    // A changed warehouse or serial number counts as a selection even when no line is ticked, so
    // such edits alone are enough.
    return GlobalItemsActionDialogState::isAnySelected() || anyItemHasWarehouseChanges()
        || anyItemHasSerialnumberChanges();
}

bool OrderHandlingOpenState::shouldPrintPickupLabels() const
{
    // Handlings that print pickup labels automatically are ruled out before the printer is
    // considered. Device info is read only after hasDeviceInfo confirms it.
    if (handling.hasTriggerAutoPrintPickupLabels())
        return false;
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() && device.deviceInfo().hasPickupLabelPrinter();
}

std::optional<OrderHandling> OrderHandlingOpenState::orderHandling() const
{
    if (!order.data)
        return std::nullopt;
    for (const OrderHandling& h : order.data->orderhandlings)
        if (h.handlingUid == handling.handlingUid)
            return h;
    return std::nullopt;
}

bool OrderHandlingOpenState::isOrderHandlingComplete() const
{
    // An order not yet loaded, or one without an entry for this handling, counts as not complete.
    const std::optional<OrderHandling> entry = orderHandling();
    return entry && entry->state == HandlingStateENUM::complete;
}

QList<OrderHandlingOpenActionItem> OrderHandlingOpenState::unSelectedItems() const
{
    QList<OrderHandlingOpenActionItem> out;
    // Looks at the tick alone: a line with just a changed warehouse is listed here although
    // isAnySelected is true.
    for (const OrderHandlingOpenActionItem& l : allItems)
        if (!l.input.handled)
            out.append(l);
    return out;
}

QList<QString> OrderHandlingOpenState::pickNoteItemUids() const
{
    QList<QString> out;
    // Ticked and unticked lines both belong on the pick note. With A ticked, B unticked and C
    // payment-only, this gives A and B, while shortageNoteItemUids gives B.
    for (const OrderHandlingOpenActionItem& l : allItems)
        if (!l.item.isPaymentOnly())
            out.append(l.item.orderItemUid);
    return out;
}

QList<QString> OrderHandlingOpenState::shortageNoteItemUids() const
{
    QList<QString> out;
    for (const OrderHandlingOpenActionItem& l : unSelectedItems())
        if (!l.item.isPaymentOnly())
            out.append(l.item.orderItemUid);
    return out;
}

std::optional<DeliveryProviderMethod> OrderHandlingOpenState::getDeliveryProviderWithMethod(const QString& uid) const
{
    for (const DeliveryProviderWithMethod& p : deliveryProvidersWithMethods)
        if (p.deliveryProviderMethod.deliveryProviderMethodUid == uid)
            return p.deliveryProviderMethod;
    return std::nullopt;
}

std::optional<QString> OrderHandlingOpenState::getDeliveryProviderWithMethodLabel(const QString& uid) const
{
    for (const DeliveryProviderWithMethod& p : deliveryProvidersWithMethods)
        if (p.deliveryProviderMethod.deliveryProviderMethodUid == uid)
            return p.label();
    return std::nullopt;
}

QList<OrderDelivery> OrderHandlingOpenState::allProfraktDeliveries() const
{
    QList<OrderDelivery> out;
    for (const OrderDelivery& d : deliveries) {
        const std::optional<DeliveryProviderMethod> method =
            getDeliveryProviderWithMethod(d.shipping.deliveryProviderMethodUid);
        // A delivery whose method is not among the loaded providers is dropped, so it appears
        // neither as created nor as not created. Until the providers are loaded, the list is
        // empty.
        if (method && method->isProfrakt())
            out.append(d);
    }
    return out;
}

QList<OrderDelivery> OrderHandlingOpenState::notCreatedProfraktDeliveries() const
{
    QList<OrderDelivery> out;
    // The presence of shippingId is the dividing line; together with
    // alreadyCreatedProfraktDeliveries this splits the Profrakt deliveries without overlap.
    for (const OrderDelivery& d : allProfraktDeliveries())
        if (!d.shipping.shippingId)
            out.append(d);
    return out;
}

QList<OrderDelivery> OrderHandlingOpenState::alreadyCreatedProfraktDeliveries() const
{
    QList<OrderDelivery> out;
    for (const OrderDelivery& d : allProfraktDeliveries())
        if (d.shipping.shippingId)
            out.append(d);
    return out;
}

QList<WarehouseStockDetails> OrderHandlingOpenState::getWarehouseStockDetailsForProduct(const QString& productUid) const
{
    // A product without an entry and an entry without a value both give an empty list, so callers
    // cannot tell them apart from no stock rows.
    return warehouseStockDetails.value(productUid).value_or(QList<WarehouseStockDetails>{});
}

CustomerMessageProducts OrderHandlingOpenState::customerMessageFromItems() const
{
    // Collects the order items that stand for freight, passed along when the product texts are
    // built. Empty uids are left out, as they refer to no item.
    QSet<QString> freight;
    for (const OrderDelivery& d : deliveries)
        if (!d.shipping.freightOrderItemUid.isEmpty())
            freight.insert(d.shipping.freightOrderItemUid);
    // Works on a copy of the order, or an empty one before loading, and swaps in the dialog's
    // lines so the texts reflect warehouse changes not yet saved.
    Order saved = order.data.value_or(Order{});
    saved.items.clear();
    for (const OrderHandlingOpenActionItem& l : allItems)
        saved.items.append(l.entityAsSaved());
    CustomerMessageProducts out;
    out.lines = saved.productLinesToCollect(customerMessageArrivedOnly, freight);
    out.names = saved.productNamesToCollect(customerMessageArrivedOnly, freight);
    // Starts from the source, which still has its product placeholders, so the message can be
    // rebuilt after every change. lines and names are returned separately so they can later be
    // located in an edited message.
    out.message = customerMessageSource;
    out.message.replace(kOrderProductLinesPlaceholder, out.lines);
    out.message.replace(kOrderProductNamesPlaceholder, out.names);
    return out;
}

} // namespace tallyra
