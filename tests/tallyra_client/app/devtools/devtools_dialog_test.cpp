/*
 * Drives the developer tools dialog through a complete app window with synthetic keys and clicks,
 * then checks its rows, chips, empty states and the dialogs stacked on it. The fixture puts its
 * own rules, log and gate into AppRoot before the app root and view are built, so that the
 * shortcut, the dialog and the test bodies share the same three objects. Calls are recorded
 * straight into the log, and the dialog is opened with Ctrl+Shift+I, after unlocking the gate or
 * by typing the code. Steps that finish asynchronously are followed by pumping events before
 * anything is checked. One test compares pixels to tell which icon a button draws.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QTest>
#include <cstdlib>
#include <utility>

#include "app/api_clients.h"
#include "app/auth/auth_cubit.h"
#include "app/devtools/cubit/devtools_cubit.h"
#include "app/devtools/devtools_dialog.h"
#include "app/devtools/gate/devtools_gate.h"
#include "app/devtools/gate/devtools_unlock_dialog.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log_item_open/http_log_item_open_dialog.h"
#include "app/devtools/widgets/http_log_list_view.h"
#include "app/main/tallyra_sales_app_view.h"
#include "app/root/app_routes.h"
#include "app/root/root_navigator.h"
#include "app/root/tallyra_sales_app.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/tenant.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_api/api_config.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Entries are placed at millisecond offsets from this moment, and the clock is set 60 s after it,
// so an offset below 60000 lies in the past. The fixed time also keeps texts such as the burst
// header "10:00:00" the same on every run.
const QDateTime kDialogT0(QDate(2026, 3, 7), QTime(10, 0));

// The id becomes the key by which the tests find a row, so it has to be unique within a test. The
// path is appended directly to the host and must start with a slash. A startMs of 300 gives a call
// at 10:00:00.300.
HTTPLogEntry dialogEntry(const char* id, qint64 startMs, Method method, const char* path, std::optional<int> status,
                         std::optional<qint64> durationMs)
{
    HTTPLogEntry e;
    e.id = QString::fromLatin1(id);
    e.timestamp = kDialogT0.addMSecs(startMs);
    e.method = method;
    e.url = QUrl(QStringLiteral("https://core.test") + QString::fromLatin1(path));
    e.status = status;
    e.durationMs = durationMs;
    return e;
}

// These three callbacks answer at once with default values, so the auth cubit built from them
// waits for no network and no device.
AuthBackend dialogAuthBackend()
{
    AuthBackend b;
    b.getDeviceInformation = []() -> QCoro::Task<DeviceInfo> { co_return DeviceInfo{}; };
    b.getHealth = []() -> QCoro::Task<DeviceHealthStatusResponse> { co_return DeviceHealthStatusResponse{}; };
    b.getTenantExtensionDetails = [](QString, QString) -> QCoro::Task<TenantExtensionResponse> {
        co_return TenantExtensionResponse{};
    };
    return b;
}

// The app view over a test page, the process-wide log, rules and a production gate installed.
class DevtoolsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is set before the gate is initialised, because the gate's code and its lock
        // both depend on the current day.
        vc->setNow(kDialogT0.addSecs(60));
        // The three replacements pass addresses of fixture members, so TearDown has to take them
        // out of AppRoot again before those members are destroyed.
        AppRoot::self().replace<HTTPLogExcludeRepository>(&rules);
        AppRoot::self().replace<HTTPLogRepository>(&log);
        AppRoot::self().replace<DevtoolsGate>(&gate);
        // Without a preferences store the gate has no saved unlock day to read, so it starts
        // locked in each test.
        gate.init(nullptr);
        KeyRouter::instance().install();
        auto config = std::make_shared<const api::ApiConfig>(context.devicePtr());
        ApiClients clients = ApiClients::build(*config, false);
        root = std::make_unique<TallyraSalesApp>(clients.corePublicApi, clients.deviceApi, clients.coreApi, config);
        // The second callback is the cleanup for the cubit that the first one creates. Both are
        // registered before the view is built on this root.
        root->provide<AuthCubit>([](TallyraSalesApp&) { return AuthCubit::create(dialogAuthBackend()); },
                                 [](AuthCubit& c) { c.close(); });
        AppRoutes& routes = root->lookup<AppRoutes>();
        // The onboarding route gets an empty widget, which keeps the real page and its own dialogs
        // or focus out of these tests.
        routes.setPage(AppRoutes::onboarding(), [](TallyraSalesApp&) {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("testPage"));
            return page;
        });
        root->attachTo(&window);
        window.resize(1280, 720);
        view = new TallyraSalesAppView(*root, &window);
        window.setCentralWidget(view);
        // The key helpers name no target widget, so the window must be active for focus and
        // shortcuts to work.
        test::showActive(&window);
    }
    // The order matters here. Dialogs are closed first, and the pumped events let them finish
    // while the view and root still exist. The view was built with a reference to the root, so it
    // goes before the root. Deleting it by hand is fine although the window is its parent, since a
    // destroyed QWidget removes itself from its parent. The AppRoot entries are emptied last, once
    // nothing built on them is left.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(10);
        GlobalBanner::reset();
        delete view;
        root.reset();
        AppRoot::self().replace<DevtoolsGate>(nullptr);
        AppRoot::self().replace<HTTPLogRepository>(nullptr);
        AppRoot::self().replace<HTTPLogExcludeRepository>(nullptr);
        // The device context sets its tenant's language.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    void record(const HTTPLogEntry& e) { log.add(e); }
    QList<DialogLayer*> layers() { return DialogHost::of(&window)->layers(); }
    // Looks in the topmost layer only, so the result is null with no dialog open and also while
    // another dialog covers the developer tools. Tests that stack dialogs therefore keep the list
    // pointer or go through layers().
    DevtoolsDialogView* devtools()
    {
        return DialogHost::of(&window)->top() ? DialogHost::of(&window)->top()->findChild<DevtoolsDialogView*>()
                                              : nullptr;
    }
    // Unlocks the gate first, so that the shortcut leads straight to the developer tools and not
    // to the code prompt. The code is derived from the virtual clock. Nothing is checked here, so
    // a failed opening shows up as a null devtools().
    void openUnlocked()
    {
        gate.tryUnlock(DevtoolsGate::codeFor(appClock().now()));
        test::tap(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        test::pumpEvents(20);
    }
    // Gives null when the dialog is not on top or holds no chip of that name.
    HTTPLogFilterChipWidget* chip(const QString& name)
    {
        return devtools() ? devtools()->findChild<HTTPLogFilterChipWidget*>(name) : nullptr;
    }
    // Joins the texts of all labels inside the empty state with "|", which is why the tests search
    // it with contains(). A missing or hidden empty state gives an empty string. The dialog has to
    // be on top when this is called.
    QString emptyTitle()
    {
        auto* empty = devtools()->findChild<GlobalDataEmptyWidget*>(QStringLiteral("devtoolsEmptyState"));
        // isVisibleTo() asks about visibility relative to the dialog, so the answer does not
        // depend on whether the window itself is on screen.
        if (!empty || !empty->isVisibleTo(devtools()))
            return {};
        QStringList texts;
        for (auto* label : empty->findChildren<QLabel*>())
            texts << label->text();
        return texts.join(QLatin1Char('|'));
    }

    // Declared first, so it is constructed before and destroyed after the other members, which
    // thus live entirely in virtual time.
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    HTTPLogExcludeRepository rules;
    // Built from the rules, so it must stay declared after them.
    HTTPLogRepository log{rules};
    // True stands for the production build, the one that asks for a code.
    DevtoolsGate gate{true};
    std::unique_ptr<TallyraSalesApp> root;
    QMainWindow window;
    // Points to the window's central widget. TearDown deletes it ahead of the root.
    TallyraSalesAppView* view = nullptr;
};

// Walks the shortcut through its states: locked it opens the code prompt, a repeated press adds no
// second layer, and the right code leaves the developer tools as the single layer. After Escape
// the same press opens them without a prompt, because the gate remembers the unlock for the day.
TEST_F(DevtoolsDialogTest, CtrlShiftITwiceOpensOneDialogAndAsksOnce)
{
    test::tap(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(layers().size(), 1);
    EXPECT_TRUE(layers().first()->findChild<DevtoolsUnlockView*>());
    test::tap(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(layers().size(), 1) << "the second press asks nothing more";

    test::typeText(DevtoolsGate::codeFor(appClock().now()));
    test::tap(Qt::Key_Return);
    test::pumpEvents(20);
    ASSERT_EQ(layers().size(), 1);
    ASSERT_TRUE(devtools());
    test::tap(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    test::pumpEvents(20);
    EXPECT_EQ(layers().size(), 1);
    EXPECT_FALSE(DevtoolsUnlockDialog::isShowing());

    test::tap(Qt::Key_Escape);
    test::pumpEvents(20);
    EXPECT_TRUE(layers().isEmpty());
    EXPECT_FALSE(isDevtoolsDialogOpen());
    test::tap(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    test::pumpEvents(20);
    EXPECT_TRUE(devtools()) << "unlocked for the rest of the day";
}

TEST_F(DevtoolsDialogTest, EmptyStatesAndTheirActions)
{
    // Recording is switched off before opening, so the dialog has to pick up the paused state when
    // it is built and not through a later change.
    log.setEnabled(false);
    openUnlocked();
    ASSERT_TRUE(devtools());
    EXPECT_TRUE(emptyTitle().contains(QStringLiteral("No requests captured yet")));
    EXPECT_TRUE(emptyTitle().contains(QStringLiteral("Paused")));
    EXPECT_EQ(devtools()->recordingLabel()->text(), QStringLiteral("Paused"));
    const auto entries = devtools()->optionEntries();
    ASSERT_EQ(entries.size(), 3);
    // This label counts the calls in the log and not the visible rows. Further down it reads
    // "Clear 1 call" while the list shows none.
    EXPECT_EQ(entries[1].label, QStringLiteral("Clear 0 calls"));
    EXPECT_TRUE(entries[1].disabled);
    EXPECT_EQ(entries[2].label, QStringLiteral("Resume recording"));
    test::screenshot(&window, QStringLiteral("devtools_empty_paused"));

    auto* empty = devtools()->findChild<GlobalDataEmptyWidget*>(QStringLiteral("devtoolsEmptyState"));
    ASSERT_EQ(empty->actionButtons().size(), 1);
    QTest::mouseClick(empty->actionButtons().first(), Qt::LeftButton);
    test::pumpEvents(20);
    EXPECT_TRUE(log.isEnabled());
    EXPECT_TRUE(emptyTitle().contains(QStringLiteral("No requests captured yet")));
    EXPECT_FALSE(emptyTitle().contains(QStringLiteral("Paused")));

    // A hide rule leaves matching calls in the log and merely keeps them out of the list. The
    // health check recorded next therefore counts as one call although no row appears. The rule is
    // added first, so that the call already meets it.
    test::runTask(
        rules.add(HTTPLogExcludeRule{QStringLiteral("/v2/health"), Method::GET, true, HTTPLogExcludeModeENUM::hide}));
    record(dialogEntry("one", 0, Method::GET, "/v2/health", 200, 40));
    test::pumpEvents(20);
    EXPECT_EQ(devtools()->optionEntries()[1].label, QStringLiteral("Clear 1 call"));
    EXPECT_TRUE(emptyTitle().contains(QStringLiteral("All matching calls are hidden")))
        << "the rule hides the health check";
    test::screenshot(&window, QStringLiteral("devtools_empty_all_hidden"));

    // Typed text goes to the focused widget, hence the explicit focus. Once there is a query, the
    // empty state speaks of filters, even though the single call is hidden by the rule as well.
    devtools()->searchField()->editor()->setFocus();
    test::typeText(QStringLiteral("nothing"));
    test::pumpEvents(20);
    EXPECT_TRUE(emptyTitle().contains(QStringLiteral("No requests match the filters")));
    test::screenshot(&window, QStringLiteral("devtools_empty_no_match"));
    // Looked up again, so that the click does not rely on the dialog having kept the same widget
    // through the state changes.
    empty = devtools()->findChild<GlobalDataEmptyWidget*>(QStringLiteral("devtoolsEmptyState"));
    QTest::mouseClick(empty->actionButtons().first(), Qt::LeftButton);
    test::pumpEvents(20);
    // The button has to clear both the visible text and the cubit's query, or the field and the
    // list would disagree.
    EXPECT_EQ(devtools()->searchField()->text(), QString());
    EXPECT_EQ(devtools()->cubit()->state().query, QString());
}

// The middle of a button as drawn, and the glyph as the symbols font draws it there at 20 px in the
// button's text colour over the button's fill.
std::pair<QImage, QImage> drawnAndReferenceGlyph(QWidget* button, char32_t glyph)
{
    // Both images get the same size and format, which lets them be compared pixel by pixel.
    const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QImage reference(drawn.size(), QImage::Format_ARGB32);
    // The fill is sampled at the horizontal middle, 4 px below the top edge. In a button 40 px
    // high the centred 20 px glyph starts at y = 10, so the sample misses it.
    reference.fill(drawn.pixelColor(drawn.width() / 2, 4));
    {
        QPainter p(&reference);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The font is dereferenced without a check, so the caller must make sure first that it is
        // installed.
        p.setFont(*symbolIconFont(20));
        p.setPen(button->palette().color(QPalette::Active, QPalette::ButtonText));
        // Integer division puts the box on whole pixels: a 40 px wide button gives x = 10.
        const QRectF box((drawn.width() - 20) / 2, (drawn.height() - 20) / 2, 20, 20);
        p.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    }
    // Cuts out 24 by 24 px, the glyph box with a margin of 2 px, so borders and rounded corners of
    // the button do not take part.
    const QRect middle(drawn.width() / 2 - 12, drawn.height() / 2 - 12, 24, 24);
    return {drawn.copy(middle), reference.copy(middle)};
}

// Counts pixels in which red, green or blue differs by more than 8. A channel of 200 against 208
// still passes as equal, while 209 counts, which absorbs small antialiasing differences. Alpha is
// ignored, and b must be at least as large as a.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 8 || std::abs(p.green() - q.green()) > 8
                || std::abs(p.blue() - q.blue()) > 8)
                ++count;
        }
    return count;
}

TEST_F(DevtoolsDialogTest, TheHeaderOptionsButtonShowsTheThreeDots)
{
    if (!symbolIconFont(20))
        GTEST_SKIP() << "the symbol font is not installed";
    openUnlocked();
    ASSERT_TRUE(devtools());
    auto* options = DialogHost::of(&window)->top()->findChild<QWidget*>(QStringLiteral("devtoolsOptionsButton"));
    ASSERT_NE(options, nullptr);
    const auto [drawn, threeDots] = drawnAndReferenceGlyph(options, 0xE5D3);
    // A control for the comparison itself: two different glyphs have to differ in more than 20 of
    // the 576 pixels. If they did not, the final check would pass for any icon.
    const auto [unused, close] = drawnAndReferenceGlyph(options, 0xE5CD);
    ASSERT_GT(differingPixels(threeDots, close), 20) << "the reference tells glyphs apart";
    EXPECT_LE(differingPixels(drawn, threeDots), 2);
}

TEST_F(DevtoolsDialogTest, ChipsFilterTheList)
{
    record(dialogEntry("okGet", 0, Method::GET, "/v2/tenants/t1/orders", 200, 120));
    record(dialogEntry("slowPost", 300, Method::POST, "/v2/tenants/t1/orders/search", 200, 3500));
    record(dialogEntry("failedGet", 600, Method::GET, "/v2/tenants/t1/products/p1", 404, 80));
    record(dialogEntry("later", 9000, Method::PUT, "/v2/tenants/t1/orders/o1", 500, 900));
    openUnlocked();
    ASSERT_TRUE(devtools());
    HTTPLogListView* list = devtools()->logList();
    EXPECT_EQ(list->logModel()->rowCount(), 4);
    EXPECT_EQ(chip(QStringLiteral("devtoolsSummaryChip0"))->text(), QStringLiteral("4 Calls"));
    EXPECT_EQ(chip(QStringLiteral("devtoolsSummaryChip1"))->text(), QStringLiteral("2 Failed"));
    EXPECT_EQ(chip(QStringLiteral("devtoolsSummaryChip1"))->labelPaintColor(), QColor::fromRgb(0xC2, 0x0A, 0x0A));
    // The durations in order are 80, 120, 900 and 3500 ms. With an even count the median shown is
    // the upper of the two middle values, 900, and not their mean of 510.
    EXPECT_EQ(chip(QStringLiteral("devtoolsSummaryChip3"))->text(), QStringLiteral("900 ms Median"));
    test::screenshot(&window, QStringLiteral("devtools_list"));

    QTest::mouseClick(chip(QStringLiteral("devtoolsSummaryChip1")), Qt::LeftButton);
    EXPECT_EQ(list->logModel()->rowCount(), 2);
    EXPECT_TRUE(chip(QStringLiteral("devtoolsSummaryChip1"))->isSelectedChip());
    // The failure red belongs to the unselected chip. Selecting it gives the label another colour.
    EXPECT_NE(chip(QStringLiteral("devtoolsSummaryChip1"))->labelPaintColor(), QColor::fromRgb(0xC2, 0x0A, 0x0A));
    QTest::mouseClick(chip(QStringLiteral("devtoolsSummaryChip2")), Qt::LeftButton);
    EXPECT_EQ(list->logModel()->rowCount(), 1);
    QTest::mouseClick(chip(QStringLiteral("devtoolsMethodChipPOST")), Qt::LeftButton);
    // slowPost was answered with 200, so by this step the failed filter from two clicks earlier no
    // longer applies.
    EXPECT_EQ(list->logModel()->itemAt(0).key, QStringLiteral("slowPost"));
    // The chip with the total resets the whole filter, the method included.
    QTest::mouseClick(chip(QStringLiteral("devtoolsSummaryChip0")), Qt::LeftButton);
    EXPECT_TRUE(devtools()->cubit()->state().filter.isEmpty());
    EXPECT_EQ(list->logModel()->rowCount(), 4);

    // The timeline: two bursts (the last call came 8 s later).
    QTest::mouseClick(chip(QStringLiteral("devtoolsViewChipTimeline")), Qt::LeftButton);
    // Two burst headers are rows of the model too, next to the four calls.
    EXPECT_EQ(list->logModel()->rowCount(), 2 + 4);
    EXPECT_EQ(list->logModel()->itemAt(0).key,
              QStringLiteral("burst ") + kDialogT0.addMSecs(9000).toString(Qt::ISODateWithMs));
    // The older burst comes second. Its calls start at 0, 300 and 600 ms, and its length runs to
    // the latest end, not the last start: 300 + 3500 = 3800 ms, shown as 3.8 s, while the last
    // call ends at 680 ms.
    EXPECT_EQ(httpLogBurstHeaderText(list->logModel()->bursts().at(1)), QStringLiteral("10:00:00 · 3 calls · 3.8 s"));
    test::screenshot(&window, QStringLiteral("devtools_timeline"));
    // Using the group checkbox while in the timeline leads back to the list mode.
    QTest::mouseClick(devtools()->groupCheckbox(), Qt::LeftButton);
    EXPECT_EQ(devtools()->cubit()->state().viewMode, HTTPLogViewModeENUM::list);
}

TEST_F(DevtoolsDialogTest, HOnTheFocusedRowProposesARuleAndTheRowOpensBothTrees)
{
    record(dialogEntry("a", 0, Method::GET, "/v2/tenants/t1/orders/ORD123456", 200, 120));
    record(dialogEntry("b", 100, Method::POST, "/v2/tenants/t1/orders", 201, 300));
    openUnlocked();
    HTTPLogListView* list = devtools()->logList();
    list->setFocus();
    // Newest calls come first, so b is row 0 and a is row 1.
    list->setCurrentIndex(list->logModel()->index(1));
    const QString focusedKey = *list->currentKey();
    EXPECT_EQ(focusedKey, QStringLiteral("a"));

    // A new call on top keeps the focused row.
    record(dialogEntry("c", 200, Method::GET, "/v2/tenants/t1/customers", 200, 50));
    test::pumpEvents(20);
    EXPECT_EQ(list->currentKey(), focusedKey);

    test::tap(Qt::Key_H);
    test::pumpEvents(20);
    ASSERT_EQ(layers().size(), 2);
    auto* pattern =
        layers().last()->findChild<GlobalTextFieldWidget*>(QStringLiteral("httpLogExcludeRulePatternField"));
    ASSERT_TRUE(pattern);
    // The proposal replaces the segments that look like ids, t1 and ORD123456, with "*" and keeps
    // the fixed words.
    EXPECT_EQ(pattern->text(), QStringLiteral("/v2/tenants/*/orders/*"));
    test::tap(Qt::Key_Return);
    test::pumpEvents(20);
    ASSERT_EQ(layers().size(), 1);
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Hidden: GET /v2/tenants/*/orders/*"));
    // Of the three calls the rule covers a alone: b is a POST and one segment shorter, and c goes
    // to customers.
    EXPECT_EQ(list->logModel()->rowCount(), 2);
    EXPECT_EQ(chip(QStringLiteral("devtoolsSummaryChip4"))->text(), QStringLiteral("1 Hidden"));

    // A row opens the item dialog with both trees.
    const QRect row = list->rectOfKey(QStringLiteral("b"));
    // Clicks three quarters of the way across the row, at its vertical middle. The viewport is the
    // target because item views receive their mouse events there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center() + QPoint(row.width() / 4, 0));
    test::pumpEvents(20);
    ASSERT_EQ(layers().size(), 2);
    auto* item = layers().last()->findChild<HTTPLogItemOpenView*>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->requestDocument()["method"], "POST");
    EXPECT_EQ(item->responseDocument()["status"], 201);
}

} // namespace
