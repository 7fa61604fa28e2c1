/*
 * Drives the dialogs for adding a part and for giving its price with real key presses and clicks
 * in a shown window, and checks focus, texts, sent values and the final answer. The fixture opens
 * a dialog inside a spawned coroutine, which writes the answer to a shared optional once the
 * dialog ends. Sends go to callbacks that record what they got and reply from a queue that a test
 * fills beforehand, while repository requests go to a recording client with scripted replies.
 * Since the dialogs work asynchronously, the tests pump events until a condition holds before they
 * check what follows from it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/products/search/product_search_views.h"
#include "service/service_order_case/parts/on_add_service_order_case_part.h"
#include "service/service_order_case/parts/service_order_case_part_add_dialog.h"
#include "service/service_order_case/parts/service_order_case_part_price_dialog.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_part_dialogs_tests {

const QString kPartStock = QStringLiteral("/tenants/tenant-1/products/stock");

// Picks one top-level section of the wire file. The file is loaded anew on each call, and an
// unknown key throws instead of giving an empty value.
api::Json dialogsFixture(const char* key) { return loadWireFixture("service_order_case", "case_parts.json").at(key); }

// Keeps the order of the rows in the wire file, which matters because the stock test addresses the
// warehouses by index 0, 1 and 2. The role is the same for all rows and does not come from the
// file.
QList<WarehouseAccess> pickable()
{
    QList<WarehouseAccess> out;
    const api::Json accesses = dialogsFixture("accesses");
    for (const auto& row : accesses["items"]) {
        WarehouseAccess w;
        w.role = WarehouseAccessRoleENUM::deliver;
        w.storeUid = QString::fromStdString(row["storeUid"].get<std::string>());
        w.storeName = QString::fromStdString(row["storeName"].get<std::string>());
        w.warehouseUid = QString::fromStdString(row["warehouseUid"].get<std::string>());
        w.warehouseName = QString::fromStdString(row["warehouseName"].get<std::string>());
        out.append(w);
    }
    return out;
}

// An empty reference leaves the requirement unset, so the dialog asks for none. Otherwise the text
// decides the kind of field: a pattern such as ^\d{6}$ gives a plain text field, and "phone" gives
// the phone number field.
StoreProduct product(ProductTypeENUM type, SerialNoRequiredENUM serials, QString reference = {})
{
    StoreProduct p;
    p.productUid = QStringLiteral("p-battery");
    p.name = QStringLiteral("PowerPack 500 battery");
    p.productType = type;
    p.serialNoRequired = serials;
    if (!reference.isEmpty())
        p.requirements.orderItemReference = reference;
    return p;
}

// An empty preselected uid means that no warehouse is chosen yet. Passing {} as the list replaces
// the default from pickable() and gives a choice with nothing to pick.
ServiceOrderPartWarehouseChoice choice(QString preselected, bool stale = false,
                                       QList<WarehouseAccess> list = pickable())
{
    ServiceOrderPartWarehouseChoice c;
    c.warehouseUid = std::move(preselected);
    c.isSettingStale = stale;
    c.warehouses = std::move(list);
    c.storeUid = QStringLiteral("store-1");
    return c;
}

class ServiceOrderCasePartDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        // This editor is the context widget from which the dialogs are opened; the open helpers
        // find it as a QLineEdit child of the window.
        column->addWidget(new QLineEdit);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
    }
    void TearDown() override
    {
        // Dialogs are closed and events pumped while the window and the fixture's members still
        // exist, because the send callbacks hold a pointer to the fixture.
        closeAll();
        GlobalBanner::reset();
    }
    void closeAll()
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
    // Builds the dialog's arguments around one product. Serials are asked for when the product
    // needs them on sale or on receive, so a product with SerialNoRequiredENUM::no gets no serial
    // request.
    ServiceOrderCasePartAddArgs args(StoreProduct p, std::optional<ServiceOrderPartWarehouseChoice> c)
    {
        ServiceOrderCasePartAddArgs a;
        a.asksSerials =
            p.serialNoRequired == SerialNoRequiredENUM::onSale || p.serialNoRequired == SerialNoRequiredENUM::onReceive;
        a.storeUid = QStringLiteral("store-1");
        a.product = p;
        a.submitIcon = 0xE145;
        a.submitLabel = QStringLiteral("Add the line");
        a.title = p.name;
        a.warehouseChoice = c;
        // Called with one draft per unit. The draft is recorded before the reply is chosen, so
        // refused units show up in drafts too. Replies are taken from the front of answers, and an
        // empty queue means the unit was added; a test that scripts nothing therefore sees
        // success.
        a.sendUnit = [this](ServiceOrderPartDraft draft) -> QCoro::Task<ServiceOrderPartUnitResult> {
            drafts.append(draft);
            if (answers.isEmpty())
                co_return ServiceOrderPartUnitAdded{};
            co_return answers.takeFirst();
        };
        return a;
    }
    // Opens the add dialog and returns its view, or null if no new visible one turned up. The
    // answer arrives later in addResult, so a caller that opens several dialogs and waits for
    // their answers must reset it in between.
    ServiceOrderCasePartAddView* openAdd(ServiceOrderCasePartAddArgs a)
    {
        auto out = addResult;
        // Everything the coroutine needs is passed as a parameter, since parameters are kept in
        // the coroutine's frame. Captures would belong to the temporary lambda, which is gone
        // before the dialog ends.
        spawn(
            [](QWidget* context, ServiceOrderCasePartAddArgs a, WarehouseRepository w, StockRepository s, TallyraUser u,
               std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
                auto opening = ServiceOrderCasePartAddDialog::open(context, std::move(a), w, s, u);
                *out = co_await std::move(opening);
            }(window.findChild<QLineEdit*>(), std::move(a), WarehouseRepository(coreApiOver(client)),
                                                         StockRepository(coreApiOver(client)), user, out),
            QStringLiteral("test add part"));
        // The newest view: closed ones may still wait for their deletion.
        ServiceOrderCasePartAddView* opened = nullptr;
        pumpUntil([&] {
            for (auto* v : window.findChildren<ServiceOrderCasePartAddView*>())
                if (std::none_of(seenViews.begin(), seenViews.end(), [v](const auto& seen) { return seen == v; })
                    && v->isVisible())
                    opened = v;
            return opened != nullptr;
        });
        // Remembered through a QPointer, which turns null when the view is deleted. A later view
        // that happens to get the same address is thus not mistaken for one already seen.
        seenViews.append(opened);
        settle();
        return opened;
    }
    // Opens the price dialog in the same way as openAdd, with a send callback that records the
    // price and replies from priceAnswers, or with added when that queue is empty. It looks up the
    // first price view in the window, so it suits a test that opens one such dialog.
    ServiceOrderCasePartPriceView* openPrice()
    {
        auto out = priceResult;
        ServiceOrderPartPricedSend send = [this](qint64 price) -> QCoro::Task<ServiceOrderPartAddOutcome> {
            prices.append(price);
            if (priceAnswers.isEmpty())
                co_return ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::added};
            co_return priceAnswers.takeFirst();
        };
        spawn(
            [](QWidget* context, ServiceOrderPartPricedSend send,
               std::shared_ptr<std::optional<std::optional<qint64>>> out) -> QCoro::Task<void> {
                auto opening =
                    ServiceOrderCasePartPriceDialog::open(context, std::move(send), QStringLiteral("Brake pads B01S"));
                *out = co_await std::move(opening);
            }(window.findChild<QLineEdit*>(), send, out),
            QStringLiteral("test part price"));
        pumpUntil([&] { return window.findChild<ServiceOrderCasePartPriceView*>() != nullptr; });
        settle();
        return window.findChild<ServiceOrderCasePartPriceView*>();
    }
    // Accepts focus on a child as well, because a compound field passes the focus to its inner
    // editor. A null widget counts as not focused, which lets callers poll for a field that may
    // not exist yet.
    static bool focused(QWidget* w) { return w && (w->hasFocus() || w->isAncestorOf(QApplication::focusWidget())); }

    QWidget window;
    TallyraUser user;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QList<ServiceOrderPartDraft> drafts;
    QList<ServiceOrderPartUnitResult> answers;
    QList<QPointer<ServiceOrderCasePartAddView>> seenViews;
    // Empty while the dialog is open, then true if at least one unit was written and false if none
    // was. It is shared with the coroutine, so the target of the late write stays alive.
    std::shared_ptr<std::optional<bool>> addResult = std::make_shared<std::optional<bool>>();
    QList<qint64> prices;
    QList<ServiceOrderPartAddOutcome> priceAnswers;
    // The outer optional says whether the dialog has ended, and the inner one holds the price it
    // ended with, if there was one.
    std::shared_ptr<std::optional<std::optional<qint64>>> priceResult =
        std::make_shared<std::optional<std::optional<qint64>>>();
};

} // namespace service_order_case_part_dialogs_tests

using namespace service_order_case_part_dialogs_tests;

TEST_F(ServiceOrderCasePartDialogsTest, TheFirstFocusFollowsWhatTheProductNeeds)
{
    struct Case {
        const char* name;
        StoreProduct product;
        std::optional<ServiceOrderPartWarehouseChoice> choice;
        ServiceOrderCasePartAddView::FirstFocus focus;
    };
    // Each case leaves one thing to do first: pick a warehouse, give a reference, give a serial,
    // or just submit. Work has no warehouse choice at all, and a missing choice must not draw the
    // focus to the source field.
    const Case cases[] = {
        {"stock without a warehouse", product(ProductTypeENUM::stock, SerialNoRequiredENUM::no), choice(QString()),
         ServiceOrderCasePartAddView::FirstFocus::warehouse},
        {"stock with a reference",
         product(ProductTypeENUM::stock, SerialNoRequiredENUM::no, QStringLiteral("^\\d{6}$")),
         choice(QStringLiteral("wh-1")), ServiceOrderCasePartAddView::FirstFocus::reference},
        {"stock with serials", product(ProductTypeENUM::stock, SerialNoRequiredENUM::onReceive),
         choice(QStringLiteral("wh-1")), ServiceOrderCasePartAddView::FirstFocus::serial},
        {"work with serials", product(ProductTypeENUM::nonPhysical, SerialNoRequiredENUM::onSale), std::nullopt,
         ServiceOrderCasePartAddView::FirstFocus::serial},
        {"stock with everything chosen", product(ProductTypeENUM::stock, SerialNoRequiredENUM::no),
         choice(QStringLiteral("wh-2")), ServiceOrderCasePartAddView::FirstFocus::submit},
    };
    for (const Case& c : cases) {
        auto* view = openAdd(args(c.product, c.choice));
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(view->firstFocus(), c.focus) << c.name;
        // Two things are compared: the kind of focus the view reports, and the actual widget it
        // hands out for that kind. The wait further down then proves that this widget really
        // receives the focus.
        QWidget* expected = view->initialFocus();
        if (c.focus == ServiceOrderCasePartAddView::FirstFocus::warehouse) {
            EXPECT_EQ(expected, view->sourceField()->focusTarget()) << c.name;
        } else if (c.focus == ServiceOrderCasePartAddView::FirstFocus::reference) {
            EXPECT_EQ(expected, view->referenceField()->editor()) << c.name;
        } else if (c.focus == ServiceOrderCasePartAddView::FirstFocus::serial) {
            EXPECT_EQ(expected, view->serialField(0)->editor()) << c.name;
        } else {
            EXPECT_EQ(expected, view->submitButton()) << c.name;
        }
        EXPECT_TRUE(pumpUntil([&] { return focused(expected); })) << c.name;
        // Nothing has been sent at this point, so leaving with Escape answers false.
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return addResult->has_value(); })) << c.name;
        EXPECT_FALSE(**addResult) << c.name;
        // Without the reset, the wait in the next round would be satisfied at once by this round's
        // answer.
        addResult->reset();
        closeAll();
    }
}

TEST_F(ServiceOrderCasePartDialogsTest, EnterRunsThroughTheSerialsAndTheLastOneSubmitsAndCloses)
{
    client->script("POST", kPartStock, 200, QByteArray::fromStdString(dialogsFixture("stock").dump()));
    auto* view = openAdd(args(product(ProductTypeENUM::stock, SerialNoRequiredENUM::onSale), choice("wh-1")));
    ASSERT_NE(view, nullptr);
    view->quantityField()->editor()->setFocus();
    pumpEvents(10);
    // The quantity decides the number of unit rows: 3 gives the rows 0, 1 and 2, each with its own
    // serial field.
    typeText(QStringLiteral("3"));
    pumpEvents(10);
    ASSERT_EQ(view->unitRowCount(), 3);
    screenshot(&window, "service_order_case_part_add_serials");
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return focused(view->serialField(0)); }));
    // A scanner's burst and its Enter fill the unit and move on.
    for (const char* serial : {"PP1", "PP2"}) {
        typeText(QString::fromLatin1(serial));
        tap(Qt::Key_Return);
        pumpEvents(5);
    }
    // Two serials with their Enter have moved the focus from row 0 to row 2. Scans must still be
    // let through there, since a serial field is where they belong.
    EXPECT_TRUE(focused(view->serialField(2)));
    EXPECT_FALSE(view->isScanSuppressed());
    // Enter in the last row has no next row to go to, so it submits. The three units go out as
    // three drafts in row order, which puts PP3 at index 2.
    typeText(QStringLiteral("PP3"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return addResult->has_value(); }));
    EXPECT_TRUE(**addResult);
    ASSERT_EQ(drafts.size(), 3);
    EXPECT_EQ(drafts.at(2).serialNumber, "PP3");
    EXPECT_EQ(drafts.at(0).warehouseUid, "wh-1");
}

TEST_F(ServiceOrderCasePartDialogsTest,
       LeftAndRightMoveBetweenTheSerialAndTheRemovedSerialAndTheQuantitySuppressesScans)
{
    auto* view = openAdd(args(product(ProductTypeENUM::stock, SerialNoRequiredENUM::onSale), choice("wh-1")));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return focused(view->serialField(0)); }));
    EXPECT_FALSE(view->isScanSuppressed());
    // After typing, the caret stands behind AB, so Right has no text left to cross and moves on to
    // the removed serial. That field is empty, so Left goes straight back.
    typeText(QStringLiteral("AB"));
    tap(Qt::Key_Right);
    EXPECT_TRUE(pumpUntil([&] { return focused(view->removedSerialField(0)); }));
    EXPECT_TRUE(view->isScanSuppressed());
    tap(Qt::Key_Left);
    EXPECT_TRUE(pumpUntil([&] { return focused(view->serialField(0)); }));
    EXPECT_FALSE(view->isScanSuppressed());
    view->quantityField()->editor()->setFocus();
    // Scans are let through in the serial field but held back in the removed serial and the
    // quantity, so the flag has to follow the focus. It is polled because the focus change is
    // handled through events.
    EXPECT_TRUE(pumpUntil([&] { return view->isScanSuppressed(); }));
}

TEST_F(ServiceOrderCasePartDialogsTest, ClosingAfterOneWrittenUnitAnswersTrueAndTheRefusedUnitSaysWhy)
{
    // The first unit is written and the second refused, which leaves the dialog half done: it must
    // stay open, yet it can no longer be cancelled as if nothing had happened.
    answers = {ServiceOrderPartUnitAdded{},
               ServiceOrderPartUnitRefused{QStringLiteral("Out of stock in this warehouse")}};
    auto* view = openAdd(args(product(ProductTypeENUM::stock, SerialNoRequiredENUM::onSale), choice("wh-1")));
    ASSERT_NE(view, nullptr);
    // The old quantity is cleared first, so that the typed 2 becomes the whole value and not an
    // addition to it.
    view->quantityField()->setText(QString());
    view->quantityField()->editor()->setFocus();
    typeText(QStringLiteral("2"));
    view->serialField(0)->editor()->setFocus();
    typeText(QStringLiteral("S1"));
    view->serialField(1)->editor()->setFocus();
    typeText(QStringLiteral("S2"));
    QTest::mouseClick(view->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return view->cubit()->state().submit.isError(); }));
    // The focus lands on row 1, the unit that was refused, and not on row 0, which is already
    // written.
    ASSERT_TRUE(pumpUntil([&] { return focused(view->serialField(1)); }));
    // Cancel has become Close.
    EXPECT_EQ(view->closeButton()->objectName(), "ServiceOrderCasePartAddClose");
    EXPECT_TRUE(view->closeButton()->isVisible());
    // One unit of the two exists by now, so the quantity is locked and can no longer be changed
    // under it.
    EXPECT_TRUE(view->quantityField()->lineEdit()->isReadOnly());
    settle();
    screenshot(&window, "service_order_case_part_add_refused");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return addResult->has_value(); }));
    // Escape answers true here, unlike in the focus test, because the first unit was written. The
    // caller can tell from this that the order has changed even though the dialog was not
    // completed.
    EXPECT_TRUE(**addResult);
}

TEST_F(ServiceOrderCasePartDialogsTest, TheSourceListsWarehousesWithTheirStockAndSaysWhenThereAreNone)
{
    client->script("POST", kPartStock, 200, QByteArray::fromStdString(dialogsFixture("stock").dump()));
    auto* view = openAdd(args(product(ProductTypeENUM::stock, SerialNoRequiredENUM::no), choice("wh-1")));
    ASSERT_NE(view, nullptr);
    settle();
    const QList<WarehouseAccess> list = pickable();
    // The warehouse at index 2 is labelled with its owner, while the one at index 0 shows its name
    // alone. An empty source stands for the supplier, which has a label but no stock text.
    EXPECT_EQ(view->sourceLabel({list.at(0)}), "Workshop stock");
    EXPECT_EQ(view->sourceLabel({list.at(2)}), "Bryggen Lager · Owned by Bryggen");
    EXPECT_EQ(view->sourceLabel({}), "From supplier");
    EXPECT_EQ(view->stockLabel({list.at(0)}), "2 available");
    EXPECT_EQ(view->stockLabel({list.at(1)}), "Out of stock");
    EXPECT_EQ(view->stockLabel({list.at(2)}), "Out of stock");
    EXPECT_EQ(view->stockLabel({}), "");
    screenshot(&window, "service_order_case_part_add_stock");
    view->sourceField()->focusTarget()->setFocus();
    view->sourceField()->openMenu();
    settle();
    screenshot(&window, "service_order_case_part_add_stock_menu");
    tap(Qt::Key_Escape);
    pumpEvents(20);
    // The same window is used for three dialogs in turn, so this one is closed before the next is
    // opened.
    closeAll();

    // A stale setting comes with an empty uid: no warehouse is preselected, and the dialog shows a
    // line about it.
    auto* stale = openAdd(args(product(ProductTypeENUM::stock, SerialNoRequiredENUM::no), choice(QString(), true)));
    ASSERT_NE(stale, nullptr);
    QWidget* staleLine = stale->findChild<QWidget*>("ServiceOrderCasePartAddStale");
    ASSERT_NE(staleLine, nullptr);
    EXPECT_TRUE(staleLine->isVisible());
    // Submitting without a source says so under the field and goes there.
    QTest::mouseClick(stale->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return stale->cubit()->state().isWarehouseMissing; }));
    settle();
    // The source field is fetched anew on each poll and checked for null, so the wait does not
    // hold on to a pointer across a rebuild of the form.
    EXPECT_TRUE(pumpUntil([&] { return stale->sourceField() && focused(stale->sourceField()->focusTarget()); }));
    screenshot(&window, "service_order_case_part_add_stale");
    closeAll();

    // With no warehouses to list, the dialog still opens and shows a text about it.
    auto* none = openAdd(args(product(ProductTypeENUM::stock, SerialNoRequiredENUM::no), choice(QString(), false, {})));
    ASSERT_NE(none, nullptr);
    QWidget* text = none->findChild<QWidget*>("ServiceOrderCasePartAddNoWarehouses");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    screenshot(&window, "service_order_case_part_add_no_warehouses");
}

TEST_F(ServiceOrderCasePartDialogsTest, ThePriceDialogTakesZeroRefusesANegativePriceAndClearsARefusalOnTyping)
{
    auto* view = openPrice();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return focused(view->priceField()); }));
    screenshot(&window, "service_order_case_part_price");
    typeText(QStringLiteral("-1"));
    tap(Qt::Key_Return);
    pumpEvents(10);
    // The negative price is stopped in the dialog itself: the send callback was not called, so
    // nothing was recorded.
    EXPECT_TRUE(prices.isEmpty());
    EXPECT_EQ(view->priceField()->shownError(), "Give a price of 0 or more.");

    // The last value, false, marks a refusal with a known outcome, after which the price may be
    // edited. The test for an unknown outcome passes true there, and the field is then locked.
    priceAnswers = {ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::notAdded, QString(),
                                               QStringLiteral("The line was refused"), false}};
    view->priceField()->setText(QString());
    typeText(QStringLiteral("12,5"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !view->isSending() && view->refusalLine()->isVisible(); }));
    // Prices are sent in hundredths, and a comma works as the decimal sign: 12,5 becomes 1250. The
    // list holds a single entry, which also shows that the earlier -1 was not sent.
    EXPECT_EQ(prices, QList<qint64>{1250});
    EXPECT_EQ(view->refusalLine()->textLabel()->text(), "The line was refused");
    settle();
    screenshot(&window, "service_order_case_part_price_refused");
    // The refusal belongs to the price that was sent, so the first keystroke that changes the text
    // hides it, before any new submit.
    typeText(QStringLiteral("0"));
    EXPECT_FALSE(view->refusalLine()->isVisible());

    // The field is emptied again so that the price is exactly 0. No reply is queued any more, so
    // the callback answers added and the dialog closes.
    view->priceField()->setText(QString());
    view->priceField()->editor()->setFocus();
    typeText(QStringLiteral("0"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return priceResult->has_value(); }));
    // Zero is a real price, so the inner optional must hold a value; a dialog left without a price
    // must not look the same.
    ASSERT_TRUE(priceResult->value().has_value());
    EXPECT_EQ(*priceResult->value(), 0);
}

TEST_F(ServiceOrderCasePartDialogsTest, AfterAnUnknownOutcomeThePriceIsHeldAndTheNextSubmitResendsIt)
{
    auto* view = openPrice();
    ASSERT_NE(view, nullptr);
    // True as the last value says that the line may have been written although no clear reply
    // came. A different price could then clash with it, so the dialog keeps the one it sent.
    priceAnswers = {ServiceOrderPartAddOutcome{ServiceOrderPartAddENUM::notAdded, QString(),
                                               QStringLiteral("The request could not be completed. Try again."), true}};
    ASSERT_TRUE(pumpUntil([&] { return focused(view->priceField()); }));
    typeText(QStringLiteral("450"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !view->isSending() && view->refusalLine()->isVisible(); }));
    EXPECT_TRUE(view->priceField()->lineEdit()->isReadOnly());
    // With the field locked there is nothing left to type, so the focus moves to the submit button
    // for the retry.
    EXPECT_TRUE(pumpUntil([&] { return view->submitButton()->hasFocus(); }));
    EXPECT_EQ(view->heldPrice(), 45000);
    settle();
    screenshot(&window, "service_order_case_part_price_held");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return priceResult->has_value(); }));
    // The held 450 goes out a second time as the same 45000. The second call finds the reply queue
    // empty and is answered with added, which ends the dialog.
    EXPECT_EQ(prices, (QList<qint64>{45000, 45000}));
    // The fallback of -1 cannot be a valid price, so an ending without a price fails the
    // comparison.
    EXPECT_EQ(priceResult->value().value_or(-1), 45000);
}

TEST_F(ServiceOrderCasePartDialogsTest, AVariantPickedForAConfigurableProductIsHeldToTheSameTypesAsAnyPart)
{
    // The product search reads the device's store.
    test::TestDeviceContext device;
    // The tenant and store uids match those in the scripted search path below and those given to
    // the cubit; with others, the search would ask for a path that has no scripted reply.
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
    info.storeInfo.storeUid = QStringLiteral("store-1");
    test::runTask(device.device().setDeviceInfo(info));
    // The variant of a configurable product turns out to be a gift card.
    api::Json variant = loadWireFixture("catalogue", "store_product.json");
    // The uid ties three places together: it is listed among the configurable product's variants,
    // returned by the search, and used as the object name of the row to pick.
    variant["productUid"] = "p-variant-card";
    variant["name"] = "Gift card variant";
    variant["productType"] = "TALLYRAGIFTCARD";
    variant["customerAgeRestriction"] = 0;
    variant["internalInfo"] = "";
    variant["allowSale"] = "YES";
    client->script("POST", QStringLiteral("/tenants/tenant-1/stores/store-1/products/search"), 200,
                   QByteArray::fromStdString(onePage(api::Json::array({variant})).dump()));
    auto api = coreApiOver(client);
    auto parts = std::make_shared<ServiceOrderCasePartsCubit>(
        []() -> QCoro::Task<void> { co_return; }, ProductRepository(api), ServiceRepository(api),
        WarehouseRepository(api), QStringLiteral("store-1"), QStringLiteral("so-1"), user);
    StoreProduct configurable = product(ProductTypeENUM::configurable, SerialNoRequiredENUM::no);
    configurable.allowSale = AllowSaleENUM::yes;
    configurable.variantProductUids = {QStringLiteral("p-variant-card")};
    // The outer optional tells that picking has ended, and the inner one holds the product to add,
    // or nothing if the pick was turned down.
    auto result = std::make_shared<std::optional<std::optional<StoreProduct>>>();
    spawn(
        [](QPointer<QWidget> context, std::shared_ptr<ServiceOrderCasePartsCubit> p, StoreProduct c,
           std::shared_ptr<std::optional<std::optional<StoreProduct>>> out) -> QCoro::Task<void> {
            auto picking = serviceOrderCasePartProductToAdd(context, p, c, QStringLiteral("store-1"));
            *out = co_await std::move(picking);
        }(window.findChild<QLineEdit*>(), parts, configurable, result),
        QStringLiteral("test variant"));
    StoreProductSearchView* search = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (search = window.findChild<StoreProductSearchView*>()) != nullptr; }));
    GlobalListItem* row = nullptr;
    ASSERT_TRUE(
        pumpUntil([&] { return (row = search->findChild<GlobalListItem*>("p-variant-card")) && row->isVisible(); }));
    row->rowButton()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    // Picking has ended without a product. The configurable product passed the first step, but the
    // chosen variant is checked by its own type, and the banner names the variant.
    EXPECT_FALSE(result->value().has_value());
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalBanner::current()->text(),
              "Gift card variant is a gift card or a package, which cannot be put on a service order.");
}

TEST_F(ServiceOrderCasePartDialogsTest, APhoneNumberReferenceIsCheckedByThePhoneFieldAndSentInInternationalForm)
{
    struct Case {
        const char* name;
        const char* typed;
        // The reference sent; none when the dialog refuses to submit.
        std::optional<QString> sent;
    };
    // The first three must be stopped by the field. The last two must give the same reference:
    // 41234567 gets +47 in front, and a number typed with its calling code does not get it twice.
    const Case cases[] = {
        {"empty", "", std::nullopt},
        {"too short", "123", std::nullopt},
        {"not a number of the country", "01234567", std::nullopt},
        {"a mobile number", "41234567", QStringLiteral("+4741234567")},
        {"with its calling code", "+4741234567", QStringLiteral("+4741234567")},
    };
    for (const Case& c : cases) {
        // Drafts from the round before would satisfy the wait for a sent draft and spoil the check
        // that nothing was sent.
        drafts.clear();
        auto* view = openAdd(
            args(product(ProductTypeENUM::stock, SerialNoRequiredENUM::no, QStringLiteral("phone")), choice("wh-1")));
        ASSERT_NE(view, nullptr) << c.name;
        // The two reference fields exclude each other: a phone reference has no plain text field,
        // so its accessor gives null.
        ASSERT_EQ(view->referenceField(), nullptr) << c.name;
        ASSERT_NE(view->referencePhoneField(), nullptr) << c.name;
        ASSERT_TRUE(pumpUntil([&] { return focused(view->referencePhoneField()->numberEditor()); })) << c.name;
        EXPECT_TRUE(pumpUntil([&] { return view->isScanSuppressed(); })) << c.name;
        typeText(QString::fromLatin1(c.typed));
        tap(Qt::Key_Return);
        if (c.sent) {
            ASSERT_TRUE(pumpUntil([&] { return !drafts.isEmpty(); })) << c.name;
            EXPECT_EQ(drafts.first().orderItemReferenceValue, *c.sent) << c.name;
        } else {
            // There is no event to wait for when nothing is sent, so events are pumped for a while
            // to give an unwanted draft the chance to appear.
            pumpEvents(30);
            EXPECT_TRUE(drafts.isEmpty()) << c.name;
            EXPECT_FALSE(view->referencePhoneField()->shownError().isEmpty()) << c.name;
            // The focus stays in the number editor, so the user can correct the number at once.
            EXPECT_TRUE(focused(view->referencePhoneField()->numberEditor())) << c.name;
            if (QLatin1String(c.typed) == QLatin1String("123"))
                screenshot(&window, "service_order_case_part_add_phone_reference");
        }
        closeAll();
    }
}
