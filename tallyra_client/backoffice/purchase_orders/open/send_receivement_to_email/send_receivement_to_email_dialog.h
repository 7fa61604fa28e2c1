#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/receivement.h"
#include "data/repository/receivement_repository.h"
#include "features/notifications/email/create_email_notification_form.h"

class QWidget;

namespace tallyra {

struct SendReceivementToEmailState {
    EmailCreateFormData formData;
    bool includePDF = true;
    AsyncState<> sendEmailState;

    // An omitted outcome becomes idle: any change clears an earlier failure.
    SendReceivementToEmailState copyWith(std::optional<EmailCreateFormData> newFormData,
                                         std::optional<bool> newIncludePDF = {},
                                         std::optional<AsyncState<>> newSendEmailState = {}) const
    {
        return {newFormData.value_or(formData), newIncludePDF.value_or(includePDF),
                newSendEmailState.value_or(AsyncState<>::idle())};
    }
    bool operator==(const SendReceivementToEmailState&) const = default;
};

// The e-mail of a goods receipt to the supplier, by default with the receipt's PDF.
class SendReceivementToEmailCubit : public Cubit<SendReceivementToEmailState> {
    Q_OBJECT
public:
    SendReceivementToEmailCubit(Receivement receivement, ReceivementRepository receivements, QString storeUid,
                                QString email);

    void onFormDataChanged(EmailCreateFormData formData);
    void onIncludePDFToggled();
    QCoro::Task<void> onSendReceivementToEmail();

private:
    Receivement m_receivement;
    ReceivementRepository m_receivements;
    QString m_storeUid;
};

// "Create email" for a goods receipt; owns its controller and cannot close while sending.
class SendReceivementToEmailDialog {
public:
    static QCoro::Task<void> open(QWidget* context, Receivement receivement, QString storeUid, QString email,
                                  ReceivementRepository receivements);
};

} // namespace tallyra
