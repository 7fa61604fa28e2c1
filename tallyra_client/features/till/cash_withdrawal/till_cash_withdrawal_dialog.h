#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

struct TillContext;

// Cash taken out of (or put into) the drawer with an amount and a comment.
class TillCashWithdrawalDialog {
public:
    // True when the withdrawal was registered; none otherwise.
    static QCoro::Task<std::optional<bool>> open(QWidget* context, TillContext till, QString cashreportUid);
};

} // namespace tallyra
