// An inbox dialog with 200 lines loaded: a reread's answer (a new line on top, five lines read
// elsewhere) until the list shows it and has been drawn. Every redraw must stay within one frame
// (16 ms).

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_smoke.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "data/models/tallyra_user.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_inbox/service_inbox_cubit.h"
#include "service/service_inbox/service_inbox_dialog.h"

using namespace tallyra;

namespace {

constexpr int kInboxBenchLines = 200;
constexpr double kInboxFrameMs = 16.0;

ServiceUserNotification inboxBenchLine(int n)
{
    ServiceUserNotification line;
    line.serviceUserNotificationUid = QStringLiteral("un-%1").arg(n);
    // Runs through the values 1 to 12: n = 0 gives 1, n = 11 gives 12, n = 12 gives 1 again.
    line.type = ServiceUserNotificationTypeENUM(1 + n % 12);
    line.serviceOrderUid = QStringLiteral("so-%1").arg(n);
    line.title = QStringLiteral("Service order %1 needs a look").arg(4000 + n);
    line.body = QStringLiteral("The customer asked when the bike will be ready.");
    // Each line is one minute older than the one before: n = 1 is 09:59, n = 199 is 06:41. The
    // cast to qint64 comes before the multiplication, because in a 32-bit int the product would
    // overflow from n = 36 on.
    line.createdAt = api::DateTime::utc(2026, 1, 5, 10, 0).addMicros(-qint64(n) * 60'000'000);
    // Lines whose number divides by 3 stay unread, 67 of the 200.
    if (n % 3)
        line.readAt = line.createdAt;
    return line;
}

ServiceUserNotificationListResponse inboxBenchPage(int round)
{
    ServiceUserNotificationListResponse page;
    if (round > 0)
        page.items.append(inboxBenchLine(10000 + round));
    for (int n = 0; n < kInboxBenchLines; ++n) {
        ServiceUserNotification line = inboxBenchLine(n);
        if (n >= round % 50 && n < round % 50 + 5)
            line.readAt = api::DateTime::utc(2026, 1, 5, 11, round % 60);
        page.items.append(line);
    }
    page.paging.pageNumber = 1;
    page.paging.pageSize = 20;
    page.paging.totalCount = page.items.size();
    return page;
}

// The backend answers each page read when told.
struct InboxBench {
    std::shared_ptr<ServiceInboxCountCubit> count;
    std::shared_ptr<ServiceInboxCubit> cubit;
    QWidget window;
    ServiceInboxView* view = nullptr;
    // The answer the next page read waits for. listPage awaits a copy while answer() completes
    // this one, so the code relies on copies sharing one result.
    Completer<ServiceUserNotificationListResponse> pending;
    // Counts the page reads that have started; reread() watches it to learn that the inbox has
    // asked.
    int reads = 0;

    InboxBench()
    {
        ServiceInboxCountBackend counts;
        counts.getUnreadCount = [](QString) -> QCoro::Task<qint64> { co_return 3; };
        counts.tenantHasServiceExtension = [] { return true; };
        count = ServiceInboxCountCubit::create(counts, ServiceInboxAppVisibility{});
        ServiceInboxBackend backend;
        // The lambda keeps a pointer to this object, so the object must stay where it was built.
        // The copy of pending is held by the coroutine itself, because answer() later puts a new
        // completer in the member.
        backend.listPage = [this](qint64, QString) -> QCoro::Task<ServiceUserNotificationListResponse> {
            ++reads;
            Completer<ServiceUserNotificationListResponse> answer = pending;
            co_return co_await answer;
        };
        TallyraUser user;
        user.username = QStringLiteral("kari");
        user.tenantUid = QStringLiteral("tenant-1");
        TenantUser tenantUser;
        tenantUser.permissions.tenant = {PermissionCode::serviceOrder};
        user.tenantUser = tenantUser;
        count->onSignedIn(user);
        cubit = ServiceInboxCubit::create(count, backend, user);
        view = new ServiceInboxView(cubit, 430, &window);
        window.resize(640, 520);
        view->resize(600, 480);
        window.show();
        // Answers the opening read, so the object is ready with 200 lines loaded when the
        // constructor returns.
        answer(inboxBenchPage(0));
    }
    ~InboxBench()
    {
        // The inbox cubit is closed before the count cubit it was created with. The window, a
        // later member than both, is destroyed ahead of them.
        cubit->close();
        count->close();
    }
    void answer(ServiceUserNotificationListResponse page)
    {
        const std::optional<QList<ServiceUserNotification>> before = cubit->state().lines.data;
        pending.complete(std::move(page));
        // Waits until the lines are complete and differ from those before. A page equal to the one
        // shown would keep this loop running for ever, so successive rounds must produce different
        // pages.
        while (!cubit->state().lines.isComplete() || cubit->state().lines.data == before)
            QCoreApplication::processEvents();
        // Reset only after the lines have arrived, so that the next read waits for an answer of
        // its own.
        pending = {};
    }
    // A count poll starts the reread; from its answer until the list is drawn.
    double reread(int round)
    {
        const int before = reads;
        spawn(count->readCount());
        // Runs events until the poll has led to a page read; without such a read the loop does not
        // end.
        while (reads == before)
            QCoreApplication::processEvents();
        // Made before the clock starts. The wait for the poll is left out of the returned time
        // too.
        const ServiceUserNotificationListResponse page = inboxBenchPage(round);
        const auto start = std::chrono::steady_clock::now();
        answer(page);
        // Paints at once, so the drawing falls inside the measured time.
        view->repaint();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_ServiceInboxReread(benchmark::State& state)
{
    InboxBench bench;
    // Starts at 1 because round 0 is the page already loaded. The library times the whole of
    // reread(), including the poll and the making of the page, so its figure covers more than the
    // one returned.
    int round = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.reread(round++));
}
BENCHMARK(BM_ServiceInboxReread)->Unit(benchmark::kMillisecond);

struct RereadFigures {
    double mean = 0;
    double median = 0;
    double slowest = 0;
};

RereadFigures rereadFigures()
{
    InboxBench bench;
    std::vector<double> times;
    for (int round = 1; round <= 30; ++round)
        times.push_back(bench.reread(round));
    std::sort(times.begin(), times.end());
    RereadFigures f;
    for (double t : times)
        f.mean += t / double(times.size());
    // The mean of the two middle values, indexes 14 and 15 of the 30 times. This holds for an even
    // number of rereads only.
    f.median = (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    f.slowest = times.back();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // Offscreen unless asked otherwise: the benchmark needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Done before Initialize, which parses the arguments.
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The verdict rests on these 30 rereads with an inbox of their own, not on the library's
    // figures. The slowest one decides, so a single redraw of 16 ms or more is over the limit.
    const RereadFigures f = rereadFigures();
    std::printf("inbox reread of %d lines, answer to drawn, 30 rereads: mean %.2f ms, median %.2f ms, slowest %.2f ms "
                "(limit %.0f ms): %s\n",
                kInboxBenchLines, f.mean, f.median, f.slowest, kInboxFrameMs,
                f.slowest < kInboxFrameMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, f.slowest < kInboxFrameMs ? 0 : 1);
}
