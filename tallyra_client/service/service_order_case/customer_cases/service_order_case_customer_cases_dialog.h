#pragma once

// The dialog of a customer's service cases, opened from a case (leaving that case out) or for a
// customer alone (the intake); and the customer tile's ways into the customer and their cases.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_configuration.h"
#include "data/models/service/service_settings.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_table.h"

class QVBoxLayout;

namespace tallyra {

class CubitBase;
class FocusNode;
class ServiceOrderCaseCubit;
class ServiceOrderCaseCustomerCasesCubit;
class ServiceOrdersOptionsCubit;

// The stores and statuses the table shows, read from whichever controller holds them.
struct ServiceOrderCaseCustomerCasesLists {
    QList<ServiceStore> stores;
    QList<ServiceStatus> statuses;

    bool operator==(const ServiceOrderCaseCustomerCasesLists&) const = default;
};

class ServiceOrderCaseCustomerCasesDialog : public QWidget {
    Q_OBJECT
public:
    // 1024 in keyboard mode, 1100 in touch mode.
    static int width();

    // From an open case: its customer's other cases; true when a case opened from it changed.
    static QCoro::Task<bool> open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                  QString customerName, QString customerUid, QString excludedServiceOrderUid,
                                  ServiceOrderCaseCustomerCaseOpen openCase = {});
    // For a customer without a case, with the workspace's stores and statuses.
    static QCoro::Task<bool> openForCustomer(QWidget* context, std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                             QString customerName, QString customerUid, bool opensReadOnly,
                                             ServiceOrderCaseCustomerCaseOpen openCase = {});

    // source tells the lists now; listened to on listen, rebuilt only when they change.
    ServiceOrderCaseCustomerCasesDialog(std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> list,
                                        std::shared_ptr<CubitBase> listen,
                                        std::function<ServiceOrderCaseCustomerCasesLists()> source,
                                        ServiceOrderCaseCustomerCaseOpen openCase, QWidget* parent = nullptr);

    ServiceOrderCaseCustomerCasesTableWidget* table() const { return m_table; }
    FocusNode* firstRowFocusNode() const { return m_firstRow; }

private:
    void rebuild();

    std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> m_list;
    std::shared_ptr<CubitBase> m_listen;
    std::function<ServiceOrderCaseCustomerCasesLists()> m_source;
    ServiceOrderCaseCustomerCaseOpen m_openCase;
    std::optional<ServiceOrderCaseCustomerCasesLists> m_shown;
    FocusNode* m_firstRow = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<ServiceOrderCaseCustomerCasesTableWidget> m_table;
};

// "Show customer": the customer information dialog; the case is read again afterwards, as
// changed when a service order was changed from there.
QCoro::Task<void> onOpenServiceOrderCaseCustomer(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit);
// "This customer's service orders": the case counts as changed when one of them changed.
QCoro::Task<void> onOpenServiceOrderCaseCustomerCases(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                      ServiceOrderCaseCustomerCaseOpen openCase = {});

} // namespace tallyra
