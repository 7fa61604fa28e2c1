#pragma once

// "Message the customer": a free text to the case's customer by SMS, e-mail or both. The unsent
// text and ticks stay on the case's controller until a message is written.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

class GlobalButton;
class GlobalDialog;
class GlobalTextFieldWidget;
class ServiceOrderCaseChannelTicksWidget;
class ServiceOrderCaseCubit;
enum class MessageTypeENUM;

class ServiceOrderCaseMessageDialog : public QWidget {
    Q_OBJECT
public:
    // True when the message was sent.
    static QCoro::Task<bool> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);

    explicit ServiceOrderCaseMessageDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit, QWidget* parent = nullptr);

    GlobalTextFieldWidget* textField() const { return m_text; }
    ServiceOrderCaseChannelTicksWidget* ticks() const { return m_ticks; }
    GlobalButton* sendButton() const { return m_send; }
    GlobalButton* cancelButton() const { return m_cancel; }
    bool isSending() const { return m_isSending; }

    QPointer<GlobalDialog> frame;
    void requestClose();
    void send();

private:
    QCoro::Task<void> sendRun();
    void render();
    void keepDraft();
    void onChannelToggled(MessageTypeENUM channel);

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    QList<MessageTypeENUM> m_ticked;
    bool m_isSending = false;
    std::optional<QString> m_messageError;
    std::optional<QString> m_channelError;
    std::optional<QString> m_sendError;
    GlobalTextFieldWidget* m_text = nullptr;
    ServiceOrderCaseChannelTicksWidget* m_ticks = nullptr;
    QWidget* m_cautions = nullptr;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_send = nullptr;
};

// From the case: opens the dialog once the case is read and the user's store takes part in it.
QCoro::Task<void> onWriteServiceOrderCaseMessage(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);

} // namespace tallyra
