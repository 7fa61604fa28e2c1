#pragma once

// Two actions of the service workspace beyond paging: a submitted search text tried first as an
// exact service number, and the download of every listed case as a spreadsheet.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/lists/sort_direction.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_search.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "service/service_orders/service_orders_filter.h"
#include "widgets/buttons.h"

namespace tallyra {

// What the number lookup does with the list it searches from.
struct ServiceOrderNumberJump {
    // An ordinary search of the text as typed.
    std::function<void(const QString&)> submitQuery;
    // Opens the found case; true when the list is to be read again afterwards.
    std::function<QCoro::Task<bool>(ServiceOrder)> openCase;
    std::function<void()> refreshCurrentPage;
    // The search field shows the list's query again: the number opened a case, the list's query
    // did not change, and the field agrees with the list.
    std::function<void()> fieldFollowsQuery{};
};

// The trimmed text when it can be a service number; none for an empty text or one with white space.
std::optional<QString> serviceOrderNumberOf(const QString& text);

// Looks the text up as a number under the loading overlay and opens that case; a number that is not
// found or not the user's to see is searched as text, a number two cases share is announced and
// searched, other failures only announced.
QCoro::Task<void> onSearchServiceOrderExactMatch(QPointer<QWidget> context, ServiceRepository service, TallyraUser user,
                                                 QString text, ServiceOrderNumberJump jump);

// The list's search as the table reads it, with its sort: what a download sends and a new list stores.
struct ServiceOrdersCurrentSearch {
    ServiceOrderSearch search;
    ServiceOrderSortByENUM sortBy = ServiceOrderSortByENUM::createdAt;
    SortDirectionENUM sortDirection = SortDirectionENUM::desc;
};

// The backend's file name made safe to save: its last path part, without "..", control or reserved
// characters, ending in ".xlsx"; "Service orders.xlsx" when nothing is left of it.
QString serviceOrdersExportFileName(const std::optional<QString>& fromAnswer);

// Exports, then lets the user save the file; too many cases open the too-large dialog.
QCoro::Task<void> onDownloadServiceOrdersExcel(QPointer<QWidget> context, ServiceRepository service, QString tenantUid,
                                               ServiceOrdersCurrentSearch request);

class ServiceOrdersExportTooLargeDialog {
public:
    // The most cases one file holds.
    static constexpr int kExportLimit = 100000;
    static QCoro::Task<void> open(const QWidget* context);
};

// The download icon button of the toolbar.
class ServiceOrdersDownloadExcelButtonWidget : public GlobalButton {
    Q_OBJECT
public:
    explicit ServiceOrdersDownloadExcelButtonWidget(std::function<void()> onPressed, QWidget* parent = nullptr);
};

} // namespace tallyra
