#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

// A text made only of letters and digits of any script, hyphens, underscores, full stops and
// slashes may be a serial, an order or a receipt number: serial, text and voucher. Any other text
// is searched as text only; a blank one has no roads.
QList<ServiceIntakeLookupRoadENUM> serviceIntakeLookupRoads(const QString& text);

// What to search for the asked text: its roads (only the chosen one, when it fits), a search by
// product in a ready window when the text is blank, or nothing.
ServiceIntakeSaleLookupQuestion serviceIntakeSaleLookupQuestion(const QString& productUid,
                                                                std::optional<ServiceIntakeLookupRoadENUM> chosenRoad,
                                                                const QString& askedText,
                                                                const ServiceIntakeSaleLookupWindow& window);

} // namespace tallyra
