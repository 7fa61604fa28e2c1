#pragma once

// The e-mail of one paper of a case in the shared e-mail dialog: the address (the customer's by
// default), why sending is closed, the refusal of a try, and a locked form after a sending whose
// outcome is unknown.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "features/email/send_email_dialog.h"

class QLabel;
class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;
class ServiceOrderCaseCubit;

// The form: the address, its note, the refusal, the backend's message, the unknown outcome, and
// Cancel (Close once the outcome is unknown) beside Send.
class ServiceOrderPaperEmailFormWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderPaperEmailFormWidget(std::shared_ptr<SendEmailCubit> cubit, QString customerEmail, QString initialText,
                                     std::optional<QString> topCaution, std::function<void()> onClose,
                                     std::function<bool()> asksFirst = {}, QWidget* parent = nullptr);

    void submit();
    void render();
    GlobalTextFieldWidget* field() const { return m_field; }
    GlobalButton* sendButton() const { return m_send; }
    GlobalButton* closeButton() const { return m_close; }
    // The shown note, empty for none.
    QString noteText() const;

private:
    std::shared_ptr<SendEmailCubit> m_cubit;
    QString m_customerEmail;
    std::function<void()> m_onClose;
    // Whether a send asks first (an earlier send's answer was lost).
    std::function<bool()> m_asksFirst;
    std::optional<QString> m_submitRefusal;
    GlobalTextFieldWidget* m_field = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_lines = nullptr;
    QVBoxLayout* m_linesLayout = nullptr;
    QWidget* m_buttons = nullptr;
    GlobalButton* m_close = nullptr;
    GlobalButton* m_send = nullptr;
    bool m_unknownShown = false;
};

// The dialog's content by state: working while it checks, the reason sending is closed, or the form.
class ServiceOrderPaperEmailView : public QWidget {
    Q_OBJECT
public:
    // onClose ends the dialog without sending; a sent e-mail ends it through the frame; asksFirst
    // tells whether a send asks the user first.
    ServiceOrderPaperEmailView(std::shared_ptr<SendEmailCubit> cubit, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                               bool messagesPaused, std::function<void()> onClose, std::function<bool()> asksFirst = {},
                               QWidget* parent = nullptr);

    ServiceOrderPaperEmailFormWidget* form() const { return m_form; }
    // The reason view's close button, null when none shows.
    GlobalButton* reasonCloseButton() const;
    QWidget* reasonLine() const { return m_reasonLine; }
    bool isSending() const;

private:
    void onStateChanged();
    void rebuild();
    std::shared_ptr<SendEmailCubit> m_cubit;
    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    bool m_paused = false;
    std::function<void()> m_onClose;
    std::function<bool()> m_asksFirst;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QString m_shape;
    QPointer<ServiceOrderPaperEmailFormWidget> m_form;
    QPointer<GlobalButton> m_reasonClose;
    QPointer<QWidget> m_reasonLine;
    SendEmailState m_shown;
    bool m_done = false;
};

class ServiceOrderPaperEmailDialog {
public:
    // The address sent to, or none when closed without sending.
    static QCoro::Task<std::optional<QString>> open(const QWidget* context, QList<QString> photoUids,
                                                    std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                    std::function<void(const QString&)> onUnknownAddress,
                                                    ServiceOrderDocumentTypeENUM type,
                                                    std::optional<QString> unknownAddress);
};

// Opens the e-mail of the paper when the case is read and shows "Sent to" after a sending.
QCoro::Task<void> onEmailServiceOrderCasePaper(QWidget* context, QList<QString> photoUids,
                                               std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                               std::function<void(const QString&)> onUnknownAddress,
                                               ServiceOrderDocumentTypeENUM type,
                                               std::optional<QString> unknownAddress);

} // namespace tallyra
