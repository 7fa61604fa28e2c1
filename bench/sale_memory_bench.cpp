// The resident set of the client as a sale grows: after the sign-in against a bare Qt window of the
// same display, per line over 100 lines added by scan, and after 20 times parking the 100-line sale
// and opening it again from the parked list. Under Xvfb (or any X display) when DISPLAY is set,
// offscreen otherwise; it says which. Each run is a fresh stand-in in this process and fresh child
// processes: one links the PC, one signs in and sells, and the bare window (a program of Qt alone)
// is measured beside it. It prints the medians of the runs and fails past its targets: at most
// 40 kB per line and 5 kB for a line past the screen, at most twice the bare window after the sign-in,
// the cycles ending within 5 % of where they began.
// "serve" links a PC, prints its folders and serves it until ended, so that the "sale" child can be
// run by hand under a profiler (heaptrack, massif).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "app/api_clients.h"
#include "app/authenticated/authenticated_app.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/main/startup.h"
#include "app/root/tallyra_sales_app.h"
#include "bench_smoke.h"
#include "child_process.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/network/network_manager.h"
#include "features/navigation/app_page_widget.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "link_pc.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "resident_set.h"
#include "standin/server.h"
#include "support/keys.h"
#include "support/painted_cells.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/core_public_api.h"
#include "tallyra_api/gen/DeviceLinkRequestSchema.h"
#include "widgets/dialog_host.h"

using namespace tallyra;

namespace {

constexpr int kRuns = 3;
constexpr int kLines = 100;
constexpr int kCycles = 20;
constexpr double kLineLimitKb = 40.0;
constexpr double kPastSightLimitKb = 5.0;
constexpr double kSignedInLimitRatio = 2.0;
constexpr double kCycleLimit = 0.05;
// What the sale sells: products without a question before they are added.
const char* const kMemoryScanCodes[] = {"7090020000770", "7090020000886", "7090020001005"};

// One measure on standard output: its name, the resident set and the heap in use, in kB. With
// SALE_MEMORY_SMAPS_DIR set, the process's map of mappings is copied there as NAME.smaps.
void report(const char* name)
{
    bench::printResidentSet(name);
    const HTTPLogRepository& log = HTTPLogRepository::instance();
    qsizetype packed = 0;
    for (const auto& entry : log.list())
        packed += entry.packedBodyBytes();
    std::printf("httplog %s %lld %lld\n", name, static_cast<long long>(log.count()), static_cast<long long>(packed));
    std::fflush(stdout);
    const QString dir = qEnvironmentVariable("SALE_MEMORY_SMAPS_DIR");
    if (!dir.isEmpty()) {
        QFile in(QStringLiteral("/proc/self/smaps"));
        QFile out(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".smaps")));
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(in.readAll());
    }
}

void fail(const char* what)
{
    std::fprintf(stderr, "bench_sale_memory: %s\n", what);
    std::fflush(stderr);
    std::exit(2);
}

// Digits as a scanner types them, one key each, then its Enter.
void memoryScanKeys(const QString& digits, bool enter)
{
    for (QChar c : digits)
        test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
    if (enter)
        test::tap(Qt::Key_Return);
}

// The sale opens on Enter; first the PIN gate when the sign-in PIN is older than its grace (its
// Enter comes a second after the digits: the gate takes no scanner's Enter).
bool memoryOpenSale(QWidget& window)
{
    test::tap(Qt::Key_Return);
    if (!test::pumpUntil(
            [&] { return OpenSaleDialog::currentView() != nullptr || DialogHost::of(&window)->top() != nullptr; },
            10000))
        return false;
    if (!OpenSaleDialog::currentView()) {
        memoryScanKeys(QStringLiteral("1234"), false);
        test::tap(Qt::Key_Return, {}, 1000);
    }
    if (!test::pumpUntil([&] { return OpenSaleDialog::currentView() != nullptr; }, 10000))
        return false;
    return test::pumpUntil([] { return OpenSaleDialog::currentView()->focus()->productSearch()->hasFocus(); }, 5000);
}

// By hand under a profiler the sale may grow longer or cycle less (SALE_MEMORY_LINES,
// SALE_MEMORY_CYCLES), and with SALE_MEMORY_KEEP set it ends without freeing anything, so that
// what a heap profiler finds unfreed is what the sale held; the parent takes the defaults.
int settingOr(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= 0 ? value : fallback;
}

int runSaleChild(int argc, char** argv)
{
    const int lineCount = std::max(1, settingOr("SALE_MEMORY_LINES", kLines));
    const int cycleCount = settingOr("SALE_MEMORY_CYCLES", kCycles);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyra"));
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    QMainWindow window;
    window.resize(1280, 720);
    window.show();
    // No window manager under Xvfb: the window is made the active one, as a click would.
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    startApp(window, {});

    // The login page of the linked PC, its user code field focused.
    LoginFormUserWidget* form = nullptr;
    if (!test::pumpUntil(
            [&] {
                form = window.findChild<LoginFormUserWidget*>();
                QWidget* focus = QApplication::focusWidget();
                return form && form->isVisible() && focus && form->isAncestorOf(focus);
            },
            20000)) {
        std::fprintf(stderr, "form %p visible %d focus %s\n", static_cast<void*>(form), form && form->isVisible(),
                     QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        fail("no login form");
    }
    memoryScanKeys(QStringLiteral("1001"), true);
    memoryScanKeys(QStringLiteral("1234"), true);
    if (!test::pumpUntil([&] { return window.findChild<AuthenticatedApp*>() != nullptr; }, 20000))
        fail("the sign-in did not end on the signed-in page");
    TallyraSalesApp* root = TallyraSalesApp::of(&window);
    SaleCubit& sale = root->lookup<SaleCubit>();
    if (!test::pumpUntil(
            [&] { return sale.state().initState.isComplete() && window.findChild<SaleKeyboardModeView*>(); }, 20000))
        fail("no sale page");
    // The page settles: its reads answered, its first frames drawn.
    test::pumpEvents(1500);
    report("signed_in");

    // The developer tools' HTTP log keeps the newest 500 calls with their bodies, the order's
    // answer of every scan among them, each body packed into a fixed room: it records while the
    // lines are added, as in the beta build (SALE_MEMORY_HTTP_LOG=off pauses it from here, to see
    // what the lines cost without it).
    const bool logOn = qEnvironmentVariable("SALE_MEMORY_HTTP_LOG") != QStringLiteral("off");
    if (!memoryOpenSale(window))
        fail("the sale did not open");
    test::pumpEvents(500);
    HTTPLogRepository::instance().setEnabled(logOn);
    report("sale_open");

    for (int i = 1; i <= lineCount; ++i) {
        const qsizetype before = sale.state().getOrderLines().size();
        memoryScanKeys(QString::fromLatin1(kMemoryScanCodes[i % 3]), true);
        if (!test::pumpUntil([&] { return sale.state().getOrderLines().size() == before + 1; }, 15000))
            fail("a scanned line did not come");
        if (!test::pumpUntil([] { return OpenSaleDialog::currentView()->focus()->productSearch()->hasFocus(); },
                             5000)) {
            QWidget* f = QApplication::focusWidget();
            std::fprintf(stderr, "line %d: focus %s %s\n", i, f ? f->metaObject()->className() : "none",
                         f ? qPrintable(f->objectName()) : "");
            fail("the search did not take the focus back");
        }
        // The first line and the tenth apart: what the first scan loads once and the rows coming
        // into sight are not what a line costs once the screen is full.
        if (i % 25 == 0 || i == 1 || i == 10) {
            test::pumpEvents(300);
            report(qPrintable(QStringLiteral("lines_%1").arg(i)));
        }
    }

    // SALE_MEMORY_SHOT names a PNG for the window as the grown sale shows it, to look at by hand.
    if (const QString shot = qEnvironmentVariable("SALE_MEMORY_SHOT"); !shot.isEmpty())
        window.grab().save(shot);
    const QString uid = sale.state().order.data->orderUid;
    const QString number = sale.state().order.data->orderNumber;
    for (int c = 1; c <= cycleCount; ++c) {
        test::tap(Qt::Key_P, Qt::ControlModifier);
        if (!test::pumpUntil([&] { return !sale.state().order.data && !OpenSaleDialog::currentView(); }, 15000)) {
            QWidget* f = QApplication::focusWidget();
            DialogLayer* top = DialogHost::of(&window)->top();
            std::fprintf(stderr, "cycle %d: focus %s %s, top layer %s\n", c, f ? f->metaObject()->className() : "none",
                         f ? qPrintable(f->objectName()) : "", top ? top->metaObject()->className() : "none");
            fail("the sale was not parked");
        }
        if (!test::pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }, 5000))
            fail("a dialog stayed after parking");
        // The Parked tab (Right from the Sale tab, where a first park leaves the focus), its list,
        // the order and Ctrl+Enter.
        auto* bar = window.findChild<SaleAppNavBarWidget*>();
        BottomNavBarTabWidget* parkedTab = bar ? bar->tab(SaleNavBarTabENUM::parked) : nullptr;
        if (!parkedTab || !test::pumpUntil([&] { return bar->isAncestorOf(QApplication::focusWidget()); }, 5000))
            fail("the bottom bar has no focus after parking");
        test::pumpEvents(100);
        if (QApplication::focusWidget() != parkedTab)
            test::tap(Qt::Key_Right);
        test::pumpEvents(20);
        if (QApplication::focusWidget() != parkedTab)
            fail("the Parked tab has no focus");
        test::tap(Qt::Key_Return);
        const auto parkedRow = [&]() -> QWidget* {
            return test::shownPaintedCellWith(DialogHost::of(&window)->top(), QStringLiteral("orderNumber"), number);
        };
        if (!test::pumpUntil([&] { return parkedRow() != nullptr; }, 15000))
            fail("the parked order was not listed");
        // Down from the list's search to its row and Ctrl+Enter; the list may read again first and
        // keep the focus in its search, so a round that opens nothing is tried again.
        const auto reopened = [&] {
            return sale.state().order.data && sale.state().order.data->orderUid == uid
                && sale.state().getOrderLines().size() == lineCount && OpenSaleDialog::currentView()
                && OpenSaleDialog::currentView()->rows();
        };
        for (int attempt = 0; attempt < 5 && !sale.state().order.data; ++attempt) {
            for (int tries = 0; tries < 20 && qobject_cast<QLineEdit*>(QApplication::focusWidget()); ++tries) {
                test::tap(Qt::Key_Down);
                test::pumpEvents(150);
            }
            if (qEnvironmentVariableIsSet("SALE_MEMORY_TRACE")) {
                QWidget* f = QApplication::focusWidget();
                std::fprintf(stderr, "cycle %d: Ctrl+Enter on %s %s\n", c, f ? f->metaObject()->className() : "none",
                             f ? qPrintable(f->objectName()) : "");
            }
            test::tap(Qt::Key_Return, Qt::ControlModifier);
            // The PIN first, when the sign-in's is older than its grace.
            const auto pinAsked = [&] {
                DialogLayer* top = DialogHost::of(&window)->top();
                return top && top->findChild<QWidget*>(QStringLiteral("confirmPasswordConfirm"));
            };
            test::pumpUntil([&] { return sale.state().order.data.has_value() || pinAsked(); }, 5000);
            if (!sale.state().order.data && pinAsked()) {
                memoryScanKeys(QStringLiteral("1234"), false);
                test::tap(Qt::Key_Return, {}, 1000);
                test::pumpUntil([&] { return sale.state().order.data.has_value(); }, 5000);
            }
        }
        if (!test::pumpUntil(reopened, 15000)) {
            QWidget* focus = QApplication::focusWidget();
            std::fprintf(stderr, "cycle %d: focus %s %s\n", c, focus ? focus->metaObject()->className() : "none",
                         focus ? qPrintable(focus->objectName()) : "");
            std::fprintf(stderr, "order %s, %d lines, view %p\n",
                         sale.state().order.data ? qPrintable(sale.state().order.data->orderUid) : "none",
                         int(sale.state().getOrderLines().size()), static_cast<void*>(OpenSaleDialog::currentView()));
            fail("the parked sale did not open again");
        }
        if (!test::pumpUntil([] { return OpenSaleDialog::currentView()->focus()->productSearch()->hasFocus(); }, 5000))
            fail("the reopened sale's search has no focus");
        test::pumpEvents(300);
        report(qPrintable(QStringLiteral("cycle_%1").arg(c)));
    }
    if (qEnvironmentVariableIsSet("SALE_MEMORY_KEEP")) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

// A bare window in this program: Qt and the client's libraries loaded, nothing of the client run.
int runLoadedBareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 720);
    window.show();
    test::pumpEvents(1500);
    report("loaded_bare");
    return 0;
}

// Links the PC of the data folder to the stand-in, as onboarding does.
int runLinkChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::linkPcToStandin(QString::fromLocal8Bit(argv[2]));
    return 0;
}

// The measures a child printed by name, empty when it failed. The parent's event loop runs
// meanwhile, so the stand-in answers the child.
std::map<std::string, std::pair<long, long>> runChild(const QString& program, const QStringList& arguments,
                                                      const QProcessEnvironment& env, QString* platform = nullptr)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    std::map<std::string, std::pair<long, long>> measures;
    bool over = false;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.size() == 4 && words[0] == "rss")
                measures[words[1].toStdString()] = {words[2].toLong(), words[3].toLong()};
            else if (words.size() == 4 && words[0] == "httplog")
                measures["httplog_" + words[1].toStdString()] = {words[2].toLong(), words[3].toLong()};
            else if (words.size() == 2 && words[0] == "platform" && platform)
                *platform = QString::fromLatin1(words[1]);
        }
    });
    bench::runChildUntil(child, program, arguments, over, 600000);
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    return measures;
}

// A fresh stand-in with a PC linked to it in folders of its own.
struct MemoryBenchPc {
    std::unique_ptr<standin::StandinServer> standin = std::make_unique<standin::StandinServer>();
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bool linked = false;

    MemoryBenchPc()
    {
        const quint16 port = standin->listen(0);
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        QDir(dir.path()).mkpath(QStringLiteral("config"));
        env.insert(QStringLiteral("TALLYRA_DATA_DIR"), dir.filePath(QStringLiteral("data")));
        // The platform's preference store of the run, not the user's.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        QProcess link;
        link.setProcessEnvironment(env);
        link.setProcessChannelMode(QProcess::ForwardedChannels);
        link.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("link"), QStringLiteral("http://localhost:%1/vx").arg(port)});
        while (link.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        linked = link.exitStatus() == QProcess::NormalExit && link.exitCode() == 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "sale")
        return runSaleChild(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "bare")
        return runLoadedBareChild(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "link")
        return runLinkChild(argc, argv);

    // The children take the X display when there is one; memory is not measured offscreen alone.
    const bool onDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);

    if (argc > 1 && QByteArray(argv[1]) == "serve") {
        MemoryBenchPc pc;
        if (!pc.linked)
            return 1;
        std::printf("TALLYRA_DATA_DIR=%s XDG_CONFIG_HOME=%s %s sale\n",
                    qPrintable(pc.env.value(QStringLiteral("TALLYRA_DATA_DIR"))),
                    qPrintable(pc.env.value(QStringLiteral("XDG_CONFIG_HOME"))),
                    qPrintable(QCoreApplication::applicationFilePath()));
        std::fflush(stdout);
        return QCoreApplication::exec();
    }

    const QString bareProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_qt_window");
    if (!QFileInfo(bareProgram).isExecutable()) {
        std::fprintf(stderr, "bench_sale_memory: build bench_bare_qt_window beside it\n");
        return 1;
    }
    // A smoke round measures once: the figures come out the same way, with no median to take.
    const int runCount = smoke ? 1 : kRuns;
    std::map<std::string, std::vector<double>> runs;
    QString platform;
    for (int run = 0; run < runCount; ++run) {
        MemoryBenchPc pc;
        if (!pc.linked) {
            std::fprintf(stderr, "bench_sale_memory: the PC was not linked\n");
            return 1;
        }
        const auto bare = runChild(bareProgram, {QStringLiteral("rss")}, pc.env);
        const auto sale =
            runChild(QCoreApplication::applicationFilePath(), {QStringLiteral("sale")}, pc.env, &platform);
        if (bare.count("bare") == 0 || sale.count("cycle_20") == 0) {
            std::fprintf(stderr, "bench_sale_memory: a child did not report all its measures\n");
            return 1;
        }
        runs["bare"].push_back(double(bare.at("bare").first));
        for (const auto& [name, value] : sale) {
            runs[name].push_back(double(value.first));
            runs[name + (name.rfind("httplog_", 0) == 0 ? "_chars" : "_heap")].push_back(double(value.second));
        }
    }
    std::printf("platform: %s (%s)\n", qPrintable(platform),
                onDisplay ? qPrintable(QStringLiteral("the X display %1").arg(qEnvironmentVariable("DISPLAY")))
                          : "no display: offscreen");
    const auto mb = [&](const std::string& name) { return bench::median(runs[name]) / 1024.0; };
    std::printf("resident set, median of %d runs (heap in use beside it):\n", runCount);
    std::printf("  bare Qt window         %7.1f MB\n", mb("bare"));
    for (const char* name : {"signed_in", "sale_open", "lines_1", "lines_10", "lines_25", "lines_50", "lines_75",
                             "lines_100", "cycle_1", "cycle_10", "cycle_20"})
        std::printf("  %-22s %7.1f MB  (heap %6.1f MB)\n", name, mb(name), mb(std::string(name) + "_heap"));

    std::printf("the developer tools' HTTP log (%s while the lines are added), median:\n",
                qEnvironmentVariable("SALE_MEMORY_HTTP_LOG") != QStringLiteral("off") ? "recording" : "paused");
    for (const char* name : {"signed_in", "sale_open", "lines_100", "cycle_20"})
        std::printf("  %-22s %5.0f calls, %7.1f kB of packed bodies\n", name,
                    bench::median(runs["httplog_" + std::string(name)]),
                    bench::median(runs["httplog_" + std::string(name) + "_chars"]) / 1024.0);
    const double ratio = bench::median(runs["signed_in"]) / bench::median(runs["bare"]);
    std::vector<double> perLine;
    std::vector<double> cycleGrowth;
    for (int run = 0; run < runCount; ++run) {
        perLine.push_back((runs["lines_100"][run] - runs["sale_open"][run]) / kLines);
        cycleGrowth.push_back(runs["cycle_20"][run] / runs["lines_100"][run] - 1.0);
    }
    const double line = bench::median(perLine);
    // Where the lines' memory goes: the first scan, the rows coming into sight, a line past them.
    std::vector<double> firstLine, intoSight, pastSight;
    for (int run = 0; run < runCount; ++run) {
        firstLine.push_back(runs["lines_1"][run] - runs["sale_open"][run]);
        intoSight.push_back((runs["lines_10"][run] - runs["lines_1"][run]) / 9);
        pastSight.push_back((runs["lines_100"][run] - runs["lines_25"][run]) / 75);
    }
    const double growth = bench::median(cycleGrowth);
    const bool ratioOk = ratio <= kSignedInLimitRatio;
    const bool lineOk = line <= kLineLimitKb;
    const bool pastOk = bench::median(pastSight) <= kPastSightLimitKb;
    const bool cyclesOk = std::abs(growth) <= kCycleLimit;
    std::printf("after the sign-in / bare window: %.2f (target: at most %.1f): %s\n", ratio, kSignedInLimitRatio,
                ratioOk ? "within" : "OVER");
    std::printf("per line over %d scanned lines:  %.1f kB (target: at most %.0f kB): %s\n", kLines, line, kLineLimitKb,
                lineOk ? "within" : "OVER");
    std::printf("  of it: the first line %.0f kB, lines 2 to 10 %.1f kB each\n", bench::median(firstLine),
                bench::median(intoSight));
    std::printf("  lines 26 to 100, out of sight: %.1f kB each (target: at most %.0f kB): %s\n",
                bench::median(pastSight), kPastSightLimitKb, pastOk ? "within" : "OVER");
    std::printf("%d park and reopen cycles:       %+.1f %% (target: within %.0f %%): %s\n", kCycles, 100 * growth,
                100 * kCycleLimit, cyclesOk ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, ratioOk && lineOk && pastOk && cyclesOk ? 0 : 1);
}
