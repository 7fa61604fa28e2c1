/*
 * Looks up gift cards and changes their expiry date, publishing each step as a new cubit state.
 * Queries typed by the user and cards given at the start both end in lookUp, which fills the shown
 * list. An edit goes to the backend and then reads the shown cards again; if it fails, the card is
 * read back to find out whether the change was stored after all. The backend is a set of
 * functions, so the cubit itself touches neither the repository nor the user and device
 * singletons. Coroutines hold a shared pointer to the cubit while they wait.
 */
#include "features/payment/giftcard_details_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/repository/giftcard_repository.h"
#include "data/user/user_manager.h"

namespace tallyra {

// The functions keep a reference to the repository, which must therefore outlive the backend and
// every cubit that holds a copy of it.
GiftcardDetailsBackend GiftcardDetailsBackend::of(const GiftcardRepository& giftcards)
{
    GiftcardDetailsBackend b;
    b.getGiftcardDetails = [&giftcards](std::optional<QString> cvc,
                                        std::optional<ExtendedGiftcardExtensionCodeENUM> code, QString number,
                                        QString store, QString tenant) {
        return giftcards.getGiftcardDetails(std::move(cvc), code, std::move(number), std::move(store),
                                            std::move(tenant));
    };
    b.updateGiftcardDetails = [&giftcards](GiftCardUpdate update, QString number, QString store, QString tenant) {
        return giftcards.updateGiftcardDetails(std::move(update), std::move(number), std::move(store),
                                               std::move(tenant));
    };
    // The ids are read at each call, not when the backend is built, so a change of user or device
    // data applies to the next request. Lookups use the user's store and tenant, updates the
    // device's.
    b.userStoreUid = [] { return UserManager::instance().user().storeUid; };
    b.userTenantUid = [] { return UserManager::instance().user().tenantUid; };
    b.deviceStoreUid = [] { return DeviceManager::instance().deviceInfo().storeUid(); };
    b.deviceTenantUid = [] { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; };
    return b;
}

GiftCardFormData GiftCardFormData::fromGiftCardDetails(const GiftcardDetails& details)
{
    GiftCardFormData f;
    f.cardNumber = details.cardNumber;
    if (details.validTo)
        f.validTo = details.validTo->toQDateTime();
    f.active = details.active();
    f.note = details.note;
    return f;
}

// An empty argument means "keep the date", so this method cannot remove one.
GiftCardFormData GiftCardFormData::copyWith(std::optional<QDateTime> newValidTo) const
{
    GiftCardFormData copy = *this;
    if (newValidTo)
        copy.validTo = newValidTo;
    return copy;
}

GiftCardUpdate GiftCardFormData::toGiftCardUpdate() const
{
    GiftCardUpdate u;
    // The date is converted to UTC before it is sent; a form without a date leaves the field of
    // the update unset.
    if (validTo)
        u.validTo = api::DateTime::fromQDateTime(validTo->toUTC());
    u.active = active;
    u.note = note;
    return u;
}

std::shared_ptr<GiftcardDetailsCubit> GiftcardDetailsCubit::create(GiftcardDetailsBackend backend,
                                                                   QList<GiftcardMetaData> initialCards)
{
    // The coroutines call shared_from_this, which needs an object already owned by a shared_ptr;
    // creating the cubit here guarantees that.
    return std::shared_ptr<GiftcardDetailsCubit>(new GiftcardDetailsCubit(std::move(backend), std::move(initialCards)));
}

namespace {
// The base class takes its state before the constructor's body runs, so the first state is put
// together in a function.
GiftcardDetailsState firstGiftcardState(QList<GiftcardMetaData> cards)
{
    GiftcardDetailsState s;
    s.initialCardsMetaData = std::move(cards);
    return s;
}
} // namespace

GiftcardDetailsCubit::GiftcardDetailsCubit(GiftcardDetailsBackend backend, QList<GiftcardMetaData> initialCards)
    : Cubit<GiftcardDetailsState>(firstGiftcardState(std::move(initialCards))), m_backend(std::move(backend))
{}

// Sets the selected type even when none is given, then looks up the initial cards, if there are
// any.
QCoro::Task<void> GiftcardDetailsCubit::onInit(std::optional<GiftcardTypeSelectedENUM> defaultType)
{
    auto self = shared_from_this();
    GiftcardDetailsState s = state();
    s.selectedGiftcardType = defaultType;
    emit(std::move(s));
    if (!state().initialCardsMetaData.isEmpty()) {
        auto task = lookUp(state().initialCardsMetaData);
        co_await std::move(task);
    }
}

void GiftcardDetailsCubit::onGiftcardNumberQueryChanged(const QString& text)
{
    GiftcardDetailsState s = state();
    s.giftcardNumberQuery = text;
    emit(std::move(s));
}

void GiftcardDetailsCubit::onGiftcardCvcQueryChanged(const QString& text)
{
    GiftcardDetailsState s = state();
    s.giftcardCvcQuery = text;
    emit(std::move(s));
}

void GiftcardDetailsCubit::onGiftcardTypeChanged(GiftcardTypeSelectedENUM type)
{
    GiftcardDetailsState s = state();
    s.selectedGiftcardType = type;
    emit(std::move(s));
}

QCoro::Task<void> GiftcardDetailsCubit::onQuerySubmitted()
{
    auto self = shared_from_this();
    const GiftcardDetailsState& s = state();
    if (s.giftcardNumberQuery.isEmpty())
        co_return;
    GiftcardMetaData card;
    card.cardNumber = s.giftcardNumberQuery;
    // For any other type, or none, the card goes out without an extension code.
    if (s.selectedGiftcardType == GiftcardTypeSelectedENUM::britannia)
        card.extensionCode = ExtendedGiftcardExtensionCodeENUM::britannia;
    else if (s.selectedGiftcardType == GiftcardTypeSelectedENUM::payex)
        card.extensionCode = ExtendedGiftcardExtensionCodeENUM::payexGiftcard;
    if (s.isPayexGiftcard())
        card.cvc = s.giftcardCvcQuery;
    auto task = lookUp({card});
    co_await std::move(task);
}

// Reads the cards one after another and publishes them all or not at all: if the second of three
// fails, the first is dropped and the third is not requested. A call made while a lookup is
// running returns at once and its cards are not queued.
QCoro::Task<void> GiftcardDetailsCubit::lookUp(QList<GiftcardMetaData> cards)
{
    auto self = shared_from_this();
    if (state().giftcardDetails.isInProgress())
        co_return;
    {
        GiftcardDetailsState s = state();
        s.giftcardDetails = AsyncData<QList<GiftcardDetails>>::inProgress();
        emit(std::move(s));
    }
    QList<GiftcardDetails> found;
    std::exception_ptr failure;
    try {
        for (const GiftcardMetaData& card : cards) {
            auto task = m_backend.getGiftcardDetails(card.cvc, card.extensionCode, card.cardNumber.trimmed(),
                                                     m_backend.userStoreUid(), m_backend.userTenantUid());
            GiftcardDetails details = co_await std::move(task);
            found.append(std::move(details));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The state is taken afresh after the waits, because the query or type may have changed
    // meanwhile; writing back an older copy would undo that.
    GiftcardDetailsState s = state();
    if (failure) {
        s.giftcardDetails = AsyncData<QList<GiftcardDetails>>::failed(exceptionMessage(failure));
        // The failure is emitted and then replaced by idle, so listeners get to see the error once
        // while the lasting state holds none. It also means that no cards count as shown after a
        // failed lookup.
        emit(s);
        s.giftcardDetails = AsyncData<QList<GiftcardDetails>>::idle();
        emit(std::move(s));
        co_return;
    }
    s.giftcardDetails = AsyncData<QList<GiftcardDetails>>::complete(std::move(found));
    emit(std::move(s));
}

QCoro::Task<void> GiftcardDetailsCubit::onEditValidTo(GiftCardFormData formData)
{
    auto self = shared_from_this();
    {
        GiftcardDetailsState s = state();
        s.giftcardUpdate = AsyncData<GiftcardDetails>::inProgress();
        emit(std::move(s));
    }
    std::optional<GiftcardDetails> updated;
    std::exception_ptr failure;
    try {
        auto task = m_backend.updateGiftcardDetails(formData.toGiftCardUpdate(), formData.cardNumber,
                                                    m_backend.deviceStoreUid(), m_backend.deviceTenantUid());
        GiftcardDetails answer = co_await std::move(task);
        updated = std::move(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Awaited outside the catch block, because C++ does not allow co_await inside a handler.
        auto recovering = afterUpdateFailed(failure, formData);
        co_await std::move(recovering);
        co_return;
    }
    GiftcardDetailsState s = state();
    s.giftcardUpdate = AsyncData<GiftcardDetails>::complete(*updated);
    emit(s);
    // The list still holds the values from before the edit, so it is read again. The cards are
    // requested by number alone, without a code or cvc.
    if (s.giftcardDetails.isComplete() && !s.giftcardDetails.data->isEmpty()) {
        QList<GiftcardMetaData> again;
        for (const GiftcardDetails& card : *s.giftcardDetails.data)
            again.append({card.cardNumber, std::nullopt, std::nullopt});
        auto task = lookUp(std::move(again));
        co_await std::move(task);
    }
}

namespace {

// The task is taken by value so that it lives in this coroutine's frame until the answer is there;
// a reference could dangle once the caller's temporary is gone.
QCoro::Task<std::optional<api::DateTime>> validToRead(QCoro::Task<GiftcardDetails> reading)
{
    const GiftcardDetails card = co_await std::move(reading);
    co_return card.validTo;
}

} // namespace

// Empty while a lookup is running, after a failed one and before the first, as only a complete
// result counts.
QList<GiftcardMetaData> GiftcardDetailsCubit::shownCards() const
{
    QList<GiftcardMetaData> cards;
    if (state().giftcardDetails.isComplete())
        for (const GiftcardDetails& card : *state().giftcardDetails.data)
            cards.append({card.cardNumber, std::nullopt, std::nullopt});
    return cards;
}

// A failed request does not prove that the change was lost, for instance when only the answer went
// missing. The card is therefore read back and its date compared with the one sent: if 31 December
// was sent and is now held, the edit is reported as complete despite the error.
QCoro::Task<void> GiftcardDetailsCubit::afterUpdateFailed(std::exception_ptr failure, GiftCardFormData formData)
{
    auto self = shared_from_this();
    // Built by the same conversion as the request, so the comparison is between two values of the
    // same form.
    const std::optional<api::DateTime> sent = formData.toGiftCardUpdate().validTo;
    const QString number = formData.cardNumber.trimmed();
    auto reading = readBackAfter<GiftcardDetails>(failure, [this, number] {
        return m_backend.getGiftcardDetails(std::nullopt, std::nullopt, number, m_backend.userStoreUid(),
                                            m_backend.userTenantUid());
    });
    const std::optional<GiftcardDetails> held = co_await std::move(reading);
    const bool landed = held && held->validTo == sent;
    GiftcardDetailsState s = state();
    s.giftcardUpdate = landed ? AsyncData<GiftcardDetails>::complete(*held)
                              : AsyncData<GiftcardDetails>::failed(exceptionMessage(failure));
    emit(std::move(s));
    // Without a card read back there is no date to compare with or to watch, so the reported
    // failure is the end of it.
    if (!held)
        co_return;
    // The cards are shown as the backend holds them now.
    if (const QList<GiftcardMetaData> cards = shownCards(); !cards.isEmpty()) {
        auto again = lookUp(cards);
        co_await std::move(again);
    }
    if (landed)
        co_return;
    // It may still land: the cards are read again once the card's date changes.
    lookUntilChangedWhileOpen<std::optional<api::DateTime>>(
        *this, m_landingLook, held->validTo,
        [number](GiftcardDetailsCubit& c) {
            return validToRead(c.m_backend.getGiftcardDetails(std::nullopt, std::nullopt, number,
                                                              c.m_backend.userStoreUid(), c.m_backend.userTenantUid()));
        },
        [](GiftcardDetailsCubit& c, std::optional<api::DateTime>) {
            // The shown cards are asked for again at this point, since the list may have changed
            // since the failed edit.
            if (const QList<GiftcardMetaData> cards = c.shownCards(); !cards.isEmpty())
                spawn(c.lookUp(cards), QStringLiteral("GiftcardDetailsCubit.updateLanded"));
        });
}

void GiftcardDetailsCubit::close()
{
    // Stopped before the base closes, so the watch for a late change does not go on for a closed
    // cubit.
    m_landingLook.stop();
    Cubit::close();
}

} // namespace tallyra
