/*
 * Drives the purchase lookup dialog from the opening text to the lines it closes with. An
 * identifier such as "SN-C" is searched by three requests at once, a name by one, and the tests
 * count the requests to tell whether a step searched. Most tests place the dialog's content
 * straight in a window with make(); the last one opens it through open() in its own frame and
 * awaits the result. Answers are scripted before the step that searches, and waitForAnswer() lets
 * the cubit and the layouts settle before widgets are read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_external_lookup_panel.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_dialog.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_sale.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_views.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace sale_lookup_dialog_tests {

// The serial road and the text road both post to this path, so their scripted answers are told
// apart by order alone.
const QString kDialogOrders = QStringLiteral("/tenants/tenant-1/orders/search");
const QString kDialogReceipts = QStringLiteral("/tenants/tenant-1/receipts/search");

// Keeps the purchases in the order given, so row(sale, line) can address them by index. The total
// defaults to the number of purchases; two purchases with a total of 40 give "Showing 2 of 40
// purchases".
QByteArray dialogPage(std::initializer_list<const char*> sales, std::optional<qint64> total = {})
{
    const api::Json all = test::loadWireFixture("service_sale_lookup", "lookup_dialog.json");
    api::Json items = api::Json::array();
    for (const char* sale : sales)
        items.push_back(all.at(sale));
    api::Json page = {{"items", items},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 25}, {"totalCount", total.value_or(sales.size())}}}};
    return QByteArray::fromStdString(page.dump());
}

// The dialog's content in a window of its width over the recording client; what it closes with is
// kept.
class ServiceOrderIntakeSaleLookupDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        window.resize(1000, 640);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
    }
    // A text that is not empty is searched as soon as the dialog is shown, so its answers must be
    // scripted before this call; an empty text sends nothing. With maxUnits at 1 a row is picked
    // directly, and with more the like units of a purchase can be ticked.
    void make(QString text, int maxUnits = 1, bool withModel = false, bool offersExternal = false)
    {
        auto api = test::coreApiOver(client);
        ServiceOrderIntakeSaleLookupDialogArgs args;
        args.user.tenantUid = QStringLiteral("tenant-1");
        args.user.storeUid = QStringLiteral("st-oslo");
        args.orders = OrderRepository(api);
        args.receipts = ReceiptRepository(api);
        args.stores = {ServiceStore{"st-oslo", "Storgata", "org-1", true},
                       ServiceStore{"st-bergen", "Bergen", "org-1", true}};
        args.location = QTimeZone("Europe/Oslo");
        args.text = std::move(text);
        args.maxUnits = maxUnits;
        args.offersExternal = offersExternal;
        // Read here once, so a test fills the set before it calls make().
        args.registeredLineUids = registered;
        if (withModel)
            args.model = ServiceIntakeSaleLookupModel{QStringLiteral("p-phone"), QStringLiteral("Phone X")};
        // Records the texts the dialog reports as asked, which a test compares with the number of
        // searches.
        args.onTextAsked = [this](const QString& asked) { askedTexts << asked; };
        dialog = new ServiceOrderIntakeSaleLookupDialog(std::move(args));
        // Sets finished even when the dialog closes with nothing, so a test can tell "still open"
        // from "closed without a choice", which leaves chosen empty.
        dialog->onFinished = [this](std::optional<QList<ServiceIntakeSaleLine>> lines) {
            finished = true;
            if (lines)
                for (const auto& line : *lines)
                    chosen << line.orderItemUid;
        };
        // The layout hands the dialog over to the window, which deletes it.
        column->addWidget(dialog);
        test::showActive(&window);
        test::settleLayouts();
    }
    // The three roads of an identifier: serial and text through the order search, then receipts.
    void scriptRoads(QByteArray serial, QByteArray text, QByteArray receipts)
    {
        // The first order answer goes to the serial road and the second to the text road. Swapping
        // these two lines would put the purchases under the wrong road.
        client->script("POST", kDialogOrders, 200, std::move(serial));
        client->script("POST", kDialogOrders, 200, std::move(text));
        client->script("POST", kDialogReceipts, 200, std::move(receipts));
    }
    // An error counts as an answer too, so the same wait serves the failure test.
    bool searched() const
    {
        return dialog->cubit()->state().search.isComplete() || dialog->cubit()->state().search.isError();
    }
    void waitForAnswer()
    {
        // Both halves are needed when a test searches again: the earlier answer was already there
        // before the key press, and isSearching() tells whether a request is still running. A
        // failed assertion returns from this helper alone, not from the test that called it.
        ASSERT_TRUE(test::pumpUntil([&] { return searched() && !dialog->cubit()->state().isSearching(); }));
        test::settleLayouts();
    }
    // Counts from the start of the test, so the expected numbers add up: three for the opening
    // search, six after another search by all roads, seven after a name.
    qsizetype sentCount() const { return client->sent.size(); }
    QLineEdit* box() const { return dialog->searchBox()->lineEdit(); }
    // Looks the row up anew on every call, with both indexes starting at zero. A caller that wants
    // to know whether a row was rebuilt has to keep its own pointer, as the tick test does.
    GlobalListItem* row(int sale, int line) const { return dialog->results()->sales().at(sale)->lineRows().at(line); }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QWidget window;
    QVBoxLayout* column = nullptr;
    ServiceOrderIntakeSaleLookupDialog* dialog = nullptr;
    QSet<QString> registered;
    QStringList askedTexts;
    QStringList chosen;
    bool finished = false;
};

TEST_F(ServiceOrderIntakeSaleLookupDialogTest, AnOpeningTextIsSearchedAndEnterTakesTheOnlyLineButTheButtonNever)
{
    scriptRoads(dialogPage({"onePhone"}), dialogPage({}), dialogPage({}));
    make(QStringLiteral("SN-C"));
    waitForAnswer();
    EXPECT_EQ(sentCount(), 3) << "all three roads of an identifier at once";
    ASSERT_EQ(dialog->results()->sales().size(), 1);
    // The one purchase came on the serial answer, and the heading names that road. The two empty
    // answers add no text.
    EXPECT_EQ(dialog->results()->texts(), QStringList{"Found by serial number"});
    EXPECT_EQ(dialog->sourceChoice(), nullptr) << "no external search extension, no source choice";
    EXPECT_FALSE(dialog->useUnits()->isVisible()) << "one unit at most: no ticks";
    ASSERT_TRUE(test::pumpUntil([&] { return box()->hasFocus(); }));
    EXPECT_EQ(box()->selectedText(), "SN-C");

    // The button repeats all three requests, so a fresh set of answers is needed.
    scriptRoads(dialogPage({"onePhone"}), dialogPage({}), dialogPage({}));
    QTest::mouseClick(dialog->searchBox()->button(), Qt::LeftButton);
    waitForAnswer();
    EXPECT_FALSE(finished) << "the search button searches again and never picks";
    EXPECT_EQ(sentCount(), 6);
    // Two searches have run with the same text, yet it is reported once.
    EXPECT_EQ(askedTexts, QStringList{"SN-C"});

    // The click may have moved the focus to the button, and Enter has to reach the box.
    box()->setFocus();
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(finished) << "Enter after an answer with one line takes it";
    EXPECT_EQ(chosen, QStringList{"oi-c"});
    // Still six: Enter took the line from the answer at hand and sent no request.
    EXPECT_EQ(sentCount(), 6);
}

TEST_F(ServiceOrderIntakeSaleLookupDialogTest, EnterWithSeveralLinesOrARegisteredOneSearchesAgain)
{
    // Must come before make(), which passes the set to the dialog. It marks the only line of the
    // answer as registered.
    registered = {QStringLiteral("oi-c")};
    scriptRoads(dialogPage({"onePhone"}), dialogPage({}), dialogPage({}));
    make(QStringLiteral("SN-C"));
    waitForAnswer();
    ASSERT_TRUE(test::pumpUntil([&] { return box()->hasFocus(); }));
    EXPECT_EQ(dialog->results()->sales().at(0)->chipTexts(0), QStringList{"Registered"});
    // Enter is expected to search and not to pick, so it needs three answers. In the test above
    // the same key on an unregistered line needed none.
    scriptRoads(dialogPage({"onePhone"}), dialogPage({}), dialogPage({}));
    test::tap(Qt::Key_Return);
    waitForAnswer();
    EXPECT_FALSE(finished) << "a registered single line is not taken";
    EXPECT_EQ(sentCount(), 6);

    // Selecting first makes the typed name replace "SN-C" instead of being added to it.
    box()->selectAll();
    test::typeText(QStringLiteral("Kari Berg"));
    // One answer is enough, because a name is searched by the text road alone.
    client->script("POST", kDialogOrders, 200, dialogPage({"twoPhonesAndCase"}));
    test::tap(Qt::Key_Return);
    waitForAnswer();
    EXPECT_EQ(sentCount(), 7) << "a name has only the text road";
    ASSERT_EQ(dialog->results()->sales().size(), 1);
    ASSERT_EQ(dialog->results()->sales().at(0)->lineRows().size(), 3);
    client->script("POST", kDialogOrders, 200, dialogPage({"twoPhonesAndCase"}));
    test::tap(Qt::Key_Return);
    waitForAnswer();
    EXPECT_FALSE(finished) << "three lines: Enter searches again";
    EXPECT_EQ(sentCount(), 8);

    test::tap(Qt::Key_Down);
    EXPECT_TRUE(dialog->firstRowFocus()->hasFocus()) << "Arrow Down goes to the first row";
    // From the first row to the second, whose line is oi-a2. Enter there picks at once since
    // maxUnits is 1; with a maximum of 3 the same key ticks the row.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{"oi-a2"}) << "one unit at most: Enter on a row picks its line";
}

TEST_F(ServiceOrderIntakeSaleLookupDialogTest, AllAfterARoadSearchesEveryRoadAgainAndAWrongRoadIsUnanswerable)
{
    scriptRoads(dialogPage({"onePhone"}), dialogPage({}), dialogPage({}));
    make(QStringLiteral("SN-C"));
    waitForAnswer();
    auto* roads = dialog->filters()->roads();
    // All and the three roads. Index 0 is All, which the state holds as no road, and index 1 is
    // the serial road.
    ASSERT_EQ(roads->segments().size(), 4);
    EXPECT_EQ(roads->selectedIndex(), 0) << "All at first";

    // Choosing a road searches by itself, with one request and so one answer: the count goes from
    // 3 to 4.
    client->script("POST", kDialogOrders, 200, dialogPage({"onePhone"}));
    QTest::mouseClick(roads->segments().at(1), Qt::LeftButton);
    waitForAnswer();
    EXPECT_EQ(dialog->cubit()->state().road, ServiceIntakeLookupRoadENUM::serial);
    EXPECT_EQ(sentCount(), 4) << "the serial road alone";
    QTest::mouseClick(roads->segments().at(1), Qt::LeftButton);
    // A request that was wrongly sent would need the event loop to run, so the events are pumped
    // before the count is compared. There is no answer to wait for.
    test::pumpEvents();
    EXPECT_EQ(sentCount(), 4) << "the road already chosen does nothing";

    scriptRoads(dialogPage({"onePhone"}), dialogPage({}), dialogPage({}));
    QTest::mouseClick(roads->segments().at(0), Qt::LeftButton);
    waitForAnswer();
    EXPECT_EQ(dialog->cubit()->state().road, std::nullopt);
    EXPECT_EQ(sentCount(), 7) << "All searches every road again";

    // Back to the serial road, which takes the count from 7 to 8, to set up the text that this
    // road cannot search.
    client->script("POST", kDialogOrders, 200, dialogPage({"onePhone"}));
    QTest::mouseClick(roads->segments().at(1), Qt::LeftButton);
    waitForAnswer();
    box()->setFocus();
    box()->selectAll();
    test::typeText(QStringLiteral("Kari Berg"));
    test::tap(Qt::Key_Return);
    test::settleLayouts();
    // The refusal happens before any request, so the count stays at 8 and the test settles the
    // layouts instead of waiting for an answer.
    EXPECT_EQ(sentCount(), 8) << "a name cannot be searched by serial number";
    EXPECT_EQ(dialog->results()->texts(),
              QStringList{"What you typed can't be searched that way. Choose Order or customer instead."});
    test::screenshot(&window, "service_sale_lookup_unanswerable");
}

TEST_F(ServiceOrderIntakeSaleLookupDialogTest, AProductWindowBackwardsRefusesAndChangingItNeverSearches)
{
    // No text, one unit at most and a product on offer. The product filter starts switched off, so
    // the purchase window is hidden at first.
    make(QString(), 1, true);
    EXPECT_EQ(sentCount(), 0) << "nothing to search on opening";
    EXPECT_EQ(dialog->results()->texts(), QStringList{"Type the customer's name, an order number or a serial number"});
    EXPECT_FALSE(dialog->filters()->purchaseWindow()->isVisible());
    test::screenshot(&window, "service_sale_lookup_prompt");

    // With an empty box the filter changes what is shown and sends nothing; the count is still 0
    // further down. With a text in the box the same click searches, as the failure test shows.
    QTest::mouseClick(dialog->filters()->modelFilter()->box(), Qt::LeftButton);
    test::settleLayouts();
    ASSERT_TRUE(dialog->cubit()->state().isModelApplied);
    EXPECT_TRUE(dialog->filters()->purchaseWindow()->isVisible()) << "a product and no text: the window shows";
    EXPECT_EQ(dialog->results()->texts(),
              (QStringList{"Type the customer's name, an order number or a serial number", "or",
                           "Choose when and where it was bought"}));
    // The digits are day, month and year: from 10.05.2026 to 01.05.2026. The end lies nine days
    // before the start, which makes the window backwards and blocks the search button.
    dialog->filters()->purchasedFrom()->dayPart()->lineEdit()->setFocus();
    test::typeText(QStringLiteral("10052026"));
    dialog->filters()->purchasedTo()->dayPart()->lineEdit()->setFocus();
    test::typeText(QStringLiteral("01052026"));
    test::settleLayouts();
    EXPECT_TRUE(dialog->cubit()->state().window.isBackwards());
    EXPECT_TRUE(dialog->filters()->backwardsLine()->isVisible());
    EXPECT_FALSE(dialog->searchBox()->button()->isEnabled()) << "a backwards window cannot be searched";
    EXPECT_EQ(sentCount(), 0) << "changing the dates never searches";
    test::screenshot(&window, "service_sale_lookup_backwards");

    // The window belongs to a search by product without a text, so a single typed letter is enough
    // to hide it.
    box()->setFocus();
    test::typeText(QStringLiteral("x"));
    test::settleLayouts();
    EXPECT_FALSE(dialog->filters()->purchaseWindow()->isVisible()) << "a typed text hides the window";
}

TEST_F(ServiceOrderIntakeSaleLookupDialogTest, TwoLikeUnitsAreTickedAndUsedTogether)
{
    // Both purchases hold a phone, but likeness is judged within one purchase: the two phones of
    // the first can be ticked, while the phone of the second stands alone there.
    client->script("POST", kDialogOrders, 200, dialogPage({"twoPhonesAndCase", "onePhone"}, 40));
    make(QStringLiteral("Kari Berg"), 3);
    waitForAnswer();
    ASSERT_EQ(dialog->results()->sales().size(), 2);
    EXPECT_TRUE(row(0, 0)->isCheckboxShown());
    EXPECT_TRUE(row(0, 1)->isCheckboxShown());
    EXPECT_FALSE(row(0, 2)->isCheckboxShown()) << "the case is the only one of its product";
    EXPECT_FALSE(row(1, 0)->isCheckboxShown()) << "a single phone is picked by itself";
    ASSERT_NE(dialog->results()->sales().at(0)->tickAllButton(), nullptr);
    EXPECT_TRUE(dialog->useUnits()->isVisible());
    // The bar is visible as soon as several units are allowed, but its button waits for a tick.
    EXPECT_FALSE(dialog->useUnits()->button()->isEnabled());
    EXPECT_TRUE(dialog->results()->texts().contains("Showing 2 of 40 purchases"));
    // These pointers turn null if their widget is deleted. Compared with the rows after ticking,
    // they show whether the list was rebuilt or updated in place, which the kept focus relies on.
    const QPointer<ServiceOrderIntakeSaleLookupSaleWidget> purchase = dialog->results()->sales().at(0);
    const QPointer<GlobalListItem> firstRow = row(0, 0);

    test::tap(Qt::Key_Down);
    ASSERT_TRUE(dialog->firstRowFocus()->hasFocus());
    test::tap(Qt::Key_Return);
    test::settleLayouts();
    // Enter ticked the row and did not close the dialog, because this unit can be taken together
    // with another.
    EXPECT_EQ(dialog->cubit()->state().tickedLineUids, QList<QString>{"oi-a1"});
    // Any of the three holders is accepted, so the check does not depend on which part of the row
    // takes the focus.
    EXPECT_TRUE(row(0, 0)->rowButton()->hasFocus() || row(0, 0)->hasFocus() || dialog->firstRowFocus()->hasFocus())
        << "the ticked row keeps the focus";
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    test::settleLayouts();
    // The uids stand in the order of ticking, which is also the order they are handed over in at
    // the end.
    EXPECT_EQ(dialog->cubit()->state().tickedLineUids, (QList<QString>{"oi-a1", "oi-a2"}));
    EXPECT_EQ(dialog->useUnits()->tickedLines().size(), 2);
    EXPECT_TRUE(dialog->useUnits()->button()->isEnabled());
    EXPECT_EQ(dialog->useUnits()->button()->text(), "Select 2 units");
    // The ticks mark the rows in place: the purchase and its rows stay, the texts too.
    EXPECT_EQ(dialog->results()->sales().at(0), purchase.data());
    // Equal pointers mean the row ticked at the start is the very same widget after two changes of
    // state.
    EXPECT_EQ(row(0, 0), firstRow.data());
    EXPECT_EQ(row(0, 0)->options().selected, std::optional<bool>(true));
    EXPECT_EQ(row(0, 1)->options().selected, std::optional<bool>(true));
    // The selected option is itself optional, so both "not set" and "false" are accepted for the
    // case, which has no tick box.
    EXPECT_NE(row(0, 2)->options().selected, std::optional<bool>(true));
    EXPECT_TRUE(dialog->results()->texts().contains("Showing 2 of 40 purchases"));
    test::screenshot(&window, "service_sale_lookup_ticks");
    QTest::mouseClick(dialog->useUnits()->button(), Qt::LeftButton);
    EXPECT_TRUE(finished);
    EXPECT_EQ(chosen, (QStringList{"oi-a1", "oi-a2"}));
}

TEST_F(ServiceOrderIntakeSaleLookupDialogTest, NoMatchAndAFailureShowAndTheSourceSwitchKeepsTheInternalAnswer)
{
    client->script("POST", kDialogOrders, 200, dialogPage({}));
    // A name with the product and the external source on offer. The source choice exists because
    // of the last argument; with the default of false it is null.
    make(QStringLiteral("Nobody Here"), 1, true, true);
    waitForAnswer();
    ASSERT_NE(dialog->sourceChoice(), nullptr);
    EXPECT_EQ(dialog->results()->texts(), QStringList{"No purchase found. Try searching another way."});
    test::screenshot(&window, "service_sale_lookup_no_match");

    client->script("POST", kDialogOrders, 500, R"({"code":"ErrInternal","message":"The search failed"})");
    // Turning the product filter on with a text in the box repeats the search, and this time it is
    // answered with a 500.
    QTest::mouseClick(dialog->filters()->modelFilter()->box(), Qt::LeftButton);
    waitForAnswer();
    ASSERT_TRUE(dialog->cubit()->state().failedOnServer);
    const QStringList texts = dialog->results()->texts();
    // The second text is the hint about the product filter, which is on at this point.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).contains("The search failed")) << texts.at(0).toStdString();
    EXPECT_EQ(texts.at(1),
              "The search is limited to one product. If the product is no longer in the catalogue, turn "
              "off the product filter above and search again.");
    test::screenshot(&window, "service_sale_lookup_failure");

    // Segment 1 is the external source and segment 0 the internal one.
    QTest::mouseClick(dialog->sourceChoice()->buttons()->segments().at(1), Qt::LeftButton);
    test::settleLayouts();
    EXPECT_EQ(dialog->source(), ServiceIntakeSaleSourceENUM::external);
    ASSERT_NE(dialog->externalPanel(), nullptr);
    EXPECT_EQ(dialog->infoText(),
              "Searches the orders in your external order system. Type an order number, the "
              "customer's name, phone or email, or a product.");
    // The external panel has a search box of its own, separate from the one that box() returns.
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->externalPanel()->searchBox()->lineEdit()->hasFocus(); }));
    test::screenshot(&window, "service_sale_lookup_external");

    QTest::mouseClick(dialog->sourceChoice()->buttons()->segments().at(0), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return box()->hasFocus(); })) << "back on internal the box has the focus";
    EXPECT_EQ(box()->selectedText(), "Nobody Here");
    // The failed answer is still there after the round trip and no new one was scripted: switching
    // the source keeps the internal state, while the external panel is gone.
    EXPECT_TRUE(dialog->cubit()->state().search.isError()) << "the internal answer lived on";
    EXPECT_EQ(dialog->externalPanel(), nullptr);
}

TEST_F(ServiceOrderIntakeSaleLookupDialogTest, OpenedInItsFrameItFitsTheWindowAndEscapeClosesWithNothing)
{
    // Larger than the fixture's default size, so that the limits on the frame's width and height
    // below can be told apart from the window's own.
    window.resize(1280, 720);
    test::showActive(&window);
    client->script("POST", kDialogOrders, 200, dialogPage({"twoPhonesAndCase", "onePhone"}, 40));
    auto api = test::coreApiOver(client);
    // Filled in by hand because open() builds the dialog itself, where make() would place one
    // directly in the window.
    ServiceOrderIntakeSaleLookupDialogArgs args;
    args.user.tenantUid = QStringLiteral("tenant-1");
    args.user.storeUid = QStringLiteral("st-oslo");
    args.orders = OrderRepository(api);
    args.receipts = ReceiptRepository(api);
    args.location = QTimeZone("Europe/Oslo");
    args.text = QStringLiteral("Kari Berg");
    args.maxUnits = 3;
    args.offersExternal = true;
    // The outer optional tells whether the dialog has closed, the inner one what it closed with.
    // An empty inner value means closed without a choice, which a single optional could not tell
    // from "still open".
    auto result = std::make_shared<std::optional<std::optional<QList<ServiceIntakeSaleLine>>>>();
    // What the coroutine needs comes in as parameters, which are kept in its frame across the
    // suspension. Captures would live in the lambda object instead. The shared pointer keeps the
    // place for the result alive until the dialog has closed.
    auto run =
        [](QWidget* context, ServiceOrderIntakeSaleLookupDialogArgs a,
           std::shared_ptr<std::optional<std::optional<QList<ServiceIntakeSaleLine>>>> out) -> QCoro::Task<void> {
        auto opening = ServiceOrderIntakeSaleLookupDialog::open(context, std::move(a));
        *out = co_await std::move(opening);
    };
    spawn(run(&window, std::move(args), result), QStringLiteral("test"));
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<ServiceOrderIntakeSaleLookupDialog*>() != nullptr; }));
    // Set by hand, since make() did not run. box() and waitForAnswer() read this pointer and need
    // it from here on.
    dialog = window.findChild<ServiceOrderIntakeSaleLookupDialog*>();
    waitForAnswer();
    ASSERT_TRUE(test::pumpUntil([&] { return box()->hasFocus(); })) << "the box holds the focus once shown";
    // Down goes to the first row and Enter ticks it, which gives the bar the text "Select 1 unit".
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    test::settleLayouts();
    auto* frame = window.findChild<QWidget*>(QStringLiteral("ServiceSaleLookupFrame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_LE(frame->width(), 1000);
    EXPECT_LE(frame->height(), 720);
    EXPECT_TRUE(dialog->useUnits()->isVisible());
    EXPECT_EQ(dialog->useUnits()->button()->text(), "Select 1 unit");
    // The bar's place is translated into the window's coordinates, because its own geometry is
    // relative to its parent and could not be compared with the window's rectangle.
    const QRect bar(dialog->useUnits()->mapTo(&window, QPoint(0, 0)), dialog->useUnits()->size());
    EXPECT_TRUE(window.rect().contains(bar)) << "the use-units bar stays inside the window";
    test::screenshot(&window, "service_sale_lookup_dialog");

    test::tap(Qt::Key_Escape);
    // The coroutine writes the result when it is resumed, so the event loop has to run before it
    // can be read.
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }));
    // The first star goes through the shared pointer and the second opens the outer optional. The
    // ticked line is dropped: Escape gives no list at all, not an empty one.
    EXPECT_EQ(**result, std::nullopt) << "Escape closes with nothing chosen";
}

} // namespace sale_lookup_dialog_tests
