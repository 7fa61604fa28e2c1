#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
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
    // Sends the withdrawal of the device's till with the comment's trailing blanks removed.
    QCoro::Task<void> onSubmitted();

    const QString& cashreportUid() const { return m_cashreportUid; }

private:
    TillCashWithdrawalCubit(TillBackend backend, QString cashreportUid);
    TillBackend m_backend;
    QString m_cashreportUid;
};

} // namespace tallyra
