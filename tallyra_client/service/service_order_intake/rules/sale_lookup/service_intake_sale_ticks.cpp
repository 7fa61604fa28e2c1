#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_ticks.h"

namespace tallyra {

QList<ServiceIntakeSaleLine> serviceIntakeSaleLookupDrawnLines(const QList<ServiceIntakeSaleLookupGroup>& groups)
{
    QList<ServiceIntakeSaleLine> out;
    for (const auto& group : groups)
        for (const auto& sale : serviceIntakeSaleLookupSales(group.lines))
            out += sale.lines;
    return out;
}

} // namespace tallyra
