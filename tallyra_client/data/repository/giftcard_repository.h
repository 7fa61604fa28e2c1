#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/payment_enums.h"
#include "data/repository/core_api_repository.h"

namespace tallyra {

struct GiftCardUpdate;
struct GiftcardDetails;

// Looks up and changes gift cards in the gift card system the extension code names.
class GiftcardRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // An empty CVC is not sent; an unknown or absent extension code asks the backend's default.
    QCoro::Task<GiftcardDetails> getGiftcardDetails(std::optional<QString> cvc,
                                                    std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode,
                                                    QString cardNumber, QString storeUid, QString tenantUid) const;
    QCoro::Task<GiftcardDetails> updateGiftcardDetails(GiftCardUpdate update, QString cardNumber, QString storeUid,
                                                       QString tenantUid) const;
};

} // namespace tallyra
