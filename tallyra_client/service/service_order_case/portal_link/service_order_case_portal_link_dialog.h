#pragma once

// "Give the customer a new portal link?" (from the case's menu) and "Send … a link to the case?"
// (after a customer change): the channel ticks, the paused and missing-channel lines, the refusal
// lines and the two buttons.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/rules/service_order_case_portal_link.h"

namespace tallyra {

class GlobalButton;
class GlobalDialog;
class ServiceOrderCaseChannelTicksWidget;
class ServiceOrderCaseCubit;
class ServiceOrderCasePortalLinkCubit;
struct ServiceOrderCaseMessaging;
struct ServiceOrderCaseState;

class ServiceOrderCasePortalLinkDialog : public QWidget {
    Q_OBJECT
public:
    // True when a new link was made.
    static QCoro::Task<bool> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                  ServiceOrderPortalLinkModeENUM mode, QString customerName = {});
    // The case's messaging with the portal link's paused reason.
    static ServiceOrderCaseMessaging messagingOf(const ServiceOrderCaseState& caseState);

    ServiceOrderCasePortalLinkDialog(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                     std::shared_ptr<ServiceOrderCasePortalLinkCubit> link, QString customerName,
                                     QWidget* parent = nullptr);

    static QString titleOf(ServiceOrderPortalLinkModeENUM mode, const QString& customerName);

    ServiceOrderCaseChannelTicksWidget* ticks() const { return m_ticks; }
    GlobalButton* primaryButton() const { return m_primary; }
    GlobalButton* secondaryButton() const { return m_secondary; }
    // The first reachable channel's tile, else the secondary button.
    QWidget* initialFocus() const;
    const std::shared_ptr<ServiceOrderCasePortalLinkCubit>& link() const { return m_link; }

    QPointer<GlobalDialog> frame;
    void requestClose();
    void submit();

private:
    void render();
    void onLinkChanged();
    void placePrimary(const QString& label, char32_t symbol);

    std::shared_ptr<ServiceOrderCaseCubit> m_caseCubit;
    std::shared_ptr<ServiceOrderCasePortalLinkCubit> m_link;
    QString m_customerName;
    QString m_lastWrite;
    QString m_linesShape;
    QString m_primaryShape;
    ServiceOrderCaseChannelTicksWidget* m_ticks = nullptr;
    QWidget* m_lines = nullptr;
    QWidget* m_primaryHolder = nullptr;
    GlobalButton* m_secondary = nullptr;
    GlobalButton* m_primary = nullptr;
};

// From the case's menu: replace the link, then reread the case.
QCoro::Task<void> onOpenServiceOrderCasePortalLink(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit);
// After the user confirmed a new customer: offer to send that customer a link once the case read
// shows the change, while messages are not paused.
QCoro::Task<void> onOfferServiceOrderCasePortalLink(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                    QString customerName, QString customerUid);

} // namespace tallyra
