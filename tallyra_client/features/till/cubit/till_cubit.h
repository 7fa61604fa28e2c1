#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/repository/write_ways.h"
#include "features/till/cubit/till_backend.h"
#include "features/till/cubit/till_state.h"
#include "features/till/models/till_params.h"

namespace tallyra {

struct DeviceInfo;
struct TallyraUser;

// Hands a failure of the till read to the crash reporter, with its context.
using TillFailureReporter = std::function<void(std::exception_ptr error, const QVariantMap& context)>;

// The one app-wide holder of this device's till: reads it and opens, closes, opens the drawer of
// and comments on its cash period. Requests go to the signed-in user's tenant and store; the till
// is the device context's. Failures end in the state, never at the caller.
class TillCubit : public Cubit<TillState> {
    Q_OBJECT
public:
    static std::shared_ptr<TillCubit> create(TillBackend backend, TillFailureReporter reporter = {});

    // Reads the cash report of the device's till. An answer is dropped when a later read or a
    // write started meanwhile.
    QCoro::Task<void> onFetchTill();
    QCoro::Task<void> onOpenTill(OpenTillParams params);
    QCoro::Task<void> onCloseTill(CloseTillParams params, TillStatusENUM status = TillStatusENUM::closed);
    QCoro::Task<void> onCloseTillWithoutCounting();
    QCoro::Task<void> onOpenCashdrawer();
    // A comment whose answer was lost is read back, and followed while it may still land.
    QCoro::Task<void> onUpdateCashReport(QString comment);
    void close() override;

    const DeviceInfo& deviceInfo() const;
    const TallyraUser& user() const;
    const TillBackend& backend() const { return m_backend; }

    // A short fingerprint of a device identifier, safe to log and report.
    static QString identifierFingerprint(const QString& deviceIdentifier);

private:
    TillCubit(TillBackend backend, TillFailureReporter reporter);
    void publish(TillState::Change change) { emit(state().copyWith(std::move(change))); }
    const TillData& currentData() const;
    // After a failed open or close whose answer was lost, or that was refused because the till is
    // in the asked state already: the till's status as the backend holds it; none otherwise, or
    // when that read fails.
    QCoro::Task<std::optional<TillCashReport>> tillAfterFailedWrite(std::exception_ptr failure, bool opening);
    // After an open or close whose answer was lost and whose read still shows the till as before:
    // it may still land, so the till is read again while it may, and once it is in the asked state
    // the open or close ends as done.
    void lookForLanding(bool opening, QDateTime sentAt);

    TillBackend m_backend;
    TillFailureReporter m_reporter;
    // Raised by every read and write; a read publishes only while it is the latest.
    quint64 m_generation = 0;
    LandingLook m_landingLook;
    LandingLook m_commentLook;
};

// The title of the till-not-found view: a device that has a till was disconnected from it; one
// that never had one (a back-office PC) is not connected to a till.
QString tillNotFoundTitle();

} // namespace tallyra
