#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/receivement.h"
#include "data/repository/receivement_repository.h"
#include "features/email/send_email_dialog.h"

class QWidget;

namespace tallyra {

using SendReceivementToEmailState = SendEmailState;

// The e-mail of a goods receipt to the supplier, by default with the receipt's PDF.
class SendReceivementToEmailCubit : public SendEmailCubit {
    Q_OBJECT
public:
    SendReceivementToEmailCubit(Receivement receivement, ReceivementRepository receivements, QString storeUid,
                                QString email);

    QCoro::Task<void> onSendReceivementToEmail() { return onSendEmail(); }
};

// "Create email" for a goods receipt; owns its controller and cannot close while sending.
class SendReceivementToEmailDialog {
public:
    static QCoro::Task<void> open(QWidget* context, Receivement receivement, QString storeUid, QString email,
                                  ReceivementRepository receivements);
};

} // namespace tallyra
