#include "data/models/giftcard/giftcard_meta_data.h"

#include "data/models/model_hash.h"

namespace tallyra {

std::size_t GiftcardMetaData::hash() const
{
    return model_hash::fields("GiftcardMetaData", cardNumber, extensionCode, cvc);
}

} // namespace tallyra
