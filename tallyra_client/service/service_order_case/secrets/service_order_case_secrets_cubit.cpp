/*
 * Keeps the state of a case's secrets box and carries out its reads and writes. Each write marks
 * itself in progress in the state, awaits the repository, and then settles the state from the
 * answer or, when the outcome is unclear, from a fresh read of the list. List reads and PIN lock
 * reads each carry a generation number, so an answer overtaken by a newer request is dropped. A
 * revealed value stays in the state until the timer, a hide, a list without its secret, another
 * reveal or the close takes it away.
 */
#include "service/service_order_case/secrets/service_order_case_secrets_cubit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/repository/exceptions.h"

namespace tallyra {

// Returns a copy in which a nullopt argument leaves its field as it was. The arguments are
// positional, so copyWith(std::nullopt, true) changes isPinLearned alone.
ServiceOrderCaseSecretsState
ServiceOrderCaseSecretsState::copyWith(std::optional<bool> isPinRequired_, std::optional<bool> isPinLearned_,
                                       std::optional<AsyncData<QList<ServiceOrderSecret>>> secrets_,
                                       std::optional<Wrapped<ServiceOrderCaseRevealedSecret>> revealed_,
                                       std::optional<AsyncState<>> secretWrite_,
                                       std::optional<AsyncData<TenantUserPinLock>> pinLock_) const
{
    ServiceOrderCaseSecretsState next = *this;
    if (isPinRequired_)
        next.isPinRequired = *isPinRequired_;
    if (isPinLearned_)
        next.isPinLearned = *isPinLearned_;
    if (secrets_)
        next.secrets = std::move(*secrets_);
    // The field is itself optional, so a plain nullopt can't mean both "keep" and "clear". Nullopt
    // keeps the value here and an empty Wrapped clears it, as onHidden() and close() do.
    next.revealed = Wrapped<ServiceOrderCaseRevealedSecret>::apply(revealed_, revealed);
    if (secretWrite_)
        next.secretWrite = std::move(*secretWrite_);
    if (pinLock_)
        next.pinLock = std::move(*pinLock_);
    return next;
}

// A revealed secret is written as its uid followed by asterisks, and of the list only the status
// and size, so neither values nor labels reach a log through this operator. The saver gives the
// stream its spacing back after nospace().
QDebug operator<<(QDebug debug, const ServiceOrderCaseSecretsState& state)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ServiceOrderCaseSecretsState(isPinRequired: " << state.isPinRequired
                    << ", isPinLearned: " << state.isPinLearned << ", secrets: " << int(state.secrets.status)
                    << (state.secrets.data ? state.secrets.data->size() : 0) << ", revealed: "
                    << (state.revealed ? state.revealed->secretUid + QStringLiteral(" ***") : QStringLiteral("none"))
                    << ", secretWrite: " << int(state.secretWrite.status) << ", pinLock: " << int(state.pinLock.status)
                    << ")";
    return debug;
}

// Rethrows the error to learn its type, so the pointer must not be null. A 401 without an error
// code counts as a PIN refusal, because the empty string differs from both token codes; a 401 with
// ErrInvalidToken, or a 403, does not.
bool serviceOrderCaseSecretIsPinRefusal(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& refusal) {
        if (refusal.statusCode() != 401)
            return false;
        const QString code = refusal.errorCode().value_or(QString());
        return code != u"ErrInvalidToken" && code != u"RequestDeviceTokenRefresh";
    } catch (...) {
        return false;
    }
}

ServiceOrderCaseSecretsCubit::ServiceOrderCaseSecretsCubit(TallyraUser user, ServiceRepository serviceRepository,
                                                           TenantRepository tenantRepository, QString serviceOrderUid,
                                                           QString storeUid, bool isPinRequired, bool isPinLearned,
                                                           std::function<void()> onCaseReread,
                                                           std::function<void()> onPinLearned,
                                                           std::function<void()> onCaseAnswerLost)
    : Cubit(ServiceOrderCaseSecretsState{isPinRequired, isPinLearned}), m_user(std::move(user)),
      m_service(std::move(serviceRepository)), m_tenant(std::move(tenantRepository)),
      m_serviceOrderUid(std::move(serviceOrderUid)), m_storeUid(std::move(storeUid)),
      m_onCaseReread(std::move(onCaseReread)), m_onPinLearned(std::move(onPinLearned)),
      m_onCaseAnswerLost(std::move(onCaseAnswerLost))
{}

ServiceOrderCaseSecretsCubit::~ServiceOrderCaseSecretsCubit() { m_keys.retire(); }

// The order matters: the clipboard check compares with the value in the state, so it runs before
// the emit that clears it, and that emit comes before the base class closes. A second call returns
// at once.
void ServiceOrderCaseSecretsCubit::close()
{
    if (isClosed())
        return;
    m_hideTimer.cancel();
    if (state().revealed)
        forgetRevealedValue();
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, Wrapped<ServiceOrderCaseRevealedSecret>{}));
    m_keys.retire();
    m_landingLook.stop();
    Cubit::close();
}

QCoro::Task<AsyncData<QList<ServiceOrderSecret>>> ServiceOrderCaseSecretsCubit::readList()
{
    auto read = AsyncData<QList<ServiceOrderSecret>>::guard(
        [this]() { return m_service.listAllServiceOrderSecrets(m_serviceOrderUid, m_storeUid, m_user.tenantUid); });
    co_return co_await std::move(read);
}

QCoro::Task<void> ServiceOrderCaseSecretsCubit::onInit()
{
    auto self = selfPtr(this);
    // Takes the newest number for this read. If onInit() holds 1 and a reread takes 2 before the
    // first answer arrives, that answer finds 1 != 2 and is dropped, so an older list can't
    // replace a newer one.
    const int generation = ++m_listGeneration;
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncData<QList<ServiceOrderSecret>>::inProgress()));
    auto read = readList();
    auto answer = co_await std::move(read);
    if (generation != m_listGeneration)
        co_return;
    emit(state().copyWith(std::nullopt, std::nullopt, std::move(answer)));
}

QCoro::Task<void> ServiceOrderCaseSecretsCubit::reread()
{
    auto self = selfPtr(this);
    const int generation = ++m_listGeneration;
    auto read = readList();
    auto answer = co_await std::move(read);
    if (generation != m_listGeneration)
        co_return;
    // A failed reread doesn't cost the user a list that is already loaded: the list stays and the
    // error is shown as a failed write. Without a loaded list the error goes into the list's own
    // state below.
    if (answer.isError() && state().secrets.data) {
        emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              AsyncState<>::failed(answer.error.value_or(QString()))));
        co_return;
    }
    emit(state().copyWith(std::nullopt, std::nullopt, std::move(answer)));
    // Runs after the emit because it looks the revealed secret up in the new list.
    hideRevealedValueNotListed();
}

// Does nothing for a failure whose outcome is known, since the list can't have changed through
// that write.
QCoro::Task<void> ServiceOrderCaseSecretsCubit::rereadAfterLostAnswer(std::exception_ptr failure,
                                                                      std::optional<QList<ServiceOrderSecret>> before)
{
    if (!isWriteOutcomeUnknown(failure) || isClosed())
        co_return;
    auto self = selfPtr(this);
    auto again = reread();
    co_await std::move(again);
    // An unchanged list means the write hasn't shown up yet. With two secrets before a lost add, a
    // reread that finds three ends here, while one that still finds two goes on looking. A failed
    // reread leaves the old list in place and so counts as unchanged. Without a list from before
    // there is nothing to compare with.
    if (isClosed() || !before || state().secrets.data != before)
        co_return;
    lookUntilChangedWhileOpen<QList<ServiceOrderSecret>>(
        *this, m_landingLook, *before,
        [](ServiceOrderCaseSecretsCubit& c) {
            return c.m_service.listAllServiceOrderSecrets(c.m_serviceOrderUid, c.m_storeUid, c.m_user.tenantUid);
        },
        [](ServiceOrderCaseSecretsCubit& c, QList<ServiceOrderSecret>) {
            // The list handed over is not used; a normal reread fetches it again, so the
            // generation check and the hiding of an unlisted value apply here too.
            spawn(c.reread(), QStringLiteral("secrets reread after a lost answer"));
        });
}

// A list that isn't loaded counts as empty, so a revealed value is hidden then as well.
void ServiceOrderCaseSecretsCubit::hideRevealedValueNotListed()
{
    if (!state().revealed)
        return;
    const QList<ServiceOrderSecret> listed = state().secrets.data.value_or(QList<ServiceOrderSecret>{});
    for (const ServiceOrderSecret& s : listed)
        if (s.secretUid == state().revealed->secretUid)
            return;
    onHidden();
}

// Touches only the clipboard. The caller changes the state afterwards, since the value must still
// be there to compare with.
void ServiceOrderCaseSecretsCubit::forgetRevealedValue()
{
    if (!state().revealed)
        return;
    if (QGuiApplication::instance()) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Only an exact match is cleared, so anything copied since then stays. An empty value is
        // left out because text() is also empty when the clipboard holds something other than
        // text, such as an image, which would then be lost.
        if (clipboard && !state().revealed->value.isEmpty() && clipboard->text() == state().revealed->value)
            clipboard->clear();
    }
}

void ServiceOrderCaseSecretsCubit::onHidden()
{
    m_hideTimer.cancel();
    m_hideTimer = TimerHandle();
    forgetRevealedValue();
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, Wrapped<ServiceOrderCaseRevealedSecret>{}));
}

QCoro::Task<AsyncState<>> ServiceOrderCaseSecretsCubit::onSecretAdded(QString label, QString value,
                                                                      QString serviceFormFieldUid, QString username)
{
    auto self = selfPtr(this);
    const QString trimmedLabel = label.trimmed();
    const QString trimmedUsername = username.trimmed();
    // The JSON array keeps the borders between the fields: label "ab" with username "c" gives
    // another signature than "a" with "bc". Label and username go in trimmed and the value as
    // typed, so a stray space after the label doesn't make a retry a different secret, but one in
    // the value does.
    const QString signature =
        QString::fromUtf8(QJsonDocument(QJsonArray{trimmedLabel, trimmedUsername, value, serviceFormFieldUid})
                              .toJson(QJsonDocument::Compact));
    ServiceOrderSecretCreate create;
    create.secretUid = m_keys.keyFor(signature);
    create.label = trimmedLabel;
    create.username = trimmedUsername;
    create.value = value;
    create.serviceFormFieldUid = serviceFormFieldUid;
    // Copied before the write, because a reread replaces the list in the state.
    const std::optional<QList<ServiceOrderSecret>> before = state().secrets.data;
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, AsyncState<>::inProgress()));
    std::exception_ptr failure;
    try {
        auto call = m_service.createServiceOrderSecret(create, m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A secret listed under the uid was stored by this try or an earlier one.
        if (isDuplicateUidError(failure)) {
            auto again = reread();
            co_await std::move(again);
        } else {
            auto rereading = rereadAfterLostAnswer(failure, before);
            co_await std::move(rereading);
        }
        const QList<ServiceOrderSecret> listed = state().secrets.data.value_or(QList<ServiceOrderSecret>{});
        // The list decides, not the error: if the uid is listed, the secret is stored and the add
        // goes on as a success.
        if (std::none_of(listed.cbegin(), listed.cend(),
                         [&](const ServiceOrderSecret& s) { return s.secretUid == create.secretUid; })) {
            // The write goes back to idle because the message reaches the caller through the
            // result. The keys are not retired, so a retry with the same input asks for its uid
            // under the same signature.
            emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, AsyncState<>::idle()));
            co_return AsyncState<>::failed(exceptionMessage(failure));
        }
    }
    // Retired only once the secret is known to be stored, so that adding the same content again
    // later counts as a new secret.
    m_keys.retire();
    if (!isClosed()) {
        emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, AsyncState<>::complete()));
        auto again = reread();
        co_await std::move(again);
    }
    co_return AsyncState<>::complete();
}

// Reports the result both through the state and as an outcome for the caller, who can tell a
// refused PIN from another failure and ask again.
QCoro::Task<ServiceOrderCaseSecretRevealOutcome> ServiceOrderCaseSecretsCubit::onRevealed(ServiceOrderSecret secret,
                                                                                          std::optional<QString> pin)
{
    auto self = selfPtr(this);
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          AsyncState<>::inProgress(secret.secretUid)));
    std::exception_ptr failure;
    std::optional<ServiceOrderSecretReveal> answer;
    try {
        auto call =
            m_service.revealServiceOrderSecret(pin, secret.secretUid, m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = exceptionMessage(failure);
        if (isClosed())
            co_return ServiceOrderCaseSecretRevealOutcome{ServiceOrderCaseSecretRevealResultENUM::failed, text};
        if (serviceOrderCaseSecretIsPinRefusal(failure)) {
            emit(state().copyWith(std::nullopt, true));
            if (m_onPinLearned)
                m_onPinLearned();
            // The lock is read before the write goes idle, so the box stays busy until it is known
            // whether the PIN is locked.
            auto lock = checkPinLock();
            co_await std::move(lock);
            emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, AsyncState<>::idle()));
            co_return ServiceOrderCaseSecretRevealOutcome{ServiceOrderCaseSecretRevealResultENUM::pinRefused, text};
        }
        // With a PIN given, the text travels only in the outcome; without one it is also kept in
        // the state as the failed write.
        emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              pin ? AsyncState<>::idle() : AsyncState<>::failed(text)));
        // Nothing is revealed again by itself: the user asks once more.
        if (isWriteOutcomeUnknown(failure) && m_onCaseAnswerLost)
            m_onCaseAnswerLost();
        co_return ServiceOrderCaseSecretRevealOutcome{ServiceOrderCaseSecretRevealResultENUM::failed, text};
    }
    if (!isClosed()) {
        // A value replaced by another leaves the clipboard as well when it holds it.
        if (state().revealed && state().revealed->secretUid != secret.secretUid)
            forgetRevealedValue();
        // One timer serves all reveals. If A is revealed at 0 s and B at 7 s, A's timer would hide
        // B at 10 s; cancelled and started anew, it hides B at 17 s.
        m_hideTimer.cancel();
        m_hideTimer = appClock().singleShot(kRevealMs, [this] { onHidden(); });
        emit(state().copyWith(
            std::nullopt, std::nullopt, std::nullopt,
            Wrapped<ServiceOrderCaseRevealedSecret>{ServiceOrderCaseRevealedSecret{secret.secretUid, answer->value}},
            AsyncState<>::complete()));
        if (m_onCaseReread)
            m_onCaseReread();
    }
    co_return ServiceOrderCaseSecretRevealOutcome{ServiceOrderCaseSecretRevealResultENUM::revealed, QString()};
}

QCoro::Task<void> ServiceOrderCaseSecretsCubit::checkPinLock()
{
    auto self = selfPtr(this);
    const int generation = ++m_pinLockGeneration;
    auto read =
        AsyncData<TenantUserPinLock>::guard([this]() { return m_tenant.getTenantAccountPinLock(m_user.tenantUid); });
    auto lock = co_await std::move(read);
    if (generation != m_pinLockGeneration)
        co_return;
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::move(lock)));
}

void ServiceOrderCaseSecretsCubit::onPinLockCleared()
{
    // Outdates a lock read still under way, whose answer would otherwise bring the cleared lock
    // back.
    ++m_pinLockGeneration;
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          AsyncData<TenantUserPinLock>::idle()));
}

void ServiceOrderCaseSecretsCubit::onPinRequirementChanged(bool isPinRequired)
{
    emit(state().copyWith(isPinRequired));
}

QCoro::Task<void> ServiceOrderCaseSecretsCubit::onSecretDeleted(ServiceOrderSecret secret)
{
    auto self = selfPtr(this);
    // A delete asked for while another write runs is dropped without a change to the state.
    if (state().isWriting())
        co_return;
    const std::optional<QList<ServiceOrderSecret>> before = state().secrets.data;
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          AsyncState<>::inProgress(secret.secretUid)));
    std::exception_ptr failure;
    try {
        auto call =
            m_service.deleteServiceOrderSecret(secret.secretUid, m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        auto rereading = rereadAfterLostAnswer(failure, before);
        co_await std::move(rereading);
        // Set after the reread, which may have put its own error in the same field, so the
        // delete's error is the one that remains.
        emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              AsyncState<>::failed(exceptionMessage(failure))));
        co_return;
    }
    if (isClosed())
        co_return;
    // A list read begun before the delete may still hold the secret; the new number keeps its
    // answer from bringing the row back.
    ++m_listGeneration;
    QList<ServiceOrderSecret> kept = state().secrets.data.value_or(QList<ServiceOrderSecret>{});
    kept.removeIf([&](const ServiceOrderSecret& s) { return s.secretUid == secret.secretUid; });
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncData<QList<ServiceOrderSecret>>::complete(kept),
                          std::nullopt, AsyncState<>::complete()));
    // The list just emitted no longer holds the deleted secret, so if that one was revealed, its
    // value, timer and clipboard copy go now.
    hideRevealedValueNotListed();
    // Not awaited: the row is already gone from the state, and the reread only brings the list in
    // line with the backend.
    spawn(reread(), QStringLiteral("secrets reread after a delete"));
    if (m_onCaseReread)
        m_onCaseReread();
}

} // namespace tallyra
