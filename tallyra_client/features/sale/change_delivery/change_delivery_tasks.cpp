/*
 * Turns a planned delivery change into an ordered list of tasks, and that list into outcomes once
 * a task has failed. buildChangeDeliveryTasks() flattens the save steps of the tiles and the
 * changed lines into one sequence; taskResults() later splits the same sequence at the index that
 * failed. The order therefore carries meaning: an index is only valid against the list it was
 * counted in. The labels are composed on request in the current language, from names copied into
 * the tasks when the list was built.
 */
#include "features/sale/change_delivery/change_delivery_tasks.h"

#include "l10n/app_localizations.h"

namespace tallyra {

QString changeDeliveryItemsLabel(const QList<QString>& names)
{
    // An empty list takes the count form too, with 0.
    if (names.size() == 1)
        return names.first();
    return AppLocalizations::current().changeDeliveryItemCount(names.size());
}

QString ChangeDeliveryTileTask::label() const
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (step) {
    case OrderDeliverySaveStep::createDelivery:
        return isStorePickup ? l.changeDeliveryTaskCreatePickup(tileLabel) : l.changeDeliveryTaskCreateDelivery();
    case OrderDeliverySaveStep::takeItemsOff:
        return l.changeDeliveryTaskTakeOffDelivery(changeDeliveryItemsLabel(itemNames), tileLabel);
    case OrderDeliverySaveStep::moveWarehouses:
        return l.changeDeliveryTaskMoveWarehouses(tileLabel);
    case OrderDeliverySaveStep::putItemsOn:
        return l.changeDeliveryTaskPutOnDelivery(changeDeliveryItemsLabel(itemNames), tileLabel);
    case OrderDeliverySaveStep::saveDelivery:
        return l.changeDeliveryTaskUpdateDelivery(tileLabel);
    case OrderDeliverySaveStep::deleteDelivery:
        return l.changeDeliveryTaskDeleteDelivery(tileLabel);
    case OrderDeliverySaveStep::setCustomer:
        return l.changeDeliveryTaskUpdateCustomer();
    }
    return {};
}

QString ChangeDeliveryItemTask::label() const { return AppLocalizations::current().changeDeliveryTaskUpdateItem(name); }

QString ChangeDeliveryTask::label() const
{
    return std::visit([](const auto& task) { return task.label(); }, kind);
}

namespace {
void appendTileTasks(QList<ChangeDeliveryTask>& out, const ChangeDeliveryTileSummary& tile)
{
    for (OrderDeliverySaveStep step : tile.saveSteps) {
        ChangeDeliveryTileTask t;
        t.tileKey = tile.tileKey;
        t.step = step;
        t.tileLabel = tile.label;
        t.isNew = tile.isNew;
        t.isStorePickup = tile.isStorePickup;
        // Steps that do not name lines, such as saveDelivery, also receive the put-on names;
        // label() reads them only for takeItemsOff and putItemsOn.
        t.itemNames = step == OrderDeliverySaveStep::takeItemsOff ? tile.itemNamesTakenOff : tile.itemNamesPutOn;
        out.append(std::move(t));
    }
}
} // namespace

QList<ChangeDeliveryTask> buildChangeDeliveryTasks(const QList<ChangeDeliveryItemChange>& itemChanges,
                                                   const QList<ChangeDeliveryTileSummary>& tiles)
{
    QList<ChangeDeliveryTask> out;
    // Two passes put the selected tile last while keeping the given order otherwise: A (selected),
    // B, C gives the steps of B, C, then A. A line moving from B to A is thus taken off before it
    // is put on.
    for (const ChangeDeliveryTileSummary& tile : tiles)
        if (!tile.isSelected)
            appendTileTasks(out, tile);
    for (const ChangeDeliveryTileSummary& tile : tiles)
        if (tile.isSelected)
            appendTileTasks(out, tile);
    for (const ChangeDeliveryItemChange& line : itemChanges)
        out.append(ChangeDeliveryItemTask{line.orderItemUid, line.name});
    return out;
}

QList<ChangeDeliveryTaskResult> taskResults(const QList<ChangeDeliveryTask>& tasks, const QString& error,
                                            qsizetype failedIndex)
{
    QList<ChangeDeliveryTaskResult> out;
    out.reserve(tasks.size());
    // With four tasks and failedIndex 2 the statuses are done, done, failed, notRun. An index of
    // -1 marks all of them notRun, and one equal to the size marks all of them done; in both cases
    // the error text is not used.
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (i < failedIndex)
            out.append({tasks[i], ChangeDeliveryTaskStatus::done, std::nullopt});
        else if (i == failedIndex)
            out.append({tasks[i], ChangeDeliveryTaskStatus::failed, error});
        else
            out.append({tasks[i], ChangeDeliveryTaskStatus::notRun, std::nullopt});
    }
    return out;
}

} // namespace tallyra
