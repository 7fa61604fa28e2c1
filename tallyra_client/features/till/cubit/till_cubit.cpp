#include "features/till/cubit/till_cubit.h"

#include <QCryptographicHash>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/named_log.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/till/cash_report_update.h"
#include "data/repository/exceptions.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {
const QString kTillCubitLogName = QStringLiteral("TillCubit");

bool isTillNotFound(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& e) {
        return e.errorCode() == QStringLiteral("ErrTillNotFound");
    } catch (...) {
        return false;
    }
}

// A refusal saying the till is in the state the write asked for already.
bool isTillAlreadyThere(const std::exception_ptr& error, bool opening)
{
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& e) {
        return e.statusCode() == 409
            && e.errorCode() == (opening ? QStringLiteral("ErrTillAlreadyOpen") : QStringLiteral("ErrTillNotOpen"));
    } catch (...) {
        return false;
    }
}

QString trimmedEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}
} // namespace

std::shared_ptr<TillCubit> TillCubit::create(TillBackend backend, TillFailureReporter reporter)
{
    return std::shared_ptr<TillCubit>(new TillCubit(std::move(backend), std::move(reporter)));
}

TillCubit::TillCubit(TillBackend backend, TillFailureReporter reporter)
    : Cubit<TillState>(TillState{}), m_backend(std::move(backend)), m_reporter(std::move(reporter))
{}

const DeviceInfo& TillCubit::deviceInfo() const { return DeviceManager::instance().deviceInfo(); }

const TallyraUser& TillCubit::user() const { return UserManager::instance().user(); }

QString TillCubit::identifierFingerprint(const QString& deviceIdentifier)
{
    const QByteArray digest = QCryptographicHash::hash(deviceIdentifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(12));
}

const TillData& TillCubit::currentData() const
{
    if (!state().tillData.data)
        throw std::logic_error("the till has not been read");
    return *state().tillData.data;
}

QCoro::Task<void> TillCubit::onFetchTill()
{
    auto self = selfPtr(this);
    const quint64 generation = ++m_generation;
    if (!state().tillData.data)
        publish({.tillData = AsyncData<TillData>::inProgress()});
    namedLog(lcTill(), kTillCubitLogName, QStringLiteral("onFetchTill in progress"));
    std::exception_ptr failure;
    std::optional<TillCashReport> report;
    try {
        const TallyraUser& u = user();
        auto task = m_backend.getTillCashReportByDeviceInToken(u.storeUid, u.tenantUid);
        report = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation != m_generation || isClosed())
        co_return;
    const DeviceInfo& info = deviceInfo();
    const QString fingerprint = identifierFingerprint(info.deviceIdentifier);
    if (report) {
        namedLog(lcTill(), kTillCubitLogName,
                 QStringLiteral("onFetchTill complete\n\nDevice Identifier: ") + fingerprint + QStringLiteral("\n\n"));
        publish({.tillData = AsyncData<TillData>::complete(TillData{info.tillInfo, std::move(*report)})});
        co_return;
    }
    if (isTillNotFound(failure)) {
        publish({.tillData = AsyncData<TillData>::failed(tillNotFoundKey())});
        co_return;
    }
    if (m_reporter) {
        m_reporter(failure,
                   QVariantMap{{QStringLiteral("where"), kTillCubitLogName},
                               {QStringLiteral("tillUid"), info.tillInfo.tillUid},
                               {QStringLiteral("tlllNumber"), info.tillInfo.tlllNumber},
                               {QStringLiteral("deviceIdentifier"), fingerprint}});
    }
    publish({.tillData = AsyncData<TillData>::failed(exceptionMessage(failure))});
}

QCoro::Task<void> TillCubit::onOpenTill(OpenTillParams params)
{
    if (state().openTillState.isInProgress())
        co_return;
    auto self = selfPtr(this);
    ++m_generation;
    m_landingLook.stop();
    publish({.openTillState = TillOperationState::inProgress()});
    std::optional<QString> error;
    std::exception_ptr failure;
    const QDateTime sentAt = appClock().nowUtc();
    try {
        const TallyraUser& u = user();
        auto task = m_backend.setTillStatus(params.cashAmount, params.cashAmount, params.cashDetails,
                                            TillStatusENUM::open, u.storeUid, u.tenantUid, std::nullopt);
        TillCashReport report = co_await std::move(task);
        TillData next = currentData().copyWith(std::move(report));
        publish({.tillData = AsyncData<TillData>::complete(std::move(next)),
                 .openTillState = TillOperationState::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
        error = exceptionMessage(failure);
    }
    auto truth = tillAfterFailedWrite(failure, true);
    const std::optional<TillCashReport> read = co_await std::move(truth);
    if (read && read->status == TillStatusENUM::open) {
        publish({.tillData = AsyncData<TillData>::complete(currentData().copyWith(*read)),
                 .openTillState = TillOperationState::complete()});
        co_return;
    }
    if (read)
        publish({.tillData = AsyncData<TillData>::complete(currentData().copyWith(*read))});
    publish({.openTillState = TillOperationState::failed(*error)});
    if (read && isWriteOutcomeUnknown(failure))
        lookForLanding(true, sentAt);
}

QCoro::Task<void> TillCubit::onCloseTill(CloseTillParams params, TillStatusENUM status)
{
    if (state().closeTillState.isInProgress())
        co_return;
    auto self = selfPtr(this);
    ++m_generation;
    m_landingLook.stop();
    publish({.closeTillState = TillOperationState::inProgress()});
    std::optional<QString> error;
    std::exception_ptr failure;
    const QDateTime sentAt = appClock().nowUtc();
    try {
        const TallyraUser& u = user();
        std::optional<QString> reference = params.bankdepositReference;
        if (reference && reference->isEmpty())
            reference.reset();
        auto task = m_backend.setTillStatus(params.bankdepositAmount, params.countedCashAmount, params.cashDetails,
                                            status, u.storeUid, u.tenantUid, reference);
        const TillCashReport closed = co_await std::move(task);
        const Till till = currentData().till;
        auto reread = m_backend.getTillCashReport(closed.cashreportUid, u.storeUid, u.tenantUid, till.tillUid);
        TillCashReport report = co_await std::move(reread);
        publish({.tillData = AsyncData<TillData>::complete(TillData{till, std::move(report)}),
                 .closeTillState = TillOperationState::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
        error = exceptionMessage(failure);
    }
    // Its answer lost, or refused as not open: the till's own status tells whether it closed. A
    // refusal means this close did not land: another PC closed it.
    const bool refusedAsClosed = isTillAlreadyThere(failure, false);
    auto truth = tillAfterFailedWrite(failure, false);
    const std::optional<TillCashReport> read = co_await std::move(truth);
    if (read && read->status != TillStatusENUM::open && read->status != TillStatusENUM::unknown) {
        publish({.tillData = AsyncData<TillData>::complete(currentData().copyWith(*read)),
                 .closeTillState = TillOperationState::complete(),
                 .closedElsewhere = refusedAsClosed});
        co_return;
    }
    if (read)
        publish({.tillData = AsyncData<TillData>::complete(currentData().copyWith(*read))});
    publish({.closeTillState = TillOperationState::failed(*error)});
    if (read && isWriteOutcomeUnknown(failure))
        lookForLanding(false, sentAt);
}

void TillCubit::lookForLanding(bool opening, QDateTime sentAt)
{
    lookUntilHeldWhileOpen<TillCashReport>(
        *this, m_landingLook,
        [](TillCubit& c) -> QCoro::Task<TillCashReport> {
            if (!c.state().tillData.data)
                throw std::runtime_error("no till read yet");
            const TallyraUser& u = c.user();
            auto task = c.m_backend.getTillCashReportByDeviceInToken(u.storeUid, u.tenantUid);
            co_return co_await std::move(task);
        },
        [opening](TillCubit& c, TillCashReport read) {
            if (!c.state().tillData.data)
                return false;
            const bool there = opening ? read.status == TillStatusENUM::open
                                       : read.status != TillStatusENUM::open && read.status != TillStatusENUM::unknown;
            if (!there)
                return false;
            TillData next = c.currentData().copyWith(std::move(read));
            if (opening)
                c.publish({.tillData = AsyncData<TillData>::complete(std::move(next)),
                           .openTillState = TillOperationState::complete()});
            else
                c.publish({.tillData = AsyncData<TillData>::complete(std::move(next)),
                           .closeTillState = TillOperationState::complete()});
            return true;
        },
        {}, std::move(sentAt));
}

QCoro::Task<std::optional<TillCashReport>> TillCubit::tillAfterFailedWrite(std::exception_ptr failure, bool opening)
{
    auto self = selfPtr(this);
    // Without the till read nothing was sent.
    if (!state().tillData.data || (!isWriteOutcomeUnknown(failure) && !isTillAlreadyThere(failure, opening)))
        co_return std::nullopt;
    try {
        const TallyraUser& u = user();
        auto task = m_backend.getTillCashReportByDeviceInToken(u.storeUid, u.tenantUid);
        TillCashReport report = co_await std::move(task);
        co_return report;
    } catch (...) {
        // The failure stands; the next read shows the till.
    }
    co_return std::nullopt;
}

QCoro::Task<void> TillCubit::onCloseTillWithoutCounting()
{
    return onCloseTill(CloseTillParams{}, TillStatusENUM::closedNotCounted);
}

QCoro::Task<void> TillCubit::onOpenCashdrawer()
{
    if (state().openCashdrawerState.isInProgress())
        co_return;
    auto self = selfPtr(this);
    publish({.openCashdrawerState = TillOperationState::inProgress()});
    std::optional<QString> error;
    try {
        const TallyraUser& u = user();
        auto task = m_backend.openCashdrawer(u.storeUid, u.tenantUid, currentData().till.tillUid);
        co_await std::move(task);
        publish({.openCashdrawerState = TillOperationState::complete()});
        co_return;
    } catch (...) {
        error = exceptionMessage(std::current_exception());
    }
    publish({.openCashdrawerState = TillOperationState::failed(*error)});
}

QCoro::Task<void> TillCubit::onUpdateCashReport(QString comment)
{
    if (state().updateCashReportState.isInProgress())
        co_return;
    auto self = selfPtr(this);
    ++m_generation;
    m_commentLook.stop();
    publish({.updateCashReportState = TillOperationState::inProgress()});
    std::optional<QString> error;
    std::exception_ptr failure;
    try {
        const TallyraUser& u = user();
        const TillData data = currentData();
        auto task = m_backend.updateTillCashReport(CashReportUpdate{trimmedEnd(comment)}, data.cashReport.cashreportUid,
                                                   u.storeUid, u.tenantUid, data.till.tillUid);
        TillCashReport report = co_await std::move(task);
        publish({.tillData = AsyncData<TillData>::complete(TillData{data.till, std::move(report)}),
                 .updateCashReportState = TillOperationState::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
        error = exceptionMessage(failure);
    }
    // Without the till read nothing was sent.
    if (!state().tillData.data) {
        publish({.updateCashReportState = TillOperationState::failed(*error)});
        co_return;
    }
    // The answer was lost: the report as the backend holds it tells whether the comment is there.
    const TillCashReport before = currentData().cashReport;
    const QString sent = trimmedEnd(comment);
    auto reading = readBackAfter<TillCashReport>(failure, [this] {
        const TallyraUser& u = user();
        return m_backend.getTillCashReportByDeviceInToken(u.storeUid, u.tenantUid);
    });
    const std::optional<TillCashReport> held = co_await std::move(reading);
    if (held && held->cashreportUid == before.cashreportUid && held->comment == sent) {
        publish({.tillData = AsyncData<TillData>::complete(currentData().copyWith(*held)),
                 .updateCashReportState = TillOperationState::complete()});
        co_return;
    }
    if (held)
        publish({.tillData = AsyncData<TillData>::complete(currentData().copyWith(*held))});
    if (isWriteOutcomeUnknown(failure) && (!held || *held == before))
        lookUntilChangedWhileOpen<TillCashReport>(
            *this, m_commentLook, before,
            [](TillCubit& c) {
                const TallyraUser& u = c.user();
                return c.m_backend.getTillCashReportByDeviceInToken(u.storeUid, u.tenantUid);
            },
            [sent](TillCubit& c, TillCashReport now) {
                if (!c.state().tillData.data)
                    return;
                const bool landed = now.comment == sent && !c.state().updateCashReportState.isInProgress();
                c.publish({.tillData = AsyncData<TillData>::complete(c.currentData().copyWith(std::move(now)))});
                if (landed)
                    c.publish({.updateCashReportState = TillOperationState::complete()});
            });
    publish({.updateCashReportState = TillOperationState::failed(*error)});
}

void TillCubit::close()
{
    m_commentLook.stop();
    m_landingLook.stop();
    Cubit::close();
}

QString tillNotFoundTitle()
{
    const DeviceManager& device = DeviceManager::instance();
    const AppLocalizations& l = AppLocalizations::current();
    if (device.hasDeviceInfo() && !device.deviceInfo().hasTillInfo())
        return l.tillDialogsErrorNoTillTitle();
    return l.tillDialogsErrorTillNotFoundTitle();
}

} // namespace tallyra
