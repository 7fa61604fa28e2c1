#pragma once

#include <QList>

#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

// The rows on screen: each group in order, each of its sales in order, that sale's lines.
QList<ServiceIntakeSaleLine> serviceIntakeSaleLookupDrawnLines(const QList<ServiceIntakeSaleLookupGroup>& groups);

} // namespace tallyra
