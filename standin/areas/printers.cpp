#include "standin/areas/printers.h"
#include "standin/areas/areas.h"

#include <nlohmann/json.hpp>

#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/PrinterListResponse.h"

// The store printers: the printers of a store and one printer with its settings.
namespace tallyra::standin {

namespace {

// Rows: printer uid -> PrinterResponseSchema.
const QString kPrinters = QStringLiteral("printers");
// Rows: till uid -> {"printerUids": [uid]}: the printers linked to the PCs of that till.
const QString kTillPrinters = QStringLiteral("tillPrinters");

QString printerJsonText(const Json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

Answer searchPrinters(Call& call)
{
    const QString storeUid = textMember(call.body, "storeUid");
    api::PrinterListResponse answer;
    for (const auto& [uid, row] : call.store.table(kPrinters).rows())
        if (printerJsonText(row, "storeUid") == storeUid && answer.items.size() < 100)
            answer.items.append(api::PrinterResponseSchema::fromJson(row));
    answer.paging.pageNumber = 1;
    answer.paging.pageSize = 100;
    answer.paging.totalCount = answer.items.size();
    return recordAnswer(answer);
}

Answer getPrinter(Call& call)
{
    const QString uid = call.path(QStringLiteral("printerUid"));
    const auto printer = call.store.table(kPrinters).get<api::PrinterResponseSchema>(uid);
    if (!printer)
        throw Refusal::notFound(QStringLiteral("No printer %1").arg(uid));
    return recordAnswer(*printer);
}

} // namespace

QList<api::BasicPrinterResponseSchema> printer_figures::devicePrinters(StandinStore& store, const StandinDevice& device)
{
    QList<api::BasicPrinterResponseSchema> out;
    const Json* linked = store.table(kTillPrinters).find(device.tillUid);
    if (!linked || !linked->contains("printerUids"))
        return out;
    for (const Json& uid : linked->at("printerUids")) {
        if (!uid.is_string())
            continue;
        const auto printer = store.table(kPrinters).get<api::PrinterResponseSchema>(QString::fromStdString(uid));
        if (!printer)
            continue;
        api::BasicPrinterResponseSchema basic;
        basic.printerUid = printer->printerUid;
        basic.name = printer->name;
        basic.type = printer->type;
        basic.availablePrintActions = printer->availablePrintActions;
        out.append(basic);
    }
    return out;
}

void registerPrintersArea(Operations& operations)
{
    operations.addReading(QStringLiteral("searchPrinters"), searchPrinters);
    operations.add(QStringLiteral("getPrinter"), getPrinter);
}

} // namespace tallyra::standin
