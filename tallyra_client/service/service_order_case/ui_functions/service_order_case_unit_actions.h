#pragma once

// What the customer and unit tiles do: change the case's customer (picked in the customer search,
// or the linked sale's), change its product (asking first when that cuts the sale loose), open
// the product and the unit's serial history. Each reads the case from its controller, asks where
// needed, writes through the controller and shows failures in banners.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/customer/customer.h"
#include "data/models/service/serial_timeline.h"
#include "features/openers/feature_dialog_openers.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "widgets/confirm_dialog.h"

class QWidget;

namespace tallyra {

class ServiceOrderCaseCubit;

// The case's product search: none when closed without a choice, "" for the not-a-catalogue-product
// row (offered only when asked), else the chosen product's uid.
using ServiceOrderCaseProductPick = std::function<QCoro::Task<std::optional<QString>>(
    QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit, bool offersNotCatalogue)>;
// The dialogs the actions open; tests put their own in.
struct ServiceOrderCaseUnitDialogs {
    std::function<QCoro::Task<std::optional<Customer>>(QWidget* context, SelectCustomerDialogArgs args)> selectCustomer;
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, GlobalConfirmDialogType type,
                                                   GlobalConfirmDialogOptions options)>
        confirm;
    ServiceOrderCaseProductPick pickProduct;
    std::function<void(QWidget* context, const QString& productUid)> productInfo;
    // Not given: the unit's history is not offered.
    ServiceOrderCaseSerialHistoryOpen serialHistory;

    // The registered customer search, product information and serial history, the confirmation
    // dialog and the store product search with the service filter.
    static ServiceOrderCaseUnitDialogs standard();
};

struct ServiceOrderCaseUnitActions {
    ServiceOrderCaseUnitDialogs dialogs = ServiceOrderCaseUnitDialogs::standard();
    // After a confirmed customer change was written: the offer to send the new customer a link to
    // the case, given the shown name and the customer's uid. Empty: nothing is offered.
    std::function<QCoro::Task<void>(QWidget* context, QString customerName, QString customerUid)> offerPortalLink{};
};

QCoro::Task<void> onChangeServiceOrderCaseCustomer(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                   ServiceOrderCaseUnitActions actions);
QCoro::Task<void> onUseServiceOrderCaseSaleCustomer(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                    ServiceOrderCaseUnitActions actions);
QCoro::Task<void> onChangeServiceOrderCaseProduct(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                  ServiceOrderCaseUnitActions actions);
void onOpenServiceOrderCaseProduct(QWidget* context, const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                   const ServiceOrderCaseUnitActions& actions);
// Whether the case offers its unit's history: a serial answer with a value and a history dialog.
bool serviceOrderCaseOffersUnitHistory(const std::shared_ptr<ServiceOrderCaseCubit>& cubit,
                                       const ServiceOrderCaseUnitActions& actions);
QCoro::Task<void> onOpenServiceOrderCaseUnitHistory(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> cubit,
                                                    ServiceOrderCaseUnitActions actions);

} // namespace tallyra
