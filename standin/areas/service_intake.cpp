/*
 * Answers what an intake has to know before a case exists, and then registers the case. The form
 * lookup and createServiceOrder choose the form with the same helper, so the form shown to a
 * client follows the same rule as the one whose uid and checklist items go on the case.
 * createServiceOrder resolves the uids it looks up against the tables and throws at the first that
 * fails; these checks come before its first write. It then inserts the case, hands the secret
 * values to the server and adds the first case event, in that order. Names, field labels and terms
 * are copied onto the case, not referred to.
 */
#include "standin/areas/areas.h"

#include <QDateTime>
#include <QUuid>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/areas/service_cases.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/wire/date_time.h"

// What the workshop's intake reads for a service type: the intake form that applies in a store,
// the type's turnaround from the store's day, and the insurers a claim may name (demo rows in
// standin/demo/service_intake.json, table `serviceInsuranceCompanies`); and the service order an
// intake registers, under the uid the client made, its secrets' values held only in memory.
namespace tallyra::standin {

namespace {

const QString kIntakePermission = QStringLiteral("SERVICE_ORDER");

// With a store uid the permission is asked for that store; without one, as for the insurers, which
// belong to no store, it is asked with an empty optional.
void intakeRefuseWithoutService(const Call& call, const std::optional<QString>& storeUid = std::nullopt)
{
    if (!call.user || !call.user->holdsPermission(kIntakePermission, storeUid))
        throw Refusal::forbidden(refusalText("The user may not work with service orders"));
}

// Reads text leniently: a missing key, a null, a number or a row that is no object gives an empty
// string. Callers therefore cannot tell "absent" from "empty", and required texts are tested for
// being empty.
std::string intakeTextOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// True for a JSON true and nothing else; a missing key, 1 or the text "true" counts as false. A
// form without "archived" is thus in use, and an insurer without "deprecated" is current.
bool intakeFlagOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_boolean() && it->get<bool>();
}

// Refuses an unknown type, so callers need no null test. The result refers to the row in the table
// and is not a copy.
const Json& intakeServiceType(Call& call, const QString& uid)
{
    const Json* type = call.store.table(QStringLiteral("serviceTypes")).find(uid);
    if (!type)
        throw Refusal::notFound(refusalText("No service type %1", uid));
    return *type;
}

// The form of the type that applies in the store: its own, else the tenant-wide one.
const Json* intakeFormThatApplies(Call& call, const QString& storeUid, const QString& typeUid)
{
    // The store's own form ends the search at once, while a tenant-wide one is just remembered,
    // because the store's form may come later in the table. With rows A (tenant-wide), B
    // (tenant-wide) and C (store 1), store 1 gets C and store 2 gets A, the first tenant-wide one.
    // The result is null when neither kind exists.
    const Json* tenantWide = nullptr;
    for (const auto& [uid, form] : call.store.table(QStringLiteral("serviceForms")).rows()) {
        if (intakeFlagOf(form, "archived") || intakeTextOf(form, "serviceTypeUid") != typeUid.toStdString())
            continue;
        const std::string formStore = intakeTextOf(form, "storeUid");
        if (formStore == storeUid.toStdString())
            return &form;
        if (formStore.empty() && !tenantWide)
            tenantWide = &form;
    }
    return tenantWide;
}

// The store's own form of the type, else the tenant-wide one; archived forms never apply.
Answer getServiceOrderIntakeForm(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    // Checked before the type is looked up, so a user without the permission is refused the same
    // way for a known and an unknown type.
    intakeRefuseWithoutService(call, storeUid);
    const QString typeUid = call.path(QStringLiteral("serviceTypeUid"));
    intakeServiceType(call, typeUid);
    const Json* form = intakeFormThatApplies(call, storeUid, typeUid);
    if (!form)
        throw Refusal::notFound(refusalText("No intake form of the service type %1", typeUid));
    // The resolution is read off the form that was found: one without a store uid was the
    // tenant-wide fallback.
    return jsonAnswer(
        Json{{"form", *form}, {"resolution", intakeTextOf(*form, "storeUid").empty() ? "TENANT" : "STORE"}});
}

// The type's working days from now: weekends count only when the store says so.
Answer getServiceTypeTurnaround(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    intakeRefuseWithoutService(call, storeUid);
    const QString typeUid = call.path(QStringLiteral("serviceTypeUid"));
    const Json& type = intakeServiceType(call, typeUid);
    // Holds what is known without an estimate. A type without a whole number of days is answered
    // with just these keys, and the two estimate keys are left out, not set to null.
    Json answer{{"tenantUid", call.store.tenantUid().toStdString()},
                {"storeUid", storeUid.toStdString()},
                {"serviceTypeUid", typeUid.toStdString()},
                {"resolution", "TENANT"}};
    const auto days = type.find("estimatedBusinessDays");
    if (days == type.end() || !days->is_number_integer())
        return jsonAnswer(answer);
    const Json* settings = call.store.table(QStringLiteral("serviceStoreSettings")).find(storeUid);
    // A store without a settings row does not count weekends.
    const bool weekendsCount = settings && intakeFlagOf(*settings, "serviceCountWeekendsAsWorkingDays");
    QDateTime ready = call.now().toUTC();
    // Steps one calendar day at a time and uses up a working day when the day reached counts;
    // dayOfWeek is 6 for Saturday and 7 for Sunday. Three days from a Thursday take Friday, pass
    // over the weekend, then take Monday and Tuesday, so the case is ready on Tuesday; with
    // weekends counted it is Sunday. The starting day is not counted and the time of day stays.
    // Zero or fewer days skip the loop and leave the present time.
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
    // The filter has three settings: "true" lists the deprecated insurers, "false" the others, and
    // leaving it out lists both.
    const std::optional<QString> deprecated = call.query().value(QStringLiteral("deprecated"));
    if (deprecated && *deprecated != QLatin1String("true") && *deprecated != QLatin1String("false"))
        throw Refusal::badRequest(refusalText("deprecated: expected true or false"));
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

// The status a new case starts in: the first current one of the state "not started".
const Json& intakeStartStatus(Call& call)
{
    // The first match in the table's order wins. Without one a case could have no state, so the
    // intake is refused; createServiceOrder asks for it before it writes anything.
    for (const auto& [uid, status] : call.store.table(QStringLiteral("serviceStatuses")).rows())
        if (intakeTextOf(status, "state") == "NOT_STARTED" && !intakeFlagOf(status, "deprecated"))
            return status;
    throw Refusal::unprocessable(QStringLiteral("ErrNoStartStatus"), refusalText("The tenant has no start status"));
}

// "S-" and one more than the highest number any case has.
std::string intakeNextServiceNumber(Call& call)
{
    // The floor makes the first number S-1001 when the table is empty or holds just lower numbers.
    qint64 highest = 1000;
    for (const auto& [uid, serviceOrder] : call.store.table(service_case_figures::kCases).rows()) {
        const QString number = QString::fromStdString(intakeTextOf(serviceOrder, "serviceNumber"));
        if (!number.startsWith(u"S-"))
            continue;
        // Numbers that do not parse are passed over. With S-1007, S-abc and X-2000 in the table
        // the highest is 1007 and the next number S-1008. Gaps are not filled: with S-1001 and
        // S-1005 the next is S-1006.
        bool ok = false;
        const qint64 n = number.mid(2).toLongLong(&ok);
        if (ok)
            highest = std::max(highest, n);
    }
    return "S-" + std::to_string(highest + 1);
}

// The order holding the sold line, a demo order of the searches too; refused when no order holds it.
std::string intakeOrderOfLine(Call& call, const std::string& lineUid)
{
    // Stored orders are searched first, since their rows carry the lines themselves. The first
    // order holding the line ends the search.
    for (const auto& [uid, order] : call.store.table(order_figures::kOrders).rows())
        for (const Json& item : order.value("items", Json::array()))
            if (intakeTextOf(item, "orderItemUid") == lineUid)
                return uid.toStdString();
    // For the demo tables the lines are read from the order that searchDemoOrder gives for a uid,
    // not from the row. A uid for which it gives none is passed over.
    for (const QString& demo : {QStringLiteral("searchOrders"), QStringLiteral("soldOrders")})
        for (const auto& [uid, row] : call.store.table(demo).rows())
            if (const auto order = order_figures::searchDemoOrder(call.store, uid))
                for (const auto& item : order->items)
                    if (item.orderItemUid.toStdString() == lineUid)
                        return uid.toStdString();
    throw Refusal::unprocessable(QStringLiteral("ErrOrderItemNotFound"),
                                 refusalText("No order holds the line %1", QString::fromStdString(lineUid)));
}

// One answer of the intake as the case lists it, with its field's description.
Json intakeFormValue(Call& call, const Json& sent)
{
    // Just the field uid, the value and the values are taken from the client. Key, label, type and
    // the sensitive flag come from the stored field, so a client cannot relabel a field or drop
    // its sensitive mark. An unknown field refuses the whole intake.
    const std::string fieldUid = intakeTextOf(sent, "serviceFormFieldUid");
    const Json* field = call.store.table(QStringLiteral("serviceFormFields")).find(QString::fromStdString(fieldUid));
    if (!field)
        throw Refusal::unprocessable(QStringLiteral("ErrServiceFormFieldNotFound"),
                                     refusalText("No form field %1", QString::fromStdString(fieldUid)));
    // Entries that are not text are dropped: ["a", 3, "b"] becomes ["a", "b"].
    Json values = Json::array();
    for (const Json& v : sent.value("values", Json::array()))
        if (v.is_string())
            values.push_back(v);
    return Json{{"serviceFormFieldUid", fieldUid},
                {"fieldKey", intakeTextOf(*field, "fieldKey")},
                {"label", intakeTextOf(*field, "label")},
                {"fieldType", intakeTextOf(*field, "fieldType")},
                {"systemKind", field->value("systemKind", Json())},
                {"sensitive", intakeFlagOf(*field, "sensitive")},
                {"value", intakeTextOf(sent, "value")},
                {"values", values},
                {"redacted", false}};
}

// The checklist items the form's placements bring for the answers given ("checklistItemsWhen":
// an answer that equals the entry's value, or a multi-select answer holding it), in placement
// order, each item once.
Json intakeChecklistItemsOf(const Json* form, const Json& formValues)
{
    Json items = Json::array();
    // An intake without an applying form is still registered; it just brings no checklist items.
    if (!form)
        return items;
    // Copied into a list because the form is a const row of the table and its placements must be
    // sorted here.
    QList<Json> placements;
    for (const Json& placement : form->value("placements", Json::array()))
        placements.append(placement);
    // A placement without a position counts as 0 and so comes ahead of positive ones; placements
    // with equal positions keep the order in which the form lists them.
    std::stable_sort(placements.begin(), placements.end(), [](const Json& a, const Json& b) {
        return a.value("position", qint64(0)) < b.value("position", qint64(0));
    });
    for (const Json& placement : placements) {
        const std::string fieldUid = intakeTextOf(placement, "serviceFormFieldUid");
        // The loop runs to its end, so if a field was answered twice the last answer is the one
        // that counts. A placement whose field has no answer brings nothing.
        const Json* answer = nullptr;
        for (const Json& value : formValues)
            if (intakeTextOf(value, "serviceFormFieldUid") == fieldUid)
                answer = &value;
        if (!answer)
            continue;
        for (const Json& when : placement.value("checklistItemsWhen", Json::array())) {
            const std::string equals = intakeTextOf(when, "equals");
            // One test serves both kinds of answer. An entry with equals "wet" holds for the value
            // "wet" and also for the values ["dented", "wet"]. The comparison is exact, so "Wet"
            // does not match.
            bool holds = intakeTextOf(*answer, "value") == equals;
            for (const Json& v : answer->value("values", Json::array()))
                holds = holds || (v.is_string() && v.get<std::string>() == equals);
            if (!holds)
                continue;
            // Several entries can hold at once and may bring the same item. If the first brings x
            // and y and the second y and z, the result is x, y, z: an item stays where it first
            // appeared.
            for (const Json& item : when.value("checklistItems", Json::array()))
                if (item.is_string() && std::find(items.begin(), items.end(), item) == items.end())
                    items.push_back(item);
        }
    }
    return items;
}

// The priority a priority question answers with its wire value; none for any other answer.
std::string intakePriorityOf(Call& call, const Json& formValues)
{
    // The wire values are matched exactly. An answer outside this list, such as "high", does not
    // end the search: a later priority question may still give one, and otherwise the case gets
    // "NONE".
    static const char* const priorities[] = {"HIGHEST", "HIGH", "LOW", "NONE"};
    for (const Json& value : formValues) {
        const Json* field = call.store.table(QStringLiteral("serviceFormFields"))
                                .find(QString::fromStdString(intakeTextOf(value, "serviceFormFieldUid")));
        if (!field || intakeTextOf(*field, "systemKind") != "PRIORITY")
            continue;
        const std::string answer = intakeTextOf(value, "value");
        for (const char* priority : priorities)
            if (answer == priority)
                return answer;
    }
    return "NONE";
}

// Takes whole numbers as they are; a missing key, a null, a text or a fraction such as 12.5 gives
// 0. The result is therefore an integer in every case, which the callers rely on when they read it
// as qint64.
Json intakeAmount(const Json& body, const char* key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_number_integer() ? *it : Json(0);
}

// Type, customer, form fields and job types must exist, and so must the sold line if one is named.
// The product and the insurer are stored as sent, without a lookup. Optional texts that are
// missing become empty, and lists that are missing count as empty.
Answer createServiceOrder(Call& call)
{
    const QString storeUid = call.path(QStringLiteral("storeUid"));
    intakeRefuseWithoutService(call, storeUid);
    const Json& body = call.body;
    // Trimmed before the checks and used in that form from here on, so " a1 " and "a1" are the
    // same case. The client chooses the uid, and sending the same registration twice gets the
    // duplicate refusal, not a second case.
    const QString uid = QString::fromStdString(intakeTextOf(body, "serviceOrderUid")).trimmed();
    if (uid.isEmpty())
        throw Refusal::badRequest(refusalText("serviceOrderUid is required"));
    Table& cases = call.store.table(service_case_figures::kCases);
    if (cases.contains(uid))
        throw Refusal::duplicateUid(uid);
    const QString typeUid = QString::fromStdString(intakeTextOf(body, "serviceTypeUid"));
    const Json& type = intakeServiceType(call, typeUid);
    const std::string customerUid = intakeTextOf(body, "customerUid");
    const Json* customer = call.store.table(QStringLiteral("customers")).find(QString::fromStdString(customerUid));
    if (!customer)
        throw Refusal::unprocessable(QStringLiteral("ErrCustomerNotFound"), refusalText("No such customer"));
    const std::string coverage = intakeTextOf(body, "coverage");
    if (coverage.empty())
        throw Refusal::badRequest(refusalText("coverage is required"));
    // Zero passes. An amount that is not a whole number was already read as 0 by intakeAmount, so
    // it is not refused here but stored as 0.
    for (const char* key : {"estimatedPrice", "maxPrice", "deductible"})
        if (intakeAmount(body, key).get<qint64>() < 0)
            throw Refusal::unprocessable(QStringLiteral("ErrNegativeAmount"),
                                         refusalText("%1 cannot be negative", key));

    const std::string lineUid = intakeTextOf(body, "orderProductLineUid");
    // An empty line uid means that the case belongs to no sale, and the search, which would refuse
    // it, is skipped.
    const std::string orderUid = lineUid.empty() ? std::string() : intakeOrderOfLine(call, lineUid);
    // Built before the priority and the checklist items, which are both worked out from these
    // resolved answers and not from the body.
    Json formValues = Json::array();
    for (const Json& sent : body.value("formValues", Json::array()))
        formValues.push_back(intakeFormValue(call, sent));
    Json jobTypes = Json::array();
    // An entry that is not text turns into an empty uid and goes through the same lookup as the
    // others. A job type named twice is listed twice.
    for (const Json& jobUid : body.value("serviceJobTypeUids", Json::array())) {
        const QString jobTypeUid =
            QString::fromStdString(jobUid.is_string() ? jobUid.get<std::string>() : std::string());
        const Json* jobType = call.store.table(QStringLiteral("serviceJobTypes")).find(jobTypeUid);
        if (!jobType)
            throw Refusal::unprocessable(QStringLiteral("ErrServiceJobTypeNotFound"),
                                         refusalText("No job type %1", jobTypeUid));
        jobTypes.push_back(
            Json{{"serviceJobTypeUid", jobTypeUid.toStdString()}, {"name", intakeTextOf(*jobType, "name")}});
    }

    const std::string who = call.user ? call.user->displayName().toStdString() : std::string();
    // One time for the whole registration: createdAt and lastModifiedAt of the case and createdAt
    // of its secrets are equal.
    const std::string now = api::DateTime::fromQDateTime(call.now()).toIsoString();
    // Descriptions on the case; the values stay in memory.
    Json secrets = Json::array();
    // Holds the values by secret uid until the case is stored, so a later refusal leaves none of
    // them with the server. It also shows when one request names the same uid twice.
    QHash<QString, QString> values;
    for (const Json& sent : body.value("secrets", Json::array())) {
        const QString secretUid = QString::fromStdString(intakeTextOf(sent, "secretUid")).trimmed();
        // Unlike the uid, label and username, the value is not trimmed, because a space at either
        // end may belong to it.
        const QString value = QString::fromStdString(intakeTextOf(sent, "value"));
        if (secretUid.isEmpty())
            throw Refusal::badRequest(refusalText("secretUid is required"));
        if (value.isEmpty())
            throw Refusal::unprocessable(QStringLiteral("ErrInvalidValue"), refusalText("The value cannot be empty"));
        // A secret uid must be new in three places: this request, the values in the server's
        // memory, and the descriptions on the stored cases. The cases are searched as well because
        // a description can stand on a case without its value being in memory.
        if (values.contains(secretUid) || call.server.secretValues().contains(secretUid))
            throw Refusal::duplicateUid(secretUid);
        for (const auto& [caseUid, other] : cases.rows())
            for (const Json& secret : other.value("secrets", Json::array()))
                if (intakeTextOf(secret, "secretUid") == secretUid.toStdString())
                    throw Refusal::duplicateUid(secretUid);
        values.insert(secretUid, value);
        secrets.push_back(
            Json{{"secretUid", secretUid.toStdString()},
                 {"serviceOrderUid", uid.toStdString()},
                 {"label", QString::fromStdString(intakeTextOf(sent, "label")).trimmed().toStdString()},
                 {"username", QString::fromStdString(intakeTextOf(sent, "username")).trimmed().toStdString()},
                 {"serviceFormFieldUid", intakeTextOf(sent, "serviceFormFieldUid")},
                 {"createdAt", now},
                 {"createdBy", who}});
    }

    const Json& status = intakeStartStatus(call);
    // May be null; the case then gets an empty intakeFormUid and no checklist items.
    const Json* form = intakeFormThatApplies(call, storeUid, typeUid);
    // The tenant's terms as they stand at the intake; the case keeps them.
    const Json* settings = call.store.table(QStringLiteral("serviceSettings")).find(call.store.tenantUid());
    // A tenant without a settings row gets empty terms, and the intake goes on.
    const std::string termsText = settings ? intakeTextOf(*settings, "termsText") : std::string();
    const std::string termsUrl = settings ? intakeTextOf(*settings, "termsUrl") : std::string();
    // Trimming removes the space that the pattern leaves when a name is missing: with just a last
    // name the result has no leading space, and with neither name it is empty, so that the company
    // name is used below. Both texts go into one arg call, so a "%2" inside a first name is not
    // replaced.
    const std::string name = QStringLiteral("%1 %2")
                                 .arg(QString::fromStdString(intakeTextOf(*customer, "firstname")),
                                      QString::fromStdString(intakeTextOf(*customer, "lastname")))
                                 .trimmed()
                                 .toStdString();
    const std::string company = intakeTextOf(*customer, "companyName");
    // The date the client sends is kept as sent if it is text, else the case gets null. The
    // turnaround is not worked out again here.
    const auto ready = body.find("readyAtEstimate");
    // Also decides requiresPriceEstimate: 5000 sets it, while 0 or no amount does not.
    const Json estimate = intakeAmount(body, "estimatedPrice");
    // Fills four keys: storeUid, workshopStoreUid, locationStoreUid and createdFromStoreUid. A new
    // case starts with the store that took it in as its workshop and its location.
    const Json store = storeUid.toStdString();
    // Keys for which nothing is known yet are written as empty text, zero, false, null or an empty
    // array and not left out, so a reader of a case finds them from the start.
    Json serviceOrder{
        {"serviceOrderUid", uid.toStdString()},
        {"tenantUid", call.store.tenantUid().toStdString()},
        {"storeUid", store},
        {"workshopStoreUid", store},
        {"locationStoreUid", store},
        {"locationExternalWorkshopUid", ""},
        {"locationExternalWorkshopName", ""},
        {"orderProductLineUid", lineUid},
        {"orderUid", orderUid},
        {"customerUid", customerUid},
        {"customerName", name.empty() ? company : name},
        {"createdFromStoreUid", store},
        {"assignedUserUid", ""},
        {"assignedUserDisplayName", ""},
        {"serviceTypeUid", typeUid.toStdString()},
        {"serviceTypeName", intakeTextOf(type, "name")},
        {"serviceStatusUid", intakeTextOf(status, "serviceStatusUid")},
        {"serviceStatusName", intakeTextOf(status, "name")},
        {"serviceState", intakeTextOf(status, "state")},
        {"title", intakeTextOf(body, "title")},
        {"serviceNumber", intakeNextServiceNumber(call)},
        {"externalServiceNumber", ""},
        {"externalSalesOrderNumber", intakeTextOf(body, "externalSalesOrderNumber")},
        {"description", intakeTextOf(body, "description")},
        {"locationLabel", ""},
        {"priority", intakePriorityOf(call, formValues)},
        {"requiresPriceEstimate", estimate.get<qint64>() > 0},
        {"estimatedPrice", estimate},
        {"maxPrice", intakeAmount(body, "maxPrice")},
        {"readyAtEstimate", ready != body.end() && ready->is_string() ? *ready : Json()},
        {"createdAt", now},
        {"createdBy", who},
        {"lastModifiedAt", now},
        {"lastModifiedBy", who},
        {"totals", Json{{"goodsTotal", 0}, {"grandTotal", 0}, {"otherTotal", 0}, {"partsTotal", 0}, {"workTotal", 0}}},
        {"items", Json::array()},
        {"assets", Json::array()},
        {"rmaOrderItemUid", ""},
        {"rmaOrderUid", ""},
        {"formValues", formValues},
        {"intakeFormUid", form ? intakeTextOf(*form, "serviceFormUid") : std::string()},
        {"secrets", secrets},
        {"serviceJobTypes", jobTypes},
        {"checklistAnswers", Json::array()},
        {"intakeChecklistItems", intakeChecklistItemsOf(form, formValues)},
        {"quotedPrice", Json()},
        {"quoteState", "NONE"},
        {"paymentState", "NOTHING_TO_PAY"},
        {"amountDue", 0},
        {"prepaidAmount", 0},
        {"termsText", termsText},
        {"termsUrl", termsUrl},
        {"termsAccepted", false},
        {"coverage", coverage},
        {"productUid", intakeTextOf(body, "productUid")},
        {"insuranceCompanyCustomerUid", intakeTextOf(body, "insuranceCompanyCustomerUid")},
        {"deductible", intakeAmount(body, "deductible")},
        {"claimNumber", intakeTextOf(body, "claimNumber")}};
    // The local record is moved away here, so everything below reads the stored row. The secret
    // values follow once the case that describes them is in the table.
    Json& stored = cases.insertNew(uid, std::move(serviceOrder));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        call.server.secretValues().insert(it.key(), it.value());
    // The registration is the case's first entry: its start status.
    const QString eventUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Built from the stored case, so it has to come after the insert. The status is taken from
    // that row too, which makes the first entry agree with the state the case starts in.
    Json registered = service_case_figures::newCaseEvent(call, eventUid, stored, "STATUS_CHANGED");
    registered["serviceStatusUid"] = stored.at("serviceStatusUid");
    call.store.table(service_case_figures::kCaseEvents).insertNew(eventUid, std::move(registered));
    // The answer is the full stored case; its secrets appear with label and username but without
    // their values.
    return jsonAnswer(stored);
}

} // namespace

void registerServiceIntakeArea(Operations& operations)
{
    operations.add(QStringLiteral("createServiceOrder"), createServiceOrder);
    operations.add(QStringLiteral("getServiceOrderIntakeForm"), getServiceOrderIntakeForm);
    operations.add(QStringLiteral("getServiceTypeTurnaround"), getServiceTypeTurnaround);
    operations.add(QStringLiteral("listInsuranceCompanies"), listInsuranceCompanies);
}

} // namespace tallyra::standin
