#include "standin/areas/areas.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"

// What the workshop's intake reads for a service type: the intake form that applies in a store,
// the type's turnaround from the store's day, and the insurers a claim may name (demo rows in
// standin/demo/service_intake.json, table `serviceInsuranceCompanies`).
namespace tallyra::standin {

namespace {

const QString kIntakePermission = QStringLiteral("SERVICE_ORDER");

void intakeRefuseWithoutService(const Call& call, const std::optional<QString>& storeUid = std::nullopt)
{
    if (!call.user || !call.user->holdsPermission(kIntakePermission, storeUid))
        throw Refusal::forbidden(QStringLiteral("The user may not work with service orders"));
}

std::string intakeTextOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool intakeFlagOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_boolean() && it->get<bool>();
}

const Json& intakeServiceType(Call& call, const QString& uid)
{
    const Json* type = call.store.table(QStringLiteral("serviceTypes")).find(uid);
    if (!type)
        throw Refusal::notFound(QStringLiteral("No service type %1").arg(uid));
    return *type;
}

// The store's own form of the type, else the tenant-wide one; archived forms never apply.
Answer getServiceOrderIntakeForm(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    intakeRefuseWithoutService(call, storeUid);
    const QString typeUid = call.path(QStringLiteral("serviceTypeUid"));
    intakeServiceType(call, typeUid);
    const Json* tenantWide = nullptr;
    for (const auto& [uid, form] : call.store.table(QStringLiteral("serviceForms")).rows()) {
        if (intakeFlagOf(form, "archived") || intakeTextOf(form, "serviceTypeUid") != typeUid.toStdString())
            continue;
        const std::string formStore = intakeTextOf(form, "storeUid");
        if (formStore == storeUid.toStdString())
            return jsonAnswer(Json{{"form", form}, {"resolution", "STORE"}});
        if (formStore.empty() && !tenantWide)
            tenantWide = &form;
    }
    if (!tenantWide)
        throw Refusal::notFound(QStringLiteral("No intake form of the service type %1").arg(typeUid));
    return jsonAnswer(Json{{"form", *tenantWide}, {"resolution", "TENANT"}});
}

// The type's working days from now: weekends count only when the store says so.
Answer getServiceTypeTurnaround(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    intakeRefuseWithoutService(call, storeUid);
    const QString typeUid = call.path(QStringLiteral("serviceTypeUid"));
    const Json& type = intakeServiceType(call, typeUid);
    Json answer{{"tenantUid", call.store.tenantUid().toStdString()},
                {"storeUid", storeUid.toStdString()},
                {"serviceTypeUid", typeUid.toStdString()},
                {"resolution", "TENANT"}};
    const auto days = type.find("estimatedBusinessDays");
    if (days == type.end() || !days->is_number_integer())
        return jsonAnswer(answer);
    const Json* settings = call.store.table(QStringLiteral("serviceStoreSettings")).find(storeUid);
    const bool weekendsCount = settings && intakeFlagOf(*settings, "serviceCountWeekendsAsWorkingDays");
    QDateTime ready = call.now().toUTC();
    for (qint64 left = days->get<qint64>(); left > 0;) {
        ready = ready.addDays(1);
        if (weekendsCount || ready.date().dayOfWeek() < 6)
            --left;
    }
    answer["estimatedBusinessDays"] = days->get<qint64>();
    answer["readyAtEstimate"] = ready.toString(Qt::ISODateWithMs).toStdString();
    return jsonAnswer(answer);
}

Answer listInsuranceCompanies(Call& call)
{
    intakeRefuseWithoutService(call);
    const std::optional<QString> deprecated = call.query().value(QStringLiteral("deprecated"));
    if (deprecated && *deprecated != QLatin1String("true") && *deprecated != QLatin1String("false"))
        throw Refusal::badRequest(QStringLiteral("deprecated: expected true or false"));
    QList<Json> rows;
    for (const auto& [uid, row] : call.store.table(QStringLiteral("serviceInsuranceCompanies")).rows())
        if (!deprecated || intakeFlagOf(row, "deprecated") == (*deprecated == QLatin1String("true")))
            rows.append(row);
    const PageRequest request = PageRequest::read(call.query(), {});
    auto [items, paging] = pageOf(rows, request, SortKeys<Json>{});
    Json answer{{"items", Json::array()}, {"paging", paging.toJson()}};
    for (const Json& item : items)
        answer["items"].push_back(item);
    return jsonAnswer(answer);
}

} // namespace

void registerServiceIntakeArea(Operations& operations)
{
    operations.add(QStringLiteral("getServiceOrderIntakeForm"), getServiceOrderIntakeForm);
    operations.add(QStringLiteral("getServiceTypeTurnaround"), getServiceTypeTurnaround);
    operations.add(QStringLiteral("listInsuranceCompanies"), listInsuranceCompanies);
}

} // namespace tallyra::standin
