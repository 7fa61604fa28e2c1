#include "features/sale/giftcard/giftcard_create_cubit.h"

#include "data/repository/giftcard_repository.h"

namespace tallyra {

std::shared_ptr<GiftcardCreateCubit> GiftcardCreateCubit::create(GiftcardLookup lookup, bool isPayex, bool isReturn,
                                                                 QString storeUid, QString tenantUid)
{
    return std::shared_ptr<GiftcardCreateCubit>(
        new GiftcardCreateCubit(std::move(lookup), isPayex, isReturn, std::move(storeUid), std::move(tenantUid)));
}

GiftcardLookup GiftcardCreateCubit::lookupOf(const GiftcardRepository& repository)
{
    return [&repository](std::optional<QString> cvc, std::optional<ExtendedGiftcardExtensionCodeENUM> code,
                         QString cardNumber, QString storeUid, QString tenantUid) {
        return repository.getGiftcardDetails(std::move(cvc), code, std::move(cardNumber), std::move(storeUid),
                                             std::move(tenantUid));
    };
}

GiftcardCreateCubit::GiftcardCreateCubit(GiftcardLookup lookup, bool isPayex, bool isReturn, QString storeUid,
                                         QString tenantUid)
    : Cubit(GiftcardCreateState{.isPayex = isPayex, .isReturn = isReturn}), m_lookup(std::move(lookup)),
      m_storeUid(std::move(storeUid)), m_tenantUid(std::move(tenantUid))
{}

QCoro::Task<void> GiftcardCreateCubit::onGetGiftCardDetails(
    std::optional<QString> cvc, std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode, QString cardNumber)
{
    auto self = selfPtr(this);
    GiftcardCreateState start = state();
    start.giftcardDetails = AsyncData<GiftcardDetails>::inProgress();
    emit(std::move(start));
    if (cvc && cvc->isEmpty())
        cvc.reset();
    auto task = AsyncData<GiftcardDetails>::guard([this, cvc, extensionCode, cardNumber] {
        return m_lookup(cvc, extensionCode, cardNumber, m_storeUid, m_tenantUid);
    });
    AsyncData<GiftcardDetails> outcome = co_await std::move(task);
    GiftcardCreateState s = state();
    s.giftcardDetails = std::move(outcome);
    emit(std::move(s));
}

void GiftcardCreateCubit::onReturnChanged(bool value)
{
    GiftcardCreateState s = state();
    s.isReturn = value;
    emit(std::move(s));
}

void GiftcardCreateCubit::onUseExistingCardNumberChanged(bool value)
{
    GiftcardCreateState s = state();
    s.useExistingCardNumber = value;
    emit(std::move(s));
}

} // namespace tallyra
