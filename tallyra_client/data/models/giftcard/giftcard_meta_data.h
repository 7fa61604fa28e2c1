#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/payment_enums.h"

namespace tallyra {

// One card to look up: its number, the system to ask (none lets the backend decide) and, for
// the cards that need one, its security code.
struct GiftcardMetaData {
    QString cardNumber;
    std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode;
    std::optional<QString> cvc;

    bool operator==(const GiftcardMetaData&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const GiftcardMetaData& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
