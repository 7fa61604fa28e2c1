/*
 * Turns the create and update forms of a customer into their request bodies. Both first send type,
 * payment terms and internal note through the field macro, then share copyCustomerFields for the
 * rest. Only a create adds the client-made uid and the consents.
 */
#include "data/models/customer/customer_requests.h"
#include "data/models/model_fields.h"

#include "tallyra_api/gen/CustomerCreateSchema.h"
#include "tallyra_api/gen/CustomerUpdateSchema.h"

namespace tallyra {

namespace {
// The fields a create and an update send alike.
template <class Wire, class Request>
void copyCustomerFields(Wire& wire, const Request& r)
{
    wire.address = r.address;
    wire.city = r.city;
    wire.companyName = r.companyName;
    wire.countryCode = r.countryCode;
    wire.email = r.email;
    wire.externalId = r.externalId;
    wire.firstname = r.firstname;
    wire.lastname = r.lastname;
    wire.mobile = r.mobile;
    wire.postalCode = r.postalCode;
    wire.pricelistUid = r.pricelistUid;
    wire.vatNumber = r.vatNumber;
    wire.credit.limit = r.creditLimit;
    // Without a setting the wire's own default stays, since toTallyraCore can't be called on an
    // empty optional.
    if (r.ehf)
        wire.ehf = r.ehf->toTallyraCore();
    wire.customerGroupUids = r.customerGroupUids;
    wire.customerParentUid = r.customerParentUid;
    wire.preferredLanguage = r.preferredLanguage;
}
} // namespace

api::CustomerCreateSchema CustomerCreate::toTallyraCore() const
{
    // The field macro reads from a local named model, so this alias must keep its name.
    const CustomerCreate& model = *this;
    api::CustomerCreateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(customerType, paymentTerms, internalNote);
    wire.customerUid = customerUid;
    copyCustomerFields(wire, *this);
    // None leaves wire.consents untouched, while a given but empty list is still set, as an empty
    // list.
    if (consents) {
        QList<api::CustomerCreateConsentSchema> out;
        for (const auto& c : *consents)
            out.append(c.toTallyraCore());
        wire.consents = out;
    }
    return wire;
}

api::CustomerUpdateSchema CustomerUpdate::toTallyraCore() const
{
    const CustomerUpdate& model = *this;
    api::CustomerUpdateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(customerType, paymentTerms, internalNote);
    copyCustomerFields(wire, *this);
    return wire;
}

} // namespace tallyra
