#include "features/orders/order_handling_list/order_handling_list_columns.h"

#include "core/lists/list_column_config.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "l10n/app_localizations.h"
#include "widgets/list/list_item.h"

namespace tallyra {

namespace {

GlobalListItemBodyColumnWidget* handlingHeaderCell(ListColumnConfig column, const QString& title, const char* name)
{
    QWidget* label = infinitePaginationHeaderTitle(title);
    label->setObjectName(QLatin1String(name));
    return new GlobalListItemBodyColumnWidget(column, label);
}

} // namespace

QWidget* OrderHandlingListColumnsWidget::buildColumns()
{
    const AppLocalizations& l = AppLocalizations::current();
    // The handling status takes the payment column's configuration, as in the rows.
    return new GlobalTouchListItemBodyColumnsWidget({
        handlingHeaderCell(CustomerOrdersTableColumnConfig::orderNumber, l.order(), "handlingHeaderOrder"),
        handlingHeaderCell(OrderHandlingListColumnConfig::createdAt, l.created(), "handlingHeaderCreated"),
        handlingHeaderCell(OrderHandlingListColumnConfig::customer, l.customer(), "handlingHeaderCustomer"),
        handlingHeaderCell(OrderHandlingListColumnConfig::payment, l.orderHandlingStatus(), "handlingHeaderStatus"),
        handlingHeaderCell(OrderHandlingListColumnConfig::payment, l.payment(), "handlingHeaderPayment"),
        handlingHeaderCell(OrderHandlingListColumnConfig::delivery, l.extradition(), "handlingHeaderDelivery"),
    });
}

} // namespace tallyra
