#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "features/payment/payment_flow_states.h"
#include "features/payment/payment_input_cubit.h"

namespace tallyra {

class ClockTween;
class OrderPaymentCubit;
class PaymentFlowCubit;
class PaymentPanelFooterFocus;
class PaymentSessionRepository;
struct PaymentStepDeps;

// The flow's stack as pages, bottom first: a page lives while its key stays at its place; the
// top page fades in. A step without a view yet is an empty page.
class PaymentFlowPages : public QWidget {
    Q_OBJECT
public:
    // Without step deps the processing and completed steps are empty pages.
    PaymentFlowPages(std::shared_ptr<PaymentSessionRepository> session, std::shared_ptr<PaymentFlowCubit> flow,
                     PaymentPanelFooterFocus* footerFocus, QWidget* parent = nullptr,
                     std::shared_ptr<OrderPaymentCubit> orderPayment = nullptr, PaymentInputBackend inputBackend = {},
                     std::shared_ptr<const PaymentStepDeps> steps = {});

    QWidget* currentPage() const;
    // What the top step says of itself for the dialog's header, where it says more than its kind.
    std::optional<QString> stepHeading() const;
    QStringList keys() const;
    int depth() const { return int(m_pages.size()); }

Q_SIGNALS:
    void stepHeadingChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Page {
        QString key;
        QPointer<QWidget> widget;
    };
    void sync();
    QWidget* build(const PaymentFlowState& state);
    std::shared_ptr<PaymentSessionRepository> m_session;
    std::weak_ptr<PaymentFlowCubit> m_flow;
    std::weak_ptr<OrderPaymentCubit> m_orderPayment;
    PaymentInputBackend m_inputBackend;
    PaymentPanelFooterFocus* m_footerFocus;
    std::shared_ptr<const PaymentStepDeps> m_steps;
    QList<Page> m_pages;
    ClockTween* m_fade;
};

} // namespace tallyra
