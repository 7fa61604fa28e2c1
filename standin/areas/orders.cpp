#include "standin/areas/orders.h"
#include "standin/areas/payment.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/areas/books.h"
#include "standin/areas/order_details.h"
#include "standin/areas/reports.h"
#include "standin/areas/sale_pricing.h"
#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/pdf.h"
#include "standin/server.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodListResponse.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/CustomerResponseSchema.h"
#include "tallyra_api/gen/HandlingListResponse.h"
#include "tallyra_api/gen/OrderAdditionalNoteListResponse.h"
#include "tallyra_api/gen/OrderHistoryEventTypeENUM.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"

// Orders as a whole: create, read, change the head data and the status, delete, the additional
// notes, the payment methods for an order, the handlings on it, its PDF and its e-mail.
namespace tallyra::standin {

// These two names are defined outside the unnamed namespace, so that other areas can open the same
// tables through order_figures.
const QString order_figures::kOrders = QStringLiteral("orders");
const QString order_figures::kOrderReceipts = QStringLiteral("orderReceipts");

namespace {

using api::OrderResponseSchema;
using order_figures::kOrderReceipts;
using order_figures::kOrders;

// Rows: note uid -> {"orderUid", "note"}; e-mail uid -> {"orderUid", "email", "type", "sentAt"}.
const QString kOrderNotes = QStringLiteral("orderAdditionalNotes");
const QString kOrderEmails = QStringLiteral("orderEmails");
const QString kTenantHandlings = QStringLiteral("handlings");
// Kept as text like the order numbers themselves. nextOrderNumber turns it into a number and
// starts counting one below it.
const QString kFirstOrderNumber = QStringLiteral("100001");

// Gives an empty text for a member that is missing, null or not a string. A caller that must tell
// "not sent" from "sent empty" has to ask contains first, as updateOrder does for the notes.
QString orderText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The valid-until of a body: none when absent, empty for null; a text that is no date-time is refused.
std::optional<std::optional<api::DateTime>> validUntilOf(const Json& body)
{
    // The outer optional says whether the member was sent, the inner one whether it holds a time.
    // Callers test the outer one and assign the inner one, so an absent member leaves the order
    // alone while a null clears its value.
    const auto it = body.find("validUntil");
    if (it == body.end())
        return std::nullopt;
    if (it->is_null())
        return std::optional<api::DateTime>();
    // A number or an object ends up empty here just as an unreadable text does, so both get the
    // same refusal.
    const auto until = it->is_string() ? api::DateTime::parse(it->get<std::string>()) : std::nullopt;
    if (!until)
        throw Refusal::badRequest(refusalText("validUntil: expected a date-time"));
    return until;
}

// Serves for orders and for the handlings put on them, whenever the client sent no uid of its own.
QString newOrderUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Looks in the orders table alone and so knows no history or demo order; anyOrder adds those.
// addReceipt uses this narrower lookup because it writes back to that table.
std::optional<OrderResponseSchema> findOrder(StandinStore& store, const QString& orderUid)
{
    return store.table(kOrders).get<OrderResponseSchema>(orderUid);
}

OrderResponseSchema storeOrder(Call& call)
{
    // Needs both storeUid and orderUid in the path. An order that exists in another store is
    // refused as not found.
    return order_figures::requireOrder(call.store, call.path(QStringLiteral("storeUid")),
                                       call.path(QStringLiteral("orderUid")), call.now());
}

// A settled or cancelled order takes no more changes.
void refuseClosed(const OrderResponseSchema& order)
{
    // Called before a handler changes anything, so the conflict is thrown while the stored order
    // is still untouched.
    if (order_figures::isClosed(order))
        throw Refusal::conflict(QStringLiteral("ErrOrderClosed"),
                                refusalText("Ordre %1 er gjort opp eller kansellert", order.orderNumber));
}

// Whether the body sends nothing but the order's two notes.
bool onlyNotes(const Json& body)
{
    // An empty object is not a change of notes, so updateOrder refuses it on a closed order like
    // other changes.
    if (!body.is_object() || body.empty())
        return false;
    for (const auto& [key, value] : body.items())
        if (key != "note" && key != "internalNote" && !value.is_null())
            return false;
    return true;
}

void keepOrder(Call& call, OrderResponseSchema& order)
{
    // The stamps are set on the caller's own object before it is stored, so an answer built from
    // that object afterwards shows the same values as the row. Without a user on the call, the
    // earlier lastModifiedBy stays.
    order.lastModifiedAt = api::DateTime::fromQDateTime(call.now());
    if (call.user)
        order.lastModifiedBy = call.user->displayName();
    call.store.table(kOrders).put(order.orderUid, order.toJson());
}

// The order as sent: deleting is offered only while no receipt exists.
Answer orderAnswer(StandinStore& store, OrderResponseSchema order)
{
    // The order is taken by value, so this list goes into the answer and not into the store. It
    // replaces whatever list the order carried, and the condition below for offering the delete
    // matches the one deleteOrder checks.
    order.allowedActions = {api::AllowedOrderActionENUM::offer, api::AllowedOrderActionENUM::loyaltyPoints};
    if (!order_figures::hasReceipts(store, order) && order.settleState != api::OrderSettleStateENUM::complete)
        order.allowedActions.prepend(api::AllowedOrderActionENUM::delete_);
    return recordAnswer(order);
}

// Rows: "last" -> {"orderNumber"}: the highest number given, so a deleted order's number is
// never given again.
const QString kOrderNumbers = QStringLiteral("orderNumbers");

QString nextOrderNumber(StandinStore& store)
{
    // Starts one below the first number, so that a store with no orders and no remembered number
    // gives 100001.
    qint64 highest = kFirstOrderNumber.toLongLong() - 1;
    // The scan covers orders that were put in the table without a number drawn here. A number text
    // that cannot be read counts as 0 and so changes nothing.
    for (const auto& [uid, row] : store.table(kOrders).rows())
        highest = std::max(highest, orderText(row, "orderNumber").toLongLong());
    Table& given = store.table(kOrderNumbers);
    // The orders hold their number as text, this row holds it as an integer. With 100007 as the
    // highest order and 100010 remembered here, the next number is 100011.
    if (const Json* last = given.find(QStringLiteral("last")))
        highest = std::max(highest, last->value("orderNumber", qint64(0)));
    // Remembered before the caller stores its order, so two calls in a row give two different
    // numbers even if no order was kept in between.
    given.put(QStringLiteral("last"), Json{{"orderNumber", highest + 1}});
    return QString::number(highest + 1);
}

// The customer's name, address and contact person on the order.
void applyCustomer(Call& call, OrderResponseSchema& order, const QString& customerUid, const QString& contactUid)
{
    // The old address and contact are emptied first, so nothing of a former customer stays behind.
    // An empty customerUid therefore takes the customer off the order.
    order.customerUid = customerUid;
    order.customerAddress = {};
    order.customerContact = {};
    if (customerUid.isEmpty())
        return;
    const auto c = call.store.table(QStringLiteral("customers")).get<api::CustomerResponseSchema>(customerUid);
    // Thrown after the order object has been changed, which does no harm to the stored order:
    // callers pass a copy and keep it only once this function has returned.
    if (!c)
        throw Refusal::notFound(refusalText("No customer %1", customerUid));
    // The fields are copied, so the order keeps the address as it was when the customer was set,
    // even if the customer record changes later.
    auto& a = order.customerAddress;
    a.address = c->address;
    a.city = c->city;
    a.companyName = c->companyName;
    a.countryCode = c->countryCode;
    a.email = c->email;
    a.firstname = c->firstname;
    a.lastname = c->lastname;
    a.mobile = c->mobile;
    a.postalCode = c->postalCode;
    a.vatNumber = c->vatNumber;
    a.displayName = c->displayName;
    // Without a contact uid the order simply has no contact person; one is not picked from the
    // customer's list.
    if (contactUid.isEmpty())
        return;
    for (const auto& contact : c->contacts) {
        if (contact.customerContactUid == contactUid) {
            order.customerContact = {
                contact.customerContactUid, contact.firstname, contact.lastname, contact.email, contact.mobile,
                contact.displayName};
            return;
        }
    }
    // Reached only when a contact was asked for and none of the customer's contacts has that uid.
    throw Refusal::notFound(refusalText("Customer %1 has no contact %2", customerUid, contactUid));
}

// An address of a body on the order, field by field.
template <class Address>
void setOrderAddress(Address& a, const Json& body)
{
    // Replaces the whole address: a member the body leaves out becomes empty and does not keep its
    // old value.
    a.address = orderText(body, "address");
    a.city = orderText(body, "city");
    a.companyName = orderText(body, "companyName");
    a.countryCode = orderText(body, "countryCode");
    a.email = orderText(body, "email");
    a.firstname = orderText(body, "firstname");
    a.lastname = orderText(body, "lastname");
    a.mobile = orderText(body, "mobile");
    a.postalCode = orderText(body, "postalCode");
    // The trim removes the joining space when one of the two names is missing. A company name goes
    // before the person's: with "Fjell AS" and "Kari Nord" the display name is "Fjell AS", without
    // the company it is "Kari Nord".
    const QString name = (a.firstname + u' ' + a.lastname).trimmed();
    a.displayName = a.companyName.isEmpty() ? name : a.companyName;
}

// The till of the device that the order is made on: the one the body names, else the caller's.
QString tillOfCreatingDevice(Call& call)
{
    // An identifier that matches no device is not refused; the till then comes from the caller's
    // device, or is empty when the call has none. An empty identifier matches nothing, not even a
    // device whose own identifier is empty.
    const QString identifier = orderText(call.body, "deviceIdentifier");
    for (const StandinDevice& d : call.store.devices)
        if (!identifier.isEmpty() && d.deviceIdentifier == identifier)
            return d.tillUid;
    return call.device ? call.device->tillUid : QString();
}

Answer createOrder(Call& call)
{
    const StandinShop* shop = call.store.shop(call.path(QStringLiteral("storeUid")));
    if (!shop)
        throw Refusal::notFound(refusalText("No such store"));
    const Json& body = call.body;
    const api::DateTime now = api::DateTime::fromQDateTime(call.now());
    // The client's uid of the order when it sent one: a uid in use is refused and books nothing.
    const QString sentUid = orderText(body, "orderUid");
    // Checked before nextOrderNumber runs, so a repeated request uses up no order number.
    if (!sentUid.isEmpty() && call.store.table(kOrders).contains(sentUid))
        throw Refusal::duplicateUid(sentUid);
    OrderResponseSchema o;
    o.orderUid = sentUid.isEmpty() ? newOrderUid() : sentUid;
    o.orderNumber = nextOrderNumber(call.store);
    o.createdAt = now;
    o.orderDate = now;
    o.deliveryDate = now;
    // The uid and the name come from the store found above. storeOrder later compares this uid
    // with the one in the path.
    o.storeUid = shop->store.storeUid;
    o.storeName = shop->store.name;
    o.systemOrigin = QStringLiteral("POS");
    o.tillUid = tillOfCreatingDevice(call);
    if (call.user) {
        o.tenantUserUid = call.user->tenantUserUid;
        o.tenantUserDisplayName = call.user->displayName();
    }
    // The default holds when the type is absent or null; another value goes through the
    // conversion.
    o.type = api::OrderTypeENUM::order;
    if (body.contains("type") && !body.at("type").is_null())
        o.type = api::orderTypeENUMFromJson(body.at("type"));
    o.vatFree = body.value("vatFree", false);
    o.note = orderText(body, "note");
    o.internalNote = orderText(body, "internalNote");
    if (const auto until = validUntilOf(body))
        o.validUntil = *until;
    // A new order is open with nothing settled or delivered, so isClosed lets it be changed, and
    // lastOpenOrder can find it if it has a till.
    o.orderState = api::OrderOrderStateENUM::open;
    o.settleState = api::OrderSettleStateENUM::notStarted;
    o.deliveryState = api::OrderDeliveryStateENUM::notStarted;
    o.settlementTotals.state = api::OrderSettlementTotalsSchemaState::notStarted;
    // Done before the order is kept, so an unknown customer or contact means that no order is
    // stored.
    applyCustomer(call, o, orderText(body, "customerUid"), orderText(body, "customerContactUid"));
    keepOrder(call, o);
    return orderAnswer(call.store, o);
}

Answer getOrder(Call& call) { return orderAnswer(call.store, storeOrder(call)); }

Answer getOrderByOrderUid(Call& call)
{
    const QString uid = call.path(QStringLiteral("orderUid"));
    // Looks through the whole tenant: no store uid is read from the path or compared, unlike in
    // getOrder.
    const auto order = order_figures::anyOrder(call.store, uid, call.now());
    if (!order)
        throw Refusal::notFound(refusalText("No order %1", uid));
    return orderAnswer(call.store, *order);
}

// The head data a change may send: valid-until, type and the two notes; each one present replaces
// the order's (a null valid-until clears it).
Answer updateOrder(Call& call)
{
    OrderResponseSchema o = storeOrder(call);
    const Json& body = call.body;
    // The notes change on a settled or cancelled order too; nothing else does.
    if (!onlyNotes(body))
        refuseClosed(o);
    // Engaged whenever the member was sent, also as null; the assignment then stores the empty
    // inner value, which clears the date.
    if (const auto until = validUntilOf(body))
        o.validUntil = *until;
    if (body.contains("type") && !body.at("type").is_null())
        o.type = api::orderTypeENUMFromJson(body.at("type"));
    // A note sent as null or as an empty text clears the order's note, since orderText gives an
    // empty text for both. A note not sent stays.
    if (body.contains("note"))
        o.note = orderText(body, "note");
    if (body.contains("internalNote"))
        o.internalNote = orderText(body, "internalNote");
    // One history event covers both notes, also when a single request changes the two of them.
    if (body.contains("note") || body.contains("internalNote"))
        order_details_figures::record(call.store, o.orderUid, api::OrderHistoryEventTypeENUM::note,
                                      call.user ? call.user->displayName() : QString(),
                                      QStringLiteral("Order notes changed"), call.now());
    // ---- Order lines: the customer, the contact person and the two addresses
    if (body.contains("customerUid")) {
        // Sending a customer without a contact drops the earlier contact, because applyCustomer
        // empties it first.
        applyCustomer(call, o, orderText(body, "customerUid"), orderText(body, "customerContactUid"));
    } else if (body.contains("customerContactUid")) {
        // An empty contact uid removes only the contact and leaves the address alone. Another one
        // goes through applyCustomer with the order's present customer, which also fills the
        // address again from the customer record.
        const QString contactUid = orderText(body, "customerContactUid");
        if (contactUid.isEmpty())
            o.customerContact = {};
        else
            applyCustomer(call, o, o.customerUid, contactUid);
    }
    // Must come after the customer has been applied, as applyCustomer overwrites the address. In a
    // request with both, the address sent in the body is the one that stays.
    if (const auto it = body.find("customerAddress"); it != body.end() && it->is_object())
        setOrderAddress(o.customerAddress, *it);
    if (const auto it = body.find("invoiceAddress"); it != body.end() && it->is_object())
        setOrderAddress(o.invoiceAddress, *it);
    // A customer's groups may bring other prices and campaigns.
    if (body.contains("customerUid") && sale_pricing::priceOrder(call.store, o, call.now()))
        order_figures::recomputeOrderLines(o);
    // ----
    keepOrder(call, o);
    return orderAnswer(call.store, o);
}

Answer changeOrderStatus(Call& call)
{
    OrderResponseSchema o = storeOrder(call);
    // Comes before the status is read, so a closed order answers with a conflict whatever status
    // was sent.
    refuseClosed(o);
    const QString status = textMember(call.body, "status");
    // Only these three states can be set here. Completing or cancelling an order is no status
    // change of this operation and gets the bad request below.
    if (status == u"OPEN")
        o.orderState = api::OrderOrderStateENUM::open;
    else if (status == u"PARKED")
        o.orderState = api::OrderOrderStateENUM::parked;
    else if (status == u"CONFIRMED")
        o.orderState = api::OrderOrderStateENUM::confirmed;
    else
        throw Refusal::badRequest(refusalText("status: expected OPEN, PARKED or CONFIRMED"));
    keepOrder(call, o);
    return orderAnswer(call.store, o);
}

Answer deleteOrder(Call& call)
{
    const OrderResponseSchema o = storeOrder(call);
    // The same condition as in orderAnswer, where it decides whether the delete is offered. It is
    // checked again because the order may have got a receipt since the client read it.
    if (order_figures::hasReceipts(call.store, o) || o.settleState == api::OrderSettleStateENUM::complete)
        throw Refusal::conflict(QStringLiteral("ErrOrderHasReceipts"),
                                refusalText("Order %1 has receipts and cannot be deleted", o.orderNumber));
    // Removing the row alone is not enough for a demo order, since anyOrder would go on to find it
    // in its demo source. That is why its uid is handed to dropDemoOrder as well.
    call.store.table(kOrders).remove(o.orderUid);
    order_figures::dropDemoOrder(call.store, o.orderUid);
    return emptyAnswer(200);
}

Answer listOrderAdditionalNotes(Call& call)
{
    const OrderResponseSchema o = storeOrder(call);
    QList<api::OrderAdditionalNoteResponseSchema> notes;
    // The notes of all orders share one table, so they are picked out by the order uid in each
    // row.
    for (const auto& [uid, row] : call.store.table(kOrderNotes).rows())
        if (orderText(row, "orderUid") == o.orderUid)
            notes.append(api::OrderAdditionalNoteResponseSchema::fromJson(row.at("note")));
    api::OrderAdditionalNoteListResponse answer;
    answer.items = notes;
    // All notes go out on one page. The page size is at least 1, so an order without notes answers
    // with page size 1 and a total of 0.
    answer.paging.pageNumber = 1;
    answer.paging.pageSize = std::max<qint64>(notes.size(), 1);
    answer.paging.totalCount = notes.size();
    return recordAnswer(answer);
}

// The store's payment methods; cash is featured.
Answer listAvailablePaymentMethodsForOrder(Call& call)
{
    const OrderResponseSchema o = storeOrder(call);
    const StandinShop* shop = call.store.shop(o.storeUid);
    api::AvailableOrderPaymentMethodListResponse answer;
    for (const auto& m : shop->paymentMethods) {
        // Methods that do not allow a sale are left out.
        if (!m.allowSale)
            continue;
        api::AvailableOrderPaymentMethodResponseSchema a;
        a.allowCashback = m.allowCashback;
        a.allowPrepayment = m.allowPrepayment;
        a.name = m.name;
        a.description = m.description;
        a.receiptText = m.receiptText;
        a.parameters = m.parameters;
        a.paymentCode = m.paymentCode;
        a.storePaymentMethodUid = m.storePaymentMethodUid;
        a.requirements = m.requirements;
        a.settlementCode = m.settlementCode;
        // Cash is featured whatever visibility the store gave it; the other methods keep theirs.
        a.visibility = m.paymentCode == api::PaymentMethodCodeENUM::cash ? api::PaymentMethodVisibilityENUM::featured
                                                                         : m.visibility;
        a.position = m.position;
        a.amountInput = m.amountInput;
        a.useRounding = m.useRounding;
        // The presentation repeats values from the method itself, so it has to be filled after the
        // visibility, position and amount input above are set.
        a.presentation.selectable = true;
        a.presentation.visibility = a.visibility;
        a.presentation.position = a.position;
        a.presentation.amountInput = a.amountInput;
        answer.items.append(a);
    }
    payment_figures::addDemoMethods(answer);
    return recordAnswer(answer);
}

Answer listHandlings(Call& call)
{
    QList<api::HandlingResponseSchema> handlings;
    for (const auto& [uid, row] : call.store.table(kTenantHandlings).rows())
        handlings.append(api::HandlingResponseSchema::fromJson(row));
    // The size passed is the number of handlings, raised to 1 when there are none, so that it is
    // never 0.
    const PageRequest request = PageRequest::read(call.query(), {}, std::max<qint64>(handlings.size(), 1));
    auto [items, paging] = pageOf(handlings, request, SortKeys<api::HandlingResponseSchema>{});
    api::HandlingListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

Answer createOrderHandling(Call& call)
{
    OrderResponseSchema o = storeOrder(call);
    // The client's uid of the handling on the order: a uid in use is a repeat, refused before anything else.
    const QString sentUid = orderText(call.body, "orderHandlingUid");
    // Comes before refuseClosed on purpose: a request repeated after the order was closed is still
    // answered as a duplicate.
    for (const auto& held : o.orderhandlings)
        if (!sentUid.isEmpty() && held.orderHandlingUid == sentUid)
            throw Refusal::duplicateUid(sentUid);
    refuseClosed(o);
    // Two uids are in play: handlingUid names the tenant's handling, orderHandlingUid the one put
    // on this order. deleteOrderHandling compares with the second.
    const QString handlingUid = textMember(call.body, "handlingUid");
    const auto handling = call.store.table(kTenantHandlings).get<api::HandlingResponseSchema>(handlingUid);
    if (!handling)
        throw Refusal::notFound(refusalText("No handling %1", handlingUid));
    // A handling can be on an order once. This compares the tenant's uid, so a new
    // orderHandlingUid does not get round it.
    for (const auto& h : o.orderhandlings)
        if (h.handlingUid == handlingUid)
            throw Refusal::conflict(QStringLiteral("ErrHandlingOnOrder"),
                                    refusalText("Order %1 has the handling %2 already", o.orderNumber, handling->name));
    api::OrderHandlingResponseSchema h;
    h.active = true;
    h.createdAt = api::DateTime::fromQDateTime(call.now());
    h.createdBy = call.user ? call.user->displayName() : QString();
    // Name and description are copied, so the order shows them as they were when the handling was
    // added.
    h.description = handling->description;
    h.handlingUid = handlingUid;
    h.lastModifiedAt = h.createdAt;
    h.lastModifiedBy = h.createdBy;
    h.name = handling->name;
    h.orderHandlingUid = sentUid.isEmpty() ? newOrderUid() : sentUid;
    h.state = api::HandlingStateENUM::notStarted;
    o.orderhandlings.append(h);
    // The state for the order's handlings as a whole goes back to not started, because the one
    // just added has not been started.
    o.orderhandlingState = api::HandlingStateENUM::notStarted;
    keepOrder(call, o);
    return recordAnswer(h);
}

// The path's handling uid is the uid of the handling on the order.
Answer deleteOrderHandling(Call& call)
{
    OrderResponseSchema o = storeOrder(call);
    refuseClosed(o);
    const QString uid = call.path(QStringLiteral("handlingUid"));
    // removeIf gives the number removed, so 0 means that no handling on the order has this uid and
    // nothing was changed.
    const auto removed =
        o.orderhandlings.removeIf([&](const api::OrderHandlingResponseSchema& h) { return h.orderHandlingUid == uid; });
    if (removed == 0)
        throw Refusal::notFound(refusalText("Order %1 has no handling %2", o.orderNumber, uid));
    // With no handlings left there is no state to show. While others remain, the overall state is
    // left as it was.
    if (o.orderhandlings.isEmpty())
        o.orderhandlingState = api::HandlingStateENUM::swaggerGeneratedUnknown;
    keepOrder(call, o);
    return emptyAnswer(200);
}

// Turns an amount in hundredths into text with a decimal comma. The second part is padded to two
// digits: 12345 gives "123,45" and 1205 gives "12,05", which would read "12,5" without the
// padding.
QString kroner(qint64 minor)
{
    return QStringLiteral("%1,%2").arg(minor / 100).arg(std::abs(minor % 100), 2, 10, QChar(u'0'));
}

// The PDF and the e-mail are asked through the device's store: the order is found in the tenant.
OrderResponseSchema tenantOrder(Call& call)
{
    const QString uid = call.path(QStringLiteral("orderUid"));
    // Finds history and demo orders too, and compares no store, so an order made in another store
    // of the tenant can be printed or mailed.
    const auto order = order_figures::anyOrder(call.store, uid, call.now());
    if (!order)
        throw Refusal::notFound(refusalText("No order %1", uid));
    return *order;
}

Answer createOrderPdf(Call& call)
{
    const OrderResponseSchema o = tenantOrder(call);
    // The ISO text starts with the date as yyyy-mm-dd, so its first ten characters are the date
    // without the time.
    QStringList lines{o.storeName, QString(), QStringLiteral("Ordre %1").arg(o.orderNumber),
                      QStringLiteral("Dato: %1").arg(QString::fromStdString(o.createdAt.toIsoString()).left(10))};
    if (!o.customerAddress.displayName.isEmpty())
        lines << QStringLiteral("Kunde: %1").arg(o.customerAddress.displayName);
    lines << QString();
    // Quantities are held in hundredths: 150 is printed as "1.5" and 200 as "2".
    for (const auto& item : o.items)
        lines << QStringLiteral("%1 x %2").arg(QString::number(double(item.quantityOrdered) / 100.0)).arg(item.name);
    lines << QString()
          << QStringLiteral("Totalt: %1 %2").arg(kroner(o.orderTotals.grandTotal), call.store.tenant.currency.code);
    api::Base64EncodedFileContentSchema file;
    // The PDF is binary and has to travel inside a JSON answer, hence the Base64 text.
    file.content = QString::fromLatin1(simplePdf(lines).toBase64());
    file.contentType = QStringLiteral("application/pdf");
    file.filename = QStringLiteral("Order %1.pdf").arg(o.orderNumber);
    return recordAnswer(file);
}

// Nothing is sent; the stand-in keeps what would have gone out.
Answer sendOrderByEmail(Call& call)
{
    const OrderResponseSchema o = tenantOrder(call);
    const QString email = orderText(call.body, "email").trimmed();
    // indexOf gives -1 when there is no @, so the first test refuses both a missing one and one at
    // the start. "a@b" passes, while "@b", "a@" and "a b@c" do not. Spaces around the address were
    // trimmed before.
    const qsizetype at = email.indexOf(u'@');
    if (at <= 0 || at == email.size() - 1 || email.contains(u' '))
        throw Refusal::unprocessable(QStringLiteral("ErrInvalidEmail"),
                                     refusalText("Not an e-mail address: %1", email));
    Table& sent = call.store.table(kOrderEmails);
    // The rows are numbered from the size of the table: the first is "email-1", the next
    // "email-2".
    sent.put(QStringLiteral("email-%1").arg(sent.size() + 1),
             Json{{"orderUid", o.orderUid.toStdString()},
                  {"email", email.toStdString()},
                  {"type", orderText(call.body, "type").toStdString()},
                  {"sentAt", api::DateTime::fromQDateTime(call.now()).toIsoString()}});
    return emptyAnswer(204);
}

} // namespace

// Gives the uid and number of the newest open, unpaid order of a till, or two empty texts when
// there is none.
std::pair<QString, QString> order_figures::lastOpenOrder(StandinStore& store, const QString& tillUid)
{
    std::pair<QString, QString> newest;
    std::optional<api::DateTime> newestAt;
    // Without this, an empty till uid would match the orders that were made without a till.
    if (tillUid.isEmpty())
        return newest;
    for (const auto& [uid, row] : store.table(kOrders).rows()) {
        // A paid order is done with, whatever state an older data file left it in.
        if (orderText(row, "tillUid") != tillUid || orderText(row, "orderState") != u"OPEN"
            || orderText(row, "settleState") == u"COMPLETE")
            continue;
        // A creation time that cannot be read leaves this empty. Such a row is taken only while no
        // row with a time has been found, and the next matching row replaces it.
        const auto created = api::DateTime::parse(row.value("createdAt", std::string()));
        // Rows are kept in the order made: a later row made at the same moment is newer.
        if (!newestAt || (created && !(*created < *newestAt))) {
            newest = {uid, orderText(row, "orderNumber")};
            newestAt = created;
        }
    }
    return newest;
}

// Looks in three places, because a receipt may be known from an order line, from a settlement or
// only from the receipts table. Finding it in one is enough.
bool order_figures::hasReceipts(StandinStore& store, const OrderResponseSchema& order)
{
    for (const auto& line : order.items)
        if (!line.orderReceiptUid.isEmpty())
            return true;
    for (const auto& settlement : order.settlements)
        if (!settlement.orderReceiptUid.isEmpty())
            return true;
    for (const auto& [uid, row] : store.table(kOrderReceipts).rows())
        if (QString::fromStdString(row.value("orderUid", std::string())) == order.orderUid)
            return true;
    return false;
}

namespace {

const QString kDeliveryDemoOrders = QStringLiteral("deliveryDemoOrders");
// Rows: delivery uid -> {"orderUid", "delivery"}.
const QString kOrderDeliveryRows = QStringLiteral("orderDeliveries");

// The order's delivery state as its deliveries stand now: complete once all are delivered, in
// progress once one is under way or delivered.
api::OrderDeliveryStateENUM deliveryStateOfDeliveries(StandinStore& store, const QString& orderUid)
{
    int all = 0;
    int delivered = 0;
    int underWay = 0;
    for (const auto& [uid, row] : store.table(kOrderDeliveryRows).rows()) {
        if (orderText(row, "orderUid") != orderUid)
            continue;
        // A row without a delivery object reads as an empty state, which counts towards the total
        // but neither as under way nor as delivered.
        const QString state = orderText(row.value("delivery", Json::object()), "deliveryState");
        ++all;
        delivered += state == u"DELIVERED";
        underWay += state == u"STARTED" || state == u"IN_TRANSIT";
    }
    // The test for at least one delivery is needed, as an order with none would otherwise have 0
    // of 0 delivered and be complete. With three deliveries, one of them delivered, the order is
    // in progress; with all three delivered it is complete.
    if (all > 0 && delivered == all)
        return api::OrderDeliveryStateENUM::complete;
    if (delivered > 0 || underWay > 0)
        return api::OrderDeliveryStateENUM::inProgress;
    return api::OrderDeliveryStateENUM::notStarted;
}

} // namespace

namespace {

// An order of the demo deliveries as the seed holds it, whatever the orders table holds, and the
// receipt it was paid on (empty while it is not paid).
std::optional<OrderResponseSchema> deliveryDemoRecord(StandinStore& store, const QString& orderUid,
                                                      api::ReceiptResponseSchema* receipt = nullptr)
{
    // This is a copy of the seeded order. The changes below are worked out again on each read and
    // are not written back.
    auto order = store.table(kDeliveryDemoOrders).get<OrderResponseSchema>(orderUid);
    if (!order)
        return order;
    order->deliveryState = deliveryStateOfDeliveries(store, orderUid);
    // A line is held for the order until its delivery is delivered.
    for (auto& line : order->items) {
        // A line whose delivery is not found counts as not delivered. The quantity moves as a
        // whole: of 300 ordered, either 300 are reserved or 300 are delivered.
        const Json* delivery = store.table(kOrderDeliveryRows).find(line.deliveryUid);
        const bool delivered =
            delivery && orderText(delivery->value("delivery", Json::object()), "deliveryState") == u"DELIVERED";
        line.quantityDelivered = delivered ? line.quantityOrdered : 0;
        line.quantityReserved = delivered ? 0 : line.quantityOrdered;
    }
    // The seller by name, as on the orders of the search.
    if (const StandinUser* seller = store.userByUid(order->tenantUserUid)) {
        order->tenantUserDisplayName = seller->displayName();
        order->lastModifiedBy = seller->displayName();
        for (auto& line : order->items) {
            line.tenantUserUid = order->tenantUserUid;
            line.tenantUserDisplayName = seller->displayName();
        }
    }
    // A settled one was paid when it was made, its lines on one receipt.
    if (order->settleState == api::OrderSettleStateENUM::complete) {
        // Order numbers above 200000 are moved to the range above 500000: order 200015 gets
        // receipt number 500015. For other numbers, or a text that is no number, the receipt
        // number passed is empty.
        const int number = order->orderNumber.toInt();
        api::ReceiptResponseSchema paid =
            books::settledSale(*order, QStringLiteral("receipt-") + orderUid,
                               number > 200000 ? QString::number(500000 + number - 200000) : QString(),
                               order->settledAt ? order->settledAt->toQDateTime() : order->createdAt.toQDateTime());
        // The caller's receipt is written only for a settled order. For others it stays as it was
        // passed in, which is how deliveryDemoReceipts recognises the unpaid ones.
        if (receipt)
            *receipt = std::move(paid);
    }
    return order;
}

} // namespace

std::optional<OrderResponseSchema> order_figures::deliveryDemoOrder(StandinStore& store, const QString& orderUid)
{
    // Once the orders table has a row for this uid, that row stands for the order and the seeded
    // version is not given out beside it.
    if (store.table(kOrders).find(orderUid))
        return std::nullopt;
    return deliveryDemoRecord(store, orderUid);
}

QList<api::ReceiptResponseSchema> order_figures::deliveryDemoReceipts(StandinStore& store)
{
    QList<api::ReceiptResponseSchema> out;
    for (const auto& [uid, row] : store.table(kDeliveryDemoOrders).rows()) {
        api::ReceiptResponseSchema receipt;
        // Uses deliveryDemoRecord and not deliveryDemoOrder, so the receipt is still listed after
        // the order itself has got a row in the orders table.
        if (deliveryDemoRecord(store, uid, &receipt) && !receipt.orderReceiptUid.isEmpty())
            out.append(std::move(receipt));
    }
    return out;
}

QList<OrderResponseSchema> order_figures::deliveryDemoOrders(StandinStore& store)
{
    QList<OrderResponseSchema> out;
    // Orders that have a row in the orders table are passed over, so a caller that lists both does
    // not get them twice.
    for (const auto& [uid, row] : store.table(kDeliveryDemoOrders).rows())
        if (auto order = deliveryDemoOrder(store, uid))
            out.append(*order);
    return out;
}

std::optional<OrderResponseSchema> order_figures::anyOrder(StandinStore& store, const QString& orderUid,
                                                           const QDateTime& now)
{
    // The orders table goes first, since it holds the changed version of an order that came from
    // one of the other sources. The first source that knows the uid wins.
    if (auto order = findOrder(store, orderUid))
        return order;
    if (auto sold = report_figures::historyOrder(store, orderUid, now))
        return sold;
    if (auto demo = searchDemoOrder(store, orderUid))
        return demo;
    if (auto request = requestDemoOrder(store, orderUid))
        return request;
    return deliveryDemoOrder(store, orderUid);
}

// Gives a receipt to the settled orders in the table that have a line without one. Orders of type
// payment are left out, and so are orders without lines.
void order_figures::settleSeededOrders(StandinStore& store)
{
    Table& orders = store.table(kOrders);
    Table& receipts = store.table(kOrderReceipts);
    // Collected first and stored in a second loop, so that the orders table is not written while
    // its rows are being walked.
    QList<OrderResponseSchema> settled;
    for (const auto& [uid, row] : orders.rows()) {
        auto order = OrderResponseSchema::fromJson(row);
        if (order.settleState != api::OrderSettleStateENUM::complete || order.type == api::OrderTypeENUM::payment)
            continue;
        for (const auto& line : order.items)
            if (line.orderReceiptUid.isEmpty()) {
                // The order is moved away here, so the loop over its lines has to end at once with
                // the break.
                settled.append(std::move(order));
                break;
            }
    }
    // Numbered as settling numbers its receipts.
    for (OrderResponseSchema& order : settled) {
        // The table grows with each receipt put below, so the numbers go up by themselves: with an
        // empty table, order 100001 gets uid "receipt-100001-1" and receipt number 700001.
        const QString receiptUid = QStringLiteral("receipt-%1-%2").arg(order.orderNumber).arg(receipts.size() + 1);
        const api::ReceiptResponseSchema receipt =
            books::settledSale(order, receiptUid, QString::number(700000 + receipts.size() + 1),
                               order.settledAt.value_or(order.lastModifiedAt).toQDateTime());
        // Without a receipt uid neither the receipt nor the order is stored, so the order's row
        // stays as it was.
        if (receipt.orderReceiptUid.isEmpty())
            continue;
        receipts.put(receipt.orderReceiptUid, receipt.toJson());
        orders.put(order.orderUid, order.toJson());
    }
}

// A settled order is closed whatever its order state says, so one that is paid but still marked
// open takes no changes either.
bool order_figures::isClosed(const OrderResponseSchema& order)
{
    return order.orderState == api::OrderOrderStateENUM::complete
        || order.orderState == api::OrderOrderStateENUM::canceled
        || order.settleState == api::OrderSettleStateENUM::complete;
}

OrderResponseSchema order_figures::requireOrder(StandinStore& store, const QString& storeUid, const QString& orderUid,
                                                const QDateTime& now)
{
    auto order = anyOrder(store, orderUid, now);
    // An unknown order and one of another store get the same answer, which does not tell the
    // caller that the uid exists elsewhere.
    if (!order || order->storeUid != storeUid)
        throw Refusal::notFound(refusalText("No order %1 in the store", orderUid));
    return std::move(*order);
}

// Puts a receipt for the order in the receipts table and a cash settlement pointing to it on the
// order, and returns the receipt's uid. The uid is empty when the orders table has no such order,
// and nothing is written then.
QString order_figures::addReceipt(StandinStore& store, const QString& orderUid, api::ReceiptStateENUM state,
                                  const QDateTime& at)
{
    auto order = findOrder(store, orderUid);
    if (!order)
        return {};
    Table& receipts = store.table(kOrderReceipts);
    api::ReceiptResponseSchema r;
    r.storeUid = order->storeUid;
    r.storeName = order->storeName;
    r.orderUid = order->orderUid;
    r.orderNumber = order->orderNumber;
    r.orderType = order->type;
    // The running number comes from the size of the whole receipts table, not of this order's
    // receipts: with four receipts there, order 100001 gets "receipt-100001-5".
    r.orderReceiptUid = QStringLiteral("receipt-%1-%2").arg(order->orderNumber).arg(receipts.size() + 1);
    r.settleState = state;
    // The receipt has two states. The settle state is taken as given, while this one is complete
    // only for a complete receipt and not started for the others, also for one in progress.
    r.orderReceiptState = state == api::ReceiptStateENUM::complete ? api::OrderReceiptStateENUM::complete
                                                                   : api::OrderReceiptStateENUM::notStarted;
    r.sellerDisplayName = order->tenantUserDisplayName;
    r.settledAt = api::DateTime::fromQDateTime(at);
    // Totals, address, contact and note are copied, so the receipt shows the order as it was at
    // this moment.
    r.totals = order->orderTotals;
    r.settlementTotals = order->settlementTotals;
    r.address = order->customerAddress;
    r.customerUid = order->customerUid;
    r.customerContact = order->customerContact;
    r.note = order->note;
    receipts.put(r.orderReceiptUid, r.toJson());

    api::SettlementResponseSchema s;
    s.createdAt = r.settledAt;
    s.lastModifiedAt = r.settledAt;
    s.settlementUid = r.orderReceiptUid + QStringLiteral("-settlement");
    s.settlementName = QStringLiteral("Kontant");
    s.settlementCode = QStringLiteral("CASH");
    // A state other than complete or in progress makes the settlement a terminated one.
    s.state = state == api::ReceiptStateENUM::complete ? api::SettlementStateENUM::complete
        : state == api::ReceiptStateENUM::inProgress   ? api::SettlementStateENUM::inProgress
                                                       : api::SettlementStateENUM::terminated;
    s.storeUid = order->storeUid;
    s.storeName = order->storeName;
    s.tillUid = order->tillUid;
    // This link is one of the things hasReceipts looks for, so from here on the order can no
    // longer be deleted.
    s.orderReceiptUid = r.orderReceiptUid;
    s.tenantUserUid = order->tenantUserUid;
    s.tenantUserDisplayName = order->tenantUserDisplayName;
    order->settlements.append(s);
    // Stored directly and not through keepOrder, so the order's last-modified stamps do not
    // change. Its own settle state is not touched here either.
    store.table(kOrders).put(order->orderUid, order->toJson());
    return r.orderReceiptUid;
}

// ---- Service cases
OrderResponseSchema order_figures::newStoreOrder(Call& call, const QString& storeUid, const QString& customerUid)
{
    const StandinShop* shop = call.store.shop(storeUid);
    if (!shop)
        throw Refusal::notFound(refusalText("No such store"));
    const api::DateTime now = api::DateTime::fromQDateTime(call.now());
    OrderResponseSchema o;
    o.orderUid = newOrderUid();
    o.orderNumber = nextOrderNumber(call.store);
    o.createdAt = now;
    o.orderDate = now;
    o.deliveryDate = now;
    o.storeUid = shop->store.storeUid;
    o.storeName = shop->store.name;
    o.systemOrigin = QStringLiteral("POS");
    if (call.user) {
        o.tenantUserUid = call.user->tenantUserUid;
        o.tenantUserDisplayName = call.user->displayName();
    }
    o.type = api::OrderTypeENUM::order;
    o.orderState = api::OrderOrderStateENUM::open;
    o.settleState = api::OrderSettleStateENUM::notStarted;
    o.deliveryState = api::OrderDeliveryStateENUM::notStarted;
    o.settlementTotals.state = api::OrderSettlementTotalsSchemaState::notStarted;
    // No contact uid is passed, so the order gets the customer's address but no contact person. An
    // unknown customer is refused before anything is kept.
    applyCustomer(call, o, customerUid, QString());
    keepOrder(call, o);
    return o;
}

// Lets other areas store an order with the same last-modified stamps, as keepOrder itself cannot
// be reached from outside.
void order_figures::keepStoreOrder(Call& call, OrderResponseSchema& order) { keepOrder(call, order); }
// ----

Answer order_figures::orderAnswer(StandinStore& store, OrderResponseSchema order)
{
    // The full name is needed: a plain orderAnswer would find this function itself and call it
    // without end.
    return ::tallyra::standin::orderAnswer(store, std::move(order));
}

void registerOrdersArea(Operations& operations)
{
    // The handlers are in the unnamed namespace, so other files reach them only through the names
    // bound here. A new operation has to be added to this list as well.
    operations.add(QStringLiteral("createOrder"), createOrder);
    operations.add(QStringLiteral("getOrder"), getOrder);
    operations.add(QStringLiteral("getOrderByOrderUid"), getOrderByOrderUid);
    operations.add(QStringLiteral("updateOrder"), updateOrder);
    operations.add(QStringLiteral("changeOrderStatus"), changeOrderStatus);
    operations.add(QStringLiteral("deleteOrder"), deleteOrder);
    operations.add(QStringLiteral("listOrderAdditionalNotes"), listOrderAdditionalNotes);
    operations.add(QStringLiteral("listAvailablePaymentMethodsForOrder"), listAvailablePaymentMethodsForOrder);
    operations.add(QStringLiteral("listHandlings"), listHandlings);
    operations.add(QStringLiteral("createOrderHandling"), createOrderHandling);
    operations.add(QStringLiteral("deleteOrderHandling"), deleteOrderHandling);
    operations.add(QStringLiteral("createOrderPdf"), createOrderPdf);
    operations.add(QStringLiteral("sendOrderByEmail"), sendOrderByEmail);
}

} // namespace tallyra::standin
