#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/gen/SupplierListResponse.h"

// Purchase orders, receiving, returns to suppliers and transfers, and the tenant's suppliers.
namespace tallyra::standin {

namespace {

// The tenant's suppliers, those whose name holds the asked text (any case) when one is asked.
Answer listSuppliers(Call& call)
{
    const QString wanted = call.query().value(QStringLiteral("supplierName")).value_or(QString()).trimmed();
    QList<api::SupplierResponseSchema> suppliers;
    for (const auto& [uid, row] : call.store.table(QStringLiteral("suppliers")).rows()) {
        api::SupplierResponseSchema s = api::SupplierResponseSchema::fromJson(row);
        if (wanted.isEmpty() || s.name.contains(wanted, Qt::CaseInsensitive))
            suppliers.append(s);
    }
    const SortKeys<api::SupplierResponseSchema> keys = {
        {QStringLiteral("name"), [](const auto& a, const auto& b) { return a.name.localeAwareCompare(b.name) < 0; }}};
    auto [items, paging] = pageOf(suppliers, PageRequest::read(call.query(), sortKeyNames(keys)), keys);
    api::SupplierListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

} // namespace

void registerPurchasingArea(Operations& operations) { operations.add(QStringLiteral("listSuppliers"), listSuppliers); }

} // namespace tallyra::standin
