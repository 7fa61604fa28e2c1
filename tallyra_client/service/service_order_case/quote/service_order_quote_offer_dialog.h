#pragma once

// "Offer … a price": the price, the channels the customer is told on (none is allowed), and the
// refusal lines of a failed save with "Save without sending" after a refused send.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

enum class MessageTypeENUM;
class GlobalAmountTextFieldWidget;
class GlobalButton;
class GlobalDialog;
class ServiceOrderCaseChannelTicksWidget;
class ServiceOrderCaseCubit;
class ServiceOrderQuoteOfferCubit;
struct ServiceOrderQuoteOfferState;

class ServiceOrderQuoteOfferDialog : public QWidget {
    Q_OBJECT
public:
    // True when the price was saved.
    static QCoro::Task<bool> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);

    ServiceOrderQuoteOfferDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                 std::shared_ptr<ServiceOrderQuoteOfferCubit> offer, QWidget* parent = nullptr);

    // "Offer " + name + " a price", or "Offer a price" without a name.
    static QString titleOf(const QString& customerName);

    GlobalAmountTextFieldWidget* amountField() const { return m_amount; }
    ServiceOrderCaseChannelTicksWidget* ticks() const { return m_ticks; }
    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* cancelButton() const { return m_cancel; }
    // Null unless a refused send offers it.
    GlobalButton* saveWithoutSendingButton() const { return m_withoutSending; }
    const std::shared_ptr<ServiceOrderQuoteOfferCubit>& offer() const { return m_offer; }

    QPointer<GlobalDialog> frame;
    void requestClose();
    void submit();
    void saveWithoutSending();

private:
    // The reachable channels that are ticked, SMS first.
    QList<MessageTypeENUM> sendingChannels() const;
    void render();
    void onOfferChanged();
    std::optional<qint64> validatedQuotedPrice();
    void focusAfterRefusal();

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderQuoteOfferCubit> m_offer;
    std::optional<QString> m_amountError;
    QString m_lastWrite;
    GlobalAmountTextFieldWidget* m_amount = nullptr;
    ServiceOrderCaseChannelTicksWidget* m_ticks = nullptr;
    QWidget* m_closed = nullptr;
    QWidget* m_refusal = nullptr;
    QPointer<GlobalButton> m_withoutSending;
    QString m_refusalShape;
    GlobalButton* m_cancel = nullptr;
    GlobalButton* m_save = nullptr;
    // The channels the last press sent the price by.
    QList<MessageTypeENUM> m_submittedChannels;
};

} // namespace tallyra
