#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/repository/write_ways.h"
#include "features/till/cubit/till_backend.h"

namespace tallyra {

struct TillCashWithdrawalState {
    // Minor units.
    qint64 amount = 0;
    QString comment;
    AsyncState<> witdrawalState;
    bool operator==(const TillCashWithdrawalState&) const = default;
};

// Books cash taken out of (or put into) the drawer on the till's open cash report.
class TillCashWithdrawalCubit : public Cubit<TillCashWithdrawalState> {
    Q_OBJECT
public:
    static std::shared_ptr<TillCashWithdrawalCubit> create(TillBackend backend, QString cashreportUid);

    void onAmountChanged(qint64 amount);
    void onCommentChanged(QString comment);
    // Sends the withdrawal of the device's till with the comment's trailing blanks removed. When its
    // answer is lost, the report is read back: a withdrawal sum that changed since before the send
    // means it landed (done); else it is looked for while it may still land, and is never sent again
    // without the user.
    QCoro::Task<void> onSubmitted();

    const QString& cashreportUid() const { return m_cashreportUid; }

private:
    TillCashWithdrawalCubit(TillBackend backend, QString cashreportUid);
    // The report's withdrawal sum as the backend holds it now.
    QCoro::Task<qint64> withdrawnSum();
    void lookForLanding(qint64 before);

    TillBackend m_backend;
    QString m_cashreportUid;
    LandingLook m_landingLook;
};

} // namespace tallyra
