#pragma once

// The list of the service cases linked to a sales order, each a link that opens its case, and the
// shortcut that opens the case a sale bills.

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

#include "service/service_order_case/sales/service_order_sale_cases.h"
#include "service/service_orders/service_order_open.h"

class QBoxLayout;

namespace tallyra {

class FocusNode;

struct ServiceOrderSaleCasesWidgetOptions {
    Qt::Orientation axis = Qt::Horizontal;
    // The whole list takes no keyboard focus.
    bool excludesFocus = false;
    // Stands right after the first entry.
    QWidget* hint = nullptr;
    // The case dialog; tests put their own in.
    ServiceOrderCaseOpener opener{};
};

class ServiceOrderSaleCasesWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderSaleCasesWidget(std::shared_ptr<ServiceOrderSaleCasesCubit> cubit,
                                ServiceOrderCaseRepositories repositories,
                                ServiceOrderSaleCasesWidgetOptions options = {}, QWidget* parent = nullptr);
    ~ServiceOrderSaleCasesWidget() override;

    const std::shared_ptr<ServiceOrderSaleCasesCubit>& cubit() const { return m_cubit; }
    // The link of a case, or null (a case open underneath is a plain label).
    QWidget* linkOf(const QString& serviceOrderUid) const;
    // The muted lines shown: the failed first read, or the failed reread.
    QStringList mutedTexts() const { return m_muted; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    FocusNode* nodeOf(const QString& serviceOrderUid);
    QCoro::Task<void> openCase(ServiceOrderSaleCase saleCase);

    std::shared_ptr<ServiceOrderSaleCasesCubit> m_cubit;
    ServiceOrderCaseRepositories m_repositories;
    ServiceOrderSaleCasesWidgetOptions m_options;
    QHash<QString, FocusNode*> m_nodes;
    QHash<QString, QPointer<QWidget>> m_links;
    QStringList m_muted;
    QString m_focusLostFrom;
    QWidget* m_body = nullptr;
    bool m_started = false;
};

// Opens the case of a link; rereads the cases when it changed.
QCoro::Task<bool> onOpenServiceOrderSaleCase(QWidget* context, std::shared_ptr<ServiceOrderSaleCasesCubit> cubit,
                                             ServiceOrderSaleCase saleCase, ServiceOrderCaseRepositories repositories,
                                             ServiceOrderCaseOpener opener = {});

// The sale's shortcut: the one billed case at once, a pick among several, read-only.
QCoro::Task<void> onOpenServiceOrderSaleBilledCase(QWidget* context, std::shared_ptr<ServiceOrderSaleCasesCubit> cubit,
                                                   ServiceOrderCaseRepositories repositories,
                                                   ServiceOrderCaseOpener opener = {});

} // namespace tallyra
