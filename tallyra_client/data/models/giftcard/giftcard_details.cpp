#include "data/models/giftcard/giftcard_details.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/gen/GiftcardUpdateRequest.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(GiftcardDetails, api::GiftcardDetailsResponseSchema, balance, cardId, cardNumber, brandId,
                        brandName, issuerName, validTo, note, status, cvcRequired, legacyCardNumber)

api::GiftcardUpdateRequest GiftCardUpdate::toTallyraCore() const
{
    api::GiftcardUpdateRequest r;
    r.validTo = validTo;
    r.active = active;
    r.note = note;
    return r;
}

} // namespace tallyra
