/*
 * Serves the service order configuration as read-only lists and settings. The list handlers check
 * the permission, pick rows with rowsOf and mostly hand them to pageAnswer, which cuts out the
 * requested page and wraps it with its paging data. The two settings handlers look up a single row
 * by uid and refuse when there is none. Rows stay raw JSON from table to answer, so textOf and
 * flagOf read the few fields the filters need. registerServiceArea connects the handlers to their
 * operation names.
 */
#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"

// Service orders, their shipments and the workshop. The workshop's configuration is seeded from
// standin/demo/service.json; every read needs the service order permission somewhere, a store's
// settings the permission in that store (or tenant-wide).
namespace tallyra::standin {

namespace {

const QString kServicePermission = QStringLiteral("SERVICE_ORDER");

// Runs first in the handlers, before a filter is parsed or a table is read, so a user without the
// permission is refused as forbidden and learns nothing about whether settings exist. A call
// without a user is refused the same way.
void refuseWithoutService(const Call& call, const std::optional<QString>& storeUid = std::nullopt)
{
    if (!call.user || !call.user->holdsPermission(kServicePermission, storeUid))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
}

// The rows of a table whose record passes the test, as stored: a value the client does not know
// (a state of a newer backend) goes out as it is.
template <class Keep>
QList<Json> rowsOf(Call& call, const QString& table, Keep keep)
{
    // The rows are copied and keep the order in which the table yields them. Nothing sorts them
    // later, so this is also the order in the answer.
    QList<Json> rows;
    for (const auto& [uid, row] : call.store.table(table).rows())
        if (keep(row))
            rows.append(row);
    return rows;
}

QList<Json> rowsOf(Call& call, const QString& table)
{
    return rowsOf(call, table, [](const Json&) { return true; });
}

Answer pageAnswer(Call& call, const QList<Json>& rows)
{
    // The empty list means that no sort keys are offered for these lists.
    const PageRequest request = PageRequest::read(call.query(), {});
    auto [items, paging] = pageOf(rows, request, SortKeys<Json>{});
    Json answer = Json::object();
    // Set before the loop so that a page without rows is sent as an empty array and not left out.
    answer["items"] = Json::array();
    for (const Json& item : items)
        answer["items"].push_back(item);
    answer["paging"] = paging.toJson();
    return jsonAnswer(answer);
}

// A missing, null or mistyped field reads as empty text, which the filters below use as the value
// of a row that does not set the field.
std::string textOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a real boolean true counts. A missing field or a text such as "true" reads as false.
bool flagOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_boolean() && it->get<bool>();
}

// "true" or "false"; anything else is refused.
std::optional<bool> queryFlag(Call& call, const QString& key)
{
    // An absent key gives no value rather than false, because the callers differ in what absence
    // means: one includes archived rows, one leaves them out, and one does not filter at all.
    const auto value = call.query().value(key);
    if (!value)
        return std::nullopt;
    if (*value == QLatin1String("true"))
        return true;
    if (*value == QLatin1String("false"))
        return false;
    throw Refusal::badRequest(refusalText("%1: expected true or false", key));
}

Answer listServiceOrderStores(Call& call)
{
    refuseWithoutService(call);
    Json answer = Json::object();
    answer["items"] = Json::array();
    for (const Json& row : rowsOf(call, QStringLiteral("serviceStores")))
        answer["items"].push_back(row);
    return jsonAnswer(answer);
}

Answer listServiceStatus(Call& call)
{
    refuseWithoutService(call);
    return pageAnswer(call, rowsOf(call, QStringLiteral("serviceStatuses")));
}

Answer listServiceTypes(Call& call)
{
    refuseWithoutService(call);
    return pageAnswer(call, rowsOf(call, QStringLiteral("serviceTypes")));
}

Answer listServiceJobTypes(Call& call)
{
    refuseWithoutService(call);
    // Without the parameter all job types are listed. With it the uid must match exactly, and an
    // unknown one gives an empty page.
    const std::optional<QString> type = call.query().value(QStringLiteral("serviceTypeUid"));
    return pageAnswer(call, rowsOf(call, QStringLiteral("serviceJobTypes"), [&](const Json& row) {
                          return !type || textOf(row, "serviceTypeUid") == type->toStdString();
                      }));
}

// The rules that turn a status into a message to the customer, in the order they were made.
Answer listServiceStatusRules(Call& call)
{
    refuseWithoutService(call);
    return pageAnswer(call, rowsOf(call, QStringLiteral("serviceStatusRules")));
}

Answer listServiceFormFields(Call& call)
{
    refuseWithoutService(call);
    // Archived fields are included unless the query says false, the opposite of the forms' default
    // below.
    const bool archived = queryFlag(call, QStringLiteral("includeArchived")).value_or(true);
    return pageAnswer(call, rowsOf(call, QStringLiteral("serviceFormFields"), [&](const Json& row) {
                          return archived || !flagOf(row, "archived");
                      }));
}

// The forms of one store, or with an empty or absent store uid the tenant-wide ones.
Answer listServiceForms(Call& call)
{
    refuseWithoutService(call);
    const std::string store = call.query().value(QStringLiteral("storeUid")).value_or(QString()).toStdString();
    const bool archived = queryFlag(call, QStringLiteral("includeArchived")).value_or(false);
    return pageAnswer(call, rowsOf(call, QStringLiteral("serviceForms"), [&](const Json& row) {
                          // The tenant-wide case needs no branch: a form without a storeUid reads
                          // as empty text and so equals the empty store of the query.
                          return textOf(row, "storeUid") == store && (archived || !flagOf(row, "archived"));
                      }));
}

Answer listExternalWorkshops(Call& call)
{
    refuseWithoutService(call);
    const std::optional<bool> active = queryFlag(call, QStringLiteral("active"));
    return pageAnswer(call, rowsOf(call, QStringLiteral("serviceExternalWorkshops"), [&](const Json& row) {
                          // A workshop without the flag counts as inactive: active=false lists it,
                          // active=true does not, and a query without the parameter lists both
                          // kinds.
                          return !active || flagOf(row, "active") == *active;
                      }));
}

Answer getServiceSettings(Call& call)
{
    refuseWithoutService(call);
    // The tenant has one settings row, kept under its own uid.
    const Json* settings = call.store.table(QStringLiteral("serviceSettings")).find(call.store.tenantUid());
    if (!settings)
        throw Refusal::notFound(refusalText("The tenant has no service settings"));
    return jsonAnswer(*settings);
}

Answer getStoreServiceSettings(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    // Passing the store lets a permission held in just that store suffice. The store itself is not
    // looked up, so an unknown one ends in the same not found as a store without settings.
    refuseWithoutService(call, storeUid);
    const Json* settings = call.store.table(QStringLiteral("serviceStoreSettings")).find(storeUid);
    if (!settings)
        throw Refusal::notFound(refusalText("No service settings of the store %1", storeUid));
    return jsonAnswer(*settings);
}

} // namespace

void registerServiceArea(Operations& operations)
{
    // A handler can be reached only under the name given here, so a new one needs its line in this
    // list.
    operations.add(QStringLiteral("listServiceOrderStores"), listServiceOrderStores);
    operations.add(QStringLiteral("listServiceStatus"), listServiceStatus);
    operations.add(QStringLiteral("listServiceTypes"), listServiceTypes);
    operations.add(QStringLiteral("listServiceJobTypes"), listServiceJobTypes);
    operations.add(QStringLiteral("listServiceFormFields"), listServiceFormFields);
    operations.add(QStringLiteral("listServiceForms"), listServiceForms);
    operations.add(QStringLiteral("listServiceStatusRules"), listServiceStatusRules);
    operations.add(QStringLiteral("listExternalWorkshops"), listExternalWorkshops);
    operations.add(QStringLiteral("getServiceSettings"), getServiceSettings);
    operations.add(QStringLiteral("getStoreServiceSettings"), getStoreServiceSettings);
}

} // namespace tallyra::standin
