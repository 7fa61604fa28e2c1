#include "data/models/giftcard/giftcard_details.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/gen/GiftcardUpdateRequest.h"

namespace tallyra {

GiftcardDetails GiftcardDetails::fromTallyraCore(const api::GiftcardDetailsResponseSchema& wire)
{
    GiftcardDetails d;
    d.balance = wire.balance;
    d.cardId = wire.cardId;
    d.cardNumber = wire.cardNumber;
    d.brandId = wire.brandId;
    d.brandName = wire.brandName;
    d.issuerName = wire.issuerName;
    d.validTo = wire.validTo;
    d.note = wire.note;
    d.status = toClientEnum(wire.status);
    d.cvcRequired = wire.cvcRequired;
    d.legacyCardNumber = wire.legacyCardNumber;
    return d;
}

std::size_t GiftcardDetails::hash() const
{
    return model_hash::fields("GiftcardDetails", balance, cardId, cardNumber, brandId, brandName, issuerName, validTo,
                              note, status, cvcRequired, legacyCardNumber);
}

api::GiftcardUpdateRequest GiftCardUpdate::toTallyraCore() const
{
    api::GiftcardUpdateRequest r;
    r.validTo = validTo;
    r.active = active;
    r.note = note;
    return r;
}

} // namespace tallyra
