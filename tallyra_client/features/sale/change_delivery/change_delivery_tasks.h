#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "features/sale/order_delivery/order_delivery_models.h"

namespace tallyra {

// One save step of one delivery tile.
struct ChangeDeliveryTileTask {
    QString tileKey;
    OrderDeliverySaveStep step = OrderDeliverySaveStep::createDelivery;
    // The tile's label when the list was built.
    QString tileLabel;
    bool isNew = false;
    bool isStorePickup = false;
    // The lines taken off for takeItemsOff, else the lines put on.
    QList<QString> itemNames;

    QString label() const;
    bool operator==(const ChangeDeliveryTileTask&) const = default;
};

// The saving of one line's own data: warehouse, reservation, serial number.
struct ChangeDeliveryItemTask {
    QString orderItemUid;
    QString name;

    QString label() const;
    bool operator==(const ChangeDeliveryItemTask&) const = default;
};

// One task of a delivery change save.
struct ChangeDeliveryTask {
    std::variant<ChangeDeliveryTileTask, ChangeDeliveryItemTask> kind;

    ChangeDeliveryTask() = default;
    ChangeDeliveryTask(ChangeDeliveryTileTask t) : kind(std::move(t)) {}
    ChangeDeliveryTask(ChangeDeliveryItemTask t) : kind(std::move(t)) {}

    const ChangeDeliveryTileTask* tileTask() const { return std::get_if<ChangeDeliveryTileTask>(&kind); }
    const ChangeDeliveryItemTask* itemTask() const { return std::get_if<ChangeDeliveryItemTask>(&kind); }
    QString label() const;

    bool operator==(const ChangeDeliveryTask&) const = default;
};

enum class ChangeDeliveryTaskStatus { done, failed, notRun };

struct ChangeDeliveryTaskResult {
    ChangeDeliveryTask task;
    ChangeDeliveryTaskStatus status = ChangeDeliveryTaskStatus::notRun;
    // The failure's text, only on the failed task.
    std::optional<QString> error;

    bool operator==(const ChangeDeliveryTaskResult&) const = default;
};

// What the task list needs of one touched tile.
struct ChangeDeliveryTileSummary {
    QString tileKey;
    QString label;
    bool isNew = false;
    bool isStorePickup = false;
    bool isSelected = false;
    QList<OrderDeliverySaveStep> saveSteps;
    QList<QString> itemNamesPutOn;
    QList<QString> itemNamesTakenOff;
};

// A line whose own data is saved.
struct ChangeDeliveryItemChange {
    QString name;
    QString orderItemUid;
};

// The mark of a line in a tile's line summary.
enum class ChangeDeliveryItemMarkType { joins, leaves, changes };

// The tiles not chosen first (lines leave before they join), then the chosen tile, then one task
// per changed line.
QList<ChangeDeliveryTask> buildChangeDeliveryTasks(const QList<ChangeDeliveryItemChange>& itemChanges,
                                                   const QList<ChangeDeliveryTileSummary>& tiles);
// Done before the failed one, failed with the text, not run after it.
QList<ChangeDeliveryTaskResult> taskResults(const QList<ChangeDeliveryTask>& tasks, const QString& error,
                                            qsizetype failedIndex);
// One name as it is; any other count as "N items".
QString changeDeliveryItemsLabel(const QList<QString>& names);

} // namespace tallyra
