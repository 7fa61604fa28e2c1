/*
 * Checks the message choice made for an act and turns it into the message model. Text and channels
 * count only in ownText mode; in the other modes they may stay filled in without being checked or
 * passed on.
 */
#include "service/shipments/rules/service_shipment_message_choice.h"

#include "l10n/app_localizations.h"

namespace tallyra {

bool ServiceShipmentMessageChoice::isTextMissing() const
{
    // The text is trimmed before the test, so one of spaces or line breaks alone counts as
    // missing.
    return mode == ServiceShipmentCustomerMessageModeENUM::ownText && text.trimmed().isEmpty();
}

bool ServiceShipmentMessageChoice::isChannelMissing() const
{
    return mode == ServiceShipmentCustomerMessageModeENUM::ownText && channels.isEmpty();
}

ServiceShipmentCustomerMessage ServiceShipmentMessageChoice::customerMessage() const
{
    ServiceShipmentCustomerMessage message;
    message.mode = mode;
    // Leaves with the mode alone, so text kept from an earlier ownText choice does not reach the
    // message.
    if (mode != ServiceShipmentCustomerMessageModeENUM::ownText)
        return message;
    message.text = text.trimmed();
    // Walking a fixed pair sets the order and drops duplicates and other types: email, sms, email
    // becomes sms, email.
    for (MessageTypeENUM channel : {MessageTypeENUM::sms, MessageTypeENUM::email})
        if (channels.contains(channel))
            message.channels.append(channel);
    return message;
}

QString serviceShipmentCustomerMessageModeLabel(ServiceShipmentCustomerMessageModeENUM mode)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (mode) {
    case ServiceShipmentCustomerMessageModeENUM::statusRules:
        return l.serviceShipmentCustomerMessageModeStatusRulesLabel();
    case ServiceShipmentCustomerMessageModeENUM::none:
        return l.serviceShipmentCustomerMessageModeNoneLabel();
    case ServiceShipmentCustomerMessageModeENUM::ownText:
        return l.serviceShipmentCustomerMessageModeOwnTextLabel();
    // Shares the fallback label after the switch with values that have no case of their own.
    case ServiceShipmentCustomerMessageModeENUM::unknown:
        break;
    }
    return l.unknown();
}

} // namespace tallyra
