#include "standin/areas/areas.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/ServiceOrderListResponse.h"

// The search of the tenant's service orders (table serviceOrders) by "open" and "serial": the
// intake's check for open cases on a unit. A serial matches the serial and IMEI answers of the
// intake form and the serials fitted to and removed from the case's lines, trimmed and in any case.
namespace tallyra::standin {

namespace {

const QString kCaseSearchTable = QStringLiteral("serviceOrders");

QString caseSearchText(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool caseSearchIsEmpty(const Json& value)
{
    return value.is_null() || (value.is_string() && value.get<std::string>().empty())
           || (value.is_array() && value.empty());
}

// Refuses a filter the stand-in does not search by rather than answering as if it were not sent.
void refuseUnsearchedCaseKeys(const Json& search)
{
    for (auto it = search.begin(); it != search.end(); ++it) {
        if (caseSearchIsEmpty(it.value()) || it.key() == "open" || it.key() == "serial")
            continue;
        throw Refusal::badRequest(
            QStringLiteral("%1: the stand-in does not search service orders by this key").arg(QString::fromStdString(it.key())));
    }
}

// Ready for pickup still holds the unit in the shop; complete and cancelled cases are closed.
bool caseSearchIsOpen(const Json& row)
{
    const QString state = caseSearchText(row, "serviceState");
    return state != QLatin1String("COMPLETE") && state != QLatin1String("CANCELLED");
}

QStringList caseSearchSerials(const Json& row)
{
    QStringList serials;
    for (const Json& value : row.value("formValues", Json::array())) {
        const QString kind = caseSearchText(value, "systemKind");
        if (kind == QLatin1String("SERIAL_NUMBER") || kind == QLatin1String("IMEI"))
            serials.append(caseSearchText(value, "value"));
    }
    for (const Json& item : row.value("items", Json::array())) {
        serials.append(caseSearchText(item, "serialNumber"));
        serials.append(caseSearchText(item, "removedSerialNumber"));
    }
    return serials;
}

bool caseSearchMatches(const Json& search, const Json& row)
{
    if (search.value("open", false) && !caseSearchIsOpen(row))
        return false;
    const QString serial = QString::fromStdString(search.value("serial", std::string())).trimmed();
    if (!serial.isEmpty()) {
        const QStringList serials = caseSearchSerials(row);
        const bool carries = std::any_of(serials.begin(), serials.end(), [&](const QString& s) {
            return s.trimmed().compare(serial, Qt::CaseInsensitive) == 0;
        });
        if (!carries)
            return false;
    }
    return true;
}

Answer searchForServiceOrdersInAllStores(Call& call)
{
    refuseUnsearchedCaseKeys(call.body);
    const SortKeys<api::ServiceOrderResponseSchema> keys = {
        {QStringLiteral("createdAt"),
         [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; }},
        {QStringLiteral("lastModifiedAt"),
         [](const auto& a, const auto& b) { return a.lastModifiedAt < b.lastModifiedAt; }},
    };
    const PageRequest page = PageRequest::read(call.query(), sortKeyNames(keys));
    QList<api::ServiceOrderResponseSchema> found;
    for (const auto& [uid, row] : call.store.table(kCaseSearchTable).rows())
        if (caseSearchMatches(call.body, row))
            found.append(api::ServiceOrderResponseSchema::fromJson(row));
    auto [items, paging] = pageOf(found, page, keys);
    api::ServiceOrderListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

} // namespace

void registerServiceCaseSearchArea(Operations& operations)
{
    operations.addReading(QStringLiteral("searchForServiceOrdersInAllStores"), searchForServiceOrdersInAllStores);
}

} // namespace tallyra::standin
