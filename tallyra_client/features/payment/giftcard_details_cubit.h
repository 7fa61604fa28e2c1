#pragma once

// Looks gift cards and store credit up one after another and changes a card's valid-until date.

#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/giftcard/giftcard_details.h"
#include "data/models/giftcard/giftcard_meta_data.h"
#include "data/repository/write_ways.h"

namespace tallyra {

class GiftcardRepository;

enum class GiftcardDialogMode { giftcard, storeCredit, unknown };
enum class GiftcardTypeSelectedENUM { tallyra, britannia, payex };

// The backend calls of the dialog; the repository's by default, fakes in tests.
struct GiftcardDetailsBackend {
    std::function<QCoro::Task<GiftcardDetails>(std::optional<QString> cvc,
                                               std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode,
                                               QString cardNumber, QString storeUid, QString tenantUid)>
        getGiftcardDetails;
    std::function<QCoro::Task<GiftcardDetails>(GiftCardUpdate update, QString cardNumber, QString storeUid,
                                               QString tenantUid)>
        updateGiftcardDetails;
    // The signed-in user's store and tenant, for look-ups.
    std::function<QString()> userStoreUid;
    std::function<QString()> userTenantUid;
    // The device's store and tenant, for changes.
    std::function<QString()> deviceStoreUid;
    std::function<QString()> deviceTenantUid;

    // The repository outlives the backend (the root context holds it).
    static GiftcardDetailsBackend of(const GiftcardRepository& giftcards);
};

// The edit form of one card.
struct GiftCardFormData {
    QString cardNumber;
    std::optional<QDateTime> validTo;
    bool active = false;
    std::optional<QString> note;

    static GiftCardFormData fromGiftCardDetails(const GiftcardDetails& details);
    GiftCardFormData copyWith(std::optional<QDateTime> newValidTo) const;
    // The valid-until date in UTC.
    GiftCardUpdate toGiftCardUpdate() const;
    bool operator==(const GiftCardFormData&) const = default;
};

struct GiftcardDetailsState {
    QString giftcardNumberQuery;
    QString giftcardCvcQuery;
    QList<GiftcardMetaData> initialCardsMetaData;
    AsyncData<QList<GiftcardDetails>> giftcardDetails;
    AsyncData<GiftcardDetails> giftcardUpdate;
    std::optional<GiftcardTypeSelectedENUM> selectedGiftcardType;

    bool isPayexGiftcard() const { return selectedGiftcardType == GiftcardTypeSelectedENUM::payex; }
    bool operator==(const GiftcardDetailsState&) const = default;
};

class GiftcardDetailsCubit : public Cubit<GiftcardDetailsState> {
public:
    static std::shared_ptr<GiftcardDetailsCubit> create(GiftcardDetailsBackend backend,
                                                        QList<GiftcardMetaData> initialCards);

    // The default system, then the given cards.
    QCoro::Task<void> onInit(std::optional<GiftcardTypeSelectedENUM> defaultType);
    void onGiftcardNumberQueryChanged(const QString& text);
    void onGiftcardCvcQueryChanged(const QString& text);
    void onGiftcardTypeChanged(GiftcardTypeSelectedENUM type);
    QCoro::Task<void> onQuerySubmitted();
    QCoro::Task<void> onEditValidTo(GiftCardFormData formData);
    void close() override;

private:
    GiftcardDetailsCubit(GiftcardDetailsBackend backend, QList<GiftcardMetaData> initialCards);
    QCoro::Task<void> lookUp(QList<GiftcardMetaData> cards);
    // The cards shown, to be looked up again.
    QList<GiftcardMetaData> shownCards() const;
    // A change that failed: when its answer was lost, the card is read back and the cards shown
    // again; a date not there yet is looked for while it may land.
    QCoro::Task<void> afterUpdateFailed(std::exception_ptr failure, GiftCardFormData formData);

    GiftcardDetailsBackend m_backend;
    LandingLook m_landingLook;
};

} // namespace tallyra
