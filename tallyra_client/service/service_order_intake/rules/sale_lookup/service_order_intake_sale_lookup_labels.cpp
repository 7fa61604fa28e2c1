/*
 * Gives the lookup's marks, roads and matches their localized texts through overloads of one name,
 * chosen by the enum's type. Each overload reads the AppLocalizations it is handed and keeps
 * nothing, so a text fetched earlier does not follow a later change of language.
 */
#include "service/service_order_intake/rules/sale_lookup/service_order_intake_sale_lookup_labels.h"

namespace tallyra {

QString label(ServiceIntakeSaleLineMarkENUM mark, const AppLocalizations& messages)
{
    switch (mark) {
    case ServiceIntakeSaleLineMarkENUM::quote:
        return messages.serviceSaleLineMarkQuote();
    case ServiceIntakeSaleLineMarkENUM::cancelled:
        return messages.serviceSaleLineMarkCancelled();
    case ServiceIntakeSaleLineMarkENUM::creditLine:
        return messages.serviceSaleLineMarkCreditLine();
    case ServiceIntakeSaleLineMarkENUM::credited:
        return messages.serviceSaleLineMarkCredited();
    case ServiceIntakeSaleLineMarkENUM::notDelivered:
        return messages.serviceSaleLineMarkNotDelivered();
    case ServiceIntakeSaleLineMarkENUM::noProduct:
        return messages.serviceSaleLineMarkNoProduct();
    }
    // Reached only by a value outside the enumerators, which gets a null string. With no default
    // case in the switch, compilers can warn when a new mark has no text.
    return {};
}

QString label(ServiceIntakeLookupRoadENUM road, const AppLocalizations& messages)
{
    switch (road) {
    case ServiceIntakeLookupRoadENUM::serial:
        return messages.serviceSaleLookupRoadSerial();
    case ServiceIntakeLookupRoadENUM::text:
        return messages.serviceSaleLookupRoadText();
    case ServiceIntakeLookupRoadENUM::voucher:
        return messages.serviceSaleLookupRoadVoucher();
    }
    return {};
}

// Roads and matches share the names serial, text and voucher but have separate messages, so
// passing the wrong enum compiles and shows the other wording.
QString label(ServiceIntakeSaleLookupMatchENUM match, const AppLocalizations& messages)
{
    switch (match) {
    case ServiceIntakeSaleLookupMatchENUM::serial:
        return messages.serviceSaleLookupMatchedSerial();
    case ServiceIntakeSaleLookupMatchENUM::text:
        return messages.serviceSaleLookupMatchedText();
    case ServiceIntakeSaleLookupMatchENUM::voucher:
        return messages.serviceSaleLookupMatchedVoucher();
    case ServiceIntakeSaleLookupMatchENUM::model:
        return messages.serviceSaleLookupMatchedModel();
    case ServiceIntakeSaleLookupMatchENUM::external:
        return messages.serviceSaleLookupMatchedExternal();
    }
    return {};
}

} // namespace tallyra
