#include "standin/areas/areas.h"

#include <QUuid>
#include <nlohmann/json.hpp>

#include "standin/answer.h"
#include "standin/call.h"
#include "standin/server.h"
#include "standin/store.h"

// The tenant's register of suppliers: create, change and delete.
namespace tallyra::standin {

namespace {

const QString kSupplierTable = QStringLiteral("suppliers");

// The texts and rates a supplier's create and update may set.
const char* const kSupplierTexts[] = {
    "address", "city",  "contactEmail", "contactName", "countryCode", "email",    "externalId",
    "name",    "phone", "postalCode",   "vatNumber",   "currency",    "rmaEmail", "representedStoreUid"};
const char* const kSupplierRates[] = {"fixedDiscountRate", "freightPercentage"};

QString supplierBodyText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Sets what the body sends; a key left out stays as it is, "" clears a text.
void applySupplierBody(Json& record, const Json& body)
{
    for (const char* key : kSupplierTexts)
        if (body.contains(key) && body.at(key).is_string())
            record[key] = body.at(key);
    for (const char* key : kSupplierRates)
        if (body.contains(key) && body.at(key).is_number_integer())
            record[key] = body.at(key);
    if (body.contains("active") && body.at("active").is_boolean())
        record["active"] = body.at("active");
}

Answer createSupplier(Call& call)
{
    Table& suppliers = call.store.table(kSupplierTable);
    QString uid = supplierBodyText(call.body, "supplierUid");
    if (!uid.isEmpty() && suppliers.contains(uid))
        throw Refusal::duplicateUid(uid);
    if (supplierBodyText(call.body, "name").trimmed().isEmpty())
        throw Refusal::badRequest(refusalText("name: a supplier needs a name"));
    if (supplierBodyText(call.body, "countryCode").isEmpty())
        throw Refusal::badRequest(refusalText("countryCode: a supplier needs a country"));
    if (uid.isEmpty())
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string now = call.now().toString(Qt::ISODateWithMs).toStdString();
    Json record = {
        {"supplierUid", uid.toStdString()},
        {"createdAt", now},
        {"lastModifiedAt", now},
        {"active", true},
        {"bankInfo", {{"accountNumber", ""}, {"bankName", ""}, {"iban", ""}, {"swift", ""}, {"giroAccountNumber", ""}}},
        {"fixedDiscountRate", 0},
        {"freightPercentage", 0}};
    for (const char* key : kSupplierTexts)
        if (std::string_view(key) != "rmaEmail" && std::string_view(key) != "representedStoreUid")
            record[key] = "";
    applySupplierBody(record, call.body);
    return jsonAnswer(suppliers.insertNew(uid, std::move(record)));
}

Answer updateSupplier(Call& call)
{
    const QString uid = call.path(QStringLiteral("supplierUid"));
    Json* record = call.store.table(kSupplierTable).find(uid);
    if (!record)
        throw Refusal::notFound(refusalText("No supplier %1", uid));
    if (call.body.contains("name") && supplierBodyText(call.body, "name").trimmed().isEmpty())
        throw Refusal::badRequest(refusalText("name: a supplier needs a name"));
    applySupplierBody(*record, call.body);
    (*record)["lastModifiedAt"] = call.now().toString(Qt::ISODateWithMs).toStdString();
    return jsonAnswer(*record);
}

Answer deleteSupplier(Call& call)
{
    const QString uid = call.path(QStringLiteral("supplierUid"));
    if (!call.store.table(kSupplierTable).remove(uid))
        throw Refusal::notFound(refusalText("No supplier %1", uid));
    return emptyAnswer(200);
}

} // namespace

void registerSuppliersArea(Operations& operations)
{
    operations.add(QStringLiteral("createSupplier"), createSupplier);
    operations.add(QStringLiteral("updateSupplier"), updateSupplier);
    operations.add(QStringLiteral("deleteSupplier"), deleteSupplier);
}

} // namespace tallyra::standin
