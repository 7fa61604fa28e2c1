/*
 * Turns external orders into sale lines, and a picked line into a customer step, form answers and
 * description text. The lookup answer is built from the lines of each order, and those lines carry
 * what the later functions need: trimmed address, product uid, serial number and source. For the
 * customer, the start function either uses a known uid or hands the contact on to a search step,
 * and the customers then found go to the match function. No function here keeps state between
 * calls, so the caller holds the line and the current step.
 */
#include "service/service_order_intake/rules/service_intake_external_lookup.h"

#include "widgets/phone/phone_numbers.h"

#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_placements.h"

namespace tallyra {

using StepKind = ServiceIntakeExternalCustomerStepENUM;

namespace {

// Every text of the address trimmed; an absent e-mail or VAT number stays absent.
OrderAddress trimmedAddress(const OrderAddress& address)
{
    // Works on a copy, so members not named below pass through unchanged. A text member added to
    // the address later stays untrimmed until it is listed here.
    OrderAddress out = address;
    for (QString* text : {&out.firstname, &out.lastname, &out.companyName, &out.address, &out.postalCode, &out.city,
                          &out.mobile, &out.countryCode, &out.displayName})
        *text = text->trimmed();
    // An e-mail of blanks only becomes present but empty, not absent, so readers have to test for
    // empty text as well.
    if (out.email)
        out.email = out.email->trimmed();
    if (out.vatNumber)
        out.vatNumber = out.vatNumber->trimmed();
    return out;
}

} // namespace

ServiceIntakeSaleLookupAnswer serviceIntakeExternalLookupAnswer(const ExternalOrderListResponse& response,
                                                                const ServiceIntakeStoreNaming& storeName)
{
    ServiceIntakeSaleLookupAnswer answer;
    answer.match = ServiceIntakeSaleLookupMatchENUM::external;
    for (const ExternalOrder& order : response.items)
        answer.lines += serviceIntakeExternalSaleLines(order, storeName);
    // The size passed is the number of orders, not of lines, because the backend pages by order:
    // two orders with three items each count as 2 here although the answer holds 6 lines.
    answer.truncation = serviceIntakeSaleLookupTruncation(response.items.size(), 1, response.paging.pageSize,
                                                          response.paging.totalCount);
    return answer;
}

QList<ServiceIntakeSaleLine> serviceIntakeExternalSaleLines(const ExternalOrder& order,
                                                            const ServiceIntakeStoreNaming& storeName)
{
    const OrderAddress address = trimmedAddress(order.customerAddress);
    // The order's own store name wins over the lookup by uid. The function object is tested before
    // the call because calling an empty std::function throws, so without a naming function the
    // name is just empty. It is worked out once, since all items share the store.
    const QString store = !order.storeName.isEmpty() ? order.storeName
        : storeName                                  ? storeName(order.storeUid)
                                                     : QString();
    QList<ServiceIntakeSaleLine> lines;
    for (const ExternalOrderItem& item : order.items) {
        ServiceIntakeSaleLine line;
        line.orderUid = order.orderUid;
        line.orderNumber = order.orderNumber;
        line.voucherNumber = order.voucherNumber;
        line.storeUid = order.storeUid;
        line.storeName = store;
        line.purchasedAt = order.createdAt;
        line.customerUid = order.customerUid;
        line.customerName = address.displayName;
        line.orderItemUid = item.orderItemUid;
        line.productUid = item.productUid;
        line.productName = item.name;
        line.sku = item.sku;
        line.serialnumber = item.serialnumber;
        line.imageUrl = item.coverImage ? item.coverImage->thumbnailUrl : QString();
        line.marks =
            serviceIntakeSaleLineQuantityMarks(item.quantityCredited, item.quantityDelivered, item.quantityOrdered);
        // Added after the quantity marks because the assignment above replaces the whole list. The
        // same empty product uid later leaves the product question unanswered and makes the
        // description line name the product instead.
        if (item.productUid.isEmpty())
            line.marks.append(ServiceIntakeSaleLineMarkENUM::noProduct);
        line.source = ServiceIntakeSaleSourceENUM::external;
        line.customerAddress = address;
        lines.append(line);
    }
    return lines;
}

QSet<QString> ServiceIntakeExternalPrefill::replacedFieldUids() const
{
    // Starts from a copy of the cleared uids, and the set absorbs duplicates, so a field that is
    // both cleared and answered appears once.
    QSet<QString> uids = clearedFieldUids;
    for (const ServiceIntakePrefilledAnswer& answer : answers)
        uids.insert(answer.fieldUid);
    return uids;
}

ServiceIntakeExternalCustomerStep serviceIntakeExternalCustomerStart(const ServiceIntakeSaleLine& line)
{
    // A line may have no address and an address may have no e-mail; both cases end as empty text.
    // Trimming again matters for lines not built above, because the contact step tests for empty
    // and would start a search with blanks.
    const QString mobile = line.customerAddress ? line.customerAddress->mobile.trimmed() : QString();
    const QString email = line.customerAddress ? line.customerAddress->email.value_or(QString()).trimmed() : QString();
    // A customer uid on the order settles the matter without a search. The full customer record is
    // still absent at this point, so only the uid and the contact are filled.
    if (!line.customerUid.isEmpty())
        return {StepKind::use, line.customerUid, std::nullopt, mobile, email, 0};
    return serviceIntakeExternalContactStep(email, mobile);
}

ServiceIntakeExternalCustomerStep serviceIntakeExternalContactStep(const QString& email, const QString& mobile)
{
    // With neither contact there is nothing to search by, so the step goes straight to creating.
    // One of the two is enough for a search: an empty e-mail with a mobile number still searches.
    if (email.isEmpty() && mobile.isEmpty())
        return {StepKind::create, {}, std::nullopt, {}, {}, 0};
    return {StepKind::search, {}, std::nullopt, mobile, email, 0};
}

ServiceIntakeExternalCustomerStep serviceIntakeExternalCustomerMatch(const QList<Customer>& customers)
{
    // Only a single hit is taken without asking, and it brings the full record along. No hit means
    // create; three hits give the step several with count 3 and no customer, leaving the choice
    // open. The contact is not repeated in these steps, so a caller that still needs it must keep
    // it from the search step.
    if (customers.size() == 1)
        return {StepKind::use, customers.first().customerUid, customers.first(), {}, {}, 0};
    if (customers.isEmpty())
        return {StepKind::create, {}, std::nullopt, {}, {}, 0};
    return {StepKind::several, {}, std::nullopt, {}, {}, int(customers.size())};
}

ServiceIntakeExternalPrefill serviceIntakeExternalPrefill(const ServiceIntakeSaleLine& line,
                                                          const QList<ServiceFormPlacement>& placements,
                                                          bool takesBatch)
{
    ServiceIntakeExternalPrefill prefill;
    // At most one serial field receives the number; which one, if any, depends on the placements,
    // the batch flag and the number itself.
    const std::optional<ServiceFormPlacement> target =
        serviceIntakeSerialTarget(placements, takesBatch, line.serialnumber);
    const std::optional<ServiceFormPlacement> product =
        line.productUid.isEmpty() ? std::nullopt : serviceIntakeProductPlacement(placements);
    // The serial number is shown as it is, so its display text stays empty, whereas the product
    // answer stores the uid and needs the name for display.
    if (target)
        prefill.answers.append({target->serviceFormFieldUid, line.serialnumber, QString()});
    if (product)
        prefill.answers.append({product->serviceFormFieldUid, line.productUid, line.productName});
    // Serial fields other than the target are cleared, so that a number from an earlier pick
    // cannot remain beside the new one. Without a target this clears every serial placement; with
    // fields A and B and target A, only B is cleared.
    for (const ServiceFormPlacement& p : serviceIntakeSerialPlacements(placements))
        if (!target || p.serviceFormFieldUid != target->serviceFormFieldUid)
            prefill.clearedFieldUids.insert(p.serviceFormFieldUid);
    return prefill;
}

std::optional<ServiceIntakeExternalProductText> serviceIntakeExternalProductText(const QString& name,
                                                                                 const QString& sku)
{
    using Kind = ServiceIntakeExternalProductTextKindENUM;
    const QString n = name.trimmed();
    const QString s = sku.trimmed();
    if (!n.isEmpty() && !s.isEmpty())
        return ServiceIntakeExternalProductText{Kind::nameAndSku, n, s};
    if (!n.isEmpty())
        return ServiceIntakeExternalProductText{Kind::name, n, QString()};
    if (!s.isEmpty())
        return ServiceIntakeExternalProductText{Kind::sku, QString(), s};
    return std::nullopt;
}

QString serviceIntakeExternalDescriptionLine(const ServiceIntakeSaleLine& line)
{
    // A line with a product uid is left out because the prefill can put that product into its own
    // field.
    if (line.source != ServiceIntakeSaleSourceENUM::external || !line.productUid.isEmpty())
        return {};
    const std::optional<ServiceIntakeExternalProductText> text =
        serviceIntakeExternalProductText(line.productName, line.sku);
    if (!text)
        return {};
    const AppLocalizations& l = AppLocalizations::current();
    QString product;
    // The switch has no default, so a compiler can warn when a new kind is added without its text.
    switch (text->kind) {
    case ServiceIntakeExternalProductTextKindENUM::nameAndSku:
        product = l.serviceIntakeSaleExternalProductNameSku(text->name, text->sku);
        break;
    case ServiceIntakeExternalProductTextKindENUM::name:
        product = text->name;
        break;
    case ServiceIntakeExternalProductTextKindENUM::sku:
        product = l.serviceIntakeSaleExternalProductSku(text->sku);
        break;
    }
    return l.serviceIntakeSaleExternalProduct(product);
}

QString serviceIntakeDescriptionWithLine(const QString& description, const QString& line, bool demandsDescription)
{
    if (line.isEmpty())
        return description;
    // Trimming first keeps the gap at exactly one blank line: text ending in a line break does not
    // gain a second one. With an empty product line the description came back untouched above.
    if (!description.trimmed().isEmpty())
        return description.trimmed() + QStringLiteral("\n\n") + line;
    return demandsDescription ? description : line;
}

std::optional<QString> serviceIntakeKnownCountry(const QString& code)
{
    // Normalised before the check, so " de " is looked up and returned as "DE".
    const QString upper = code.trimmed().toUpper();
    if (upper.isEmpty() || !PhoneNumbers::isKnownCountry(upper))
        return std::nullopt;
    return upper;
}

QString serviceIntakeInternationalMobile(const QString& mobile, const QString& countryCode)
{
    QString number = mobile.trimmed();
    // This runs before the test for "+", so "0049170" becomes "+49170" and returns right there.
    // Such a number already names its country, and the address's country code is not consulted.
    if (number.startsWith(QLatin1String("00")))
        number = QLatin1Char('+') + number.mid(2);
    if (number.startsWith(QLatin1Char('+')))
        return number;
    const std::optional<QString> country = serviceIntakeKnownCountry(countryCode);
    // Returns the argument, not the trimmed copy, so a number that cannot be converted keeps even
    // its outer blanks. The same holds for the parse failure below.
    if (!country || number.isEmpty())
        return mobile;
    const std::optional<PhoneNumberValue> parsed = PhoneNumbers::parseNational(number, *country);
    if (!parsed || parsed->nsn.isEmpty())
        return mobile;
    return PhoneNumbers::internationalText(*parsed);
}

OrderAddress serviceIntakeNewCustomerAddress(const OrderAddress& address)
{
    OrderAddress out = address;
    // The country code only guides the parsing; in the returned address it keeps its original
    // spelling.
    out.mobile = serviceIntakeInternationalMobile(address.mobile, address.countryCode);
    return out;
}

} // namespace tallyra
