#pragma once

// The offer to set a case ready for pickup once its checklists are answered: the answered line
// with the failed checkpoints, the lines a sales order must take first, the ready status to pick
// when there are several, and which message the customer gets. It closes by itself, without
// declining, once the offer no longer stands.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/ready_offer/service_order_ready_offer_cubit.h"
#include "service/service_order_case/rules/service_order_ready_offer.h"

class QVBoxLayout;

namespace tallyra {

class GlobalButton;
class ServiceOrderCaseCubit;
class ServiceOrderChecklistCardCubit;

class ServiceOrderReadyOfferDialog : public QWidget {
    Q_OBJECT
public:
    // The status chosen, or none (declined or no longer standing).
    static QCoro::Task<std::optional<ServiceStatus>> open(QWidget* context,
                                                          std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                          std::shared_ptr<ServiceOrderChecklistCardCubit> card,
                                                          ServiceOrderReadyOffer offer);

    ServiceOrderReadyOfferDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                 std::shared_ptr<ServiceOrderChecklistCardCubit> card,
                                 std::shared_ptr<ServiceOrderReadyOfferCubit> cubit, ServiceOrderReadyOffer offer,
                                 QWidget* parent = nullptr);
    ~ServiceOrderReadyOfferDialog() override;

    std::function<void(std::optional<ServiceStatus>)> onFinished;
    const std::shared_ptr<ServiceOrderReadyOfferCubit>& cubit() const { return m_cubit; }
    GlobalButton* confirmButton() const { return m_confirm; }
    GlobalButton* skipButton() const { return m_skip; }
    void decline();

private:
    void render();
    void onCaseRead();
    void confirm();
    void close(std::optional<ServiceStatus> status);
    std::optional<ServiceStatus> picked() const;
    QWidget* messageLine(const ServiceStatus& status, bool inCard) const;

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderChecklistCardCubit> m_card;
    std::shared_ptr<ServiceOrderReadyOfferCubit> m_cubit;
    ServiceOrderReadyOffer m_offer;
    bool m_closed = false;
    bool m_rendered = false;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QPointer<GlobalButton> m_confirm;
    QPointer<GlobalButton> m_skip;
};

} // namespace tallyra
