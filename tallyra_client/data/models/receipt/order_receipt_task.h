#pragma once

// The tasks the backend runs on a receipt after a sale (print, e-mail, fiscal signing, gift card
// capture and others) and their attempts.

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/order_enums_x.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct BasicOrderReceiptTaskSchema;
struct OrderReceiptTaskAttemptSchema;
struct OrderReceiptTaskSchema;
} // namespace tallyra::api

namespace tallyra {

struct OrderReceiptTaskAttempt {
    qint64 attempt = 0;
    api::DateTime timestamp;
    QString trigger;
    QString outcome;
    QString triggeredBy;
    QString error;
    QString response;
    QString requestId;

    static OrderReceiptTaskAttempt fromTallyraCore(const api::OrderReceiptTaskAttemptSchema& wire);
    bool operator==(const OrderReceiptTaskAttempt&) const = default;
};

struct OrderReceiptTask {
    QString orderReceiptTaskUid;
    OrderReceiptTaskTypeENUM taskType = OrderReceiptTaskTypeENUM::unknown;
    // The type as the backend wrote it; empty when it has none.
    QString taskTypeText;
    OrderReceiptTaskStatusENUM status = OrderReceiptTaskStatusENUM::unknown;
    QList<OrderReceiptTaskAttempt> attempts{};
    std::optional<api::DateTime> createdAt{};
    std::optional<api::DateTime> lastModifiedAt{};

    static OrderReceiptTask fromTallyraCore(const api::OrderReceiptTaskSchema& wire);
    // For a type the client does not know, the backend's text in words.
    QString taskTypeLabel() const { return labelOr(taskType, taskTypeText); }
    bool operator==(const OrderReceiptTask&) const = default;
};

// The short form of a task that travels inside a receipt.
struct BasicOrderReceiptTask {
    OrderReceiptTaskTypeENUM taskType = OrderReceiptTaskTypeENUM::unknown;
    QString taskTypeText;
    OrderReceiptTaskStatusENUM status = OrderReceiptTaskStatusENUM::unknown;

    static BasicOrderReceiptTask fromTallyraCore(const api::BasicOrderReceiptTaskSchema& wire);
    static BasicOrderReceiptTask fromOrderReceiptTask(const OrderReceiptTask& task);
    QString taskTypeLabel() const { return labelOr(taskType, taskTypeText); }
    bool operator==(const BasicOrderReceiptTask&) const = default;
};

// Every task is complete or skipped: none waits, runs or failed.
bool receiptTasksFinished(const QList<BasicOrderReceiptTask>& tasks);

} // namespace tallyra
