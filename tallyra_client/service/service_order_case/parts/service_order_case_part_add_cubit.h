#pragma once

// The state of the add-part dialog: where the part comes from, its units with their serial
// numbers, and the submit that writes one line per unit; and the stock of the product in each
// warehouse the dialog offers.

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/tallyra_user.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "service/service_order_case/rules/service_order_part_rules.h"

namespace tallyra {

struct ServiceOrderCasePartAddUnit {
    // As typed.
    QString serialNumber{};
    QString removedSerialNumber{};
    // A duplicate, or not in the warehouse.
    std::optional<QString> serialRefusal{};
    // Why the backend did not write this unit's line.
    std::optional<QString> writeRefusal{};
    // Written; the unit is locked.
    bool isAdded = false;

    ServiceOrderCasePartAddUnit cleared() const
    {
        ServiceOrderCasePartAddUnit u = *this;
        u.serialRefusal.reset();
        u.writeRefusal.reset();
        return u;
    }

    bool operator==(const ServiceOrderCasePartAddUnit&) const = default;
};

struct ServiceOrderCasePartAddState {
    // "" when none or from the supplier.
    QString warehouseUid{};
    bool isFromSupplier = false;
    QList<ServiceOrderCasePartAddUnit> units{ServiceOrderCasePartAddUnit{}};
    // A submit found a stock line without a warehouse or the supplier.
    bool isWarehouseMissing = false;
    AsyncState<> submit{};

    bool isSubmitting() const { return submit.isInProgress(); }
    std::optional<int> firstRefusedUnitIndex() const;
    bool isDone() const;
    bool hasAddedUnits() const;

    bool operator==(const ServiceOrderCasePartAddState&) const = default;
};

struct ServiceOrderCasePartAddSetup {
    QString productUid{};
    // The store in which the case is viewed.
    QString storeUid{};
    bool isStockProduct = false;
    // Serials must be in the chosen warehouse (a stock product received with serials).
    bool checksSerialsInWarehouse = false;
    // The serials already on the case's lines.
    QList<QString> caseSerials{};
    QString initialRemovedSerialNumber{};
    QString initialWarehouseUid{};
    bool isLineFromSupplier = false;
};

class ServiceOrderCasePartAddCubit : public Cubit<ServiceOrderCasePartAddState> {
    Q_OBJECT
public:
    static constexpr int kMaxUnits = 20;

    ServiceOrderCasePartAddCubit(WarehouseRepository warehouses, TallyraUser user, ServiceOrderCasePartAddSetup setup,
                                 ServiceOrderPartUnitSender sendUnit);

    void onWarehouseChanged(const QString& warehouseUid);
    void onFromSupplierChosen();
    void onUnitCountChanged(int count);
    void onSerialNumberChanged(int index, const QString& text);
    void onRemovedSerialNumberChanged(int index, const QString& text);
    // Writes the units not added yet, one after another; the reference goes into every draft.
    QCoro::Task<void> onSubmitted(bool asksSerials, QString orderItemReferenceValue);

    const ServiceOrderCasePartAddSetup& setup() const { return m_setup; }

private:
    void unitEdited(int index, ServiceOrderCasePartAddUnit edited);
    QCoro::Task<QList<ServiceOrderCasePartAddUnit>> unitsWithSerialRefusals(QList<ServiceOrderCasePartAddUnit> units);
    ServiceOrderCasePartAddUnit freshUnit() const;

    WarehouseRepository m_warehouses;
    TallyraUser m_user;
    ServiceOrderCasePartAddSetup m_setup;
    ServiceOrderPartUnitSender m_sendUnit;
};

struct ServiceOrderCasePartWarehouseState {
    // Available hundredths per warehouse uid; a warehouse without a row is absent.
    AsyncData<QHash<QString, qint64>> stock{};

    bool operator==(const ServiceOrderCasePartWarehouseState&) const = default;
};

class ServiceOrderCasePartWarehouseCubit : public Cubit<ServiceOrderCasePartWarehouseState> {
    Q_OBJECT
public:
    ServiceOrderCasePartWarehouseCubit(TallyraUser user, StockRepository stock, QString productUid,
                                       QList<WarehouseAccess> warehouses);

    // Reads once; nothing without warehouses.
    QCoro::Task<void> onInit();

private:
    TallyraUser m_user;
    StockRepository m_stock;
    QString m_productUid;
    QList<WarehouseAccess> m_warehouses;
};

} // namespace tallyra
