/*
 * Works out how a case and a sale belong together and turns each decision into an update for the
 * caller to send; the case itself is not changed here. The small helpers at the top settle what
 * counts as a link and when two serials are the same, and the public rules build on them.
 * Connecting takes one of two paths by the line's source, and each path clears the other kind of
 * link. A product change first collects the reasons that break the internal link, and its update
 * follows from those reasons.
 */
#include "service/service_order_case/rules/service_order_case_sale_link.h"

#include <algorithm>

#include "service/service_order_case/rules/service_order_case_summary.h"
#include "service/service_order_case/rules/service_order_case_type_form.h"
#include "service/service_order_intake/rules/service_intake_placements.h"
#include "service/service_order_intake/rules/service_intake_units.h"

namespace tallyra {

namespace {

using Kind = ServiceFormFieldSystemKindENUM;
using Reason = ServiceIntakeSaleDisconnectReasonENUM;

bool saleLinkHasInternal(const ServiceOrder& c) { return !c.orderProductLineUid.isEmpty(); }
// A number of nothing but white space counts as no link.
bool saleLinkHasExternal(const ServiceOrder& c) { return !c.externalSalesOrderNumber.trimmed().isEmpty(); }

bool saleLinkIsSerialKind(Kind kind) { return kind == Kind::serialNumber || kind == Kind::imei; }

// Both sides are folded before they are compared. Two empty serials match as well, so a caller
// that needs a real serial has to test for emptiness itself, as the linked kind and the disconnect
// reasons do.
bool saleLinkSerialsMatch(const QString& a, const QString& b)
{
    return serviceIntakeFoldSerial(a) == serviceIntakeFoldSerial(b);
}

// Keeps the order of the case's form values and keeps redacted answers too; callers that must not
// use those filter them out.
QList<ServiceOrderFormValue> saleLinkSerialAnswers(const ServiceOrder& c)
{
    QList<ServiceOrderFormValue> answers;
    for (const ServiceOrderFormValue& v : c.formValues)
        if (saleLinkIsSerialKind(v.systemKind))
            answers.append(v);
    return answers;
}

struct SaleLinkSerialEntry {
    QString serviceFormFieldUid;
    Kind kind = Kind::unknown;
    QString value;
};

// The entries a serial may be written to, in order: the serial placements the case's form shows,
// else the case's own serial answers; redacted answers never.
QList<SaleLinkSerialEntry> saleLinkCaseSerialEntries(const ServiceOrder& c, const std::optional<ServiceForm>& form)
{
    QList<SaleLinkSerialEntry> entries;
    const std::optional<QList<ServiceFormPlacement>> placements = serviceOrderCaseShownPlacements(c, form);
    // The case's own answers serve only when there are no shown placements at all. A form that
    // shows placements but no serial field gives an empty list, and the serial then has no place
    // to go.
    if (!placements || placements->isEmpty()) {
        for (const ServiceOrderFormValue& v : saleLinkSerialAnswers(c))
            if (!v.redacted)
                entries.append({v.serviceFormFieldUid, v.systemKind, v.value});
        return entries;
    }
    for (const ServiceFormPlacement& p : *placements) {
        if (!saleLinkIsSerialKind(p.systemKind))
            continue;
        const ServiceOrderFormValue* answer = nullptr;
        // The loop runs on after a match, so with two answers for one field the later one is used.
        for (const ServiceOrderFormValue& v : c.formValues)
            if (v.serviceFormFieldUid == p.serviceFormFieldUid)
                answer = &v;
        if (answer && answer->redacted)
            continue;
        // A shown field without an answer still becomes an entry, with an empty value, so that the
        // serial can be written to a field nobody has filled in.
        entries.append({p.serviceFormFieldUid, p.systemKind, answer ? answer->value : QString()});
    }
    return entries;
}

ServiceOrderUpdate saleLinkExternalConnectUpdate(const ServiceOrder& c, const ServiceIntakeSaleLine& line,
                                                 const std::optional<ServiceForm>& form)
{
    ServiceOrderUpdate update;
    // An empty string clears the internal link. The field is left alone when there is no such
    // link, which keeps the update down to real changes.
    if (saleLinkHasInternal(c))
        update.orderProductLineUid = QString();
    update.externalSalesOrderNumber = line.orderNumber;

    const QString serial = line.serialnumber;
    const QList<ServiceOrderFormValue> answers = saleLinkSerialAnswers(c);
    // An answer of either serial kind will do: a serial already held as IMEI is not written a
    // second time as serial number. A redacted answer does not count as holding it.
    const bool held = std::any_of(answers.begin(), answers.end(), [&](const ServiceOrderFormValue& v) {
        return !v.redacted && saleLinkSerialsMatch(v.value, serial);
    });
    if (!held) {
        // The box is picked from the writable entries by their kinds and the serial. When none is
        // picked, the sale is still connected and the form values stay out of the update.
        const auto box = serviceIntakeSerialBox<SaleLinkSerialEntry>(
            saleLinkCaseSerialEntries(c, form), [](const SaleLinkSerialEntry& e) { return e.kind; }, serial);
        if (box)
            update.formValues = QList<ServiceOrderFormValueRequest>{{box->serviceFormFieldUid, serial, std::nullopt}};
    }
    // An external line may come without a product; the case then keeps the one it has.
    if (!line.productUid.isEmpty() && line.productUid != c.productUid)
        update.productUid = line.productUid;
    return update;
}

// Finds which kind of answer stands for the sold unit's serial. An answer that matches the serial
// settles it; failing that, a lone answer may be taken as the one that held it before an edit.
// With two or more answers and no match there is no telling which was meant, so no kind is
// returned.
std::optional<Kind> saleLinkLinkedSerialKind(const QString& serial, const QList<ServiceOrderFormValue>& answers)
{
    if (serviceIntakeFoldSerial(serial).isEmpty())
        return std::nullopt;
    for (const ServiceOrderFormValue& v : answers)
        if (saleLinkSerialsMatch(v.value, serial))
            return v.systemKind;
    if (answers.size() != 1)
        return std::nullopt;
    const auto box = serviceIntakeSerialBox<ServiceOrderFormValue>(
        answers, [](const ServiceOrderFormValue& v) { return v.systemKind; }, serial);
    return box ? std::optional<Kind>(box->systemKind) : std::nullopt;
}

// Lists why the internal link no longer fits, product before serial; a case without an internal
// link has nothing to break and gets an empty list. Without the line, the case's own product
// stands in for the sold one and the serial is not judged.
QList<Reason> saleLinkDisconnectReasons(const ServiceOrder& c, const std::optional<ServiceIntakeSaleLine>& line,
                                        const QString& newProductUid)
{
    if (!saleLinkHasInternal(c))
        return {};
    const QString linkedProduct = line ? line->productUid : c.productUid;
    const QString linkedSerial = line ? line->serialnumber : QString();
    const QList<ServiceOrderFormValue> answers = saleLinkSerialAnswers(c);
    const std::optional<Kind> kind = line ? saleLinkLinkedSerialKind(linkedSerial, answers) : std::nullopt;
    QString current;
    // With several answers of the kind, the last one is taken as the current serial.
    if (kind)
        for (const ServiceOrderFormValue& v : answers)
            if (v.systemKind == *kind)
                current = v.value.trimmed();

    QList<Reason> reasons;
    if (!newProductUid.isEmpty() && newProductUid != linkedProduct)
        reasons.append(Reason::productChanged);
    // An emptied serial answer is no reason to disconnect; it takes a different serial to do that.
    if (kind && !current.isEmpty() && !saleLinkSerialsMatch(current, linkedSerial))
        reasons.append(Reason::serialChanged);
    return reasons;
}

} // namespace

bool serviceOrderCaseIsSaleConnected(const ServiceOrder& serviceOrder)
{
    return saleLinkHasInternal(serviceOrder) || saleLinkHasExternal(serviceOrder);
}

// Builds the lines of the whole sale and returns the one whose item uid the case holds, or none
// when the sale has no such line. A store that is not in the list leaves the store name empty and
// does not stop the search.
std::optional<ServiceIntakeSaleLine> serviceOrderCaseLinkedLine(const ServiceOrder& serviceOrder,
                                                                const std::optional<Order>& sale,
                                                                const QList<ServiceStore>& stores)
{
    if (!sale || !saleLinkHasInternal(serviceOrder))
        return std::nullopt;
    QString storeName;
    for (const ServiceStore& store : stores) {
        if (store.storeUid == sale->storeUid) {
            storeName = store.name;
            break;
        }
    }
    const ServiceIntakeSaleFacts facts = serviceIntakeSaleFactsOfOrder(*sale, storeName);
    for (const ServiceIntakeSaleLine& line : serviceIntakeSaleLines(sale->items, facts))
        if (line.orderItemUid == serviceOrder.orderProductLineUid)
            return line;
    return std::nullopt;
}

// A line without a customer is nobody else's. A line with a customer is someone else's also when
// the case has no customer.
bool serviceOrderCaseSaleIsSomeoneElses(const ServiceOrder& serviceOrder, const ServiceIntakeSaleLine& line)
{
    return !line.customerUid.isEmpty() && line.customerUid != serviceOrder.customerUid;
}

std::optional<ServiceOrderCaseSaleCustomer>
serviceOrderCaseOtherSaleCustomer(const ServiceOrder& serviceOrder,
                                  const std::optional<ServiceOrderCaseSaleCustomer>& external,
                                  const std::optional<ServiceIntakeSaleLine>& line)
{
    // The internal link decides alone when it is there: if its line is not given or the buyer is
    // the case's customer, the external customer is not tried.
    if (saleLinkHasInternal(serviceOrder)) {
        if (line && serviceOrderCaseSaleIsSomeoneElses(serviceOrder, *line))
            return ServiceOrderCaseSaleCustomer{line->customerUid, line->customerName, QString()};
        return std::nullopt;
    }
    // The found customer must belong to the number the case holds now, so a result looked up for
    // an earlier number is ignored once the number changes.
    if (external && external->customerUid != serviceOrder.customerUid
        && external->saleNumber == serviceOrder.externalSalesOrderNumber.trimmed())
        return external;
    return std::nullopt;
}

ServiceOrderUpdate serviceOrderCaseSaleConnectUpdate(const ServiceOrder& serviceOrder,
                                                     const ServiceIntakeSaleLine& line,
                                                     const std::optional<ServiceForm>& intakeForm)
{
    if (line.source == ServiceIntakeSaleSourceENUM::external)
        return saleLinkExternalConnectUpdate(serviceOrder, line, intakeForm);
    ServiceOrderUpdate update;
    update.orderProductLineUid = line.orderItemUid;
    // The old external number is cleared in the same update, so the case does not end up with two
    // sales.
    if (saleLinkHasExternal(serviceOrder))
        update.externalSalesOrderNumber = QString();
    if (line.productUid != serviceOrder.productUid)
        update.productUid = line.productUid;
    return update;
}

// A case that also holds an external number is not current even on the same line, because
// connecting would still clear that number.
bool serviceOrderCaseLineIsCurrent(const ServiceOrder& serviceOrder, const ServiceIntakeSaleLine& line)
{
    return line.source == ServiceIntakeSaleSourceENUM::internal && line.orderItemUid == serviceOrder.orderProductLineUid
        && !saleLinkHasExternal(serviceOrder);
}

ServiceOrderUpdate serviceOrderCaseSaleRemoveUpdate(const ServiceOrder& serviceOrder)
{
    ServiceOrderUpdate update;
    if (saleLinkHasInternal(serviceOrder))
        update.orderProductLineUid = QString();
    if (saleLinkHasExternal(serviceOrder))
        update.externalSalesOrderNumber = QString();
    return update;
}

bool serviceOrderCaseReturnHoldsSale(const ServiceOrder& serviceOrder)
{
    return saleLinkHasInternal(serviceOrder) && !serviceOrder.rmaOrderItemUid.isEmpty();
}

std::optional<ServiceIntakeSaleLookupModel> serviceOrderCaseLookupModel(const ServiceOrder& serviceOrder,
                                                                        const QString& productName)
{
    if (serviceOrder.productUid.isEmpty())
        return std::nullopt;
    return ServiceIntakeSaleLookupModel{serviceOrder.productUid, productName};
}

// The link is judged against the sold product, the update against the case's product, and these
// may differ. With case product P1 and sold product P2, choosing P2 gives no reason, writes P2 and
// keeps the link. Choosing P1 gives productChanged, so P1 is written although the case already has
// it, and the link is cleared.
ServiceOrderCaseProductChange serviceOrderCaseProductChange(const ServiceOrder& serviceOrder,
                                                            const std::optional<ServiceIntakeSaleLine>& line,
                                                            const QString& newProductUid)
{
    ServiceOrderCaseProductChange change;
    change.reasons = saleLinkDisconnectReasons(serviceOrder, line, newProductUid);
    if (change.reasons.contains(Reason::productChanged) || newProductUid != serviceOrder.productUid)
        change.update.productUid = newProductUid;
    if (!change.reasons.isEmpty())
        change.update.orderProductLineUid = QString();
    // Reasons exist only with an internal link, so this is the case where a return holds a sale
    // line that the change would have to let go.
    change.holdsReturn = !change.reasons.isEmpty() && !serviceOrder.rmaOrderItemUid.isEmpty();
    return change;
}

// Answers are trimmed before the test, so one of only white space is skipped and the next one is
// tried.
QString serviceOrderUnitHistorySerial(const ServiceOrder& serviceOrder)
{
    for (const ServiceOrderFormValue& v : serviceOrderUnitAnswers(serviceOrder)) {
        const QString serial = v.value.trimmed();
        if (!serial.isEmpty())
            return serial;
    }
    return QString();
}

} // namespace tallyra
