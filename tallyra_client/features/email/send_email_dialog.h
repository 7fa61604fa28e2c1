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
    // What the check before sending found: the reason sending is closed, none when it is open.
    AsyncData<std::optional<QString>> check{};
    // Nothing more is sent from this dialog (an earlier try may have gone, and the sender does not
    // send again).
    bool locked = false;
    // The backend's own words with a send that may have gone.
    std::optional<QString> lostAnswerMessage{};

    // An omitted outcome becomes idle: any change clears an earlier failure.
    SendEmailState copyWith(std::optional<EmailCreateFormData> newFormData, std::optional<bool> newIncludePDF = {},
                            std::optional<AsyncState<>> newSendEmailState = {}) const
    {
        SendEmailState s = *this;
        s.formData = newFormData.value_or(formData);
        s.includePDF = newIncludePDF.value_or(includePDF);
        s.sendEmailState = newSendEmailState.value_or(AsyncState<>::idle());
        return s;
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

// How a sender's e-mail differs from the shared one: a check before the form is offered, what
// counts as a send that may have gone, and whether it may be sent again after one.
struct SendEmailRules {
    // Why sending is closed, none when it is open; it answers its own failures and never throws.
    std::function<QCoro::Task<std::optional<QString>>()> check{};
    // Whether a failed send may have gone all the same; none: a lost answer.
    std::function<bool(const std::exception_ptr&)> mayHaveGone{};
    // After a send that may have gone, nothing more is sent (in place of sending again on a yes).
    bool locksAfterLostAnswer = false;
    // An earlier send to this address from the same view may have gone: the dialog opens locked.
    std::optional<QString> earlierTryTo{};
};

// An e-mail with the shared form to one recipient, sent by the task it is given.
class SendEmailCubit : public Cubit<SendEmailState> {
    Q_OBJECT
public:
    SendEmailCubit(EmailCreateFormData formData, SendEmailTask send, SendEmailRules rules = {});

    void onFormDataChanged(EmailCreateFormData formData);
    void onIncludePDFToggled();
    // Runs the rules' check, when there is one and the dialog is not locked.
    QCoro::Task<void> onCheck();
    QCoro::Task<void> onSendEmail();

private:
    SendEmailTask m_send;
    SendEmailRules m_rules;
};

// A sender's own view in the dialog in place of the shared form: it renders from the cubit's state
// (the check, the send with its working button, a locked form) and sends through submit, which
// Ctrl+Enter runs too. No overlay covers it while it sends.
struct SendEmailContent {
    QWidget* widget = nullptr;
    std::function<void()> submit{};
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
    // The sender's own view, made once the cubit is there, in place of the shared form.
    std::function<SendEmailContent(std::shared_ptr<SendEmailCubit>)> content{};
    // Refusals show in the content, not in the failure banner.
    bool failuresInline = false;
};

// "Create email": the shared form, the PDF checkbox and the send button (or only the address and
// the send button, or the sender's own content); the cubit's check runs as it opens; the dialog
// closes its cubit when it goes and cannot close while the e-mail is being sent.
QCoro::Task<void> openSendEmailDialog(QWidget* context, std::shared_ptr<SendEmailCubit> cubit,
                                      SendEmailDialogOptions options);

} // namespace tallyra
