#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/repository/purchase_repository.h"

class QWidget;

namespace tallyra {

struct SendToEmailState {
    // As typed.
    QString email;
    AsyncState<> sendEmailState;

    // An omitted outcome becomes idle: any new address clears an earlier one.
    SendToEmailState copyWith(std::optional<QString> newEmail, std::optional<AsyncState<>> newSendEmailState = {}) const
    {
        return {newEmail.value_or(email), newSendEmailState.value_or(AsyncState<>::idle())};
    }
    bool operator==(const SendToEmailState&) const = default;
};

// E-mails one purchase order to one address; the backend writes the message.
class SendToEmailCubit : public Cubit<SendToEmailState> {
    Q_OBJECT
public:
    SendToEmailCubit(QString email, PurchaseOrder purchaseOrder, PurchaseRepository purchases);

    void onEmailChanged(const QString& text);
    QCoro::Task<void> onSendEmail();

private:
    PurchaseOrder m_purchaseOrder;
    PurchaseRepository m_purchases;
};

// The order's e-mail to one address, by default the supplier's. The dialog owns its controller and
// cannot close while the e-mail is being sent.
class PurchaseOrderSendToEmailDialog {
public:
    static QCoro::Task<void> open(QWidget* context, QString email, PurchaseOrder purchaseOrder,
                                  PurchaseRepository purchases);
};

} // namespace tallyra
