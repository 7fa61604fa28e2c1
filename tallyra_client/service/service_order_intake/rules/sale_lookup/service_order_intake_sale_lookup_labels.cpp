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
    return {};
}

} // namespace tallyra
