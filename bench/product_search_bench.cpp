// The store product search against the loopback stand-in and its demo catalogue: from the last
// keystroke to the first row painted (the 200 ms pause before a search included), with the
// client's part after the answer reported beside it; and that client's part alone (decode,
// models, 30 rows laid out and painted) replaying a page the stand-in sent. Under Callgrind
// (--collect-atstart=no) only that client's part is counted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// The macro toggles collection, so calls must come in pairs: the first turns it on when the run
// starts with it off, the second turns it off again.
#define PRODUCTBENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
// Without the Valgrind header the macro is empty, so the benchmark builds and runs the same, only
// uncounted.
#define PRODUCTBENCH_TOGGLE_COLLECT()
#endif

#include "bench_smoke.h"
#include "bench_targets.h"
#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/theme/app_theme.h"
#include "data/models/device_info.h"
#include "data/repository/product_repository.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/products/search/product_search_views.h"
#include "support/client_harness.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "tallyra_api/core_api.h"
#include "widgets/info_views.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Passes every call on and notes when the last answer came and what it said.
class AnswerTimingClient final : public api::HttpClient {
public:
    explicit AnswerTimingClient(std::shared_ptr<api::HttpClient> inner) : m_inner(std::move(inner)) {}
    // Whoever makes the client starts this clock, and must do so before the first call, because an
    // unstarted QElapsedTimer gives no defined reading.
    QElapsedTimer clock;
    // Nanoseconds on the clock above, not a time of day, so it can be compared only with other
    // readings of that same clock.
    qint64 answeredAtNs = 0;
    QByteArray lastBody;
    // The last answer of each read (GET) by path, for a replay of the same screen.
    QHash<QString, QByteArray> readsByPath;

    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders headers, api::HttpRequestAbortContext a) override
    {
        // The path is copied out first because the address is moved into the inner call on the
        // next line.
        const QString path = url.path();
        auto task = m_inner->get(std::move(url), std::move(headers), a);
        api::HttpResponse r = note(co_await std::move(task));
        // The key is the path without its query, so a later read of the same path with other
        // parameters replaces the earlier answer.
        readsByPath.insert(path, r.bodyBytes);
        co_return r;
    }
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders headers, api::HttpBody body,
                                        api::HttpRequestAbortContext a) override
    {
        auto task = m_inner->post(std::move(url), std::move(headers), std::move(body), a);
        co_return note(co_await std::move(task));
    }
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders headers, api::HttpBody body,
                                       api::HttpRequestAbortContext a) override
    {
        auto task = m_inner->put(std::move(url), std::move(headers), std::move(body), a);
        co_return note(co_await std::move(task));
    }
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders headers, api::HttpRequestAbortContext a) override
    {
        auto task = m_inner->del(std::move(url), std::move(headers), a);
        co_return note(co_await std::move(task));
    }

private:
    // Each verb passes its answer through here after the co_await, so the stamp is the moment the
    // answer was back in this client and not the moment the call was sent. The body is kept as a
    // copy and the answer goes on unchanged.
    api::HttpResponse note(api::HttpResponse r)
    {
        answeredAtNs = clock.nsecsElapsed();
        lastBody = r.bodyBytes;
        return r;
    }
    std::shared_ptr<api::HttpClient> m_inner;
};

// Sends the waiting layout requests and then paints with repaint(), which paints at once where
// update() would only queue it. A clock read after this call therefore includes the layout and the
// painting.
void layOutAndPaint(QWidget* window)
{
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
}

// The state both benchmarks share: the signed-in user, the harness with its device, the timed
// client and the window now open. The constructor builds these in order of need, and open() can
// then be called again and again for a fresh window.
struct SearchBench {
    TokenRefreshNotifier notifier;
    UserManager users;
    std::unique_ptr<test::ClientHarness> harness;
    std::shared_ptr<AnswerTimingClient> timing;
    std::unique_ptr<ProductRepository> repository;
    std::unique_ptr<QWidget> window;
    StoreProductSearchView* view = nullptr;

    SearchBench()
    {
        // The root gets plain pointers to members of this object, so the destructor has to
        // withdraw them before those members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        harness = std::make_unique<test::ClientHarness>();
        harness->linkDemoDevice();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-demo-1");
        test::runTask(harness->device().setDeviceInfo(info));
        TallyraUser ola;
        ola.username = "1002";
        ola.password = "demo1002";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-2";
        ola.tenantUser = tenantUser;
        users.setUser(ola);
        // The harness's own client for the user is wrapped, so every call the repository makes
        // through it leaves a stamp and a body.
        timing = std::make_shared<AnswerTimingClient>(harness->api().userClient);
        // Started before the repository exists, so no answer can be stamped on a clock that does
        // not run.
        timing->clock.start();
        // The empty deleter makes this a shared pointer that owns nothing: the device stays the
        // harness's, and the pointer is good only as long as the harness lives.
        std::shared_ptr<const api::CurrentRegistrationSource> registration(&harness->device(),
                                                                           [](const DeviceManager*) {});
        repository =
            std::make_unique<ProductRepository>(std::make_shared<api::CoreApi>(api::ApiConfig(registration), timing));
    }
    ~SearchBench()
    {
        // The widgets go first, while the harness and the registered objects are still there for
        // them. The registrations are withdrawn last.
        window.reset();
        harness.reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    void open(const ProductRepository& through)
    {
        // Assigning a new window deletes the one before it together with its view, so row or field
        // pointers taken earlier are dead after this call.
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        auto* column = new QVBoxLayout(window.get());
        StoreProductSearchViewOptions o;
        o.repository = &through;
        o.filter = StoreProductSearchFilter::productsPage();
        o.itemActionsBuilder = [](QWidget*, const StoreProduct&) { return QList<GlobalListItemAction>{}; };
        view = new StoreProductSearchView(std::move(o));
        // The layout makes the window the parent of the view, so the window deletes it and the
        // plain pointer kept here owns nothing.
        column->addWidget(view);
        window->show();
    }
    QLineEdit* field() const { return view->list()->searchRow()->searchField()->lineEdit(); }
    // All three conditions are needed. Right after typing, the state can still be a success for
    // the old text with 30 rows on screen; the text tells the two searches apart, and the row
    // count tells that the widgets are built and not only the data received.
    bool shown(const QString& text, int rows) const
    {
        const auto& s = view->cubit()->state();
        return s.status == PaginatedSearchStatus::success && s.searchText == text
            && view->list()->rowWidgets().size() == rows;
    }
    // One image still loading is enough for true; a window without images gives false, so a wait
    // on this ends at once.
    bool imagesLoading() const
    {
        const auto images = window->findChildren<GlobalImageWidget*>();
        return std::any_of(images.begin(), images.end(), [](const GlobalImageWidget* i) {
            return i->status() == GlobalImageWidget::Status::loading;
        });
    }
    // Runs events until done or ten seconds pass (TALLYRA_BENCH_WAIT_S gives longer, for a run
    // under Callgrind).
    bool waitFor(const std::function<bool()>& done) const
    {
        // An unset variable or one that is not a number reads as 0, and 0 or less falls back to
        // ten seconds. A value of 60 gives a limit of 60 000 ms.
        const int asked = qEnvironmentVariableIntValue("TALLYRA_BENCH_WAIT_S");
        const qint64 limitMs = 1000 * qint64(asked > 0 ? asked : 10);
        QElapsedTimer t;
        t.start();
        // The condition is asked before any events run, so one that already holds returns without
        // touching the event loop. Callers must therefore ask for something that the old state
        // does not fulfil.
        while (!done() && t.elapsed() < limitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Asked once more after the loop, so a condition met by the very last turn still counts
        // although the time is up.
        return done();
    }
};

// Rounds of a benchmark; TALLYRA_BENCH_ROUNDS gives fewer for a run under Callgrind.
int benchRounds(int usual)
{
    const int asked = qEnvironmentVariableIntValue("TALLYRA_BENCH_ROUNDS");
    return asked > 0 ? asked : usual;
}

// Made on first use and gone before the application object (main ends it).
std::unique_ptr<SearchBench> g_bench;

// Built on the first call and not as an ordinary static, because its widgets and services need the
// QApplication that main makes. Both benchmarks get the same object, so the second finds the
// device already linked.
SearchBench& bench()
{
    if (!g_bench)
        g_bench = std::make_unique<SearchBench>();
    return *g_bench;
}

// Two searches of the demo catalogue that give more than 30 products each, taken in turn.
const QString kSearchTexts[] = {QStringLiteral("sykkel"), QStringLiteral("hjelm")};

// Types a whole search text, then waits for an answer newer than the last key and for rows that
// belong to that text. The first page has to be there before the loop, so that its answer does not
// mix with that of the first typed search.
void BM_LastKeystrokeToFirstRowPainted(benchmark::State& state)
{
    SearchBench& b = bench();
    b.open(*b.repository);
    if (!b.waitFor([&] { return b.view->cubit()->state().status == PaginatedSearchStatus::success; }))
        return state.SkipWithError("the first page never came");
    qint64 afterAnswerNs = 0;
    int turn = 0;
    for (auto _ : state) {
        // The texts alternate, so each round looks for another one than the round before and the
        // rows left standing cannot satisfy the check on the text.
        const QString text = kSearchTexts[turn++ % 2];
        b.field()->setFocus();
        b.field()->clear();
        QElapsedTimer typed;
        // The characters go in one at a time, so the field reports a change for each of them as it
        // does under real typing.
        for (const QChar ch : text)
            b.field()->insert(QString(ch));
        typed.start();
        // Read from the client's clock, not from the timer above, because it is compared with the
        // client's stamp. With the last key at 5 000 000 ns, an answer stamped 4 900 000 belongs
        // to something earlier and does not end the wait.
        const qint64 lastKeyNs = b.timing->clock.nsecsElapsed();
        if (!b.waitFor([&] {
                return b.timing->answeredAtNs > lastKeyNs && !b.view->list()->rowWidgets().isEmpty()
                    && b.view->cubit()->state().searchText == text
                    && b.view->cubit()->state().status == PaginatedSearchStatus::success;
            }))
            return state.SkipWithError("no rows");
        layOutAndPaint(b.window.get());
        // Taken after painting and handed over in seconds, so a round of 230 ms is reported as
        // 0.23.
        state.SetIterationTime(double(typed.nsecsElapsed()) / 1e9);
        afterAnswerNs += b.timing->clock.nsecsElapsed() - b.timing->answeredAtNs;
    }
    // The mean for one round in milliseconds: 150 000 000 ns gathered over 10 rounds is 150 ms,
    // reported as 15.
    state.counters["afterAnswerMs"] = double(afterAnswerNs) / 1e6 / double(state.iterations());
}
// Registration runs before main, and the number of rounds is read there, so the variable has to be
// in the environment when the program starts.
BENCHMARK(BM_LastKeystrokeToFirstRowPainted)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(benchRounds(10));

// Answers a read with what the stand-in sent for its path (the product groups) and every other
// call with the next of its pages, in turn.
class PageReplayClient final : public api::HttpClient {
public:
    // At least one page is required, since next() takes the remainder by their number.
    PageReplayClient(QList<QByteArray> pages, QHash<QString, QByteArray> reads)
        : m_pages(std::move(pages)), m_reads(std::move(reads))
    {}
    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        const auto read = m_reads.constFind(url.path());
        if (read != m_reads.constEnd())
            co_return test::RecordingClient::respond(200, *read);
        // A read of a path that was not kept falls through to the pages and uses up a turn.
        co_return next();
    }
    QCoro::Task<api::HttpResponse> post(QUrl, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        co_return next();
    }
    QCoro::Task<api::HttpResponse> put(QUrl, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        co_return next();
    }
    QCoro::Task<api::HttpResponse> del(QUrl, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        co_return next();
    }

private:
    // Turns 0, 1, 2 and 3 give pages 0, 1, 0 and 1 when there are two. The request is not looked
    // at, and all verbs share the one counter, so any extra call that ends here shifts which page
    // comes next.
    api::HttpResponse next() { return test::RecordingClient::respond(200, m_pages[m_turn++ % m_pages.size()]); }
    QList<QByteArray> m_pages;
    QHash<QString, QByteArray> m_reads;
    int m_turn = 0;
};

// Two pages of 30 the stand-in sent, answered at once in turn: decode, models, the 30 rows built,
// laid out and painted.
void BM_ClientPartOfAPageOf30(benchmark::State& state)
{
    SearchBench& b = bench();
    // TALLYRA_BENCH_PAGES names a folder for the two pages and the reads: taken from there when
    // there, else fetched from the stand-in and kept there (a run under Callgrind replays them).
    const QString kept = qEnvironmentVariable("TALLYRA_BENCH_PAGES");
    auto keptFile = [&](const QString& name) { return QDir(kept).filePath(name); };
    QByteArray all;
    QByteArray bikes;
    QHash<QString, QByteArray> reads;
    // Only reads.dat decides whether the folder is used. Once it is there, all three files must
    // open, else the benchmark is skipped and does not fetch the pages again.
    if (!kept.isEmpty() && QFile::exists(keptFile(QStringLiteral("reads.dat")))) {
        QFile a(keptFile(QStringLiteral("all.json"))), s(keptFile(QStringLiteral("bikes.json"))),
            r(keptFile(QStringLiteral("reads.dat")));
        if (!a.open(QIODevice::ReadOnly) || !s.open(QIODevice::ReadOnly) || !r.open(QIODevice::ReadOnly))
            return state.SkipWithError("the kept pages cannot be read");
        all = a.readAll();
        bikes = s.readAll();
        // The hash is read with the same operator and default stream format that write it below.
        QDataStream in(&r);
        in >> reads;
        // The thumbnails' addresses name the stand-in of the run that kept the pages.
        const QString origin = QStringLiteral("http://127.0.0.1:%1/_standin/").arg(b.harness->port());
        static const QRegularExpression kOrigin(QStringLiteral("http://127\\.0\\.0\\.1:[0-9]+/_standin/"));
        all = QString::fromUtf8(all).replace(kOrigin, origin).toUtf8();
        bikes = QString::fromUtf8(bikes).replace(kOrigin, origin).toUtf8();
    } else {
        b.open(*b.repository);
        if (!b.waitFor([&] { return b.shown(QString(), 30); }))
            return state.SkipWithError("no first page");
        // Copied before the next search is typed, because every answer overwrites lastBody.
        all = b.timing->lastBody;
        b.field()->insert(QStringLiteral("sykkel"));
        if (!b.waitFor([&] { return b.shown(QStringLiteral("sykkel"), 30); }))
            return state.SkipWithError("no second page");
        bikes = b.timing->lastBody;
        // Taken after both searches, so it holds the reads the screen made for either of them.
        reads = b.timing->readsByPath;
        if (!kept.isEmpty()) {
            QDir().mkpath(kept);
            QFile a(keptFile(QStringLiteral("all.json"))), s(keptFile(QStringLiteral("bikes.json"))),
                r(keptFile(QStringLiteral("reads.dat")));
            // Keeping the pages is optional: if one of the files cannot be opened, nothing is
            // written and the run goes on with the pages it has in memory.
            if (a.open(QIODevice::WriteOnly) && s.open(QIODevice::WriteOnly) && r.open(QIODevice::WriteOnly)) {
                a.write(all);
                s.write(bikes);
                QDataStream out(&r);
                out << reads;
            }
        }
    }
    ProductRepository replayed(
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()),
                                       std::make_shared<PageReplayClient>(QList<QByteArray>{all, bikes}, reads)));
    b.open(replayed);
    // Opening the view already uses up a page, so the rounds go on from the next one. The text
    // expected stays empty throughout, also when the bike page is the one replayed.
    if (!b.waitFor([&] { return b.shown(QString(), 30); }))
        return state.SkipWithError("the replayed page did not show");
    for (auto _ : state) {
        state.PauseTiming();
        // What the last round left (the old rows, the thumbnails' answers) goes while the clock
        // stands, as the event loop would take it between two searches.
        b.waitFor([&] { return !b.imagesLoading(); });
        QApplication::sendPostedEvents();
        // No exec() loop is running, and outside one a plain sendPostedEvents() leaves objects
        // given to deleteLater() waiting. Naming the event type deletes them now, while the clock
        // stands.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Taken after the clearing up, so it is a row that is really on screen. After a refresh
        // the text and the count of 30 are the same as before, and only another first row shows
        // that the list was built anew.
        QWidget* before = b.view->list()->rowWidgets().first();
        state.ResumeTiming();
        PRODUCTBENCH_TOGGLE_COLLECT();
        // This only starts the refresh; the wait below runs the events that carry it to its end.
        spawn(b.view->cubit()->onRefreshResults());
        const bool shown =
            b.waitFor([&] { return b.shown(QString(), 30) && b.view->list()->rowWidgets().first() != before; });
        layOutAndPaint(b.window.get());
        PRODUCTBENCH_TOGGLE_COLLECT();
        // Checked after the second toggle and not straight after the wait, because a return
        // between the two would leave Callgrind collecting.
        if (!shown)
            return state.SkipWithError("the replayed page did not show");
    }
}
BENCHMARK(BM_ClientPartOfAPageOf30)->Unit(benchmark::kMillisecond)->Iterations(benchRounds(20));

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    // The empty sink drops the named log lines, so writing them out takes no part in the times.
    setNamedLogSink([](const QString&, const QString&) {});
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = tallyra::bench::runWithTargets(
        smoke,
        {{"BM_LastKeystrokeToFirstRowPainted", "", 300.0,
          "last keystroke to the first row, the 200 ms pause and 100 ms"},
         {"BM_ClientPartOfAPageOf30", "", 16.0, "the client's part of a page of 30, a frame"}});
    benchmark::Shutdown();
    // A static is destroyed after main returns, when the QApplication is already gone, and widgets
    // must not outlive it. So the shared object is ended here, while app still exists.
    g_bench.reset();
    return status;
}
