#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/repository/warehouse_repository.h"
#include "features/serialnumber/serialnumber_item.h"

namespace tallyra {

// A refused check: the text, and the position in the list of the row whose change failed (none
// for the new-line field).
struct CheckAvailabilityError {
    QString errorText;
    std::optional<int> index;
    bool operator==(const CheckAvailabilityError&) const = default;
};

struct MultiSerialnumberInputState {
    // Accepted serial numbers in the order of entry.
    QStringList serialnumbers;
    AsyncState<std::monostate, CheckAvailabilityError> checkAvailabilityState;

    // Newest first, as the list shows them.
    QStringList serialnumbersDisplayable() const;
    // Some accepted number equals the text, both lower-cased.
    bool isDuplicate(const QString& text) const;
    // Some shown number other than the one at the display position equals the text, both lower-cased.
    bool hasDuplicate(int displayPosition, const QString& text) const;
    bool operator==(const MultiSerialnumberInputState&) const = default;
};

struct MultiSerialnumberInputDialogResult {
    QStringList serialnumbers;
    bool operator==(const MultiSerialnumberInputDialogResult&) const = default;
};

// The serial numbers of one line, each checked against the warehouse before it is taken. Each
// row keeps an id of its own, so an answer finds its row after rows above it went away, and only
// the answer to a row's latest change may set it.
class MultiSerialnumberInputCubit : public Cubit<MultiSerialnumberInputState> {
    Q_OBJECT
public:
    static std::shared_ptr<MultiSerialnumberInputCubit> create(SerialnumberItem item, WarehouseRepository warehouses)
    {
        return std::shared_ptr<MultiSerialnumberInputCubit>(
            new MultiSerialnumberInputCubit(std::move(item), std::move(warehouses)));
    }

    QCoro::Task<void> onSerialnumberAdded(QString text);
    QCoro::Task<void> onSerialnumberChanged(int index, QString text);
    void onSerialnumberDeleted(int index);

    const SerialnumberItem& item() const { return m_item; }
    // One id per entry of serialnumbers, in the same order.
    const QList<quint64>& rowIds() const { return m_rowIds; }
    // Checks not answered yet.
    int checksRunning() const { return m_running; }

private:
    MultiSerialnumberInputCubit(SerialnumberItem item, WarehouseRepository warehouses);
    // None when accepted, else the refusal.
    QCoro::Task<std::optional<QString>> check(QString text);
    void publishCheck(AsyncState<std::monostate, CheckAvailabilityError> checkState);

    SerialnumberItem m_item;
    WarehouseRepository m_warehouses;
    QList<quint64> m_rowIds;
    quint64 m_lastRowId = 0;
    // The latest change of each row.
    QHash<quint64, quint64> m_rowChange;
    quint64 m_lastChange = 0;
    int m_running = 0;
};

} // namespace tallyra
