/*
 * Answers searches over the log of messages held in two store tables, one for seeded messages and
 * one for those sent while running. A search takes its filters from the call's body and its paging
 * from the query, loads the rows of both tables as typed messages and drops those that fail a
 * filter. What is left is sorted newest first and only then cut into the requested page. Nothing
 * here writes to the store.
 */
#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationResponseSchema.h"

// The message log: the messages sent before the stand-in started (seeded) and those it sent, searched
// by the filters of the message lists.
namespace tallyra::standin {

namespace {

// Rows: notification uid -> {"storeUid", "notification": the message as answered}.
const QString kNotificationHistory = QStringLiteral("notificationHistory");
// Rows of the messages sent here, recorded by sendNotification with the same two keys.
const QString kSentNotifications = QStringLiteral("notifications");
constexpr qint64 kNotificationPageSize = 30;

// A missing member, a null and a value of another type all come back as an empty string, which the
// search reads as "no filter". A customerUid sent as a number is thus ignored, not refused.
QString notificationBodyText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// An absent, non-string or empty member gives no bound, so that side of the time range stays open.
std::optional<api::DateTime> notificationBodyTime(const Json& body, const char* key)
{
    const QString text = notificationBodyText(body, key);
    if (text.isEmpty())
        return std::nullopt;
    try {
        return api::DateTime::parse(text.toStdString());
    } catch (...) {
        throw Refusal::badRequest(refusalText("%1: not a date-time", QLatin1String(key)));
    }
}

QString notificationTypeText(api::MessageTypeENUM type)
{
    // The enum's value is the index into the generated texts, so both must keep the same order.
    const auto text = api::wire::EnumTraits<api::MessageTypeENUM>::texts[std::size_t(type)];
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

struct LoggedNotification {
    QString storeUid;
    api::NotificationResponseSchema notification;
};

QList<LoggedNotification> loggedNotifications(StandinStore& store)
{
    QList<LoggedNotification> all;
    // Seeded rows are added before sent ones and the later sort is stable, so of two messages
    // created at the same moment the seeded one comes first.
    for (const QString& table : {kNotificationHistory, kSentNotifications}) {
        for (const auto& [uid, row] : store.table(table).rows()) {
            const auto n = row.find("notification");
            if (n == row.end())
                continue;
            all.append({notificationBodyText(row, "storeUid"), api::NotificationResponseSchema::fromJson(*n)});
        }
    }
    return all;
}

// Newest first, whatever is asked: the log has no other order.
Answer searchNotifications(Call& call)
{
    const Json& body = call.body;
    const QString organizationUid = notificationBodyText(body, "organizationUid");
    if (organizationUid.isEmpty())
        throw Refusal::badRequest(refusalText("organizationUid: missing"));
    const QString messageType = notificationBodyText(body, "messageType");
    const QString storeUid = notificationBodyText(body, "storeUid");
    const QString customerUid = notificationBodyText(body, "customerUid");
    const QString orderUid = notificationBodyText(body, "orderUid");
    const QString purchaseOrderUid = notificationBodyText(body, "purchaseOrderUid");
    const QString query = notificationBodyText(body, "query").trimmed();
    const std::optional<api::DateTime> from = notificationBodyTime(body, "fromDateTime");
    const std::optional<api::DateTime> to = notificationBodyTime(body, "toDateTime");

    QList<api::NotificationResponseSchema> found;
    for (const LoggedNotification& logged : loggedNotifications(call.store)) {
        const api::NotificationResponseSchema& n = logged.notification;
        // The organization is read from the message's store, so a row whose store is unknown is
        // dropped whatever organization is asked for.
        const StandinShop* shop = call.store.shop(logged.storeUid);
        if (!shop || shop->store.organizationUid != organizationUid)
            continue;
        // Compared as exact text: an unknown type gives an empty list, not a refusal.
        if (!messageType.isEmpty() && notificationTypeText(n.messageType) != messageType)
            continue;
        if (!storeUid.isEmpty() && logged.storeUid != storeUid)
            continue;
        if (!customerUid.isEmpty() && n.customerUid != customerUid)
            continue;
        if (!orderUid.isEmpty() && n.orderUid != orderUid)
            continue;
        if (!purchaseOrderUid.isEmpty() && n.purchaseOrderUid != purchaseOrderUid)
            continue;
        // Both bounds are inclusive: from 10:00 to 11:00 keeps messages of exactly 10:00 and
        // exactly 11:00.
        const QDateTime at = n.createdAt.toQDateTime();
        if (from && at < from->toQDateTime())
            continue;
        if (to && at > to->toQDateTime())
            continue;
        if (!query.isEmpty() && !n.recipient.contains(query, Qt::CaseInsensitive)
            && !n.message.contains(query, Qt::CaseInsensitive))
            continue;
        found.append(n);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.createdAt.toQDateTime() > b.createdAt.toQDateTime();
    });
    // A sort asked for in the query is dropped before paging, so the pages are cut from the order
    // made above.
    PageRequest request = PageRequest::read(call.query(), {QStringLiteral("createdAt")}, kNotificationPageSize);
    request.sortBy.reset();
    auto [items, paging] = pageOf(found, request, SortKeys<api::NotificationResponseSchema>{});
    api::NotificationListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

} // namespace

void registerNotificationsArea(Operations& operations)
{
    operations.addReading(QStringLiteral("searchNotifications"), searchNotifications);
}

} // namespace tallyra::standin
