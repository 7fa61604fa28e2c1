// The checklists card of a case with five job types of 40 items each, every block open: an answer
// lands (the controller holds the case with one more answer) and the card is built again and
// laid out. Must stay within a frame (16 ms). Runs on the offscreen platform with the app's theme.

#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "bench_smoke.h"
#include "core/theme/app_theme.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/checklist/service_order_checklist_card_widget.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/test_paths.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"

using namespace tallyra;

// The fixtures folder of the test helpers.
const char* tallyra::test::fixturesDir() { return TALLYRA_TEST_FIXTURES; }

namespace {

constexpr int kCardBenchBlocks = 5;
constexpr int kCardBenchItems = 40;
constexpr double kCardBenchLimitMs = 16.0;

nlohmann::json cardBenchJobTypes()
{
    nlohmann::json items = nlohmann::json::array();
    for (int b = 0; b < kCardBenchBlocks; ++b) {
        nlohmann::json checklist = nlohmann::json::array();
        for (int i = 0; i < kCardBenchItems; ++i)
            checklist.push_back("Checkpoint " + std::to_string(b) + "." + std::to_string(i));
        items.push_back({{"serviceJobTypeUid", "job-" + std::to_string(b)},
                         {"tenantUid", "tenant-1"},
                         {"serviceTypeUid", "type-1"},
                         {"name", "Job type " + std::to_string(b)},
                         {"checklistItems", checklist},
                         {"suggestedProducts", nlohmann::json::array()},
                         {"deprecated", false},
                         {"createdAt", "2024-01-10T09:00:00.000Z"},
                         {"createdBy", "admin"},
                         {"lastModifiedAt", "2024-01-10T09:00:00.000Z"},
                         {"lastModifiedBy", "admin"}});
    }
    return {{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", kCardBenchBlocks}}}};
}

// The case in work with the job types and the first `answered` items of each block answered.
ServiceOrder cardBenchCase(int answered)
{
    nlohmann::json c = nlohmann::json::parse(test::fixtureAnswer("service_models", "case.json").toStdString());
    c["serviceState"] = "IN_PROGRESS";
    c["serviceJobTypes"] = nlohmann::json::array();
    c["checklistAnswers"] = nlohmann::json::array();
    c["intakeChecklistItems"] = nlohmann::json::array();
    for (int b = 0; b < kCardBenchBlocks; ++b) {
        c["serviceJobTypes"].push_back({{"serviceJobTypeUid", "job-" + std::to_string(b)}, {"name", ""}});
        for (int i = 0; i < answered; ++i)
            c["checklistAnswers"].push_back({{"serviceJobTypeUid", "job-" + std::to_string(b)},
                                             {"item", "Checkpoint " + std::to_string(b) + "." + std::to_string(i)},
                                             {"checked", i % 7 != 3},
                                             {"tenantUserUid", "user-tech"},
                                             {"tenantUserDisplayName", "Jonas Berg"},
                                             {"screenAccountTenantUserUid", ""},
                                             {"answeredAt", "2025-11-15T08:09:00.000Z"}});
    }
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(c));
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    auto client = std::make_shared<test::RecordingClient>();
    client->script("GET", QStringLiteral("/tenants/tenant-1/serviceorders/jobtypes"), 200,
                   QByteArray::fromStdString(cardBenchJobTypes().dump()));
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-oslo");
    auto cubit = std::make_shared<ServiceOrderChecklistCardCubit>(ServiceOrderChecklistCardCallbacks{},
                                                                  ServiceRepository(test::coreApiOver(client)),
                                                                  ServiceOrderStatusChangeKeys::create(), user);
    ServiceOrderCaseReach reach;
    reach.caseStore = ServiceOrderCaseStoreENUM::store;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* card = new ServiceOrderChecklistCardWidget(cubit, nullptr, cardBenchCase(0), reach, {});
    column->addWidget(card);
    window.resize(900, 800);
    window.show();
    test::pumpUntil([&] { return cubit->state().jobTypes.isComplete(); });
    for (int b = 0; b < kCardBenchBlocks; ++b)
        if (!cubit->state().openJobTypeUids.contains(QStringLiteral("job-%1").arg(b)))
            cubit->onBlockToggled(QStringLiteral("job-%1").arg(b));
    test::pumpEvents(50);

    std::vector<double> runs;
    for (int answered = 1; answered <= 15; ++answered) {
        const ServiceOrder landed = cardBenchCase(answered);
        const auto start = std::chrono::steady_clock::now();
        cubit->onCaseRead(landed);
        window.layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    const double median = runs.at(runs.size() / 2);
    std::printf("checklists card of %d blocks of %d items rebuilt after an answer: median %.2f ms, best %.2f ms "
                "(limit %.0f ms): %s\n",
                kCardBenchBlocks, kCardBenchItems, median, runs.front(), kCardBenchLimitMs,
                median < kCardBenchLimitMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, median < kCardBenchLimitMs ? 0 : 1);
}
