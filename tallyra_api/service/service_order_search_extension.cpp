#include "tallyra_api/service/service_order_search_extension.h"

namespace tallyra::api {

ServiceOrderSearchRequestSchema copyWith(const ServiceOrderSearchRequestSchema& search,
                                         const std::optional<QString>& query,
                                         const std::optional<DateTime>& fromReadyAtEstimate,
                                         const std::optional<DateTime>& toReadyAtEstimate)
{
    ServiceOrderSearchRequestSchema copy = search;
    if (query)
        copy.query = query;
    if (fromReadyAtEstimate)
        copy.fromReadyAtEstimate = fromReadyAtEstimate;
    if (toReadyAtEstimate)
        copy.toReadyAtEstimate = toReadyAtEstimate;
    return copy;
}

ServiceOrderSearchRequestSchema copyWithWrapped(const ServiceOrderSearchRequestSchema& search,
                                                const Wrapped<std::optional<QString>>& query)
{
    ServiceOrderSearchRequestSchema copy = search;
    copy.query = query.value();
    return copy;
}

} // namespace tallyra::api
