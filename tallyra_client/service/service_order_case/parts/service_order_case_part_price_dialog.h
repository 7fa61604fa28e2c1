#pragma once

// Asks the price of a line whose product has no price in the store, and sends the line itself:
// it stays open until the line is written, so that a refusal shows where the price was typed.
// After a send whose outcome is unknown the price is held, and every further submit sends that
// same request again.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/rules/service_order_part_rules.h"

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;
class ServiceOrderIntakeCautionLineWidget;

// The typed price in minor units when it reads and is 0 or more; else the text that refuses it.
struct ServiceOrderCaseTypedPrice {
    std::optional<qint64> price{};
    std::optional<QString> error{};
};
ServiceOrderCaseTypedPrice serviceOrderCaseTypedPrice(const QString& text);

class ServiceOrderCasePartPriceView : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCasePartPriceView(ServiceOrderPartPricedSend send, std::function<void(qint64)> onWritten,
                                  std::function<void()> onClose, QWidget* parent = nullptr);

    GlobalTextFieldWidget* priceField() const { return m_price; }
    GlobalButton* submitButton() const { return m_submit; }
    GlobalButton* closeButton() const { return m_close; }
    ServiceOrderIntakeCautionLineWidget* refusalLine() const { return m_refusal; }
    bool isSending() const { return m_sending; }
    const std::optional<qint64>& heldPrice() const { return m_heldPrice; }

    void submit();

private:
    void render();
    static QCoro::Task<void> sent(QPointer<ServiceOrderCasePartPriceView> self, qint64 price);

    ServiceOrderPartPricedSend m_send;
    std::function<void(qint64)> m_onWritten;
    std::function<void()> m_onClose;
    GlobalTextFieldWidget* m_price = nullptr;
    ServiceOrderIntakeCautionLineWidget* m_refusal = nullptr;
    GlobalButton* m_close = nullptr;
    GlobalButton* m_submit = nullptr;
    std::optional<QString> m_priceError;
    QString m_refusalText;
    bool m_sending = false;
    std::optional<qint64> m_heldPrice;
};

class ServiceOrderCasePartPriceDialog {
public:
    // The price of the written line; none when the user closed the dialog.
    static QCoro::Task<std::optional<qint64>> open(const QWidget* context, ServiceOrderPartPricedSend send,
                                                   QString productName);
};

} // namespace tallyra
