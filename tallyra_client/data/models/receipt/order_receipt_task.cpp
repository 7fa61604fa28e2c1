/*
 * Builds receipt tasks and their attempts from wire data, derives the short task form from either
 * the wire or a full task, and tells whether a list of tasks is finished.
 */
#include "data/models/receipt/order_receipt_task.h"

#include <algorithm>

#include "data/models/model_fields.h"
#include "tallyra_api/gen/BasicOrderReceiptTaskSchema.h"
#include "tallyra_api/gen/OrderReceiptTaskSchema.h"

namespace tallyra {

OrderReceiptTaskAttempt OrderReceiptTaskAttempt::fromTallyraCore(const api::OrderReceiptTaskAttemptSchema& wire)
{
    OrderReceiptTaskAttempt model;
    TALLYRA_FIELDS_FROM_WIRE(attempt, timestamp, trigger, outcome);
    // These four are optional on the wire; an absent one becomes an empty string.
    model.triggeredBy = wire.triggeredBy.value_or(QString());
    model.error = wire.error.value_or(QString());
    model.response = wire.response.value_or(QString());
    model.requestId = wire.requestId.value_or(QString());
    return model;
}

OrderReceiptTask OrderReceiptTask::fromTallyraCore(const api::OrderReceiptTaskSchema& wire)
{
    OrderReceiptTask model;
    TALLYRA_FIELDS_FROM_WIRE(orderReceiptTaskUid, taskType, status, attempts, createdAt, lastModifiedAt);
    // Keeps the raw text beside the enum, since taskTypeLabel needs it for types the client does
    // not know.
    model.taskTypeText = api::value(wire.taskType).value_or(QString());
    return model;
}

BasicOrderReceiptTask BasicOrderReceiptTask::fromTallyraCore(const api::BasicOrderReceiptTaskSchema& wire)
{
    return {toClientEnum(wire.taskType), api::value(wire.taskType).value_or(QString()), toClientEnum(wire.status)};
}

BasicOrderReceiptTask BasicOrderReceiptTask::fromOrderReceiptTask(const OrderReceiptTask& task)
{
    return {task.taskType, task.taskTypeText, task.status};
}

bool receiptTasksFinished(const QList<BasicOrderReceiptTask>& tasks)
{
    // An empty list counts as finished, because all_of is true when there is nothing to test. An
    // unknown status counts as unfinished.
    return std::all_of(tasks.begin(), tasks.end(), [](const BasicOrderReceiptTask& t) {
        return t.status == OrderReceiptTaskStatusENUM::complete || t.status == OrderReceiptTaskStatusENUM::skipped;
    });
}

} // namespace tallyra
