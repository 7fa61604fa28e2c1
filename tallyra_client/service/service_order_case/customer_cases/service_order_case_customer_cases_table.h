#pragma once

// The table of a customer's service cases: number, title, status, the stores when there are
// several, and the day registered; a row opens its case on top, a case open underneath is muted
// and does not open, and the keyboard stays in the list after the case closes.

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/service/service_configuration.h"
#include "data/models/service/service_settings.h"

namespace tallyra {

class FocusNode;
class ListSearchPageLayoutFrame;
class ServiceOrderCaseCustomerCasesCubit;
struct ServiceOrder;

// Opens one case of the list; tests put their own in.
using ServiceOrderCaseCustomerCaseOpen =
    std::function<QCoro::Task<bool>(QWidget* context, QString serviceOrderUid, bool readOnly)>;

struct ServiceOrderCaseCustomerCasesTableOptions {
    FocusNode* firstRowFocusNode = nullptr;
    QList<ServiceStore> stores;
    QList<ServiceStatus> statuses;
    QString emptyText;
    // True in the dialog, false in the customer's tab.
    bool inDialog = true;
    QMargins padding;
    // Left on a row of the first page leaves the table through it (the customer's tab).
    std::function<void()> onArrowLeft;
    // The case dialog; none: the app's.
    ServiceOrderCaseCustomerCaseOpen openCase;
};

class ServiceOrderCaseCustomerCasesTableWidget : public QWidget {
    Q_OBJECT
public:
    ServiceOrderCaseCustomerCasesTableWidget(std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> cubit,
                                             ServiceOrderCaseCustomerCasesTableOptions options,
                                             QWidget* parent = nullptr);

    const std::shared_ptr<ServiceOrderCaseCustomerCasesCubit>& cubit() const { return m_cubit; }
    ListSearchPageLayoutFrame* layoutFrame() const { return m_layout; }
    bool showsStores() const;
    // The number of the row's case is drawn muted.
    bool rowIsMuted(int index) const;

private:
    void keepFocusInList();

    std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> m_cubit;
    ServiceOrderCaseCustomerCasesTableOptions m_options;
    ListSearchPageLayoutFrame* m_layout = nullptr;
};

// Opens the case of a row unless it is open underneath; the list rereads when it changed.
QCoro::Task<void> onOpenServiceOrderCaseCustomerCase(QWidget* context,
                                                     std::shared_ptr<ServiceOrderCaseCustomerCasesCubit> cubit,
                                                     ServiceOrder serviceOrder, ServiceOrderCaseCustomerCaseOpen open);

} // namespace tallyra
