#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "features/payment/payment_input_cubit.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tallyra {

class ClockTween;

class GlobalAmountTextFieldWidget;
class GlobalButton;
class GlobalDateFormFieldWidget;
class GlobalDropDownButtonBase;
class GlobalPhoneNumberInputWidget;
class LoadingOverlayHold;
class GlobalDialogFooterWidget;
class GlobalTextFieldWidget;
class PaymentFlowCubit;
class PaymentPanelFooterFocus;

// The amount and parameter input of one chosen method: what remains and the card found, the
// parameters or the foreign currencies, the amount with the cash buttons, and the footer.
class PaymentMethodInputView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCheckBalanceFadeMs = 300;
    PaymentMethodInputView(std::shared_ptr<PaymentSessionRepository> session, std::shared_ptr<PaymentFlowCubit> flow,
                           PaymentPanelFooterFocus* footerFocus, PaymentInputBackend backend, OrderPaymentMethod method,
                           std::optional<qint64> presetAmount, QWidget* parent = nullptr);
    ~PaymentMethodInputView() override;

    const std::shared_ptr<PaymentInputCubit>& cubit() const { return m_cubit; }
    GlobalAmountTextFieldWidget* amountField() const { return m_amount; }
    // The percentage help under the amount, shown while the amount has the focus.
    QLabel* amountHelp() const { return m_amountHelp; }
    // The loyalty balance above the amount of a loyalty points payment.
    QLabel* loyaltyBalance() const { return m_loyaltyBalance; }
    GlobalDialogFooterWidget* footer() const { return m_footer; }
    // The text fields of the parameters, a date field's text among them.
    QList<GlobalTextFieldWidget*> parameterFields() const { return m_paramFields; }
    QList<GlobalPhoneNumberInputWidget*> phoneFields() const { return m_phoneFields; }
    QList<GlobalDateFormFieldWidget*> dateFields() const { return m_dateFields; }
    // Shown when the method's agreements can be chosen.
    GlobalDropDownButtonBase* agreementField() const { return m_agreement; }
    // Blocked while the method needs a card that is not found.
    void submit();
    void cancel();
    void pressDenomination(qint64 value);

private:
    void render();
    void renderHeader();
    void renderForeignCash();
    void renderFooter();
    std::optional<QString> amountError(const QString& text) const;
    // After an agreement is chosen: the first parameter, else the amount, else Pay.
    void focusAfterAgreement();
    QString startingAmountText() const;

    std::shared_ptr<PaymentInputCubit> m_cubit;
    std::weak_ptr<PaymentFlowCubit> m_flow;
    PaymentPanelFooterFocus* m_footerFocus;
    QVBoxLayout* m_headerSlot = nullptr;
    QWidget* m_header = nullptr;
    QVBoxLayout* m_foreignSlot = nullptr;
    QWidget* m_foreign = nullptr;
    GlobalAmountTextFieldWidget* m_amount = nullptr;
    QLabel* m_amountHelp = nullptr;
    QLabel* m_loyaltyBalance = nullptr;
    QList<GlobalTextFieldWidget*> m_paramFields;
    QList<GlobalPhoneNumberInputWidget*> m_phoneFields;
    QList<GlobalDateFormFieldWidget*> m_dateFields;
    // Required date fields: empty is "required" rather than a format error.
    QList<GlobalDateFormFieldWidget*> m_requiredDateFields;
    GlobalDropDownButtonBase* m_agreement = nullptr;
    // The app-wide overlay while a card is looked up.
    std::unique_ptr<LoadingOverlayHold> m_lookupHold;
    // The order's mobile the phone fields started from.
    QString m_orderMobile;
    bool m_agreementChosen = false;
    QPointer<GlobalButton> m_checkBalance;
    // Fades "Check balance" in and out.
    ClockTween* m_checkBalanceFade = nullptr;
    QVBoxLayout* m_footerSlot = nullptr;
    GlobalDialogFooterWidget* m_footer = nullptr;
    std::optional<PaymentInputState> m_previous;
    std::optional<QString> m_selectedCurrencyCode;
    QString m_footerKey;
};

} // namespace tallyra
