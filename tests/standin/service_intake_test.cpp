#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

// Invalid JSON gives a discarded value and no exception.
Json intakeJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// A linked PC of Storgata; Kari (1001) may work with service orders there, Emma (1003) nowhere.
class StandinServiceIntake : public ::testing::Test {
protected:
    // The turnaround test calls this a second time, so it has to work on a server that is already
    // linked, and it overwrites both device and kari.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        device = "Bearer " + QByteArray::fromStdString(intakeJson(linked).value("token", ""));
        kari = signIn("1001");
    }
    QByteArray signIn(const QString& code)
    {
        // The password is built from the code, so 1003 signs in with demo1003.
        const QByteArray body =
            QJsonDocument(QJsonObject{{"userCode", code}, {"password", "demo" + code}}).toJson(QJsonDocument::Compact);
        const auto login = server.answer("POST", "/account", device, body);
        // Not an ASSERT, since a fatal assertion cannot return from a function that gives a value.
        EXPECT_EQ(login.status, 200) << login.body.constData();
        return "Bearer " + QByteArray::fromStdString(intakeJson(login).value("accessToken", ""));
    }
    Answer get(const QString& path, const QByteArray& access = {})
    {
        // An empty token stands for the fixture's user, so this helper cannot send a request
        // without a token.
        return server.answer("GET", "/tenants/tenant-demo" + path, access.isEmpty() ? kari : access, {});
    }

    StandinServer server;
    QByteArray device;
    QByteArray kari;
};

} // namespace

TEST_F(StandinServiceIntake, TheStoresOwnFormComesBeforeTheTenantsAndArchivedFormsNeverApply)
{
    // In rows that expect 404 the last two fields are not read, hence the empty strings.
    struct Case {
        const char* path;
        int status;
        const char* formUid;
        const char* resolution;
    } const cases[] = {
        {"/stores/store-demo-1/serviceorders/types/service-type-bike/intakeform", 200, "service-form-bike-storgata",
         "STORE"},
        {"/stores/store-demo-1/serviceorders/types/service-type-ebike/intakeform", 200, "service-form-ebike", "TENANT"},
        // The ski form is archived and the watch type has none.
        {"/stores/store-demo-1/serviceorders/types/service-type-ski/intakeform", 404, "", ""},
        {"/stores/store-demo-1/serviceorders/types/service-type-none/intakeform", 404, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Answer a = get(c.path);
        ASSERT_EQ(a.status, c.status) << a.body.constData();
        if (c.status != 200)
            continue;
        const Json j = intakeJson(a);
        EXPECT_EQ(j["form"]["serviceFormUid"], c.formUid);
        EXPECT_EQ(j["resolution"], c.resolution);
        EXPECT_FALSE(j["form"]["placements"].empty());
    }
    // The same path gave 200 for the first user above, so only the user's permission differs.
    EXPECT_EQ(get("/stores/store-demo-1/serviceorders/types/service-type-bike/intakeform", signIn("1003")).status, 403);
}

TEST_F(StandinServiceIntake, TheTurnaroundCountsWorkingDaysFromTheClock)
{
    // Thursday 31 December 2026: five working days skip the weekend.
    server.setClock(QDateTime(QDate(2026, 12, 31), QTime(9, 30), Qt::UTC));
    SetUp(); // tokens of the new clock
    const Answer answer = get("/stores/store-demo-1/serviceorders/types/service-type-bike/turnaround");
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    const Json bike = intakeJson(answer);
    EXPECT_EQ(bike["estimatedBusinessDays"], 5);
    // From Thursday 31 December, the days Friday 1, Monday 4, Tuesday 5, Wednesday 6 and Thursday
    // 7 January make five. New Year's Day is thus counted as a working day, and the time of day is
    // carried over from the clock.
    EXPECT_EQ(bike["readyAtEstimate"], "2027-01-07T09:30:00.000Z");
    EXPECT_EQ(bike["serviceTypeUid"], "service-type-bike");
    const Json ski = intakeJson(get("/stores/store-demo-1/serviceorders/types/service-type-ski/turnaround"));
    // Three working days by the same count: Friday 1, Monday 4 and Tuesday 5 January.
    EXPECT_EQ(ski["readyAtEstimate"], "2027-01-05T09:30:00.000Z");
    EXPECT_EQ(get("/stores/store-demo-1/serviceorders/types/service-type-none/turnaround").status, 404);
}

TEST_F(StandinServiceIntake, InsurersAndPrintersByTheirFilters)
{
    // Each uid list must be in ascending order, because the found uids are sorted before they are
    // compared. The key names the uid field, which differs between insurers and printers. Leaving
    // out the deprecated filter gives both kinds, 2 + 1 = 3.
    struct Case {
        const char* path;
        std::vector<std::string> uids;
        const char* key;
    } const cases[] = {
        {"/serviceorders/insurancecompanies",
         {"insurer-demo-1", "insurer-demo-2", "insurer-demo-3"},
         "insuranceCompanyUid"},
        {"/serviceorders/insurancecompanies?deprecated=false",
         {"insurer-demo-1", "insurer-demo-2"},
         "insuranceCompanyUid"},
        {"/serviceorders/insurancecompanies?deprecated=true", {"insurer-demo-3"}, "insuranceCompanyUid"},
        {"/printers?storeUid=store-demo-1&printAction=SERVICE_INTAKE_SLIP", {"printer-demo-receipt-1"}, "printerUid"},
        {"/printers?storeUid=store-demo-1&printAction=SERVICE_LABEL", {"printer-demo-label-1"}, "printerUid"},
        {"/printers?storeUid=store-demo-2&printAction=SERVICE_LABEL", {}, "printerUid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Answer a = get(c.path);
        // A filter that matches nothing is still a 200 with an empty list, as the last row
        // expects.
        ASSERT_EQ(a.status, 200) << a.body.constData();
        std::vector<std::string> uids;
        // Held in a variable because a loop over a part of a temporary would outlive the object it
        // refers to.
        const Json page = intakeJson(a);
        for (const Json& item : page["items"])
            uids.push_back(item[c.key].get<std::string>());
        std::sort(uids.begin(), uids.end());
        EXPECT_EQ(uids, c.uids) << a.body.constData();
    }
    // A value that is neither true nor false is refused, and not treated as if no filter had been
    // given.
    EXPECT_EQ(get("/serviceorders/insurancecompanies?deprecated=maybe").status, 400);
}

namespace {

// The phone intake of one unit sold on order 70002, with an IMEI answer and one device account.
Json intakeCreateBody(const char* uid, const char* secretUid)
{
    // The two uids are parameters because a repeated one of either kind is refused with 409.
    // Json::array is spelled out so that a list holding a single object stays an array and does
    // not depend on how nested braces are read.
    return Json{{"serviceOrderUid", uid},
                {"customerUid", "cust-demo-2"},
                {"serviceTypeUid", "service-type-phone"},
                {"orderProductLineUid", "search-order-70002-line-1"},
                {"title", "Knust skjerm"},
                {"description", ""},
                {"estimatedPrice", 1250},
                {"maxPrice", 0},
                {"readyAtEstimate", "2026-03-10T15:00:00.000Z"},
                {"formValues",
                 Json::array({Json{{"serviceFormFieldUid", "service-field-phone-imei"},
                                   {"value", "356938035643809"},
                                   {"values", Json::array()}}})},
                {"secrets",
                 Json::array({Json{{"secretUid", secretUid},
                                   {"label", "Apple ID"},
                                   {"username", "lars@icloud.example"},
                                   {"value", "Lars-Passord-1!"},
                                   {"serviceFormFieldUid", "service-field-phone-accounts"}}})},
                {"coverage", "PAYABLE"},
                {"deductible", 0}};
}

} // namespace

TEST_F(StandinServiceIntake, AnIntakeBecomesANumberedStartedCaseOnceWithItsSecretsOutOfTheData)
{
    const QString cases = "/tenants/tenant-demo/stores/store-demo-1/serviceorders";
    const QByteArray body = QByteArray::fromStdString(intakeCreateBody("so-intake-1", "secret-intake-1").dump());
    const Answer made = server.answer("POST", cases, kari, body);
    ASSERT_EQ(made.status, 200) << made.body.constData();
    const Json created = intakeJson(made);
    EXPECT_EQ(created["serviceOrderUid"], "so-intake-1");
    // The request carries only uids and an order line. The status, the customer's name, the order
    // and the form checked below are filled in by the server.
    EXPECT_EQ(created["serviceState"], "NOT_STARTED");
    EXPECT_EQ(created["serviceStatusName"], "Mottatt");
    EXPECT_EQ(created["customerName"], "Lars Eriksen");
    EXPECT_EQ(created["orderUid"], "search-order-70002");
    EXPECT_EQ(created["estimatedPrice"], 1250);
    EXPECT_EQ(created["intakeFormUid"], "service-form-phone");
    const std::string number = created.value("serviceNumber", "");
    // rfind with position 0 can match only at the very start, so this is a test for the prefix S-.
    ASSERT_EQ(number.rfind("S-", 0), 0u) << number;
    // The number must be unique among all stored cases. The new case is skipped, since it would
    // match itself.
    for (const auto& [uid, row] : server.store().table("serviceOrders").rows())
        if (uid != u"so-intake-1") {
            EXPECT_NE(row.value("serviceNumber", ""), number) << uid.toStdString();
        }
    ASSERT_EQ(created["formValues"].size(), 1u);
    // The request named the field by uid only, so the label was added from the form.
    EXPECT_EQ(created["formValues"][0]["label"], "IMEI");
    EXPECT_EQ(created["formValues"][0]["value"], "356938035643809");
    ASSERT_EQ(created["secrets"].size(), 1u);
    EXPECT_EQ(created["secrets"][0]["label"], "Apple ID");
    // The secret's value is kept apart from the case: the answer leaves it out, secretValues()
    // holds it under the secret's uid, and a search through the dumped store shows that no table
    // has a copy.
    EXPECT_FALSE(created["secrets"][0].contains("value"));
    EXPECT_EQ(server.secretValues().value("secret-intake-1"), "Lars-Passord-1!");
    EXPECT_EQ(server.store().toJson().dump().find("Lars-Passord-1!"), std::string::npos);

    // The sale lists it as the case of a unit it sold; a read answers it.
    const Json links = intakeJson(get("/orders/search-order-70002/serviceorders"));
    // The order may have other links too, so one entry with the right case and relation is enough.
    bool sold = false;
    for (const Json& link : links["items"])
        sold = sold || (link["serviceOrderUid"] == "so-intake-1" && link["relation"] == "SOLD_ITEM");
    EXPECT_TRUE(sold) << links.dump();
    EXPECT_EQ(get("/stores/store-demo-1/serviceorders/so-intake-1").status, 200);

    // A repeated uid is refused and books nothing.
    const qsizetype before = server.store().table("serviceOrders").size();
    const Answer again = server.answer("POST", cases, kari, body);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(intakeJson(again)["code"], "ErrDuplicatePrimaryKey");
    EXPECT_EQ(server.store().table("serviceOrders").size(), before);
    // So is a secret uid in use, and a line no order holds.
    Json reusedSecret = intakeCreateBody("so-intake-2", "secret-intake-1");
    // The case uid is new here, so the 409 points to the secret's uid.
    EXPECT_EQ(server.answer("POST", cases, kari, QByteArray::fromStdString(reusedSecret.dump())).status, 409);
    // so-intake-2 can be used again because the attempt above left no case behind. The secret's
    // uid is new, which leaves the order line as the reason for the 422.
    Json unsold = intakeCreateBody("so-intake-2", "secret-intake-2");
    unsold["orderProductLineUid"] = "no-such-line";
    EXPECT_EQ(server.answer("POST", cases, kari, QByteArray::fromStdString(unsold.dump())).status, 422);
    // A refused intake must leave nothing half done: no case row, and no secret stored without its
    // case.
    EXPECT_FALSE(server.store().table("serviceOrders").contains("so-intake-2"));
    EXPECT_FALSE(server.secretValues().contains("secret-intake-2"));
    // Emma may not take in service orders.
    Json emmas = intakeCreateBody("so-intake-3", "secret-intake-3");
    // Both uids are unused, so the refusal cannot be mistaken for a duplicate.
    EXPECT_EQ(server.answer("POST", cases, signIn("1003"), QByteArray::fromStdString(emmas.dump())).status, 403);
}

TEST_F(StandinServiceIntake, APaperPrintsOnlyOnAPrinterOfTheStoreThatOffersItAndTheFaultSwitchCoversBoth)
{
    const QString cases = "/tenants/tenant-demo/stores/store-demo-1/serviceorders";
    // The case that the prints below belong to. ASSERT stops the test here, as without the case
    // those statuses would say nothing about printers.
    ASSERT_EQ(
        server.answer("POST", cases, kari, QByteArray::fromStdString(intakeCreateBody("so-p", "sec-p").dump())).status,
        200);
    // A copy of a label printer that works for this store, with only its uid and store changed, so
    // a refusal can be put down to the store. The dereference copies the row and leaves the
    // original as it was.
    Json bryggen = *server.store().table("printers").find("printer-demo-label-1");
    bryggen["printerUid"] = "printer-bryggen-label";
    bryggen["storeUid"] = "store-demo-2";
    server.store().table("printers").put("printer-bryggen-label", bryggen);
    const auto print = [&](const char* type, const char* printer) {
        return server.answer("POST", cases + "/so-p/print", kari,
                             QByteArray::fromStdString(Json{{"type", type}, {"printerUid", printer}}.dump()));
    };
    // The statuses separate two kinds of refusal: 404 for a uid that no printer has, 422 for a
    // known printer that does not take this paper in this store. The same label printer accepts
    // LABEL and refuses INTAKE_SLIP.
    struct Case {
        const char* type;
        const char* printer;
        int status;
    } const table[] = {
        {"LABEL", "printer-demo-label-1", 200},       {"INTAKE_SLIP", "printer-demo-receipt-1", 200},
        {"INTAKE_SLIP", "printer-demo-label-1", 422}, {"LABEL", "printer-demo-label-2", 422},
        {"LABEL", "printer-bryggen-label", 422},      {"LABEL", "printer-none", 404},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.type) + " on " + c.printer);
        EXPECT_EQ(print(c.type, c.printer).status, c.status);
    }
    // Each comparison adds 0 or 1. Two of the six attempts were accepted, so two rows show that
    // refused prints are not recorded.
    qsizetype held = 0;
    for (const auto& [uid, row] : server.store().table("serviceOrderPrints").rows())
        held += row.value("serviceOrderUid", "") == "so-p";
    EXPECT_EQ(held, 2);

    RouteFault refuse;
    refuse.kind = RouteFault::Kind::Refuse;
    refuse.status = 503;
    server.faultRoute("createServiceOrder", refuse);
    // The body is valid and its uids are unused, so the 503 comes from the fault alone.
    EXPECT_EQ(
        server.answer("POST", cases, kari, QByteArray::fromStdString(intakeCreateBody("so-q", "sec-q").dump())).status,
        503);
    // With Refuse the request has no effect on the store.
    EXPECT_FALSE(server.store().table("serviceOrders").contains("so-q"));
    // Lost is the opposite case: the caller gets 504 although the print was carried out, so the
    // status alone does not tell whether anything was stored.
    server.faultRoute("printServiceOrder", RouteFault{RouteFault::Kind::Lost});
    EXPECT_EQ(print("LABEL", "printer-demo-label-1").status, 504);
    // Counted afresh over the whole table: the two prints from before plus the one whose answer
    // was lost make 3.
    held = 0;
    for (const auto& [uid, row] : server.store().table("serviceOrderPrints").rows())
        held += row.value("serviceOrderUid", "") == "so-p";
    EXPECT_EQ(held, 3) << "a lost answer's print is held";
}

TEST_F(StandinServiceIntake, ANewCaseCarriesTheTenantsTermsItsPriorityAndLogsItsRegistrationAndPrints)
{
    const QString cases = "/tenants/tenant-demo/stores/store-demo-1/serviceorders";
    struct Case {
        const char* uid;
        const char* answer;
        const char* priority;
    } const table[] = {
        {"so-prio-1", "HIGH", "HIGH"},
        {"so-prio-2", "HIGHEST", "HIGHEST"},
        // Not a wire value: the case keeps none.
        {"so-prio-3", "high", "NONE"},
        {"so-prio-4", "", "NONE"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.uid);
        // The secret's uid is derived from the case's, giving sec-so-prio-1 and so on, because a
        // reused one would be refused. The temporary string lives until the call returns, and the
        // body holds its own copy by then.
        Json body = intakeCreateBody(c.uid, (std::string("sec-") + c.uid).c_str());
        // The priority travels as one more form value beside the IMEI, and the server carries it
        // over into the case's own priority field.
        body["formValues"].push_back(
            Json{{"serviceFormFieldUid", "service-field-priority"}, {"value", c.answer}, {"values", Json::array()}});
        const Answer made = server.answer("POST", cases, kari, QByteArray::fromStdString(body.dump()));
        ASSERT_EQ(made.status, 200) << made.body.constData();
        const Json created = intakeJson(made);
        // The match is exact: high in lower case ends as NONE, just like an empty answer, and the
        // intake still succeeds.
        EXPECT_EQ(created["priority"], c.priority);
        EXPECT_EQ(created["termsText"], "Reparasjoner utføres etter gjeldende vilkår.");
        EXPECT_EQ(created["termsUrl"], "https://demo.example/vilkar");
        // The request says nothing about terms, so the text and link come from the server's data
        // and acceptance starts as false. The refused status change below depends on that.
        EXPECT_EQ(created["termsAccepted"], false);
    }

    // Terms required and not accepted: the case does not go into work.
    const Answer held = server.answer("POST", cases + "/so-prio-1/events", kari,
                                      QByteArray::fromStdString(Json{{"serviceEventUid", "ev-bench-1"},
                                                                     {"eventType", "STATUS_CHANGED"},
                                                                     {"serviceStatusUid", "service-status-bench"}}
                                                                    .dump()));
    EXPECT_EQ(held.status, 409) << held.body.constData();
    // The code tells this conflict from the others that also answer 409, such as a duplicate uid.
    EXPECT_EQ(intakeJson(held)["code"], "ErrTermsNotAccepted");

    // The log holds the registration, then each paper printed.
    ASSERT_EQ(server
                  .answer("POST", cases + "/so-prio-1/print", kari,
                          QByteArray::fromStdString(
                              Json{{"type", "INTAKE_SLIP"}, {"printerUid", "printer-demo-receipt-1"}}.dump()))
                  .status,
              200);
    ASSERT_EQ(
        server
            .answer("POST", cases + "/so-prio-1/print", kari,
                    QByteArray::fromStdString(Json{{"type", "LABEL"}, {"printerUid", "printer-demo-label-1"}}.dump()))
            .status,
        200);
    // The loop above created four cases that share this table, so the rows are narrowed down to
    // one case.
    QList<Json> entries;
    for (const auto& [uid, row] : server.store().table("serviceEvents").rows())
        if (row.value("serviceOrderUid", "") == "so-prio-1")
            entries.append(row);
    // The registration and two papers make three, so the refused status change left no entry.
    // ASSERT also guards the indexed reads that follow.
    ASSERT_EQ(entries.size(), 3);
    // Entries are read by position, so this relies on rows() giving the events in the order they
    // were logged. Registration appears as a status change into the received status, under the
    // name of the user whose token made the case.
    EXPECT_EQ(entries[0]["eventType"], "STATUS_CHANGED");
    EXPECT_EQ(entries[0]["serviceStatusUid"], "service-status-received");
    EXPECT_EQ(entries[0]["tenantUserDisplayName"], "Kari Nordmann");
    EXPECT_EQ(entries[0]["storeUid"], "store-demo-1");
    EXPECT_EQ(entries[1]["eventType"], "NOTE");
    EXPECT_EQ(entries[1]["visibility"], "INTERNAL");
    // The print request held only a type and a printer uid; the note spells out the paper and the
    // printer's name.
    EXPECT_EQ(entries[1]["note"], "Inntaksseddel skrevet ut på Kvitteringsskriver kasse 1");
    EXPECT_EQ(entries[2]["note"], "Serviceetikett skrevet ut på Etikettskriver kasse");
}
