#pragma once

#include <QLatin1String>
#include <QString>

namespace tallyra::OrderPropertyKeys {

// The keys of the key-value properties of order lines; each test compares exactly.
inline constexpr QLatin1String kCustomerConsentForRecurringPayment{"CONSENT_TO_RECURRING_PAYMENT"};
inline constexpr QLatin1String kInterStoreReservationOwner{"INTER_STORE_RESERVATION"};
inline constexpr QLatin1String kDigitalActivationCode{"DIGITAL_ACTIVATION_CODE"};
inline constexpr QLatin1String kOrderItemReference{"ORDERITEM_REFERENCE"};
inline constexpr QLatin1String kTallyraGiftcardNumber{"TALLYRAGIFTCARD_NUMBER"};

// The value of the consent property once the customer has accepted.
inline constexpr QLatin1String kConsentAccepted{"ACCEPT"};

inline bool isCustomerConsentForRecurringPayment(const QString& key)
{
    return key == kCustomerConsentForRecurringPayment;
}
inline bool isInterStoreReservationOwner(const QString& key) { return key == kInterStoreReservationOwner; }
inline bool isDigitalActivationCode(const QString& key) { return key == kDigitalActivationCode; }
inline bool isOrderItemReference(const QString& key) { return key == kOrderItemReference; }
inline bool isTallyraGiftcardNumber(const QString& key) { return key == kTallyraGiftcardNumber; }

} // namespace tallyra::OrderPropertyKeys
