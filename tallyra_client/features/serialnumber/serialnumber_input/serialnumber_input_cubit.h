#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/repository/warehouse_repository.h"

namespace tallyra {

// How the single serial number dialog checks an entry: not at all, only when something was
// typed, or always (an empty entry is then refused as required).
enum class ValidationENUM { none, whenNotEmpty, always };

struct SerialnumberInputDialogResult {
    // As typed, not trimmed; may be empty.
    QString serialnumber;
    // None when the user chose no warehouse (the caller keeps its own).
    std::optional<QString> warehouseUid;
    std::optional<bool> reserveStock;
    // Set by a caller whose submit callback took the entry as a product code.
    std::optional<QString> eanNumber;

    bool operator==(const SerialnumberInputDialogResult&) const = default;
};

struct SerialnumberInputState {
    QString serialnumber;
    // None until the user chooses; an empty choice stays a choice.
    std::optional<QString> warehouseUid;
    std::optional<bool> reserveStock;
    AsyncState<> validationState;

    bool showOnlyReservedWarning() const { return reserveStock == true && !serialnumber.isEmpty(); }
    bool operator==(const SerialnumberInputState&) const = default;
};

// The entry of the single serial number dialog and its check: unavailable numbers, the number to
// match, or the warehouse's stock on the backend.
class SerialnumberInputCubit : public Cubit<SerialnumberInputState> {
    Q_OBJECT
public:
    struct Params {
        AvailabilityTypeENUM availabilityType = AvailabilityTypeENUM::deliver;
        QString productUid;
        // The warehouse checked while the user chose none.
        QString defaultWarehouseUid;
        std::optional<QString> serialnumberToCompareWith;
        QStringList unavailableSerialnumbers;
        bool skipAvailabilityCheck = false;
        QString initialValue;
        std::optional<bool> showReserveStockOption;
    };

    static std::shared_ptr<SerialnumberInputCubit> create(WarehouseRepository warehouses, Params params)
    {
        return std::shared_ptr<SerialnumberInputCubit>(
            new SerialnumberInputCubit(std::move(warehouses), std::move(params)));
    }

    void onSerialnumberChanged(const QString& text);
    void onWarehouseUidChanged(const QString& uid);
    void onReserveStockToggled();
    // Ends complete or with the refusal's text; an answer for an entry changed meanwhile is dropped.
    QCoro::Task<void> onValidateSerialnumber();

    const Params& params() const { return m_params; }

private:
    SerialnumberInputCubit(WarehouseRepository warehouses, Params params);
    WarehouseRepository m_warehouses;
    Params m_params;
    quint64 m_checks = 0;
};

} // namespace tallyra
