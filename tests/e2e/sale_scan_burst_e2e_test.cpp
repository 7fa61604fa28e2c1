#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <random>

#include "app/auth/auth_cubit.h"
#include "app/confirm_password/confirm_password_dialog.h"
#include "app/login/view/login_device_users_widget.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/app_routes.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_page_cubit.h"
#include "features/products/search/product_search_views.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_table_input_row.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "pages/sale/touch/touch_mode_view.h"
#include "standin/server.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "support/wait_bound.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;

namespace {

standin::StandinServer::Options burstOnTheAppClock()
{
    standin::StandinServer::Options o;
    o.now = [] { return appClock().nowUtc(); };
    return o;
}

// What the seller scans, and what the sale does with it.
struct BurstProduct {
    const char* ean;
    const char* productUid; // empty: no product has the code
    int weight;
};

// The visor and the light go straight in; the helmet and the frame offer add-ons; the CO2
// cartridges ask about the customer's age; the frame shows its internal information first.
const BurstProduct kBurstProducts[] = {
    {"7090020000770", "product-sale-visor", 24},
    {"7090020000886", "product-sale-light", 24},
    {"7090020000992", "product-sale-insurance", 10},
    {"7090020000664", "product-sale-helmet", 10},
    {"7090020000114", "product-sale-co2", 8},
    {"7090020000220", "product-sale-frame", 6},
    {"", "", 8},
};

// The sale's view and its controllers on the stand-in, driven as a cashier and a scanner would:
// scanner bursts 1 to 5 ms a key, pauses between them, the PIN asked again once its 10 s are over,
// dialogs opening and the focus moving in the middle of bursts. Time runs on the app's virtual
// clock: the keys' time stamps and every wait of the app agree, whatever the machine's load.
class SaleScanBurstEndToEnd : public test::StandinClientTest {
protected:
    SaleScanBurstEndToEnd() : test::StandinClientTest(burstOnTheAppClock()) {}
    explicit SaleScanBurstEndToEnd(standin::StandinServer::Options options)
        : test::StandinClientTest(std::move(options))
    {}

    // Runs the event loop, the virtual clock keeping pace with real time, until done holds; the
    // bound scales as every wait's does.
    bool settle(const std::function<bool()>& done, int timeoutMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        qint64 last = 0;
        const int bound = test::waitBound(timeoutMs);
        while (!done()) {
            if (t.elapsed() > bound)
                return false;
            test::waitForEvents(5);
            const qint64 now = t.elapsed();
            clock->advance(now - last);
            last = now;
        }
        return true;
    }
    void pause(qint64 ms)
    {
        keyTime += quint64(ms);
        clock->advance(ms);
        QCoreApplication::processEvents();
    }
    // One key gapMs after the one before, on the key clock and the app's.
    void key(Qt::Key k, const QString& text, int gapMs, Qt::KeyboardModifiers mods = {})
    {
        pause(gapMs);
        test::keyDown(k, mods, keyTime, false, text);
        test::keyUp(k, mods, keyTime);
        QCoreApplication::processEvents();
    }
    static Qt::Key keyOfChar(QChar c)
    {
        return c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
    }
    // A person's keys, a fifth of a second apart.
    void type(const QString& text)
    {
        for (const QChar c : text)
            key(keyOfChar(c), QString(c), 200);
    }
    void press(Qt::Key k, Qt::KeyboardModifiers mods = {})
    {
        const QString text = k == Qt::Key_Return ? QStringLiteral("\r") : QString();
        key(k, mods & Qt::ControlModifier ? QString() : text, 200, mods);
    }

    LoginFormUserWidget* loginForm(test::ProgramRun& run)
    {
        auto* page = qobject_cast<LoginPage*>(run.navigator()->currentPage());
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Links the PC and signs Kari in, each field's keys gapMs apart from the moment its page shows;
    // each field holds exactly what was typed, at once.
    void linkAndSignIn(test::ProgramRun& run, int gapMs = 200)
    {
        auto typeInto = [&](GlobalTextFieldWidget* field, const QString& text) {
            ASSERT_TRUE(field);
            ASSERT_TRUE(settle([&] { return QApplication::focusWidget() == field->editor(); }, 5000))
                << "the field has no focus";
            for (const QChar c : text)
                key(keyOfChar(c), QString(c), gapMs);
            EXPECT_EQ(field->text(), text) << "typed " << gapMs << " ms a key";
        };
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        ASSERT_NO_FATAL_FAILURE(typeInto(onboarding->view()->deviceCodeField(), QStringLiteral("DEMO1234")));
        key(Qt::Key_Return, QStringLiteral("\r"), gapMs);
        ASSERT_NO_FATAL_FAILURE(typeInto(onboarding->view()->userCodeField(), QStringLiteral("1001")));
        key(Qt::Key_Return, QStringLiteral("\r"), gapMs);
        ASSERT_NO_FATAL_FAILURE(typeInto(onboarding->view()->pinField(), QStringLiteral("1234")));
        key(Qt::Key_Return, QString(), gapMs, Qt::ControlModifier);
        ASSERT_TRUE(settle([&] { return !onboarding || onboarding->view()->successView() != nullptr; }))
            << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
        if (onboarding)
            press(Qt::Key_Return);
        ASSERT_TRUE(settle([&] { return loginForm(run) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(typeInto(loginForm(run)->userCodeField(), QStringLiteral("1001")));
        key(Qt::Key_Return, QStringLiteral("\r"), gapMs);
        ASSERT_NO_FATAL_FAILURE(typeInto(loginForm(run)->passwordField(), QStringLiteral("1234")));
        key(Qt::Key_Return, QStringLiteral("\r"), gapMs);
        ASSERT_TRUE(settle([&] {
            return run.navigator()->currentRouteName() == AppRoutes::authenticated()
                && run.root().lookup<AppPageCubit>().state().initState.isComplete()
                && run.window().findChild<SaleKeyboardModeView*>() != nullptr;
        })) << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    }

    // The products of the order's lines on the stand-in, in the order's order.
    QStringList storedLines(const QString& orderUid)
    {
        const auto stored = standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(orderUid);
        if (!stored)
            return {QStringLiteral("no order ") + orderUid};
        QList<api::OrderItemResponseSchema> items = stored->items;
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
        QStringList lines;
        for (const auto& item : items)
            lines << item.productUid;
        return lines;
    }
    // A scanner: 2 ms a key, its Return 2 ms after.
    void scan(const QString& code)
    {
        for (const QChar ch : code)
            key(keyOfChar(ch), QString(ch), 2);
        key(Qt::Key_Return, QStringLiteral("\r"), 2);
    }

    DialogLayer* top(test::ProgramRun& run) const { return DialogHost::of(&run.window())->top(); }
    bool saleInFront(test::ProgramRun& run) const
    {
        OpenSaleView* view = OpenSaleDialog::currentView();
        return view && (top(run) == DialogHost::of(&run.window())->layerHolding(view));
    }
    // The PIN confirmation: a click into its field and the PIN typed by hand.
    bool answerPin(ConfirmPasswordView* pin)
    {
        QWidget* editor = pin->pinField()->field()->editor();
        if (!settle([&] { return editor->isVisible() && editor->isEnabled(); }, 5000))
            return false;
        QTest::mouseClick(editor, Qt::LeftButton);
        for (const QChar c : QStringLiteral("1234"))
            key(keyOfChar(c), QString(c), pinGapMs);
        key(Qt::Key_Return, QStringLiteral("\r"), pinGapMs);
        ++pinsTyped;
        return true;
    }
    // Opens the sale from the sale page, answering the PIN when it is asked.
    bool openTheSale(test::ProgramRun& run)
    {
        press(Qt::Key_Return);
        if (!settle([&] { return OpenSaleDialog::currentView() || top(run); }))
            return false;
        if (!OpenSaleDialog::currentView()) {
            auto* pin = top(run)->findChild<ConfirmPasswordView*>();
            if (!pin || !answerPin(pin))
                return false;
        }
        return settle([&] { return saleInFront(run) && OpenSaleDialog::currentView()->isVisible(); });
    }

    // Deals with the dialog on top of the sale as the cashier would; false when it knows none.
    bool answerTop(test::ProgramRun& run)
    {
        DialogLayer* layer = top(run);
        if (!layer || saleInFront(run) || isOwnDialog(layer))
            return true;
        // What a dialog told is counted once, however often its key is pressed.
        const bool first = !answered.contains(layer);
        if (first)
            answered << layer;
        if (auto* pin = layer->findChild<ConfirmPasswordView*>())
            return !first || answerPin(pin);
        if (layer->findChild<QWidget*>(QStringLiteral("orderItemAddonsDialog"))) {
            pressOn(run, layer, Qt::Key_Escape);
            return true;
        }
        if (auto* button = layer->findChild<QWidget*>(QStringLiteral("productNoticeButton"))) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
        if (auto* search = layer->findChild<StoreProductSearchView*>()) {
            if (first)
                told << search->cubit()->state().searchText.trimmed();
            pressOn(run, layer, Qt::Key_Escape);
            return true;
        }
        if (auto* body = layer->findChild<QLabel*>(QStringLiteral("confirmDialogBody"))) {
            // The one notice of codes that waited for a dialog and found nothing.
            const QStringList lines = body->text().split(u'\n', Qt::SkipEmptyParts);
            for (qsizetype i = 1; first && i < lines.size(); ++i)
                told << lines.at(i).trimmed();
            notices += first ? 1 : 0;
            pressOn(run, layer, Qt::Key_Escape);
            return true;
        }
        if (escapeOthers) {
            pressOn(run, layer, Qt::Key_Escape);
            return true;
        }
        ADD_FAILURE() << "an unknown dialog over the sale: " << describe(layer);
        return false;
    }
    // A person's key for the dialog on top, as long as it is still on top when the key comes.
    void pressOn(test::ProgramRun& run, DialogLayer* layer, Qt::Key k)
    {
        keyTime += 200;
        clock->advance(200);
        if (top(run) != layer)
            return;
        test::keyDown(k, {}, keyTime, false, QString());
        test::keyUp(k, {}, keyTime);
        QCoreApplication::processEvents();
    }
    static std::string describe(const QWidget* layer)
    {
        if (!layer)
            return "no layer";
        QStringList names;
        for (QObject* o : layer->findChildren<QObject*>())
            if (!o->objectName().isEmpty() && names.size() < 30 && !names.contains(o->objectName()))
                names << o->objectName();
        return names.join(u' ').toStdString();
    }
    bool saleIdle(test::ProgramRun& run)
    {
        OpenSaleView* view = OpenSaleDialog::currentView();
        return view && saleInFront(run) && view->inputRow()->searchField()->field()->pendingSubmits() == 0
            && ScanDetector::instance().heldScans().isEmpty() && !ScanDetector::instance().isHoldingKeys()
            && !run.root().lookup<SaleCubit>().state().productAddState.isInProgress()
            && !run.root().lookup<SaleCubit>().state().orderItemAddonsFetchState.isInProgress()
            && !BusyFlag::isBusyAt(view->inputRow())
            && std::ranges::none_of(
                   run.window().findChildren<GlobalLoadingOverlayWidget*>(),
                   [](const GlobalLoadingOverlayWidget* o) { return o->holdCount() > 0 || o->isLoading(); });
    }
    // No field of the window holds a scan's digits (the product search opened for an unknown code
    // holds that code, as it should).
    void expectNoScanInAField(test::ProgramRun& run, const char* when)
    {
        static const QRegularExpression digits(QStringLiteral("\\d{4,}"));
        for (QLineEdit* edit : run.window().findChildren<QLineEdit*>()) {
            if (StoreProductSearchView::of(edit))
                continue;
            EXPECT_FALSE(digits.match(edit->text()).hasMatch()) << when << ": " << edit->text().toStdString() << " in "
                                                                << edit->parentWidget()->objectName().toStdString();
        }
    }
    // A widget of the front layer that takes the focus, or none.
    QWidget* someFocusable(test::ProgramRun& run, std::mt19937& random)
    {
        QList<QWidget*> candidates;
        for (QWidget* w : run.window().findChildren<QWidget*>()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && DialogHost::isInFront(w))
                candidates << w;
        }
        if (candidates.isEmpty())
            return nullptr;
        return candidates.at(std::uniform_int_distribution<qsizetype>(0, candidates.size() - 1)(random));
    }

    ScopedVirtualClock clock;
    QTemporaryDir dir;
    quint64 keyTime = 100000;
    int pinsTyped = 0;
    int pinGapMs = 200;
    int notices = 0;
    QStringList told;
    // The test's own dialog, opened in the middle of bursts: a layer titled so.
    static bool isOwnDialog(const QWidget* layer)
    {
        const auto* title = layer ? layer->findChild<QLabel*>(QStringLiteral("globalDialogTitle")) : nullptr;
        return title && title->text() == QLatin1String(kOwnDialogTitle);
    }
    DialogLayer* ownDialogLayer(test::ProgramRun& run) const
    {
        for (DialogLayer* layer : DialogHost::of(&run.window())->layers())
            if (isOwnDialog(layer))
                return layer;
        return nullptr;
    }
    static constexpr const char* kOwnDialogTitle = "A dialog of the test";
    bool ownDialog = false;
    // Any other dialog is closed with Escape, as a cashier who does not want it would.
    bool escapeOthers = false;
    QList<QPointer<DialogLayer>> answered;
};

} // namespace

// 500 scans back to back, with everything the counter throws at them: every scan ends as exactly
// one line in the order scanned, or as one entry where the codes that found nothing are told; no
// key of a scan reaches another field; no scan is sent as a PIN.
// The second run stops the keys now and then as a busy screen does: right after a layer changed,
// anywhere in the code, and (rarely) at a scanner's speed alone.
class SaleScanBurstRuns : public SaleScanBurstEndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(SaleScanBurstRuns, FiveHundredScansEachBecomeOneLineInScanOrderWhateverOpensMeanwhile)
{
    const bool stops = GetParam();
    const QByteArray given = qgetenv("TALLYRA_SCAN_SEED");
    const unsigned seed = given.isEmpty() ? std::random_device{}() : given.toUInt();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (TALLYRA_SCAN_SEED repeats it)");
    std::mt19937 random(seed);
    // Plenty of stock: no warehouse question comes between the scans.
    for (const BurstProduct& p : kBurstProducts) {
        if (api::Json* row = standin.store()
                                 .table(QStringLiteral("stock"))
                                 .find(QLatin1String(p.productUid) + QStringLiteral("/warehouse-demo-1")))
            (*row)["quantityStock"] = 100000;
    }

    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    // The handler and the watch may still be called while the run closes: they own what they fill.
    auto refusedCodes = std::make_shared<QStringList>();
    ScanDetector::instance().setRefusedScanHandler(
        [refusedCodes](const QStringList& codes) { *refusedCodes << codes; });
    const QStringList& refused = *refusedCodes;
    const int pinChecksBefore = standin.count("POST", "/account");
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    auto orderUids = std::make_shared<QStringList>();
    QObject::connect(&sale, &CubitBase::changed, &run.window(), [orderUids, s = QPointer<SaleCubit>(&sale)] {
        if (s && s->state().order.data && !orderUids->contains(s->state().order.data->orderUid))
            *orderUids << s->state().order.data->orderUid;
    });
    const QStringList& orders = *orderUids;
    ASSERT_TRUE(openTheSale(run));

    std::vector<int> weights;
    for (const BurstProduct& p : kBurstProducts)
        weights.push_back(p.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> percent(0, 99);
    QStringList expectedLines;
    QStringList unknown;
    int unknownCount = 0;
    int ownDialogUntil = -1;
    QPointer<DialogLayer> lastTop;
    quint64 lastScanEnd = 0;
    const int scans = 500;
    // The first scan of a sale comes a while after its PIN: 10 s or more asks for it again.
    pause(std::uniform_int_distribution<int>(2000, 14000)(random));
    for (int i = 0; i < scans; ++i) {
        const BurstProduct& product = kBurstProducts[pick(random)];
        QString code = QString::fromLatin1(product.ean);
        if (code.isEmpty())
            code = QStringLiteral("70999%1").arg(++unknownCount, 8, 10, QChar(u'0'));
        if (*product.productUid)
            expectedLines << QString::fromLatin1(product.productUid);
        else
            unknown << code;

        // The scanner: 1 to 5 ms a key; a dialog may open and the focus move in the middle. A layer
        // that opened since the last scan (or opens now) keeps the display busy: the keys stop a
        // moment somewhere in the code. Now and then they stop at a scanner's speed alone.
        const int interruptAt = percent(random) < 8 ? std::uniform_int_distribution<int>(0, 12)(random) : -1;
        int stopAt = -1;
        if (stops && top(run) != lastTop.data() && keyTime - lastScanEnd <= 60)
            stopAt = std::uniform_int_distribution<int>(1, 12)(random);
        else if (stops && percent(random) < 5)
            stopAt = std::uniform_int_distribution<int>(4, 12)(random);
        lastTop = top(run);
        for (qsizetype k = 0; k < code.size(); ++k) {
            int gap = std::uniform_int_distribution<int>(1, 5)(random);
            if (k == stopAt)
                gap = std::uniform_int_distribution<int>(81, 550)(random);
            if (k == interruptAt) {
                if (!ownDialog && percent(random) < 40) {
                    GlobalConfirmDialogOptions o;
                    o.title = QLatin1String(kOwnDialogTitle);
                    o.includeCancelButton = false;
                    spawn(GlobalConfirmDialog::open(&run.window(), GlobalConfirmDialogType::close, o),
                          QStringLiteral("SaleScanBurstEndToEnd"));
                    ownDialog = true;
                    ownDialogUntil = i + std::uniform_int_distribution<int>(1, 6)(random);
                    lastTop = top(run);
                    if (stops)
                        gap = std::uniform_int_distribution<int>(1, 550)(random);
                } else if (QWidget* w = someFocusable(run, random)) {
                    w->setFocus(Qt::OtherFocusReason);
                }
                if (percent(random) < 30)
                    expectNoScanInAField(run, "in a burst");
            }
            key(keyOfChar(code.at(k)), QString(code.at(k)), gap);
        }
        key(Qt::Key_Return, QStringLiteral("\r"), std::uniform_int_distribution<int>(1, 5)(random));
        lastScanEnd = keyTime;
        expectNoScanInAField(run, "after a scan");
        if (::testing::Test::HasFailure())
            break;

        // The pause before the next scan, and what the cashier does in it.
        pause(percent(random) < 85 ? std::uniform_int_distribution<int>(5, 60)(random)
                                   : std::uniform_int_distribution<int>(200, 1500)(random));
        if (ownDialog && i >= ownDialogUntil && top(run) == ownDialogLayer(run))
            pressOn(run, ownDialogLayer(run), Qt::Key_Escape);
        if (ownDialog && i >= ownDialogUntil && !ownDialogLayer(run))
            ownDialog = false;
        if (percent(random) < 35)
            ASSERT_TRUE(answerTop(run));
        // Now and then the order is parked and a new one begun, a while later.
        if (i > 20 && i < scans - 20 && percent(random) < 1 && !ownDialog) {
            ASSERT_TRUE(settle(
                [&] {
                    answerTop(run);
                    return saleIdle(run);
                },
                60000));
            if (!sale.state().getOrderLines().isEmpty()) {
                // Back in the product search, as the cashier clicks there, then Ctrl+P.
                QTest::mouseClick(
                    OpenSaleDialog::currentView()->inputRow()->searchField()->field()->field()->lineEdit(),
                    Qt::LeftButton);
                // While the sale is busy its keys are silent: the cashier presses again.
                ASSERT_TRUE(settle([&] {
                    if (saleIdle(run) && sale.state().hasOpenOrder())
                        press(Qt::Key_P, Qt::ControlModifier);
                    return !sale.state().order.data && !OpenSaleDialog::currentView();
                })) <<
                    [&] {
                        std::string out;
                        const auto& all = standin.received();
                        for (qsizetype r = std::max<qsizetype>(0, all.size() - 6); r < all.size(); ++r)
                            out += all[r].method.toStdString() + " " + all[r].path.toStdString() + "; ";
                        return out;
                    }()
                    << describe(top(run)) << " busy " << BusyFlag::isBusyAt(QApplication::focusWidget()) << " overlays "
                    <<
                    [&] {
                        std::string out;
                        for (auto* o : run.window().findChildren<GlobalLoadingOverlayWidget*>())
                            out += std::to_string(o->holdCount()) + (o->isLoading() ? "L " : " ");
                        return out;
                    }()
                    << " park " << sale.state().orderParkState.error.value_or(QString()).toStdString() << " banner "
                    << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : "") << " focus "
                    << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
                ASSERT_TRUE(settle([&] { return top(run) == nullptr; })) << describe(top(run));
                pause(std::uniform_int_distribution<int>(1000, 14000)(random));
                ASSERT_TRUE(openTheSale(run));
                pause(std::uniform_int_distribution<int>(1000, 14000)(random));
            }
        }
    }
    // The cashier answers what is left until everything scanned has come.
    ASSERT_TRUE(settle(
        [&] {
            if (DialogLayer* own = ownDialogLayer(run); own && top(run) == own)
                pressOn(run, own, Qt::Key_Escape);
            else
                answerTop(run);
            return !ownDialogLayer(run);
        },
        60000));
    ownDialog = false;
    ASSERT_TRUE(settle(
        [&] {
            if (!answerTop(run))
                return true;
            return saleIdle(run);
        },
        240000))
        << "pending " << OpenSaleDialog::currentView()->inputRow()->searchField()->field()->pendingSubmits()
        << ", held " << ScanDetector::instance().heldScans().size();
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_scan_bursts"));

    QStringList lines;
    for (const QString& uid : orders) {
        const auto stored = standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
        ASSERT_TRUE(stored) << uid.toStdString();
        QList<api::OrderItemResponseSchema> items = stored->items;
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
        for (const auto& item : items)
            lines << item.productUid;
    }
    EXPECT_EQ(lines.size(), expectedLines.size());
    EXPECT_EQ(lines, expectedLines) << "every known scan one line, in the order scanned";
    QStringList toldSorted = told, unknownSorted = unknown;
    toldSorted.sort();
    unknownSorted.sort();
    EXPECT_EQ(toldSorted, unknownSorted) << "every unknown code told once";
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u' ').toStdString();
    EXPECT_EQ(standin.count("POST", "/account") - pinChecksBefore, pinsTyped) << "no scan sent as a PIN";
    const standin::StandinUser* kari = standin.store().userByCode(QStringLiteral("1001"));
    ASSERT_TRUE(kari);
    EXPECT_EQ(kari->wrongPins, 0);
    RecordProperty("pins", pinsTyped);
    RecordProperty("orders", int(orders.size()));
    RecordProperty("notices", notices);
    std::cout << "seed " << seed << ": " << lines.size() << " lines on " << orders.size() << " orders, " << pinsTyped
              << " PINs, " << told.size() << " unknown codes told (" << notices << " notices)\n";
}

INSTANTIATE_TEST_SUITE_P(Runs, SaleScanBurstRuns, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "keysStopWhileTheScreenIsBusy" : "asTheScannerSendsThem");
});

namespace {

// A dialog the sale opens on a scan, and the cashier's answer to it; or, where no scan is taken,
// the pages where a person's fast keys must stay typing.
struct OpensOnAScan {
    const char* name;
    const char* firstCode;   // the scan that opens it
    int pauseBeforeMs;       // before that scan (10 s or more asks for the PIN)
    const char* reference;   // typed by hand into the dialog's field, else the dialog is answered
    QStringList linesBefore; // what the first scan leaves on the order
    int pinGapMs = 200;      // the cashier's keys into the PIN dialog
    int signInGapMs = 0;     // not 0: the onboarding and the sign-in typed so fast, and nothing more
};

class SaleScanIntoAnyDialog : public SaleScanBurstEndToEnd, public ::testing::WithParamInterface<OpensOnAScan> {};

} // namespace

// The next scan comes while the dialog opens and takes the focus: its keys stop (the screen busy)
// after a few, the rest land in the dialog, and its Return comes late. The scan is whole, it goes
// to the sale after the dialog, in order; the dialog's field receives none of it. Where no scan is
// taken (the onboarding, the sign-in), a person's fast keys are typing, each at once.
TEST_P(SaleScanIntoAnyDialog, AScanGoesWholeToTheSaleWhateverOpensAndTypingStaysTypingWhereNoScanIsTaken)
{
    const OpensOnAScan& c = GetParam();
    escapeOthers = true;
    pinGapMs = c.pinGapMs;
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    if (c.signInGapMs) {
        // Where no scan is taken, a person's fast keys are typing: the PC links, Kari signs in.
        ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, c.signInGapMs));
        ASSERT_EQ(standin.store().devices.size(), 1);
        EXPECT_EQ(standin.store().devices.first().tillUid,
                  standin.store().deviceCode(QStringLiteral("DEMO1234"))->tillUid);
        const standin::StandinUser* kari = standin.store().userByCode(QStringLiteral("1001"));
        ASSERT_TRUE(kari);
        EXPECT_EQ(kari->wrongPins, 0);
        EXPECT_EQ(UserManager::instance().user().tenantUser->tenantUserUid, kari->tenantUserUid);
        test::screenshot(&run.window(), QStringLiteral("e2e_scan_keys_signed_in_") + QLatin1String(c.name));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    auto refusedCodes = std::make_shared<QStringList>();
    ScanDetector::instance().setRefusedScanHandler(
        [refusedCodes](const QStringList& codes) { *refusedCodes << codes; });
    const QStringList& refused = *refusedCodes;
    ASSERT_TRUE(openTheSale(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    const int pinChecksBefore = standin.count("POST", "/account");
    const int pinsBefore = pinsTyped;

    pause(c.pauseBeforeMs);
    const QString first = QString::fromLatin1(c.firstCode);
    for (const QChar ch : first)
        key(keyOfChar(ch), QString(ch), 2);
    key(Qt::Key_Return, QStringLiteral("\r"), 2);
    const QString second = QStringLiteral("7090020000886");
    for (int k = 0; k < 4; ++k)
        key(keyOfChar(second.at(k)), QString(second.at(k)), 2);
    // The dialog opens and takes the focus meanwhile.
    ASSERT_TRUE(settle(
        [&] {
            DialogLayer* layer = top(run);
            QWidget* focus = QApplication::focusWidget();
            return layer && !saleInFront(run) && focus && layer->isAncestorOf(focus) && focus->isVisible();
        },
        10000))
        << "no dialog took the focus";
    QPointer<DialogLayer> dialog = top(run);
    pause(1200);
    for (qsizetype k = 4; k < second.size(); ++k)
        key(keyOfChar(second.at(k)), QString(second.at(k)), 2);
    key(Qt::Key_Return, QStringLiteral("\r"), 1200);
    expectNoScanInAField(run, "after the scan");
    test::screenshot(&run.window(), QStringLiteral("e2e_scan_into_") + QLatin1String(c.name));

    // The cashier answers what the sale asks, by hand.
    if (c.reference && dialog && top(run) == dialog) {
        type(QLatin1String(c.reference));
        press(Qt::Key_Return);
    }
    ASSERT_TRUE(settle(
        [&] {
            if (!answerTop(run))
                return true;
            return saleIdle(run);
        },
        60000))
        << describe(top(run));
    ASSERT_TRUE(sale.state().order.data);
    const auto stored = standin.store()
                            .table(QStringLiteral("orders"))
                            .get<api::OrderResponseSchema>(sale.state().order.data->orderUid);
    ASSERT_TRUE(stored);
    QList<api::OrderItemResponseSchema> items = stored->items;
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.sortOrder < b.sortOrder; });
    QStringList lines;
    for (const auto& item : items)
        lines << item.productUid;
    EXPECT_EQ(lines, c.linesBefore + QStringList{QStringLiteral("product-sale-light")})
        << "the scan whole, after the one that opened the dialog";
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u' ').toStdString();
    EXPECT_EQ(standin.count("POST", "/account") - pinChecksBefore, pinsTyped - pinsBefore) << "no scan sent as a PIN";
    const standin::StandinUser* kari = standin.store().userByCode(QStringLiteral("1001"));
    ASSERT_TRUE(kari);
    EXPECT_EQ(kari->wrongPins, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SaleScanIntoAnyDialog,
    ::testing::Values(
        OpensOnAScan{"pinAgain", "7090020000770", 11000, nullptr, {QStringLiteral("product-sale-visor")}},
        OpensOnAScan{"addOns", "7090020000664", 500, nullptr, {QStringLiteral("product-sale-helmet")}},
        OpensOnAScan{"ageNotice", "7090020000114", 500, nullptr, {QStringLiteral("product-sale-co2")}},
        OpensOnAScan{"internalInformation", "7090020000220", 500, nullptr, {QStringLiteral("product-sale-frame")}},
        OpensOnAScan{"productBrowser", "7099900000001", 500, nullptr, {}},
        OpensOnAScan{"saleNotAllowedYet", "7090020000336", 500, nullptr, {}},
        OpensOnAScan{"reference", "7090020000442", 500, "12345678", {QStringLiteral("product-sale-marking")}},
        OpensOnAScan{"giftCard", "7090020000558", 500, nullptr, {}},
        OpensOnAScan{"serialNumber", "7090020014029", 500, nullptr, {}},
        OpensOnAScan{"noVariants", "7090020015033", 500, nullptr, {}},
        // The PIN typed fast by hand while the scan waits is typed and confirmed.
        OpensOnAScan{"pinAgainTypedFast", "7090020000770", 11000, nullptr, {QStringLiteral("product-sale-visor")}, 40},
        // No scan is taken on the onboarding or the sign-in: the device code, the user number and
        // the PIN typed fast right after each page shows are what the fields hold.
        OpensOnAScan{"signInAt30MsAKey", "", 0, nullptr, {}, 200, 30},
        OpensOnAScan{"signInAt45MsAKey", "", 0, nullptr, {}, 200, 45},
        OpensOnAScan{"signInAt60MsAKey", "", 0, nullptr, {}, 200, 60}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

standin::StandinServer::Options signingOutWhenIdle()
{
    standin::StandinServer::Options o = burstOnTheAppClock();
    o.autoLogoutSeconds = 8;
    return o;
}

enum class SignInField { userCode, pin };

struct SignInScan {
    const char* name;
    SignInField scannedInto;
    bool withReturn = true;
    int stallMs = 0; // its keys stop once, this long, after the fifth
};

class ScanOnTheSignIn : public SaleScanBurstEndToEnd, public ::testing::WithParamInterface<SignInScan> {
protected:
    ScanOnTheSignIn() : SaleScanBurstEndToEnd(signingOutWhenIdle()) {}
};

} // namespace

// After the automatic log-out the cashier scans a product on the sign-in (with or without the
// scanner's Return, its keys stopping once or not): nothing of it stays in the field it reached, its
// Return neither moves the focus nor sends a sign-in, and it is told once;
// the sign-in typed by hand afterwards goes through, no wrong PIN counted.
TEST_P(ScanOnTheSignIn, AScanIsTakenBackOutOfItsFieldAndNeverSentAsASignIn)
{
    const SignInScan& c = GetParam();
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    // Idle: the clock runs a second at a time until the automatic log-out.
    ASSERT_TRUE(settle([&] {
        if (!loginForm(run))
            pause(1000);
        return loginForm(run) != nullptr;
    })) << "the automatic log-out";
    LoginFormUserWidget* form = loginForm(run);
    QWidget* const userCode = form->userCodeField()->editor();
    QWidget* const pin = form->passwordField()->editor();
    ASSERT_TRUE(settle([&] { return QApplication::focusWidget() == userCode; }, 5000));
    const int signInsBefore = standin.count("POST", "/account");
    if (c.scannedInto == SignInField::pin) {
        type(QStringLiteral("1001"));
        press(Qt::Key_Return);
        ASSERT_TRUE(settle([&] { return QApplication::focusWidget() == pin; }, 5000));
    }
    QWidget* const scannedInto = QApplication::focusWidget();
    pause(500);
    const QString code = QStringLiteral("7090020000886");
    for (int i = 0; i < code.size(); ++i)
        key(keyOfChar(code.at(i)), QString(code.at(i)), i == 5 && c.stallMs > 0 ? c.stallMs : 2);
    if (c.withReturn)
        key(Qt::Key_Return, QStringLiteral("\r"), 2);
    // What reached the PIN field is never shown: it could be a PIN a tool typed.
    const QString told = c.scannedInto == SignInField::pin ? QString(code.size(), QChar(0x2022)) : code;
    ASSERT_TRUE(settle([&] { return GlobalBanner::current() && GlobalBanner::current()->text().contains(told); }, 5000))
        << "user " << form->userCodeField()->text().toStdString() << ", PIN " << form->passwordField()->text().size()
        << " characters";
    test::screenshot(&run.window(), QStringLiteral("e2e_scan_on_the_sign_in_") + QLatin1String(c.name));
    if (c.scannedInto == SignInField::pin)
        EXPECT_FALSE(GlobalBanner::current()->text().contains(code)) << GlobalBanner::current()->text().toStdString();
    EXPECT_EQ(form->userCodeField()->text(), c.scannedInto == SignInField::pin ? QStringLiteral("1001") : QString());
    EXPECT_EQ(form->passwordField()->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), scannedInto) << "its Return moved nothing";
    pause(1000);
    EXPECT_EQ(standin.count("POST", "/account"), signInsBefore) << "no sign-in sent";

    // Signed in by hand.
    if (c.scannedInto == SignInField::userCode) {
        type(QStringLiteral("1001"));
        press(Qt::Key_Return);
        ASSERT_TRUE(settle([&] { return QApplication::focusWidget() == pin; }, 5000));
    }
    type(QStringLiteral("1234"));
    press(Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return run.navigator()->currentRouteName() == AppRoutes::authenticated(); }))
        << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    EXPECT_EQ(standin.count("POST", "/account"), signInsBefore + 1);
    const standin::StandinUser* kari = standin.store().userByCode(QStringLiteral("1001"));
    ASSERT_TRUE(kari);
    EXPECT_EQ(kari->wrongPins, 0);
}

INSTANTIATE_TEST_SUITE_P(Fields, ScanOnTheSignIn,
                         ::testing::Values(SignInScan{"userCode", SignInField::userCode},
                                           SignInScan{"pin", SignInField::pin},
                                           SignInScan{"userCodeWithoutItsReturn", SignInField::userCode, false},
                                           SignInScan{"pinStops60MsWithoutItsReturn", SignInField::pin, false, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// What the click opens once the PIN is confirmed.
enum class PinOpens { newSale, parkedOrder };

struct ClickedSalePin {
    const char* name;
    PinOpens opens;
    bool pinTyped; // else the PIN dialog is closed with Escape
};

class ScansUnderTheSalesPin : public SaleScanBurstEndToEnd, public ::testing::WithParamInterface<ClickedSalePin> {};

} // namespace

// The sale tab, or the open button of a parked order, clicked more than 10 s after the PIN asks
// for it before any sale exists. Scans made under the PIN dialog wait: the PIN typed, the sale opens
// and they are its lines in scan order, after the lines the order had; the dialog closed, they are
// told once, every code in one notice, and no order is made.
TEST_P(ScansUnderTheSalesPin, ScansWaitForTheSaleThePinOpens)
{
    const ClickedSalePin& c = GetParam();
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    QStringList linesBefore;
    QString parkedUid;
    QString parkedNumber;
    if (c.opens == PinOpens::parkedOrder) {
        ASSERT_TRUE(openTheSale(run));
        scan(QStringLiteral("7090020000886"));
        ASSERT_TRUE(settle([&] { return saleIdle(run) && sale.state().order.data; }));
        parkedUid = sale.state().order.data->orderUid;
        parkedNumber = sale.state().order.data->orderNumber;
        linesBefore << QStringLiteral("product-sale-light");
        press(Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(settle([&] { return !sale.state().order.data && !OpenSaleDialog::currentView() && !top(run); }));
    }
    auto told = std::make_shared<QList<QStringList>>();
    ScanDetector::instance().setRefusedScanHandler([told](const QStringList& codes) { *told << codes; });
    const qsizetype ordersBefore = standin.store().table(QStringLiteral("orders")).size();
    const int pinChecksBefore = standin.count("POST", "/account");
    const int pinsBefore = pinsTyped;
    pause(11000);
    QWidget* tab = run.window().findChild<QWidget*>(
        QStringLiteral("saleNavBarTab_%1").arg(int(c.opens == PinOpens::newSale ? 0 : 1)));
    ASSERT_TRUE(tab);
    QTest::mouseClick(tab, Qt::LeftButton);
    if (c.opens == PinOpens::parkedOrder) {
        QWidget* open = nullptr;
        ASSERT_TRUE(settle([&] {
            auto* row = run.window().findChild<QWidget*>(QStringLiteral("orderRow-") + parkedNumber);
            open = row ? row->findChild<QWidget*>(QStringLiteral("orderOpenAction")) : nullptr;
            return open && open->isVisible() && open->isEnabled();
        })) << "the parked order is listed";
        QTest::mouseClick(open, Qt::LeftButton);
    }
    ConfirmPasswordView* pin = nullptr;
    ASSERT_TRUE(settle([&] {
        DialogLayer* layer = top(run);
        pin = layer ? layer->findChild<ConfirmPasswordView*>() : nullptr;
        return pin && QApplication::focusWidget() == pin->pinField()->field()->editor();
    })) << "the PIN is asked";
    const QStringList codes{QStringLiteral("7090020000770"), QStringLiteral("7090020000886"),
                            QStringLiteral("7090020000770")};
    for (const QString& code : codes) {
        pause(300);
        scan(code);
    }
    expectNoScanInAField(run, "under the PIN");
    test::screenshot(&run.window(), QStringLiteral("e2e_scans_under_the_sales_pin_") + QLatin1String(c.name));
    EXPECT_TRUE(told->isEmpty()) << told->value(0).join(u' ').toStdString();
    EXPECT_EQ(ScanDetector::instance().heldScans(), codes);

    if (c.pinTyped) {
        ASSERT_TRUE(answerPin(pin));
        ASSERT_TRUE(settle([&] { return saleIdle(run) && sale.state().order.data; })) << describe(top(run));
        if (!parkedUid.isEmpty())
            EXPECT_EQ(sale.state().order.data->orderUid, parkedUid);
        const QStringList expected = linesBefore
            + QStringList{QStringLiteral("product-sale-visor"), QStringLiteral("product-sale-light"),
                          QStringLiteral("product-sale-visor")};
        EXPECT_EQ(storedLines(sale.state().order.data->orderUid), expected) << "every scan a line, in scan order";
        EXPECT_TRUE(told->isEmpty());
    } else {
        pressOn(run, top(run), Qt::Key_Escape);
        ASSERT_TRUE(settle([&] {
            return !told->isEmpty() && !(top(run) && top(run)->findChild<ConfirmPasswordView*>());
        })) << describe(top(run));
        EXPECT_EQ(*told, QList<QStringList>{codes}) << "told once, with every code";
        EXPECT_FALSE(OpenSaleDialog::currentView());
        EXPECT_EQ(standin.store().table(QStringLiteral("orders")).size(), ordersBefore);
        if (!parkedUid.isEmpty())
            EXPECT_EQ(storedLines(parkedUid), linesBefore) << "the parked order as it was";
    }
    EXPECT_TRUE(ScanDetector::instance().heldScans().isEmpty());
    EXPECT_EQ(standin.count("POST", "/account") - pinChecksBefore, pinsTyped - pinsBefore) << "no scan sent as a PIN";
    const standin::StandinUser* kari = standin.store().userByCode(QStringLiteral("1001"));
    ASSERT_TRUE(kari);
    EXPECT_EQ(kari->wrongPins, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, ScansUnderTheSalesPin,
                         ::testing::Values(ClickedSalePin{"pinTyped", PinOpens::newSale, true},
                                           ClickedSalePin{"pinCancelled", PinOpens::newSale, false},
                                           ClickedSalePin{"parkedOrderPinTyped", PinOpens::parkedOrder, true},
                                           ClickedSalePin{"parkedOrderPinCancelled", PinOpens::parkedOrder, false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

class TouchSaleEndToEnd : public SaleScanBurstEndToEnd {
protected:
    // Links the PC with the touch-mode code and signs Ola in on the pad.
    void linkAndSignInOnThePad(test::ProgramRun& run)
    {
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        for (const QString& field : {QStringLiteral("TOUCH001"), QStringLiteral("1001"), QStringLiteral("1234")}) {
            for (const QChar c : field)
                key(keyOfChar(c), QString(c), 200);
            if (field != u"1234")
                press(Qt::Key_Return);
        }
        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(settle([&] { return !onboarding || onboarding->view()->successView() != nullptr; }));
        if (onboarding)
            press(Qt::Key_Return);
        LoginDeviceUsersWidget* chooser = nullptr;
        ASSERT_TRUE(settle([&] {
            auto* page = qobject_cast<LoginPage*>(run.navigator()->currentPage());
            chooser = page && page->view() ? page->view()->body()->deviceUsers() : nullptr;
            return chooser && !chooser->userButtons().isEmpty();
        }));
        DeviceUserButtonWidget* ola = nullptr;
        for (auto* b : chooser->userButtons())
            if (b->label() == u"Ola Hansen")
                ola = b;
        ASSERT_TRUE(ola);
        QTest::mouseClick(ola, Qt::LeftButton);
        LoginDeviceUserView* pad = nullptr;
        ASSERT_TRUE(settle([&] {
            pad = top(run) ? top(run)->findChild<LoginDeviceUserView*>() : nullptr;
            return pad != nullptr;
        }));
        for (int d : {2, 3, 4, 5})
            QTest::mouseClick(pad->numpad()->digitKey(d), Qt::LeftButton);
        QTest::mouseClick(pad->signInButton(), Qt::LeftButton);
        ASSERT_TRUE(settle([&] {
            auto* view = run.window().findChild<TouchModeView*>();
            return view && run.root().lookup<SaleCubit>().state().initState.isComplete()
                && view->orderPanel()->body() == OrderWidget::Body::dashboard;
        })) << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    }
};

class ScansUnderTheTouchSalesPin : public TouchSaleEndToEnd, public ::testing::WithParamInterface<bool> {};

} // namespace

// On a touch PC the sale button pressed more than 10 s after the PIN asks for it before any sale
// exists. Scans made under the PIN dialog wait, none of their keys in its field: the PIN typed,
// they are the new sale's lines in scan order; the dialog closed, they are told once and no order
// is made.
TEST_P(ScansUnderTheTouchSalesPin, ScansWaitForTheSaleThePinOpens)
{
    const bool pinTyped = GetParam();
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignInOnThePad(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    auto* view = run.window().findChild<TouchModeView*>();
    auto told = std::make_shared<QList<QStringList>>();
    ScanDetector::instance().setRefusedScanHandler([told](const QStringList& codes) { *told << codes; });
    const qsizetype ordersBefore = standin.store().table(QStringLiteral("orders")).size();
    pause(11000);
    QTest::mouseClick(view->orderPanel()->dashboard()->saleButton(), Qt::LeftButton);
    ConfirmPasswordView* pin = nullptr;
    ASSERT_TRUE(settle([&] {
        pin = top(run) ? top(run)->findChild<ConfirmPasswordView*>() : nullptr;
        return pin && QApplication::focusWidget() == pin->pinField()->field()->editor();
    })) << "the PIN is asked";
    const QStringList codes{QStringLiteral("7090020000770"), QStringLiteral("7090020000886"),
                            QStringLiteral("7090020000770")};
    for (const QString& code : codes) {
        pause(300);
        scan(code);
    }
    expectNoScanInAField(run, "under the PIN");
    test::screenshot(&run.window(), QStringLiteral("e2e_scans_under_the_touch_sales_pin"));
    EXPECT_TRUE(told->isEmpty()) << told->value(0).join(u' ').toStdString();
    EXPECT_EQ(ScanDetector::instance().heldScans(), codes);

    if (pinTyped) {
        for (const QChar c : QStringLiteral("2345"))
            key(keyOfChar(c), QString(c), 200);
        press(Qt::Key_Return);
        ASSERT_TRUE(settle([&] {
            const Order* order = sale.state().openOrder();
            return order && order->items.size() == codes.size() && !top(run);
        })) << describe(top(run));
        const QStringList expected{QStringLiteral("product-sale-visor"), QStringLiteral("product-sale-light"),
                                   QStringLiteral("product-sale-visor")};
        EXPECT_EQ(storedLines(sale.state().openOrder()->orderUid), expected);
        EXPECT_EQ(standin.store().table(QStringLiteral("orders")).size(), ordersBefore + 1);
        EXPECT_TRUE(told->isEmpty());
    } else {
        press(Qt::Key_Escape);
        ASSERT_TRUE(settle([&] { return !told->isEmpty(); }));
        EXPECT_EQ(*told, QList<QStringList>{codes}) << "told once, every code";
        pause(1000);
        EXPECT_EQ(standin.store().table(QStringLiteral("orders")).size(), ordersBefore);
        EXPECT_EQ(sale.state().openOrder(), nullptr);
    }
    EXPECT_TRUE(ScanDetector::instance().heldScans().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ScansUnderTheTouchSalesPin, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "pinTyped" : "pinCancelled"); });

namespace {

// A scan whose product opens a dialog (before its line or after it), then two plain products.
struct TouchDialogScan {
    const char* name;
    const char* code;
    const char* productUid;
    // A child of the dialog's layer; pressed when press, else Escape answers the dialog.
    const char* dialogChild;
    bool press;
};

class TouchScansOpeningADialog : public TouchSaleEndToEnd, public ::testing::WithParamInterface<TouchDialogScan> {};

} // namespace

// On a touch PC a scanned product that opens a dialog, and two plain products scanned right after
// it while the dialog opens: a line each, in scan order, the plain ones after the first one's.
TEST_P(TouchScansOpeningADialog, TheScansAfterItKeepTheirOrder)
{
    const TouchDialogScan& c = GetParam();
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignInOnThePad(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    auto* view = run.window().findChild<TouchModeView*>();
    auto told = std::make_shared<QList<QStringList>>();
    ScanDetector::instance().setRefusedScanHandler([told](const QStringList& codes) { *told << codes; });
    QTest::mouseClick(view->orderPanel()->dashboard()->saleButton(), Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return sale.state().openOrder() && !top(run); })) << describe(top(run));
    const QStringList codes{QString::fromLatin1(c.code), QStringLiteral("7090020000886"),
                            QStringLiteral("7090020000770")};
    for (const QString& code : codes) {
        scan(code);
        pause(20);
    }
    DialogLayer* dialog = nullptr;
    QWidget* child = nullptr;
    ASSERT_TRUE(settle([&] {
        dialog = top(run);
        child = dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(c.dialogChild)) : nullptr;
        return child != nullptr;
    })) << describe(top(run));
    expectNoScanInAField(run, "under the dialog");
    if (c.press)
        QTest::mouseClick(child, Qt::LeftButton);
    else
        pressOn(run, dialog, Qt::Key_Escape);
    ASSERT_TRUE(settle([&] {
        const Order* order = sale.state().openOrder();
        return order && order->items.size() == codes.size() && !top(run);
    })) << describe(top(run));
    const QStringList expected{QString::fromLatin1(c.productUid), QStringLiteral("product-sale-light"),
                               QStringLiteral("product-sale-visor")};
    EXPECT_EQ(storedLines(sale.state().openOrder()->orderUid), expected) << "a line each, in scan order";
    EXPECT_TRUE(told->isEmpty()) << told->value(0).join(u' ').toStdString();
    EXPECT_TRUE(ScanDetector::instance().heldScans().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TouchScansOpeningADialog,
                         ::testing::Values(TouchDialogScan{"addOnsAfterItsLine", "7090020000664", "product-sale-helmet",
                                                           "orderItemAddonsDialog", false},
                                           TouchDialogScan{"ageCheckBeforeItsLine", "7090020000114", "product-sale-co2",
                                                           "productNoticeButton", true}),
                         [](const auto& info) { return std::string(info.param.name); });
