#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "core/diagnostics/exception_message.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/notification/email_notification_request.h"
#include "features/email/create_email_notification_form.h"
#include "widgets/text_field.h"

class QWidget;

namespace tallyra {

struct SendEmailState {
    EmailCreateFormData formData;
    bool includePDF = true;
    AsyncState<> sendEmailState;
    // A send whose answer was lost: the e-mail may have gone, and goes again only on the user's yes.
    bool earlierTryMayHaveGone = false;

    // An omitted outcome becomes idle: any change clears an earlier failure.
    SendEmailState copyWith(std::optional<EmailCreateFormData> newFormData, std::optional<bool> newIncludePDF = {},
                            std::optional<AsyncState<>> newSendEmailState = {}) const
    {
        return {newFormData.value_or(formData), newIncludePDF.value_or(includePDF),
                newSendEmailState.value_or(AsyncState<>::idle()), earlierTryMayHaveGone};
    }
    bool operator==(const SendEmailState&) const = default;
};

// What is sent: the e-mail as the form holds it, to the document's own endpoint.
using SendEmailTask = std::function<QCoro::Task<void>(EmailNotificationRequest request)>;

// A send task's failure already in the user's words (a shared controller's failed operation).
class SendEmailFailure : public std::runtime_error, public UserFacingFailure {
public:
    explicit SendEmailFailure(QString text) : std::runtime_error("e-mail not sent"), m_text(std::move(text)) {}
    std::optional<QString> userMessage() const override { return m_text; }

private:
    QString m_text;
};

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
    // Prefix of the dialog's object names: <prefix>Dialog, Content, Form, IncludePdf, Send; with
    // an address only: <prefix>Dialog, Form, Field, Send.
    QString objectName;
    QString includePdfLabel;
    // The success banner's text, read when the e-mail has gone.
    std::function<QString(const SendEmailState&)> successText;
    // Only the address and the send button, in one row, where the document's own endpoint writes
    // the e-mail: the field's caption and rule (its text and changes are the cubit's recipient).
    std::optional<GlobalTextFieldOptions> addressOnly{};
    // The title and width in place of "Create email" and 640.
    std::optional<QString> title{};
    std::optional<int> width{};
    // The frame's own object name in place of <prefix>Dialog.
    std::optional<QString> dialogObjectName{};
};

// "Create email": the shared form, the PDF checkbox and the send button (or only the address and
// the send button); the dialog closes its cubit when it goes and cannot close while the e-mail is
// being sent.
QCoro::Task<void> openSendEmailDialog(QWidget* context, std::shared_ptr<SendEmailCubit> cubit,
                                      SendEmailDialogOptions options);

} // namespace tallyra
