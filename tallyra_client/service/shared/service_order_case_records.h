#pragma once

// The small records the open case passes between its state, its controller, the sale link and part
// rules, the case dialog and the move. Amounts are integers of hundredths.

#include <QList>
#include <QString>
#include <optional>

#include "data/models/service/service_order_requests.h"
#include "data/models/warehouse/warehouse_access.h"
#include "service/shared/service_intake_sale_disconnect_reason.h"

namespace tallyra {

// What the case dialog answers when it closes.
struct ServiceOrderCaseClosed {
    // Something about the case was written, or a reread found it changed.
    bool hasChanged = false;
    // The opener opens the case again at once (after a move to another store).
    bool reopens = false;

    bool operator==(const ServiceOrderCaseClosed&) const = default;
};

// The case's insurer; the name is "" when none was found.
struct ServiceOrderCaseInsurer {
    QString customerUid{};
    QString name{};

    bool operator==(const ServiceOrderCaseInsurer&) const = default;
};

// A customer of a sale who is not the case's customer. saleNumber is the trimmed external sale
// number, "" for an internal sale.
struct ServiceOrderCaseSaleCustomer {
    QString customerUid{};
    QString name{};
    QString saleNumber{};

    bool operator==(const ServiceOrderCaseSaleCustomer&) const = default;
};

// A failed customer search for an external sale: the user text and the sale's trimmed number.
struct ServiceOrderCaseSaleCustomerProblem {
    QString message{};
    QString saleNumber{};

    bool operator==(const ServiceOrderCaseSaleCustomerProblem&) const = default;
};

// The update that changes the unit's product, why the sale link goes with it, and whether there
// are reasons while the case carries a return line.
struct ServiceOrderCaseProductChange {
    ServiceOrderUpdate update{};
    QList<ServiceIntakeSaleDisconnectReasonENUM> reasons{};
    bool holdsReturn = false;

    bool operator==(const ServiceOrderCaseProductChange&) const = default;
};

// What the part dialog asks to change on a part line; quantity, unit price and removed serial are
// none when the dialog does not let them change.
struct ServiceOrderPartEdit {
    std::optional<qint64> quantity{};
    std::optional<qint64> unitPrice{};
    QString discountReasonCode{};
    QString discountReference{};
    // The new price is a reduction that takes a reason.
    bool isReduction = false;
    std::optional<QString> removedSerialNumber{};
};

// The warehouse a new part is taken from. When reading the choice failed, problem holds the user
// text and the other fields are empty.
struct ServiceOrderPartWarehouseChoice {
    // The preselected warehouse, "" for none.
    QString warehouseUid{};
    // The store's service setting names a default warehouse the store does not own.
    bool isSettingStale = false;
    QList<WarehouseAccess> warehouses{};
    // The store whose warehouses count as its own.
    QString storeUid{};
    std::optional<QString> problem{};

    // The warehouse the add-part dialog starts on: none for a part from the supplier; the line's
    // warehouse when it is one of this store's pickable warehouses; else the preselected one.
    QString initialWarehouseUid(bool fromSupplier, const QString& lineWarehouseUid) const;

    bool operator==(const ServiceOrderPartWarehouseChoice&) const = default;
};

} // namespace tallyra
