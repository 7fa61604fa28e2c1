#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/repository/printer_repository.h"
#include "features/printer/future_printer_dropdown.h"
#include "features/printer/global_print_action_button.h"
#include "features/printer/printer_choice.h"
#include "features/printer/printer_search_cubit.h"
#include "features/printer/printer_selection_dialog.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"

using namespace tallyra;

namespace {

const QString kStorePrintersPath = QStringLiteral("/tenants/tenant-s/printers/search");

BasicPrinter choicePrinter(const QString& uid, const QString& name, PrinterTypeENUM type,
                           QList<AvailablePrintActionENUM> actions)
{
    return {uid, name, type, actions};
}

const BasicPrinter kZeta =
    choicePrinter("pr-zeta", "Zeta", PrinterTypeENUM::label, {AvailablePrintActionENUM::product});
const BasicPrinter kAlpha = choicePrinter("pr-alpha", "alpha", PrinterTypeENUM::label,
                                          {AvailablePrintActionENUM::product, AvailablePrintActionENUM::pickupLabel});
const BasicPrinter kBeta =
    choicePrinter("pr-beta", "Beta", PrinterTypeENUM::general, {AvailablePrintActionENUM::product});
const BasicPrinter kReceipt =
    choicePrinter("pr-receipt", "Kvittering", PrinterTypeENUM::receipt, {AvailablePrintActionENUM::receipt});
const BasicPrinter kTillLabel =
    choicePrinter("pr-label-till", "Etikett kasse", PrinterTypeENUM::label, {AvailablePrintActionENUM::product});

class PrinterChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        useDevicePrinters({});
        window.resize(1280, 720);
        column = new QVBoxLayout(&window);
        column->setAlignment(Qt::AlignTop);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    void useDevicePrinters(QList<BasicPrinter> printers)
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-s");
        info.storeInfo.storeUid = QStringLiteral("store-s");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.printers = std::move(printers);
        test::runTask(context.device().setDeviceInfo(info));
    }
    PrinterRepository repository() { return PrinterRepository(test::coreApiOver(client)); }
    QStringList tileTitles() const
    {
        QStringList out;
        if (!DialogHost::of(&window)->top())
            return out;
        for (auto* t : DialogHost::of(&window)->top()->findChildren<GlobalListTileWidget*>("printerTile"))
            out << t->options().title.value_or(QString());
        return out;
    }
    QWidget* inDialog(const char* name) const
    {
        auto* top = DialogHost::of(&window)->top();
        return top ? top->findChild<QWidget*>(name) : nullptr;
    }
    void showWindow() { test::showActive(&window); }

    struct Choice {
        bool done = false;
        std::optional<QString> uid;
        QCoro::Task<void> run(QCoro::Task<std::optional<QString>> task)
        {
            uid = co_await std::move(task);
            done = true;
        }
    };

    test::TestDeviceContext context;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    QWidget window;
    QVBoxLayout* column = nullptr;
};

QStringList printerUidsOf(const QList<BasicPrinter>& printers)
{
    QStringList out;
    for (const BasicPrinter& p : printers)
        out << p.printerUid;
    return out;
}

TEST_F(PrinterChoiceTest, DevicePrintersForAnActionKeepDeviceOrderAndTheTypeFilter)
{
    useDevicePrinters({kZeta, kReceipt, kAlpha, kBeta});
    struct Case {
        AvailablePrintActionENUM action;
        std::optional<PrinterTypeENUM> type;
        QStringList uids;
    };
    const Case cases[] = {
        {AvailablePrintActionENUM::product, std::nullopt, {"pr-zeta", "pr-alpha", "pr-beta"}},
        {AvailablePrintActionENUM::product, PrinterTypeENUM::label, {"pr-zeta", "pr-alpha"}},
        {AvailablePrintActionENUM::product, PrinterTypeENUM::receipt, {}},
        {AvailablePrintActionENUM::receipt, std::nullopt, {"pr-receipt"}},
        {AvailablePrintActionENUM::customerMembershipCard, std::nullopt, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printerUidsOf(printersForAction(c.action, c.type)), c.uids);
    EXPECT_EQ(pickAutoPrinterForAction(AvailablePrintActionENUM::pickupLabel), QString("pr-alpha"));
    EXPECT_EQ(pickAutoPrinterForAction(AvailablePrintActionENUM::serviceLabel), std::nullopt);
}

TEST_F(PrinterChoiceTest, OnePrinterAsksNothingAndSeveralAreListedByNameIgnoringCase)
{
    showWindow();
    useDevicePrinters({kTillLabel, kReceipt});
    Choice one;
    auto oneTask = one.run(onSelectPrinterForAction(&window, repository(), AvailablePrintActionENUM::product));
    ASSERT_TRUE(test::pumpUntil([&] { return one.done; }));
    EXPECT_EQ(one.uid, QString("pr-label-till"));
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);

    useDevicePrinters({kZeta, kAlpha, kBeta});
    Choice several;
    auto severalTask = several.run(onSelectPrinterForAction(&window, repository(), AvailablePrintActionENUM::product));
    ASSERT_TRUE(test::pumpUntil([&] { return !tileTitles().isEmpty(); }));
    EXPECT_EQ(tileTitles(), (QStringList{"alpha", "Beta", "Zeta"}));
    EXPECT_TRUE(client->sent.isEmpty()) << "the device's own printers need no request";
    test::screenshot(&window, "printer_selection_device_printers");
    // The first tile has the focus; Arrow Down and Enter choose the second.
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return several.done; }));
    EXPECT_EQ(several.uid, QString("pr-beta"));
}

TEST_F(PrinterChoiceTest, ClosingTheDialogWithEscapeYieldsNothingAndTheButtonPrintsNothing)
{
    showWindow();
    useDevicePrinters({kZeta, kAlpha});
    QStringList printedOn;
    GlobalPrintActionButtonOptions o;
    o.printAction = AvailablePrintActionENUM::product;
    o.label = QStringLiteral("Print");
    o.repository = repository();
    o.onPrinterSelected = [&](QString uid) -> QCoro::Task<void> {
        printedOn << uid;
        co_return;
    };
    auto* button = new GlobalPrintActionButton(o);
    column->addWidget(button);
    test::pumpEvents(20);
    QTest::mouseClick(button->button(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return tileTitles().size() == 2; }));
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }));
    test::pumpEvents(20);
    EXPECT_TRUE(printedOn.isEmpty());

    QTest::mouseClick(button->button(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return tileTitles().size() == 2; }));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !printedOn.isEmpty(); }));
    EXPECT_EQ(printedOn, QStringList{"pr-alpha"});
}

TEST_F(PrinterChoiceTest, TheButtonIsDisabledWithoutPrinterAndATypeFilterMayFindNone)
{
    showWindow();
    struct Case {
        QList<BasicPrinter> device;
        std::optional<PrinterTypeENUM> type;
        bool disabledOption;
        bool enabled;
    };
    const Case cases[] = {
        {{}, std::nullopt, false, false},
        {{kReceipt}, std::nullopt, false, false},
        {{kBeta}, std::nullopt, true, false},
        {{kBeta}, PrinterTypeENUM::label, false, true},
    };
    for (const Case& c : cases) {
        useDevicePrinters(c.device);
        int printed = 0;
        GlobalPrintActionButtonOptions o;
        o.printAction = AvailablePrintActionENUM::product;
        o.label = QStringLiteral("Print");
        o.printerType = c.type;
        o.disabled = c.disabledOption;
        o.showMoreOptions = true;
        o.repository = repository();
        o.onPrinterSelected = [&](QString) -> QCoro::Task<void> {
            ++printed;
            co_return;
        };
        auto* button = new GlobalPrintActionButton(o);
        column->addWidget(button);
        test::pumpEvents(10);
        EXPECT_EQ(button->button()->isEnabled(), c.enabled);
        EXPECT_EQ(button->button()->menuButton() != nullptr, c.enabled) << "the menu only on an enabled button";
        if (c.enabled) {
            // A general printer for a label-only button: nothing to print on, nothing shown.
            QTest::mouseClick(button->button(), Qt::LeftButton);
            test::pumpEvents(50);
            EXPECT_EQ(printed, 0);
            EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);
        }
        delete button;
    }
}

TEST_F(PrinterChoiceTest, TheMorePrintersListHasEveryStorePrinterForTheActionWhateverItsType)
{
    showWindow();
    useDevicePrinters({kTillLabel});
    client->script("POST", kStorePrintersPath, 200, test::fixtureAnswer("printers", "store_printers.json"));
    Choice more;
    auto task = more.run(
        onOpenMorePrintersDialog(&window, repository(), AvailablePrintActionENUM::product, PrinterTypeENUM::label));
    ASSERT_TRUE(test::pumpUntil([&] { return !tileTitles().isEmpty(); }));
    EXPECT_EQ(tileTitles(), (QStringList{"Etikett kasse", "Etikett lager", "kontor"}));
    auto* dialog = DialogHost::of(&window)->top()->findChild<GlobalDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->options().dialogSubtitle, QString("Entire store"));
    test::screenshot(&window, "printer_selection_entire_store");
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return more.done; }));
    EXPECT_EQ(more.uid, std::nullopt);
}

TEST_F(PrinterChoiceTest, AFailedStoreReadShowsItsErrorAndAnEmptyListSaysNoPrinters)
{
    auto answered = [&](int status, const QByteArray& body) {
        client->script("POST", kStorePrintersPath, status, body);
        auto cubit = PrinterSearchCubit::create(AvailablePrintActionENUM::serviceLabel, {}, repository(), true);
        test::pumpUntil([&] { return !cubit->state().storePrinters.isInProgress(); });
        return cubit->state();
    };
    const PrinterSearchState failed =
        answered(500, R"({"code":"ErrInternal","message":"The printer service is down"})");
    EXPECT_TRUE(failed.storePrinters.isError());
    EXPECT_FALSE(failed.storePrinters.error.value_or(QString()).isEmpty());
    const PrinterSearchState none = answered(200, test::fixtureAnswer("printers", "store_printers.json"));
    ASSERT_TRUE(none.storePrinters.isComplete());
    EXPECT_TRUE(none.allPrinters().isEmpty());

    showWindow();
    client->script("POST", kStorePrintersPath, 200, test::fixtureAnswer("printers", "store_printers.json"));
    Choice empty;
    auto task = empty.run(onOpenMorePrintersDialog(&window, repository(), AvailablePrintActionENUM::serviceLabel));
    ASSERT_TRUE(test::pumpUntil([&] { return inDialog("printerNoneFound") != nullptr; }));
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return empty.done; }));
}

class PrinterDropdownTest : public PrinterChoiceTest {
protected:
    FuturePrinterDropdownWidget* dropdown(std::optional<BasicPrinter> selected = std::nullopt)
    {
        FuturePrinterDropdownOptions o;
        o.printAction = AvailablePrintActionENUM::product;
        o.printerType = PrinterTypeENUM::label;
        o.selectedPrinter = selected;
        o.label = QStringLiteral("Select printer");
        o.repository = repository();
        o.onChanged = [this](const std::optional<BasicPrinter>& p) { reported.append(p); };
        auto* w = new FuturePrinterDropdownWidget(o);
        column->addWidget(w);
        return w;
    }
    QStringList listed(FuturePrinterDropdownWidget* w) const { return printerUidsOf(w->field()->items()); }
    QList<std::optional<BasicPrinter>> reported;
};

TEST_F(PrinterDropdownTest, DevicePrintersComeFirstOnceThenTheStoresOthersOfTheTypeByName)
{
    showWindow();
    useDevicePrinters({kTillLabel, kReceipt});
    client->script("POST", kStorePrintersPath, 200, test::fixtureAnswer("printers", "store_printers.json"));
    auto* w = dropdown();
    ASSERT_TRUE(test::pumpUntil([&] { return w->field() != nullptr; }));
    EXPECT_EQ(listed(w), (QStringList{"pr-label-till", "pr-label-stock"})) << "kontor is a general printer";
    ASSERT_TRUE(test::pumpUntil([&] { return !reported.isEmpty(); }));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.first()->printerUid, "pr-label-till");
}

TEST_F(PrinterDropdownTest, AChosenPrinterIsNotReportedAgainAndAFailedStoreReadStillOffersTheDevicesOwn)
{
    showWindow();
    useDevicePrinters({kTillLabel});
    client->script("POST", kStorePrintersPath, 200, test::fixtureAnswer("printers", "store_printers.json"));
    auto* chosen = dropdown(
        choicePrinter("pr-label-stock", "Etikett lager", PrinterTypeENUM::label, {AvailablePrintActionENUM::product}));
    ASSERT_TRUE(test::pumpUntil([&] { return chosen->field() != nullptr; }));
    test::pumpEvents(50);
    EXPECT_TRUE(reported.isEmpty());
    ASSERT_TRUE(chosen->field()->value());
    EXPECT_EQ(chosen->field()->value()->printerUid, "pr-label-stock");

    client->script("POST", kStorePrintersPath, 503, R"({"code":"ErrUnavailable","message":"down"})");
    auto* failed = dropdown();
    ASSERT_TRUE(test::pumpUntil([&] { return failed->field() != nullptr; })) << "no endless spinner";
    EXPECT_EQ(listed(failed), QStringList{"pr-label-till"});
    ASSERT_TRUE(test::pumpUntil([&] { return !reported.isEmpty(); }));
    EXPECT_EQ(reported.first()->printerUid, "pr-label-till");
    test::screenshot(&window, "printer_dropdowns");
}

} // namespace
