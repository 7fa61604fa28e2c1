/*
 * Maps service priorities, inbox notifications and shipment receivers to what represents them: an
 * optional colour, an icon or a receiver kind. Each function depends on its arguments alone and
 * has an answer for unknown or empty input.
 */
#include "core/enums/service_enums_x.h"

#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"

namespace tallyra {

// An empty result means the priority brings no colour of its own, so callers must handle that
// case. The theme does not affect the result.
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
    // The two helpers differ only in the second field, the rounded flag. Fields are filled by
    // position, so a change to the order in EnumIcon must be repeated here.
    auto outlined = [](char32_t glyph) { return EnumIcon{{glyph}, false, std::nullopt, std::nullopt}; };
    auto rounded = [](char32_t glyph) { return EnumIcon{{glyph}, true, std::nullopt, std::nullopt}; };
    switch (member) {
    case ServiceUserNotificationTypeENUM::unknown:
        return rounded(ViewGlyph::notificationsNone);
    case ServiceUserNotificationTypeENUM::assignedToYou:
        return outlined(ViewGlyph::personCheck);
    case ServiceUserNotificationTypeENUM::note:
        return outlined(ViewGlyph::stickyNote);
    case ServiceUserNotificationTypeENUM::statusChanged:
        return outlined(ViewGlyph::priceTag);
    case ServiceUserNotificationTypeENUM::priorityRaised:
        return rounded(ViewGlyph::arrowUpward);
    case ServiceUserNotificationTypeENUM::dueToday:
        return outlined(ViewGlyph::today);
    case ServiceUserNotificationTypeENUM::overdue: {
        // The one notification that carries its own colour; the others leave it unset.
        EnumIcon icon = rounded(ViewGlyph::warning);
        icon.color = signalAmber();
        return icon;
    }
    case ServiceUserNotificationTypeENUM::quoteAnswered:
    case ServiceUserNotificationTypeENUM::termsAccepted:
        return outlined(ViewGlyph::taskDone);
    case ServiceUserNotificationTypeENUM::customerMessage:
        return rounded(ViewGlyph::chatBubbleOutline);
    case ServiceUserNotificationTypeENUM::partsReceived:
        return outlined(ViewGlyph::inventory);
    case ServiceUserNotificationTypeENUM::movedToStore:
        return rounded(ViewGlyph::swapHorizontal);
    case ServiceUserNotificationTypeENUM::shipmentIncoming:
        return outlined(ViewGlyph::deliveryTruck);
    }
    // Values outside the enumeration get the same icon as unknown.
    return rounded(ViewGlyph::notificationsNone);
}

namespace ServiceShipmentReceiverKindENUMX {

ServiceShipmentReceiverKindENUM of(const QString& receiverExternalWorkshopUid)
{
    // isEmpty() is true for a null string as well as an empty one, so both give store. The uid is
    // not trimmed: a single blank already counts as an external workshop.
    return receiverExternalWorkshopUid.isEmpty() ? ServiceShipmentReceiverKindENUM::store
                                                 : ServiceShipmentReceiverKindENUM::externalWorkshop;
}

} // namespace ServiceShipmentReceiverKindENUMX

} // namespace tallyra
