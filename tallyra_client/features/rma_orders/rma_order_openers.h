#pragma once

// The return-to-supplier order dialog of the back office, and the workshop's photo choice that the
// dialog offers for the photos of linked cases; each registered by the code that builds it. Not
// registered, the caller logs that it is missing and goes on as after a closed dialog.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/purchasing/product_quantity_details.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/rma_order.h"
#include "data/models/service/service_order_records.h"
#include "features/rma_orders/create_rma_order_service_case.h"

class QWidget;

namespace tallyra {

// One heading of photos to choose from: a heading, a line under it and the photos.
struct ServicePhotoChoiceGroup {
    QString heading;
    QString detail;
    QList<ServiceOrderAsset> photos;
};

struct ServicePhotoChoiceTexts {
    QString title;
    QString photosTitle;
    QString confirmLabel;
    char32_t confirmIcon = 0;
    QString overLimitText;
};

// What a new return starts from: nothing; a purchase order with chosen received products; or a
// repair case's unit with the call that links the new line to the case (the line's uid; none on
// success, else the failure's text).
struct CreateRMAOrderArgs {
    std::function<QCoro::Task<std::optional<QString>>(QString rmaOrderItemUid)> linkToServiceOrder;
    std::optional<QList<ProductQuantityDetails>> products;
    std::optional<PurchaseOrder> purchaseOrder;
    std::optional<CreateRmaOrderServiceCase> serviceCase;
};

struct RMAOrderOpeners {
    // The order's dialog; completes when it has closed.
    OpenerSlot<QCoro::Task<void>(QWidget* context, QString rmaOrderUid)> openRMAOrderDialog;
    // At most twelve of the photos; the chosen asset uids, none when cancelled.
    OpenerSlot<QCoro::Task<std::optional<QList<QString>>>(const QWidget* context, QList<ServicePhotoChoiceGroup> groups,
                                                          ServicePhotoChoiceTexts texts)>
        chooseServicePhotos;
    // The create dialog; the created order (the caller opens it), none when closed without one.
    OpenerSlot<QCoro::Task<std::optional<RMAOrder>>(QWidget* context, CreateRMAOrderArgs args)>
        openCreateRMAOrderDialog;
};

// Opens the return-to-supplier order in its dialog through the registered opener.
QCoro::Task<void> onOpenRMAOrderDialog(QWidget* context, QString rmaOrderUid);

// Creates a return in the registered create dialog; none when closed without one or when no
// dialog is registered. The caller opens the created order.
QCoro::Task<std::optional<RMAOrder>> openCreateRMAOrderDialog(QWidget* context, CreateRMAOrderArgs args);

} // namespace tallyra
