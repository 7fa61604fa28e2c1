#pragma once

#include <QList>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/lists/list_column_config.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/till.h"
#include "data/models/till/till_cash_report.h"
#include "features/till/cubit/till_backend.h"

namespace tallyra {

// A till of the store with its current cash report.
struct StoreTillStatusItem {
    Till till;
    TillCashReport cashReport;

    // Float plus cash revenue less withdrawals and, once closed, the amount to bank.
    qint64 totalInCashDrawer() const;
    bool operator==(const StoreTillStatusItem&) const = default;
};

struct StoreTillStatusState {
    AsyncData<QList<StoreTillStatusItem>> items;
    bool operator==(const StoreTillStatusState&) const = default;
};

// The columns shared by the header and the rows.
struct StoreTillStatusColumnConfig {
    static constexpr ListColumnConfig tillName() { return columnFlex(90); }
    static constexpr ListColumnConfig tillNumber() { return columnFlex(40).centered(); }
    static constexpr ListColumnConfig openByDisplayName() { return columnFlex(100).centeredRight(); }
    static constexpr ListColumnConfig totalInCashDrawer() { return columnFlex(160).centeredRight(); }
    static constexpr ListColumnConfig status() { return columnFlex(100).centered(); }
};

// Reads every till of the device's store and its status; the whole list fails with any one.
class StoreTillStatusCubit : public Cubit<StoreTillStatusState> {
    Q_OBJECT
public:
    // Starts onInit at once.
    static std::shared_ptr<StoreTillStatusCubit> create(TillBackend backend);
    QCoro::Task<void> onInit();

private:
    explicit StoreTillStatusCubit(TillBackend backend);
    TillBackend m_backend;
};

} // namespace tallyra
