#pragma once

// The sale's dialog of actions that do not belong to the open order: reports, the balance check
// of gift cards and store credit, and the unlinked payment.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

// What the tiles start; a tile whose action is unset is left out.
struct MoreDialogActions {
    using Action = std::function<QCoro::Task<void>(QWidget* context)>;
    Action soldNotDelivered;
    // The gift card dialog looking up gift cards and store credit alike.
    Action checkBalance;
    Action unlinkedPayment;
    Action quickTotalsSales;
    Action quickTotalsOrderIntake;
    Action stockHistory;
};

// What decides which tiles show: the tenant's extensions and the store's settings.
struct MoreDialogRules {
    bool hasGiftcardExtension = false;
    bool hasStoreCreditExtension = false;
    bool enableUnlinkedPayments = false;

    // From the device context; all off before it is loaded.
    static MoreDialogRules ofDevice();
};

// The balance tile's title, none without either extension.
std::optional<QString> moreDialogBalanceTitle(const MoreDialogRules& rules);

class MoreDialog {
public:
    // Completes when the dialog closes; it closes itself when a tile's action has ended.
    static QCoro::Task<void> open(QWidget* context, MoreDialogActions actions, MoreDialogRules rules,
                                  bool focusFirst = false);
};

} // namespace tallyra
