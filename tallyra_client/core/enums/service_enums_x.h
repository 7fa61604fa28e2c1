#pragma once

// Service enumerations (generated from tables/service_enums.table) and their hand-written rules.

#include <QColor>

#include "core/enums/enum_icon.h"
#include "core/enums/service_enums.h"

namespace tallyra {

struct ColorTheme;

// Red for highest, orange for high, none for the others; the same in every colour theme.
std::optional<QColor> color(PriorityENUM member, const ColorTheme& theme);

// The glyph of a notification in the service inbox.
EnumIcon iconData(ServiceUserNotificationTypeENUM member);

namespace ServiceShipmentReceiverKindENUMX {
// externalWorkshop when the shipment names an external workshop (its uid is not empty), else store.
ServiceShipmentReceiverKindENUM of(const QString& receiverExternalWorkshopUid);
} // namespace ServiceShipmentReceiverKindENUMX

} // namespace tallyra
