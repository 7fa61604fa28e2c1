#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/payment_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/giftcard/giftcard_details.h"

namespace tallyra {

class GiftcardRepository;

using GiftcardLookup = std::function<QCoro::Task<GiftcardDetails>(
    std::optional<QString> cvc, std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode, QString cardNumber,
    QString storeUid, QString tenantUid)>;

struct GiftcardCreateState {
    // A PayEx card; never changes.
    bool isPayex = false;
    AsyncData<GiftcardDetails> giftcardDetails{};
    bool isReturn = false;
    bool useExistingCardNumber = false;

    bool operator==(const GiftcardCreateState&) const = default;

    bool showCardNumberInput() const { return isPayex || useExistingCardNumber || isReturn; }
    bool showCvcInput() const { return isPayex; }
};

// The gift card product input's state holder: the card's kind, the switches, and the lookup
// that proves the backend knows an entered card.
class GiftcardCreateCubit : public Cubit<GiftcardCreateState> {
public:
    static std::shared_ptr<GiftcardCreateCubit> create(GiftcardLookup lookup, bool isPayex, bool isReturn,
                                                       QString storeUid, QString tenantUid);
    // The repository outlives the lookup (the root context holds it).
    static GiftcardLookup lookupOf(const GiftcardRepository& repository);

    QCoro::Task<void> onGetGiftCardDetails(std::optional<QString> cvc,
                                           std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode,
                                           QString cardNumber);
    void onReturnChanged(bool value);
    void onUseExistingCardNumberChanged(bool value);

private:
    GiftcardCreateCubit(GiftcardLookup lookup, bool isPayex, bool isReturn, QString storeUid, QString tenantUid);

    GiftcardLookup m_lookup;
    QString m_storeUid;
    QString m_tenantUid;
};

} // namespace tallyra
