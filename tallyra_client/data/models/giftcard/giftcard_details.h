#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/payment_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct GiftcardDetailsResponseSchema;
struct GiftcardUpdateRequest;
} // namespace tallyra::api

namespace tallyra {

// One gift card as the gift card service of the look-up knows it. The balance is in minor units.
struct GiftcardDetails {
    qint64 balance = 0;
    qint64 cardId = 0;
    QString cardNumber;
    qint64 brandId = 0;
    QString brandName;
    QString issuerName;
    // None when the card does not expire.
    std::optional<api::DateTime> validTo;
    QString note;
    GiftcardStatusENUM status = GiftcardStatusENUM::unknown;
    // A CVC must be given to pay with the card.
    bool cvcRequired = false;
    QString legacyCardNumber;

    static GiftcardDetails fromTallyraCore(const api::GiftcardDetailsResponseSchema& wire);

    // Read from the status alone, never from the backend's own activity flag.
    bool active() const { return status == GiftcardStatusENUM::active; }
    // Only an active card with an expiry date and something left on it.
    bool canEditValidToDate() const { return validTo.has_value() && active() && balance >= 1; }

    bool operator==(const GiftcardDetails&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const GiftcardDetails& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// A change of a gift card: only the values it holds are sent.
struct GiftCardUpdate {
    std::optional<api::DateTime> validTo;
    std::optional<bool> active;
    std::optional<QString> note;

    api::GiftcardUpdateRequest toTallyraCore() const;

    bool operator==(const GiftCardUpdate&) const = default;
};

} // namespace tallyra
