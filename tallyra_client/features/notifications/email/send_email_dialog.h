#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/notification/email_notification_request.h"
#include "features/notifications/email/create_email_notification_form.h"

class QWidget;

namespace tallyra {

struct SendEmailState {
    EmailCreateFormData formData;
    bool includePDF = true;
    AsyncState<> sendEmailState;

    // An omitted outcome becomes idle: any change clears an earlier failure.
    SendEmailState copyWith(std::optional<EmailCreateFormData> newFormData, std::optional<bool> newIncludePDF = {},
                            std::optional<AsyncState<>> newSendEmailState = {}) const
    {
        return {newFormData.value_or(formData), newIncludePDF.value_or(includePDF),
                newSendEmailState.value_or(AsyncState<>::idle())};
    }
    bool operator==(const SendEmailState&) const = default;
};

// What is sent: the e-mail as the form holds it, to the document's own endpoint.
using SendEmailTask = std::function<QCoro::Task<void>(EmailNotificationRequest request)>;

// An e-mail with the shared form to one recipient, sent by the task it is given.
class SendEmailCubit : public Cubit<SendEmailState> {
    Q_OBJECT
public:
    SendEmailCubit(EmailCreateFormData formData, SendEmailTask send);

    void onFormDataChanged(EmailCreateFormData formData);
    void onIncludePDFToggled();
    QCoro::Task<void> onSendEmail();

private:
    SendEmailTask m_send;
};

struct SendEmailDialogOptions {
    // Prefix of the dialog's object names: <prefix>Dialog, Content, Form, IncludePdf, Send.
    QString objectName;
    QString includePdfLabel;
    // The success banner's text, read when the e-mail has gone.
    std::function<QString(const SendEmailState&)> successText;
};

// "Create email": the shared form, the PDF checkbox and the send button; the dialog closes its
// cubit when it goes and cannot close while the e-mail is being sent.
QCoro::Task<void> openSendEmailDialog(QWidget* context, std::shared_ptr<SendEmailCubit> cubit,
                                      SendEmailDialogOptions options);

} // namespace tallyra
