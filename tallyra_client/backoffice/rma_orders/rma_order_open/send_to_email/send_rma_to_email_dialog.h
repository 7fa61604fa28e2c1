#pragma once

#include <QList>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/rma_order.h"
#include "data/repository/rma_order_repository.h"
#include "features/email/send_email_dialog.h"

class QWidget;

namespace tallyra {

using SendRMAToEmailState = SendEmailState;

// The e-mail of a return to its supplier: the recipient starts as the supplier's return address
// and the subject as the reason; the chosen photos go with the PDF only.
class SendRMAToEmailCubit : public SendEmailCubit {
    Q_OBJECT
public:
    SendRMAToEmailCubit(RMAOrder order, RMAOrderRepository rmaOrders, QList<QString> assetUids, QString recipient);
};

// "Create email" with the shared e-mail form; owns its controller and cannot close while sending.
class SendRMAToEmailDialog {
public:
    static QCoro::Task<void> open(QWidget* context, QList<QString> assetUids, RMAOrder order, QString recipient,
                                  RMAOrderRepository rmaOrders);
};

} // namespace tallyra
