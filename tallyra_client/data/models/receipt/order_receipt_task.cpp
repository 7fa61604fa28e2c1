#include "data/models/receipt/order_receipt_task.h"

#include "data/models/list_from_tallyra_core.h"
#include "tallyra_api/gen/BasicOrderReceiptTaskSchema.h"
#include "tallyra_api/gen/OrderReceiptTaskSchema.h"

namespace tallyra {

OrderReceiptTaskAttempt OrderReceiptTaskAttempt::fromTallyraCore(const api::OrderReceiptTaskAttemptSchema& wire)
{
    OrderReceiptTaskAttempt a;
    a.attempt = wire.attempt;
    a.timestamp = wire.timestamp;
    a.trigger = wire.trigger;
    a.outcome = wire.outcome;
    a.triggeredBy = wire.triggeredBy.value_or(QString());
    a.error = wire.error.value_or(QString());
    a.response = wire.response.value_or(QString());
    a.requestId = wire.requestId.value_or(QString());
    return a;
}

OrderReceiptTask OrderReceiptTask::fromTallyraCore(const api::OrderReceiptTaskSchema& wire)
{
    OrderReceiptTask t;
    t.orderReceiptTaskUid = wire.orderReceiptTaskUid;
    t.taskType = toClientEnum(wire.taskType);
    t.taskTypeText = api::value(wire.taskType).value_or(QString());
    t.status = toClientEnum(wire.status);
    t.attempts = listFromTallyraCore<OrderReceiptTaskAttempt>(wire.attempts);
    t.createdAt = wire.createdAt;
    t.lastModifiedAt = wire.lastModifiedAt;
    return t;
}

BasicOrderReceiptTask BasicOrderReceiptTask::fromTallyraCore(const api::BasicOrderReceiptTaskSchema& wire)
{
    return {toClientEnum(wire.taskType), api::value(wire.taskType).value_or(QString()), toClientEnum(wire.status)};
}

BasicOrderReceiptTask BasicOrderReceiptTask::fromOrderReceiptTask(const OrderReceiptTask& task)
{
    return {task.taskType, task.taskTypeText, task.status};
}

} // namespace tallyra
