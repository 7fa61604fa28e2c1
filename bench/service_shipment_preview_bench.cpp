// The act dialog's preview over 300 received cases in three groups (100 toward the workshop, 100
// back to their store, 100 back from an external workshop): the preview parts are worked out
// again on every build of the pane. Each recompute must stay under 1 ms.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_smoke.h"
#include "service/shipments/rules/service_shipment_message_preview.h"

using namespace tallyra;

namespace {

// Builds one fixed preview input, lets Google Benchmark time the recompute, then times it again by
// hand so that the program can pass or fail on a limit. The input is made once per measurement and
// only read after that, so each recompute starts from the same data. The exit code depends on two
// things: the preview must give exactly three parts, and the slowest recompute must stay under the
// limit.
constexpr int kPreviewBenchPerGroup = 100;
constexpr double kPreviewLimitMs = 1.0;

ServiceStatusRule previewBenchRule(const QString& status, MessageTypeENUM channel, const QString& type)
{
    ServiceStatusRule rule;
    rule.serviceStatusUid = status;
    rule.messageType = channel;
    rule.templateType = type;
    rule.active = true;
    return rule;
}

ServiceShipmentPreviewInput previewBenchInput()
{
    ServiceShipmentPreviewInput in;
    in.act = ServiceShipmentActENUM::receive;
    // The two legs are interleaved, so equal legs never lie side by side and have to be gathered
    // into their groups. The list ends with 200 entries.
    for (int n = 0; n < kPreviewBenchPerGroup; ++n) {
        in.legs.append(ServiceShipmentLegENUM::toWorkshop);
        in.legs.append(ServiceShipmentLegENUM::toStore);
    }
    // The third group has no entries in legs and is carried by this count alone: 200 legs plus 100
    // makes the 300 cases.
    in.returnCaseCount = kPreviewBenchPerGroup;
    in.actStatuses.receivedAtWorkshop = QStringLiteral("status-bench");
    in.actStatuses.receivedAtStore = QStringLiteral("status-ready");
    in.actStatuses.receivedFromExternalWorkshop = QStringLiteral("status-back");
    // Forty statuses with rules, as a tenant of some size has.
    for (int n = 0; n < 40; ++n) {
        // status-0 to status-39 match none of the three act statuses, so these 80 rules only
        // lengthen the list. The six that match are appended after them.
        const QString status = QStringLiteral("status-%1").arg(n);
        in.statusRules.append(previewBenchRule(status, MessageTypeENUM::sms, QStringLiteral("SMS_%1").arg(n)));
        in.statusRules.append(previewBenchRule(status, MessageTypeENUM::email, QStringLiteral("EMAIL_%1").arg(n)));
    }
    for (const char* status : {"status-bench", "status-ready", "status-back"}) {
        in.statusRules.append(
            previewBenchRule(status, MessageTypeENUM::email, QStringLiteral("EMAIL_SERVICE_ORDER_UPDATED")));
        in.statusRules.append(
            previewBenchRule(status, MessageTypeENUM::sms, QStringLiteral("SMS_SERVICE_ORDER_UPDATED")));
    }
    for (const char* type : {"SMS_SERVICE_ORDER_UPDATED", "EMAIL_SERVICE_ORDER_UPDATED"})
        in.texts.entries.append(
            {QString::fromLatin1(type),
             ServiceTemplateText{QStringLiteral("Subject"), QStringLiteral("Body"), QStringLiteral("nb")}});
    return in;
}

void BM_ServiceShipmentPreviewParts(benchmark::State& state)
{
    // Made outside the loop, so building the rules and texts is not timed.
    const ServiceShipmentPreviewInput in = previewBenchInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(serviceShipmentPreviewParts(in));
}
BENCHMARK(BM_ServiceShipmentPreviewParts)->Unit(benchmark::kMicrosecond);

// The slowest of 200 recomputes, after one to warm up.
double slowestPreviewMs(int& parts)
{
    const ServiceShipmentPreviewInput in = previewBenchInput();
    // The warm-up call also gives the part count that main checks against 3.
    parts = int(serviceShipmentPreviewParts(in).size());
    double slowest = 0;
    for (int n = 0; n < 200; ++n) {
        const auto start = std::chrono::steady_clock::now();
        const auto made = serviceShipmentPreviewParts(in);
        // The clock is read before made is destroyed, so freeing the result is not counted.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(made);
        // One slow recompute among the 200 is enough to go over the limit; no average hides it.
        slowest = std::max(slowest, ms);
    }
    return slowest;
}

} // namespace

int main(int argc, char** argv)
{
    // Done before Initialize, since the check below ends the run with 1 on a flag the library does
    // not know.
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int parts = 0;
    const double slowest = slowestPreviewMs(parts);
    std::printf("preview parts of %d cases in %d groups: slowest %.4f ms (limit %.1f ms): %s\n",
                3 * kPreviewBenchPerGroup, parts, slowest, kPreviewLimitMs,
                slowest < kPreviewLimitMs ? "within" : "OVER");
    // What was shown is checked in a smoke run too.
    return !(parts == 3) ? 1 : tallyra::bench::benchExit(smoke, slowest < kPreviewLimitMs ? 0 : 1);
}
