/*
 * Looks up a gift card and updates it. The lookup is written out inside guarded because its two
 * optional arguments are reshaped before the call, while the update passes straight through
 * sendWrite. Both return the card as GiftcardDetails.
 */
#include "data/repository/giftcard_repository.h"

#include "data/models/giftcard/giftcard_details.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/gen/GiftcardUpdateRequest.h"

namespace tallyra {

QCoro::Task<GiftcardDetails>
GiftcardRepository::getGiftcardDetails(std::optional<QString> cvc,
                                       std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode,
                                       QString cardNumber, QString storeUid, QString tenantUid) const
{
    return guarded<GiftcardDetails>(
        [coreApi = m_api, cvc, extensionCode, cardNumber, storeUid, tenantUid]() -> QCoro::Task<GiftcardDetails> {
            // The CVC goes as a query value because the backend reads it there; the HTTP log masks it.
            std::optional<QString> sentCvc;
            // An empty string and an absent CVC both leave sentCvc as nullopt, so the API call
            // cannot tell them apart; a CVC of "123" is passed on as it is.
            if (cvc && !cvc->isEmpty())
                sentCvc = cvc;
            std::optional<api::ExtendedGiftcardExtensionCodeENUM> code;
            // The conversion dereferences the optional, so it runs only when a code was given.
            if (extensionCode)
                code = toTallyraCoreEnum(*extensionCode);
            auto call = coreApi->getGiftcardDetails(tenantUid, storeUid, cardNumber, code, sentCvc);
            const auto wire = co_await std::move(call);
            co_return GiftcardDetails::fromTallyraCore(wire);
        });
}

QCoro::Task<GiftcardDetails> GiftcardRepository::updateGiftcardDetails(GiftCardUpdate update, QString cardNumber,
                                                                       QString storeUid, QString tenantUid) const
{
    // The update model goes before the path values, which follow as tenant, store, card number.
    return sendWrite<GiftcardDetails>("updateGiftcardDetails", &api::CoreApi::updateGiftcardDetails, update, tenantUid,
                                      storeUid, cardNumber);
}

} // namespace tallyra
