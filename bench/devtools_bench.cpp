// The developer tools' two per-keystroke costs: the whole state recomputed over a full log of 500
// calls and 20 rules, and a search through a tree of 10 000 nodes (matches collected, passed to
// the tree's controller and the visible rows flattened again). Each should fit in a frame (16 ms).

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "app/devtools/cubit/devtools_state.h"
#include "app/devtools/http_log_item_open/json_tree_model.h"
#include "bench_smoke.h"

using namespace tallyra;

namespace {

DevtoolsLogSnapshot benchLog()
{
    DevtoolsLogSnapshot log;
    const QDateTime t0(QDate(2026, 3, 7), QTime(10, 0), Qt::UTC);
    const char* areas[] = {"orders", "products", "customers", "stock", "prices"};
    for (int i = 0; i < 500; ++i) {
        HTTPLogEntry e;
        e.id = QStringLiteral("1-%1").arg(i);
        e.timestamp = t0.addMSecs(i * 700);
        e.method = i % 3 == 0 ? Method::POST : Method::GET;
        // Area, item and page all repeat after 40 calls, so the log holds 40 different URLs. Entry
        // 43 has the same one as entry 3: area stock, item3, page 3.
        e.url = QUrl(QStringLiteral("https://core.test/v2/tenants/tenant-demo/stores/store-demo-1/%1/item%2?page=%3")
                         .arg(QLatin1String(areas[i % 5]))
                         .arg(i % 40)
                         .arg(i % 4));
        e.status = i % 17 == 0 ? 500 : 200;
        // Spreads the durations between 50 and 4049 ms without a random source, so each run gets
        // the same log: entry 110 has 50 + 4070 % 4000 = 120.
        e.durationMs = 50 + (i * 37) % 4000;
        log.entries.append(e);
    }
    log.searchResults = log.entries;
    // These 19 rules name area0 to area18, which occur in none of the log's URLs. The rule after
    // them names stock, the area of 100 of the 500 calls, and has no method set.
    for (int r = 0; r < 19; ++r)
        log.rules.append(HTTPLogExcludeRule{QStringLiteral("/v2/tenants/*/stores/*/area%1/**").arg(r), Method::GET,
                                            true, HTTPLogExcludeModeENUM::hide});
    log.rules.append(HTTPLogExcludeRule{QStringLiteral("/v2/tenants/*/stores/*/stock/*"), std::nullopt, true,
                                        HTTPLogExcludeModeENUM::hide});
    return log;
}

void BM_DevtoolsRecompute(benchmark::State& state)
{
    const DevtoolsLogSnapshot log = benchLog();
    // Stays as constructed: the result is not fed back into it, so each pass starts from the same
    // inputs.
    DevtoolsState previous;
    DevtoolsViewSettings settings;
    settings.viewMode = HTTPLogViewModeENUM::timeline;
    for (auto _ : state)
        benchmark::DoNotOptimize(computeDevtoolsState(previous, log, settings));
}
BENCHMARK(BM_DevtoolsRecompute)->Unit(benchmark::kMillisecond);

HttpLogValue benchTree()
{
    // 1 000 items of 9 nodes each plus their maps and the list: 10 002 nodes.
    HttpLogValue items = HttpLogValue::array();
    for (int i = 0; i < 1000; ++i) {
        HttpLogValue item = HttpLogValue::object();
        item["uid"] = QStringLiteral("product-%1").arg(i).toStdString();
        item["name"] = QStringLiteral("Sykkel modell %1").arg(i).toStdString();
        item["price"] = 1000 + i;
        item["inStock"] = i % 2 == 0;
        item["note"] = nullptr;
        HttpLogValue tags = HttpLogValue::array();
        tags.push_back("sport");
        // The condition holds for 143 of the 1 000 items, so that many tags contain the searched
        // word.
        tags.push_back(i % 7 == 0 ? "needle" : "bike");
        item["tags"] = tags;
        items.push_back(item);
    }
    HttpLogValue doc = HttpLogValue::object();
    doc["body"] = HttpLogValue::object();
    doc["body"]["items"] = items;
    return doc;
}

void BM_JsonTreeSearch(benchmark::State& state)
{
    const HttpLogValue doc = benchTree();
    JsonViewController controller;
    int n = 0;
    for (auto _ : state) {
        // The query changes on every pass, as it does while typing. Both texts occur in the same
        // 143 tags and nowhere else in the tree.
        const QString query = (n++ % 2) ? QStringLiteral("needle") : QStringLiteral("needl");
        // The controller must have the new matches before flattenJson gets it; the other way
        // round, the rows would be flattened with the matches of the previous query.
        controller.setMatches(collectJsonMatches(doc, query, JsonSearchScope::both, false));
        benchmark::DoNotOptimize(flattenJson(doc, controller));
    }
}
BENCHMARK(BM_JsonTreeSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    QCoreApplication app(argc, argv);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    (void)smoke;
    // No limit is checked here, so slow figures don't change the exit code.
    return 0;
}
