#include "data/models/order/order_address.h"

#include "data/models/model_fields.h"
#include "l10n/l10n.h"
#include "tallyra_api/gen/OrderAddressResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderAddress, api::OrderAddressResponseSchema, firstname, lastname, companyName, address,
                        postalCode, city, mobile, email, countryCode, vatNumber, displayName)

bool OrderAddress::isEmpty() const
{
    for (const QString* text :
         {&firstname, &lastname, &companyName, &address, &postalCode, &city, &mobile, &countryCode, &displayName}) {
        if (!text->trimmed().isEmpty())
            return false;
    }
    return (!email || email->isEmpty()) && (!vatNumber || vatNumber->isEmpty());
}

QString OrderAddress::displayAddress() const { return formatAddress(address, city, postalCode); }

CustomerTypeENUM OrderAddress::type() const
{
    return companyName.isEmpty() ? CustomerTypeENUM::person : CustomerTypeENUM::company;
}

OrderAddress OrderAddress::copyWith(const Changes& changes) const
{
    OrderAddress copy = *this;
    copy.firstname = changes.firstname.value_or(firstname);
    copy.lastname = changes.lastname.value_or(lastname);
    copy.companyName = changes.companyName.value_or(companyName);
    copy.address = changes.address.value_or(address);
    copy.postalCode = changes.postalCode.value_or(postalCode);
    copy.city = changes.city.value_or(city);
    copy.mobile = changes.mobile.value_or(mobile);
    if (changes.email)
        copy.email = changes.email;
    return copy;
}

} // namespace tallyra
