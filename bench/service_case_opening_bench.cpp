// An open case of 300 log entries and 100 messages: the opening read of the case controller, from
// the answers' texts (the case, its log, messages, sales orders, shipments, the tenant's statuses,
// settings and stores, the case records, the type, the forms and the insurers) decoded by the
// repositories until every fact has been published. The median must stay under a frame (16 ms).

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_smoke.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "tallyra_api/core_api.h"

using namespace tallyra;

namespace {

// The two counts serve both ends of the run: they size the generated pages, and caseBenchOpeningMs
// compares the published lists with them.
constexpr int kCaseBenchEvents = 300;
constexpr int kCaseBenchNotifications = 100;
constexpr int kCaseBenchRounds = 30;
constexpr double kCaseBenchLimitMs = 16.0;

const QString kCaseBenchTenant = QStringLiteral("/tenants/tenant-1");
// Built from the tenant path above, so the order of the two lines matters. The uids in these paths
// must equal those given to the user and the cubit in caseBenchOpeningMs, or the scripted answers
// would stand under paths the case does not ask for.
const QString kCaseBenchCase = kCaseBenchTenant + "/stores/store-oslo/serviceorders/so-7001";

// A missing or empty fixture makes parse throw. Nothing catches it, so the program ends before a
// round is timed.
nlohmann::json caseBenchFixture(const char* area, const char* name)
{
    std::ifstream in(std::string(TALLYRA_CASE_BENCH_FIXTURES) + "/" + area + "/" + name);
    return nlohmann::json::parse(in);
}

QByteArray caseBenchText(const nlohmann::json& json) { return QByteArray::fromStdString(json.dump()); }

nlohmann::json caseBenchPage(nlohmann::json items)
{
    // Taken before the items are moved out, as their size cannot be relied on afterwards. Page
    // size and total are both n, so page 1 presents itself as the whole list: 300 entries give
    // pageSize 300 and totalCount 300, an empty array gives 0 and 0.
    const auto n = items.size();
    return {{"items", std::move(items)}, {"paging", {{"pageNumber", 1}, {"pageSize", n}, {"totalCount", n}}}};
}

// n entries made from the fixture's entries in turn, each with a uid of its own.
nlohmann::json caseBenchMany(const nlohmann::json& samples, const char* uidKey, int n)
{
    // An explicit array, because a default json value is null and n = 0 would then send null in
    // place of an empty list.
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
        // The samples are reused in a circle: with 4 of them, entry 5 is a copy of sample 1. There
        // must be at least one sample, since the remainder of a division by zero is undefined.
        nlohmann::json item = samples.at(static_cast<std::size_t>(i) % samples.size());
        item[uidKey] = "uid-" + std::to_string(i);
        // Only entries that already have a note get a new text, so the other kinds of entry keep
        // the shape they have in the fixture.
        if (item.contains("note"))
            item["note"] = "Entry " + std::to_string(i) + ": the customer says the charger light stays off";
        items.push_back(std::move(item));
    }
    return caseBenchPage(std::move(items));
}

// Built once in main and shared by the rounds as a const reference, which keeps reading and
// serialising the fixtures out of the measured time.
struct CaseBenchAnswers {
    std::vector<std::pair<QString, QByteArray>> gets;

    CaseBenchAnswers()
    {
        const auto options = caseBenchFixture("service_orders", "options.json");
        const auto controller = caseBenchFixture("service_order_case", "case_controller.json");
        auto customer = caseBenchFixture("customers", "customer_person.json");
        // The uid is set to the one in the path this record is scripted under below; the order and
        // the product are treated the same way.
        customer["customerUid"] = "cust-77";
        auto order = caseBenchFixture("order_models", "whole_order.json");
        order["orderUid"] = "order-31";
        auto product = caseBenchFixture("products", "store_product.json");
        product["productUid"] = "prod-laptop";
        // A list of pairs and not a map, because the forms path occurs twice with different
        // bodies: first the forms of the store the case was created from, then those of all
        // stores. Both entries are scripted in this order, so keep it when adding answers.
        gets = {
            {kCaseBenchCase, caseBenchText(caseBenchFixture("service_models", "case.json"))},
            {kCaseBenchCase + "/events",
             caseBenchText(caseBenchMany(caseBenchFixture("service_models", "events.json").at("items"),
                                         "serviceEventUid", kCaseBenchEvents))},
            {kCaseBenchCase + "/notifications",
             caseBenchText(caseBenchMany(caseBenchFixture("notifications", "notifications_page.json").at("items"),
                                         "notificationUid", kCaseBenchNotifications))},
            {kCaseBenchCase + "/orders", caseBenchText(caseBenchPage(nlohmann::json::array()))},
            {kCaseBenchCase + "/shipments",
             caseBenchText(caseBenchPage(caseBenchFixture("service", "order_shipment_page.json").at("items")))},
            {kCaseBenchTenant + "/serviceorders/statuses", caseBenchText(options.at("statuses"))},
            {kCaseBenchTenant + "/serviceorders/settings", caseBenchText(options.at("settings"))},
            {kCaseBenchTenant + "/stores/store-oslo/serviceorders/settings",
             caseBenchText(options.at("storeSettings"))},
            {kCaseBenchTenant + "/serviceorders/stores", caseBenchText(controller.at("stores"))},
            {kCaseBenchTenant + "/customers/cust-77", caseBenchText(customer)},
            {kCaseBenchTenant + "/orders/order-31", caseBenchText(order)},
            {kCaseBenchTenant + "/stores/store-oslo/products/prod-laptop", caseBenchText(product)},
            {kCaseBenchTenant + "/serviceorders/types", caseBenchText(controller.at("serviceTypes"))},
            {kCaseBenchTenant + "/serviceorders/forms", caseBenchText(controller.at("formsOfCreatedFromStore"))},
            {kCaseBenchTenant + "/serviceorders/forms", caseBenchText(controller.at("formsOfAllStores"))},
            {kCaseBenchTenant + "/serviceorders/insurancecompanies",
             caseBenchText(caseBenchFixture("service_models", "configuration.json").at("insuranceCompanies"))},
        };
    }
};

// One opening read; the time from onInit until its last fact is published, or -1 when a fact is
// missing.
double caseBenchOpeningMs(const CaseBenchAnswers& answers)
{
    // Client, api and cubit are made anew for each round, so a round starts with a full script and
    // an unread case.
    auto client = std::make_shared<test::RecordingClient>();
    for (const auto& [path, body] : answers.gets)
        client->script(QStringLiteral("GET"), path, 200, body);
    auto api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-oslo");
    auto cubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                         OrderRepository(api), ProductRepository(api), false,
                                                         QStringLiteral("so-7001"), QStringLiteral("store-oslo"), user);
    int published = 0;
    // Connected before onInit so that the first publications are counted too.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    const auto start = std::chrono::steady_clock::now();
    test::runTask(cubit->onInit());
    // The clock is read before the state is checked, so the checks cost nothing in the result.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const ServiceOrderCaseState& s = cubit->state();
    // Guards against a fast time for a read that stopped halfway: both lists must be there in full
    // length, the form, customer and insurer complete, and at least 11 changes published. The data
    // is tested before its size is asked, since it may be absent.
    const bool whole = s.events.data && s.events.data->size() == kCaseBenchEvents && s.notifications.data
        && s.notifications.data->size() == kCaseBenchNotifications && s.intakeForm.isComplete()
        && s.customer.isComplete() && s.insurer.isComplete() && published > 10;
    cubit->close();
    return whole ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    QCoreApplication app(argc, argv);
    const CaseBenchAnswers answers;
    std::vector<double> times;
    for (int round = 0; round < kCaseBenchRounds; ++round) {
        const double ms = caseBenchOpeningMs(answers);
        // One incomplete round ends the run, so -1 never gets among the sorted times. This exit
        // does not pass through benchExit, so the smoke flag has no say in it.
        if (ms < 0) {
            std::printf("opening read of a case: a fact was not read\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    // With 30 rounds this is index 15, the slower of the two middle times. The limit is strict: a
    // median of exactly 16.0 ms counts as over.
    const double median = times[times.size() / 2];
    std::printf("opening read of a case with %d log entries and %d messages, decoded and published: "
                "best %.2f ms, median %.2f ms (limit %.0f ms): %s\n",
                kCaseBenchEvents, kCaseBenchNotifications, times.front(), median, kCaseBenchLimitMs,
                median < kCaseBenchLimitMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, median < kCaseBenchLimitMs ? 0 : 1);
}
