#pragma once

#include <QString>

namespace tallyra::api {
struct SettlementResponseSchema;
}

namespace tallyra::standin {

struct Call;

// The gift cards and store credits of the tenant: one store that the look-up, its changes and
// the settlements that pay with a card or put money on one all read and write.
namespace giftcard_figures {
// Rows: card number -> {"card": GiftcardDetailsResponseSchema, "cvc": text (empty: none),
// "extensionCode": "TALLYRAGIFTCARD", "STORE_CREDIT" or "PAYEX_GIFTCARD"}; the demo cards of
// demo/giftcards.json.
extern const QString kGiftcards;
// A settlement of a gift card or store credit: a payment takes the amount from the card named by
// "REFERENCE" (refused for an unknown, inactive or expired card or too low a balance, without
// repeating the number); a refund puts it back onto that card, and a store
// credit refund without a card issues a new one, named by "STORECREDIT_NUMBER". Other
// settlements are left alone.
void settle(Call& call, api::SettlementResponseSchema& settlement);
} // namespace giftcard_figures

} // namespace tallyra::standin
