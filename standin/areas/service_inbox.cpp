/*
 * Lists, counts and marks notifications that lie in one table for all users, and adds new ones on
 * a control request. The registered operations go through inboxUser, which refuses the call or
 * names the reader, and then keep to rows whose tenantUserUid equals that reader's. Read state is
 * a single key, readAt, which marking writes or erases in the stored row itself. Rows are answered
 * through inboxLine and its response schema. addNotification runs the same schema before it stores
 * a row, so that a row which cannot be decoded is refused on arrival and not when a later listing
 * reaches it.
 */
#include "standin/areas/service_inbox.h"

#include <QUuid>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/areas/areas.h"
#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/json_text.h"
#include "standin/paging.h"
#include "standin/request.h"
#include "standin/server.h"
#include "tallyra_api/gen/ServiceUserNotificationResponseSchema.h"
#include "tallyra_api/wire/date_time.h"

// The signed-in user's service inbox. Every operation needs the service order permission
// somewhere; a user sees and marks only the own notifications.
namespace tallyra::standin {

namespace {

using service_inbox::kNotifications;

const StandinUser& inboxUser(const Call& call)
{
    // The null test comes first, so a call without a user gets the same refusal as a user without
    // the permission.
    if (!call.user || !call.user->holdsPermission(QStringLiteral("SERVICE_ORDER")))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
    return *call.user;
}

// The line as the backend answers it: the record's own keys, without whose inbox it is.
Json inboxLine(const Json& row) { return api::ServiceUserNotificationResponseSchema::fromJson(row).toJson(); }

// The user's lines, newest first (the later uid first at the same time).
QList<Json> ownLines(Call& call, bool unreadOnly)
{
    const std::string user = inboxUser(call).tenantUserUid.toStdString();
    QList<Json> lines;
    for (const auto& [uid, row] : call.store.table(kNotifications).rows()) {
        if (jsonText(row, "tenantUserUid") != user)
            continue;
        if (unreadOnly && row.contains("readAt") && !row["readAt"].is_null())
            continue;
        lines.append(row);
    }
    // Times are compared parsed, not as text: with a at 10:00 and b at 09:00, bt < at holds and a
    // goes first. An empty optional orders before any time, so a row whose createdAt does not
    // parse ends up last. The uid decides ties, which keeps the order, and so the pages, the same
    // from one call to the next.
    std::stable_sort(lines.begin(), lines.end(), [](const Json& a, const Json& b) {
        const std::optional<api::DateTime> at = api::DateTime::parse(jsonText(a, "createdAt"));
        const std::optional<api::DateTime> bt = api::DateTime::parse(jsonText(b, "createdAt"));
        if (at != bt)
            return bt < at;
        return jsonText(b, "serviceUserNotificationUid") < jsonText(a, "serviceUserNotificationUid");
    });
    return lines;
}

// Finds the notification named in the path, for marking. Another user's notification gets the same
// answer as an unknown uid, so the reader cannot tell that it exists. The result refers to the
// table's own row, so what the caller changes is stored at once.
Json& ownLine(Call& call)
{
    const std::string user = inboxUser(call).tenantUserUid.toStdString();
    Json* row = call.store.table(kNotifications).find(call.path(QStringLiteral("serviceUserNotificationUid")));
    if (!row || jsonText(*row, "tenantUserUid") != user)
        throw Refusal::notFound(refusalText("No such notification"));
    return *row;
}

// A row is unread when readAt is missing and also when it is null, since a notification may be
// added with either.
bool isUnread(const Json& row)
{
    const auto it = row.find("readAt");
    return it == row.end() || it->is_null();
}

Answer listServiceUserNotifications(Call& call)
{
    // The two exact lower-case words pass; "TRUE" or "1" is refused.
    const std::optional<QString> unreadOnly = call.query().value(QStringLiteral("unreadOnly"));
    if (unreadOnly && *unreadOnly != QLatin1String("true") && *unreadOnly != QLatin1String("false"))
        throw Refusal::badRequest(refusalText("unreadOnly: expected true or false"));
    const PageRequest page = PageRequest::read(call.query(), {}, 20);
    // An absent unreadOnly compares unequal to "true", so it lists read and unread lines alike,
    // just as "false" does.
    auto [items, paging] = pageOf(ownLines(call, unreadOnly == QStringLiteral("true")), page, SortKeys<Json>{});
    Json answer = {{"items", Json::array()}, {"paging", paging.toJson()}};
    for (const Json& item : items)
        answer["items"].push_back(inboxLine(item));
    return jsonAnswer(answer);
}

// Counts the same list that unreadOnly=true would page through, before paging, so the two cannot
// disagree.
Answer getServiceUserNotificationUnreadCount(Call& call)
{
    return jsonAnswer(Json{{"count", qint64(ownLines(call, true).size())}});
}

// Keeps the first reading time: a row read at 10:00 and marked again at 11:00 still says 10:00.
Answer markServiceUserNotificationRead(Call& call)
{
    Json& row = ownLine(call);
    if (isUnread(row))
        row["readAt"] = api::DateTime::fromQDateTime(call.now()).toIsoString();
    return jsonAnswer(inboxLine(row));
}

// Erasing a key that is not there does nothing, so marking an unread row again succeeds and
// changes nothing.
Answer markServiceUserNotificationUnread(Call& call)
{
    Json& row = ownLine(call);
    row.erase("readAt");
    return jsonAnswer(inboxLine(row));
}

Answer markAllServiceUserNotificationsRead(Call& call)
{
    const std::string user = inboxUser(call).tenantUserUid.toStdString();
    // Taken once, so the rows marked by one call carry the same time.
    const std::string now = api::DateTime::fromQDateTime(call.now()).toIsoString();
    Table& table = call.store.table(kNotifications);
    // The uids are gathered first and the rows written in a second pass, so no row changes while
    // rows() is being walked. They come from this same table and nothing is removed in between, so
    // find still has them.
    QStringList unread;
    for (const auto& [uid, row] : table.rows())
        if (jsonText(row, "tenantUserUid") == user && isUnread(row))
            unread.append(uid);
    for (const QString& uid : unread)
        (*table.find(uid))["readAt"] = now;
    return emptyAnswer(200);
}

} // namespace

namespace service_inbox {

Json addNotification(StandinStore& store, const QString& tenantUserUid, Json notification, const QDateTime& now)
{
    if (!store.userByUid(tenantUserUid))
        throw Refusal::notFound(refusalText("No user %1", tenantUserUid));
    // Must come before the keys are filled in below, because indexing a JSON array or string by a
    // key throws an error of the JSON library instead of a refusal.
    if (!notification.is_object())
        throw Refusal::badRequest(refusalText("expected an object"));
    QString uid = QString::fromStdString(jsonText(notification, "serviceUserNotificationUid"));
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    notification["serviceUserNotificationUid"] = uid.toStdString();
    // Gives a sparse body the texts an inbox line has: a body with just a title gets an empty body
    // text and empty uids. Keys that were sent are left alone, whatever their type, and are judged
    // by the schema below.
    for (const char* key : {"serviceOrderUid", "serviceEventUid", "serviceShipmentUid", "title", "body"})
        if (!notification.contains(key))
            notification[key] = "";
    // A createdAt that was sent is kept, so a notification can be placed in the past and sorts
    // there.
    if (!notification.contains("createdAt"))
        notification["createdAt"] = api::DateTime::fromQDateTime(now).toIsoString();
    // Written without a test for an existing key: the user of the path replaces any tenantUserUid
    // in the body.
    notification["tenantUserUid"] = tenantUserUid.toStdString();
    // Refuses what no inbox line can be.
    try {
        (void)api::ServiceUserNotificationResponseSchema::fromJson(notification);
    } catch (const std::exception& e) {
        // The decoder's own words.
        throw Refusal::badRequest(refusalText("The notification does not fit the inbox: %1",
                                              RefusalText::asGiven(QString::fromUtf8(e.what()))));
    }
    return store.table(kNotifications).insertNew(uid, std::move(notification));
}

std::optional<Answer> control(StandinStore& store, const Request& request, const QDateTime& now)
{
    const QStringList& at = request.segments;
    // Another method on the same path also gives nullopt, not a refusal.
    if (at.size() != 4 || at[1] != u"users" || at[3] != u"service-notifications" || request.method != "POST")
        return std::nullopt;
    return jsonAnswer(inboxLine(addNotification(store, at[2], checkedBody(request.body, {}), now)), 201);
}

} // namespace service_inbox

void registerServiceInboxArea(Operations& operations)
{
    operations.add(QStringLiteral("listServiceUserNotifications"), listServiceUserNotifications);
    operations.add(QStringLiteral("getServiceUserNotificationUnreadCount"), getServiceUserNotificationUnreadCount);
    operations.add(QStringLiteral("markServiceUserNotificationRead"), markServiceUserNotificationRead);
    operations.add(QStringLiteral("markServiceUserNotificationUnread"), markServiceUserNotificationUnread);
    operations.add(QStringLiteral("markAllServiceUserNotificationsRead"), markAllServiceUserNotificationsRead);
}

} // namespace tallyra::standin
