#include "core/enums/service_enums_x.h"

#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"

namespace tallyra {

std::optional<QColor> color(PriorityENUM member, const ColorTheme& theme)
{
    Q_UNUSED(theme);
    switch (member) {
    case PriorityENUM::highest:
        return warningRed();
    case PriorityENUM::high:
        return cautionBrown();
    case PriorityENUM::unknown:
    case PriorityENUM::low:
    case PriorityENUM::none:
        return std::nullopt;
    }
    return std::nullopt;
}

EnumIcon iconData(ServiceUserNotificationTypeENUM member)
{
    auto outlined = [](char32_t glyph) { return EnumIcon{{glyph}, false, std::nullopt, std::nullopt}; };
    auto rounded = [](char32_t glyph) { return EnumIcon{{glyph}, true, std::nullopt, std::nullopt}; };
    switch (member) {
    case ServiceUserNotificationTypeENUM::unknown:
        return rounded(Glyph::notificationsNone);
    case ServiceUserNotificationTypeENUM::assignedToYou:
        return outlined(Glyph::personCheck);
    case ServiceUserNotificationTypeENUM::note:
        return outlined(Glyph::stickyNote);
    case ServiceUserNotificationTypeENUM::statusChanged:
        return outlined(Glyph::priceTag);
    case ServiceUserNotificationTypeENUM::priorityRaised:
        return rounded(Glyph::arrowUpward);
    case ServiceUserNotificationTypeENUM::dueToday:
        return outlined(Glyph::today);
    case ServiceUserNotificationTypeENUM::overdue: {
        EnumIcon icon = rounded(Glyph::warning);
        icon.color = signalAmber();
        return icon;
    }
    case ServiceUserNotificationTypeENUM::quoteAnswered:
    case ServiceUserNotificationTypeENUM::termsAccepted:
        return outlined(Glyph::taskDone);
    case ServiceUserNotificationTypeENUM::customerMessage:
        return rounded(Glyph::chatBubbleOutline);
    case ServiceUserNotificationTypeENUM::partsReceived:
        return outlined(Glyph::inventory);
    case ServiceUserNotificationTypeENUM::movedToStore:
        return rounded(Glyph::swapHorizontal);
    case ServiceUserNotificationTypeENUM::shipmentIncoming:
        return outlined(Glyph::deliveryTruck);
    }
    return rounded(Glyph::notificationsNone);
}

namespace ServiceShipmentReceiverKindENUMX {

ServiceShipmentReceiverKindENUM of(const QString& receiverExternalWorkshopUid)
{
    return receiverExternalWorkshopUid.isEmpty() ? ServiceShipmentReceiverKindENUM::store
                                                 : ServiceShipmentReceiverKindENUM::externalWorkshop;
}

} // namespace ServiceShipmentReceiverKindENUMX

} // namespace tallyra
