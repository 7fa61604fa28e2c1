/*
 * Drives the real purchase order dialog in a 1280 x 720 window, with real cubits and repositories
 * over a client that answers from scripts and records what was sent. A test scripts the order's
 * reads with scriptLoad(), calls openDialog(), pumps events until a named widget appears, then
 * uses keys, mouse or the cubit and checks widgets, requests, focus, banner and the result the
 * dialog closed with. The scripts have to be in place before the action that needs them, and
 * waiting goes through pumpUntil because the flows are coroutines that move on as events run. The
 * last group swaps the receiving dialogs for fakes through PurchaseOrderDialogParts and checks the
 * order they are called in.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_sub_dialogs.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Used for reading and saving the order, and as the start of the e-mail and line paths. It must
// agree with the uids given to the user and to onInit below.
const QString kDlgOrderPath = QStringLiteral("/tenants/tenant-1/stores/store-1/purchase-orders/po-open-1");
// A valid page without items, used for receivements and for addresses alike.
const QByteArray kDlgEmptyPage = R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})";

// Parsed anew on each call, so a test can change the JSON freely and still get the plain order for
// a later answer.
api::Json dlgOrderJson() { return loadWireFixture("purchase_order_open", "order.json"); }
QByteArray dlgBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// A missing button gives an empty text, so a comparison fails with a message where following a
// null pointer would end the whole run. The inner label goes first; the button's own text is used
// when there is no such label.
QString dlgButtonText(const GlobalButton* b)
{
    if (!b)
        return {};
    if (auto* label = b->findChild<QLabel*>(QStringLiteral("buttonLabel")))
        return label->text();
    return b->text();
}

// The fixture owns the window, the client and the cubit. Opening is left to each test, since the
// scripts and holds have to be set before it.
class PurchaseOrderDialogView : public ::testing::Test {
public:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        // The size is fixed because the tests of rows and wrapped text depend on the width. The
        // window is also made active: Qt gives no widget the focus in an inactive window, and many
        // checks here wait for it.
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        // The app root gets a plain pointer to a member of this fixture, so TearDown has to take
        // it back before the fixture is destroyed.
        AppRoot::self().replace<PurchaseOrderDialogParts>(&parts);
    }
    void TearDown() override
    {
        // The dialogs go first and get events to finish closing, while the parts and the banner
        // they may use are still in place.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        AppRoot::self().replace<PurchaseOrderDialogParts>(nullptr);
        GlobalBanner::reset();
    }
    // Hidden widgets can share a name with the one shown, so the first visible one is taken. A
    // null answer thus means either that no such widget exists or that it is hidden, which suits
    // the checks for things that should not be offered.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // Finds a button by its exact visible text, for menu entries looked up by their translation.
    // The text passed in must be in the language shown at that moment.
    GlobalButton* buttonLabelled(const QString& text) const
    {
        for (GlobalButton* b : window.findChildren<GlobalButton*>())
            if (b->isVisibleTo(&window) && dlgButtonText(b) == text)
                return b;
        return nullptr;
    }
    // Without a banner the text is empty, so callers can compare without asking first.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // Events run for a while before the picture is taken, so anything pending moves on during this
    // call. A state that must not move has to be held at the client, as the loading picture does.
    void shoot(const QString& name)
    {
        pumpEvents(400);
        screenshot(&window, name);
    }
    // All repositories in one call share an api over the fixture's client, so requests from any
    // dialog land in the same sent list. The groups are filled by position and have to keep the
    // order of the struct's members.
    PurchaseOrderDialogRepositories repositories() const
    {
        auto api = coreApiOver(client);
        return {{SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
                {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api), OrderRepository(api)},
                {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
                {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
                {ConfigRepository(api), PrinterRepository(api), ProductRepository(api)},
                {}};
    }
    // Scripts the order, its store, its supplier and the receivements. Call it before
    // openDialog(), which starts the reads at once. With no receivements given, the empty page is
    // answered.
    void scriptLoad(const api::Json& order, const QByteArray& receivements = {})
    {
        client->script("GET", kDlgOrderPath, 200, dlgBody(order));
        client->script("GET", "/tenants/tenant-1/stores/store-1", 200, fixtureAnswer("tenant", "store.json"));
        client->script("GET", "/tenants/tenant-1/suppliers/sup-1", 200,
                       fixtureAnswer("purchase_order_open", "supplier.json"));
        client->script("GET", "/tenants/tenant-1/stores/store-1/receivements", 200,
                       receivements.isEmpty() ? kDlgEmptyPage : receivements);
    }
    // Opens the dialog; what it closes with lands in result.
    void openDialog()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        TenantUser t;
        t.tenantRole = TenantRoleENUM::admin;
        user.tenantUser = t;
        cubit = std::make_shared<PurchaseOrderOpenCubit>(repositories().open, user);
        // Loading is started and not waited for, so the dialog opens while it runs. That is how
        // the loading view can be seen at all.
        spawn(cubit->onInit(QStringLiteral("po-open-1"), QStringLiteral("store-1")));
        // The lambda captures nothing and takes everything as parameters: a coroutine keeps its
        // parameters in its own frame, while captures would go with the lambda object at the end
        // of this statement.
        spawn([](QWidget* at, PurchaseOrderDialogRepositories r, std::shared_ptr<PurchaseOrderOpenCubit> c,
                 std::shared_ptr<std::optional<std::optional<PurchaseOrderDialogResult>>> out) -> QCoro::Task<void> {
            auto opening = PurchaseOrderDialog::open(at, std::move(r), std::move(c));
            *out = co_await std::move(opening);
        }(&window, repositories(), cubit, result));
    }
    // Active and finished orders have separate bodies; either one means that loading is over and
    // the order was accepted.
    bool bodyShown() const { return find("purchaseOrderBodyActive") || find("purchaseOrderBodyFinished"); }

    // Members are destroyed in reverse order, so the device context declared first outlives the
    // window, the client and the cubit.
    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<PurchaseOrderOpenCubit> cubit;
    // The outer optional is filled once the dialog has closed; the inner one is what it closed
    // with, which may be nothing. It is shared with the opening coroutine, so a late close still
    // has a place to write to.
    std::shared_ptr<std::optional<std::optional<PurchaseOrderDialogResult>>> result =
        std::make_shared<std::optional<std::optional<PurchaseOrderDialogResult>>>();
    PurchaseOrderDialogParts parts;
};

// A refused order and one of a status the client does not know show the refusal with one close
// action; Enter on it closes with a refresh result that holds no order.
TEST_F(PurchaseOrderDialogView, ARefusedOrUnknownOrderShowsTheRefusalAndClosesWithARefresh)
{
    // Status 200 marks the case whose order loads but has an unknown status. Its body is left
    // empty because the order is built in the loop.
    const struct {
        const char* name;
        int status;
        QByteArray body;
        QString text;
    } cases[] = {
        {"refused", 404, R"({"code":"ErrNotFound","message":"Purchase order not found"})",
         QStringLiteral("Purchase order not found")},
        {"unknown status", 200, "", AppLocalizations::current().somethingWentWrong()},
    };
    // The loading picture is taken in the first round alone; later rounds run without holding the
    // answer.
    bool shotLoading = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *result = std::nullopt;
        if (c.status == 200) {
            api::Json o = dlgOrderJson();
            // The answer is well formed in all but the status word, so the refusal must come from
            // reading the status and not from a failed request.
            o["status"] = "LOST_IN_SPACE";
            scriptLoad(o);
        } else {
            client->script("GET", kDlgOrderPath, c.status, c.body);
        }
        // The hold has to be set before the dialog opens, or the read could be answered before the
        // loading view was seen.
        if (!shotLoading)
            client->hold("GET", kDlgOrderPath);
        openDialog();
        if (!shotLoading) {
            ASSERT_TRUE(pumpUntil([&] { return find("purchaseOrderLoading") != nullptr; }));
            shoot(QStringLiteral("purchase_order_dialog_loading"));
            client->release("GET", kDlgOrderPath);
            shotLoading = true;
        }
        ASSERT_TRUE(pumpUntil([&] { return find<GlobalErrorWidget>("purchaseOrderRefusal") != nullptr; }));
        auto* refusal = find<GlobalErrorWidget>("purchaseOrderRefusal");
        EXPECT_EQ(refusal->buttons().size(), 1);
        // The text may sit in any label of the view, so all of them are searched for an exact
        // match.
        bool textShown = false;
        for (QLabel* label : refusal->findChildren<QLabel*>())
            textShown = textShown || label->text() == c.text;
        EXPECT_TRUE(textShown);
        if (c.status != 200)
            shoot(QStringLiteral("purchase_order_dialog_refusal"));
        // Return goes to the widget with the focus, so the key is sent once the close button has
        // it.
        ASSERT_TRUE(pumpUntil([&] { return refusal->buttons().first()->hasFocus(); }));
        tap(Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
        // Two questions in turn: has the dialog closed, and did it close with a result. The result
        // asks the caller to refresh, yet has no order to hand over.
        ASSERT_TRUE(result->value().has_value());
        EXPECT_TRUE(result->value()->changed);
        EXPECT_FALSE(result->value()->purchaseOrder.has_value());
    }
}

// The new order's body: the info row's figures, the actions, the details hint under Ctrl+D and the
// pointer, and the more menu with the entries its status allows.
TEST_F(PurchaseOrderDialogView, TheActiveBodyShowsTheOrderAndItsActions)
{
    const AppLocalizations& l = AppLocalizations::current();
    scriptLoad(dlgOrderJson());
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    auto* header = find<PurchaseOrderDialogHeaderWidget>("purchaseOrderDialogHeader");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "Purchase order 1002 | Store Storgata");
    // The figures are 450,00 without freight and 50,00 of freight. The order is in EUR, and a
    // total in the local currency is shown beside it.
    EXPECT_EQ(find<QLabel>("purchaseOrderInfoWithoutFreight")->text(), "450,00");
    EXPECT_EQ(find<QLabel>("purchaseOrderInfoFreight")->text(), "50,00");
    EXPECT_EQ(find<QLabel>("purchaseOrderInfoCurrency")->text(), "EUR");
    EXPECT_TRUE(find<QLabel>("purchaseOrderInfoTotalLocal"));
    EXPECT_FALSE(find<QLabel>("purchaseOrderInfoExternalId"));
    // Who made and changed the order are shown whole in the narrow column: the time wraps under
    // the name, nothing is cut.
    for (const char* name : {"purchaseOrderInfoCreated", "purchaseOrderInfoModified"}) {
        SCOPED_TRACE(name);
        auto* who = find<QLabel>(QLatin1String(name));
        ASSERT_TRUE(who);
        EXPECT_TRUE(who->text().startsWith(QStringLiteral("Kari Nordmann - ")));
        // 0x2026 is the ellipsis character, the mark of a text that was cut.
        EXPECT_FALSE(who->text().contains(QChar(0x2026)));
        // heightForWidth tells how high the wrapped text is at the label's present width; a lower
        // label would hide the last row.
        EXPECT_GE(who->height(), who->heightForWidth(who->width()));
    }
    EXPECT_EQ(dlgButtonText(find<GlobalButton>("purchaseOrderNoteButton")), l.addNote());
    EXPECT_EQ(dlgButtonText(find<GlobalButton>("purchaseOrderFreightButton")), l.editFreightCost());
    EXPECT_EQ(dlgButtonText(find<GlobalButton>("purchaseOrderPrimaryButton")), l.continue_());
    // The button for reservations comes when lines have some; the test with reserved lines below
    // shows the other side.
    EXPECT_FALSE(find("purchaseOrderReservationsButton"));

    auto* hint = find<QLabel>("purchaseOrderDetailsHint");
    EXPECT_TRUE(hint->text().endsWith(l.showDetails()));
    // The keys work as a switch: the first Ctrl+D shows the details and the second hides them,
    // with the hint's text naming what the next press will do.
    tap(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().showDetailedAmounts; }));
    EXPECT_TRUE(hint->text().endsWith(l.hideDetails()));
    tap(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !cubit->state().showDetailedAmounts; }));
    // The pointer works differently from the keys: the details show while the button is down and
    // go when it is released. Both take effect at once, so nothing is pumped in between.
    QTest::mousePress(hint, Qt::LeftButton);
    EXPECT_TRUE(cubit->state().showDetailedAmounts);
    QTest::mouseRelease(hint, Qt::LeftButton);
    EXPECT_FALSE(cubit->state().showDetailedAmounts);
    shoot(QStringLiteral("purchase_order_dialog_active"));

    // A new order lists the discount and the reservation date, and may be deleted.
    QTest::mouseClick(find<GlobalButton>("purchaseOrderMoreButton"), Qt::LeftButton);
    // The menu opens asynchronously, so the deletion entry is waited for; the other entries are
    // looked up after it is there.
    ASSERT_TRUE(pumpUntil([&] { return buttonLabelled(l.deletePurchaseOrder()) != nullptr; }));
    EXPECT_TRUE(buttonLabelled(l.discount()));
    EXPECT_TRUE(buttonLabelled(l.purchaseOrderReservationsAllowedAfterButton())->isEnabled());
    EXPECT_TRUE(buttonLabelled(l.deletePurchaseOrder())->isEnabled());
    EXPECT_TRUE(buttonLabelled(l.archive()));
    // Completing and setting to in transit belong to other statuses and are not listed at all,
    // which is stricter than being disabled.
    EXPECT_FALSE(buttonLabelled(l.complete()));
    EXPECT_FALSE(buttonLabelled(l.setTo(l.purchaseOrderStatusInTransit())));
    shoot(QStringLiteral("purchase_order_dialog_menu"));
    tap(Qt::Key_Escape);
}

// A received order shows the finished body: no primary button, Ctrl+Enter does nothing, no
// delivery confirmation button when every line is in; its menu has no discount nor reservation
// date, and offers setting it back to partially received.
TEST_F(PurchaseOrderDialogView, TheFinishedBodyHasNoPrimaryActionAndItsMenuFollowsTheStatus)
{
    const AppLocalizations& l = AppLocalizations::current();
    api::Json o = dlgOrderJson();
    o["status"] = "RECEIVED";
    // With as much received as ordered on each line, nothing is left to confirm, which is the
    // reason the delivery confirmation button is absent.
    for (auto& line : o["items"])
        line["quantityReceived"] = line["quantityOrdered"];
    // A line with goods received on it: the order can no longer be deleted.
    const api::Json other = loadWireFixture("purchasing", "purchase_order.json");
    // Copies the received goods of the first line that has any from another fixture onto this
    // order's first line. One such line is enough to lock the deletion.
    for (const auto& line : other["items"])
        if (!line["receivementItems"].empty()) {
            o["items"][0]["receivementItems"] = line["receivementItems"];
            break;
        }
    scriptLoad(o);
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return find("purchaseOrderBodyFinished") != nullptr; }));
    EXPECT_FALSE(find("purchaseOrderPrimaryButton"));
    EXPECT_FALSE(find("purchaseOrderDeliveryConfirmationButton"));
    // Cleared after the load, so that any request in the list must come from the key press.
    client->sent.clear();
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Showing that nothing happens takes time: events run for a while, so a wrong reaction would
    // have come up before the checks.
    pumpEvents(100);
    EXPECT_TRUE(client->sent.isEmpty());
    // One layer is the order dialog itself, so the key has not opened another dialog over it.
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), 1);
    shoot(QStringLiteral("purchase_order_dialog_finished"));
    QTest::mouseClick(find<GlobalButton>("purchaseOrderMoreButton"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return buttonLabelled(l.deletePurchaseOrder()) != nullptr; }));
    EXPECT_FALSE(buttonLabelled(l.discount()));
    EXPECT_FALSE(buttonLabelled(l.purchaseOrderReservationsAllowedAfterButton()));
    EXPECT_TRUE(buttonLabelled(l.setTo(l.purchaseOrderStatusPartiallyReceived())));
    // The deletion stays in the menu but is disabled, because goods have been received on a line.
    EXPECT_FALSE(buttonLabelled(l.deletePurchaseOrder())->isEnabled());
    tap(Qt::Key_Escape);
}

// Two lines with 2 and 1 reservations: "Reservations (3)", and the reservation date is listed but
// disabled while anything is reserved.
TEST_F(PurchaseOrderDialogView, ReservedLinesCountOnTheButtonAndLockTheReservationDate)
{
    const AppLocalizations& l = AppLocalizations::current();
    api::Json o = dlgOrderJson();
    // Builds a reservation from an order number: "S-1" gets the item uid "S-1-1". Each has a
    // quantity of 100, so the expected 3 on the button can be nothing but the number of
    // reservations.
    const auto reservation = [](const char* order) {
        return api::Json{{"orderUid", order},
                         {"orderItemUid", std::string(order) + "-1"},
                         {"orderNumber", order},
                         {"quantity", 100},
                         {"reservationType", "PURCHASEORDER"}};
    };
    // The reservations are spread over the first and the fifth line, 2 + 1, so a count of lines
    // would show 2 and a count of one line could not reach 3.
    o["items"][0]["reservations"] = api::Json::array({reservation("S-1"), reservation("S-2")});
    o["items"][4]["reservations"] = api::Json::array({reservation("S-3")});
    scriptLoad(o);
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    EXPECT_EQ(dlgButtonText(find<GlobalButton>("purchaseOrderReservationsButton")), l.reservations() + " (3)");
    QTest::mouseClick(find<GlobalButton>("purchaseOrderMoreButton"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return buttonLabelled(l.purchaseOrderReservationsAllowedAfterButton()) != nullptr; }));
    // The entry is found and yet disabled, unlike on the plain order, where the same entry is
    // enabled.
    EXPECT_FALSE(buttonLabelled(l.purchaseOrderReservationsAllowedAfterButton())->isEnabled());
    tap(Qt::Key_Escape);
}

// A sent order with a note, freight and reservations at 1280 x 720: its actions, "⋮" among them,
// stand on one row beside the main action, in Norwegian and in Finnish.
TEST_F(PurchaseOrderDialogView, TheActionsOfASentOrderWithReservationsStandOnOneRowAt1280)
{
    // The language is global and outlives the test, so it is remembered here and put back at the
    // end.
    const QString before = LocalizationScope::instance().appLanguageCode();
    for (const char* language : {"nb", "fi"}) {
        SCOPED_TRACE(language);
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
        api::Json o = dlgOrderJson();
        o["status"] = "SENT_TO_SUPPLIER";
        o["note"] = "Ring før levering";
        o["items"][0]["reservations"] = api::Json::array({api::Json{{"orderUid", "S-1"},
                                                                    {"orderItemUid", "S-1-1"},
                                                                    {"orderNumber", "100002"},
                                                                    {"quantity", 100},
                                                                    {"reservationType", "PURCHASEORDER"}}});
        scriptLoad(o);
        openDialog();
        // The more button is waited for along with the body, and the extra events afterwards let
        // the layout finish before positions are read.
        ASSERT_TRUE(pumpUntil([&] { return bodyShown() && find<GlobalButton>("purchaseOrderMoreButton"); }));
        pumpEvents(100);
        QWidget* actions = find("purchaseOrderActions");
        ASSERT_TRUE(actions);
        // The note button gives the reference. Positions are mapped to the shared parent, since
        // y() alone is relative to each button's own parent.
        const int row = find<GlobalButton>("purchaseOrderNoteButton")->mapTo(actions, QPoint(0, 0)).y();
        for (const char* name :
             {"purchaseOrderReservationsButton", "purchaseOrderMoreButton", "purchaseOrderPrimaryButton"}) {
            auto* b = find<GlobalButton>(QString::fromLatin1(name));
            ASSERT_TRUE(b) << name;
            EXPECT_EQ(b->mapTo(actions, QPoint(0, 0)).y(), row) << name << " on the first row";
        }
        screenshot(&window, QStringLiteral("purchase_order_sent_with_reservations_%1").arg(QLatin1String(language)));
        // The first language's dialog must be gone before the next one opens, or find() could
        // return its widgets, which have the same names.
        DialogHost::of(&window)->closeAll();
        pumpEvents(40);
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

// Arrow Down from the actions row enters the lines only when there are lines.
TEST_F(PurchaseOrderDialogView, ArrowDownEntersTheLinesOnlyWhenThereAreLines)
{
    for (const bool withLines : {false, true}) {
        SCOPED_TRACE(withLines ? "with lines" : "without lines");
        *result = std::nullopt;
        api::Json o = dlgOrderJson();
        if (!withLines)
            o["items"] = api::Json::array();
        scriptLoad(o);
        openDialog();
        ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
        auto* note = find<GlobalButton>("purchaseOrderNoteButton");
        // Opening the dialog gives the note button the focus. Waiting for that makes sure the
        // arrow key starts from the actions row.
        ASSERT_TRUE(pumpUntil([&] { return note->hasFocus(); }));
        // Opened: the moves the dialog asked for as it was shown are done.
        settle();
        auto* body = find<PurchaseOrderDialogBodyWidget>("purchaseOrderBodyActive");
        // Read just before the key is pressed, so that the comparison shows what the key alone
        // did.
        const int key = body->tableKey();
        tap(Qt::Key_Down);
        pumpEvents(50);
        QWidget* focused = QApplication::focusWidget();
        // Without lines the focus has to stay inside the actions row; with lines it has to leave
        // it. The null check comes first because there may be no focused widget.
        EXPECT_EQ(focused && body->actionsRow()->isAncestorOf(focused), !withLines);
        // Entering the lines raises the key by one, and with no lines it stays the same, so the
        // table is not asked to take the focus in vain.
        EXPECT_EQ(body->tableKey(), withLines ? key + 1 : key);
        DialogHost::of(&window)->closeAll();
        // Closing ends a coroutine that writes into result. The round waits for that write, or it
        // could land after the next round has reset the value.
        ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    }
}

// Sent to the supplier with an e-mail that fails: the e-mail's failure is the banner left showing,
// and the dialog closes with the order.
TEST_F(PurchaseOrderDialogView, AFailedEmailIsLeftShowingWhenTheSentOrderCloses)
{
    scriptLoad(dlgOrderJson());
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    // The status change is answered with the changed order and the e-mail with a 502, so the first
    // step succeeds and the second fails. Both answers are scripted before the action starts.
    api::Json sent = dlgOrderJson();
    sent["status"] = "SENT_TO_SUPPLIER";
    client->script("PUT", kDlgOrderPath, 200, dlgBody(sent));
    client->script("POST", kDlgOrderPath + "/email", 502, R"({"code":"ErrEmailNotSent","message":"E-mail not sent"})");
    spawn(cubit->onNewSetAsSentToSupplier(QStringLiteral("orders@nordicbikes.example"), true));
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value().has_value());
    // The order is handed back because its status did change; the failed mail does not undo that.
    EXPECT_TRUE(result->value()->purchaseOrder.has_value());
    EXPECT_EQ(bannerText(), "E-mail not sent");
}

// Deleting the last line moves the focus to the main action: the note button, without an add button.
TEST_F(PurchaseOrderDialogView, DeletingTheLastLineFocusesTheMainAction)
{
    api::Json o = dlgOrderJson();
    // Cut down to the first line, poi-a, so that its removal leaves the order empty.
    api::Json one = api::Json::array();
    one.push_back(o["items"][0]);
    o["items"] = one;
    scriptLoad(o);
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    // The note button has the focus after opening, so the focus is first moved elsewhere.
    // Otherwise the final check would pass without any move.
    find<GlobalButton>("purchaseOrderMoreButton")->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalButton>("purchaseOrderMoreButton")->hasFocus(); }));
    api::Json empty = dlgOrderJson();
    empty["items"] = api::Json::array();
    // The deletion answers with the whole order, now without lines, and the dialog learns from it
    // that the last one has gone.
    client->script("DELETE", kDlgOrderPath + "/purchase-order-items/poi-a", 200, dlgBody(empty));
    spawn(cubit->onDeleteItem(QStringLiteral("poi-a")));
    // The button is looked up again on each try, so the check does not depend on the same widget
    // surviving the update.
    ASSERT_TRUE(pumpUntil([&] {
        auto* note = find<GlobalButton>("purchaseOrderNoteButton");
        return note && note->hasFocus();
    }));
}

// The lines' writes run under no overlay, yet the dialog does not close while one runs: Escape
// does nothing until the line has answered, then it closes with its refresh.
TEST_F(PurchaseOrderDialogView, EscapeIsRefusedWhileALineIsWritten)
{
    // start begins the write on the cubit, and running reads from the state whether it is still
    // under way. Each action has its own state field, so the test needs one reader per case.
    struct LineCase {
        const char* name;
        QByteArray method;
        std::function<QCoro::Task<void>(PurchaseOrderOpenCubit&)> start;
        std::function<bool(const PurchaseOrderOpenState&)> running;
    };
    const QString linePath = kDlgOrderPath + QStringLiteral("/purchase-order-items/poi-a");
    const std::vector<LineCase> cases = {
        {"a line's removal", "DELETE",
         [](PurchaseOrderOpenCubit& c) { return c.onDeleteItem(QStringLiteral("poi-a")); },
         [](const PurchaseOrderOpenState& s) { return s.deleteItemState.isInProgress(); }},
        {"a line's date", "PUT",
         [](PurchaseOrderOpenCubit& c) {
             return c.onNewUpdateItemExpectedDeliveryDate(*api::DateTime::parse("2027-02-01T10:00:00Z"),
                                                          QStringLiteral("poi-a"));
         },
         [](const PurchaseOrderOpenState& s) { return s.updateItemState.isInProgress(); }},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        *result = std::nullopt;
        scriptLoad(dlgOrderJson());
        openDialog();
        ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
        client->script(c.method, linePath, 409, R"({"code":"ErrPurchaseOrderLocked","message":"Locked"})");
        // The answer is a refusal, and it is kept back until released. In between the line stays
        // in progress for as long as the test needs.
        client->hold(c.method, linePath);
        spawn(c.start(*cubit));
        ASSERT_TRUE(pumpUntil([&] { return c.running(cubit->state()); }));
        // The focus is put on a button of the dialog, so that Escape reaches the dialog and not
        // some field or menu.
        find<GlobalButton>("purchaseOrderMoreButton")->setFocus();
        tap(Qt::Key_Escape);
        pumpEvents(200);
        EXPECT_FALSE(result->has_value()) << "no close while the line is written";
        // The order dialog is still the one layer: Escape neither closed it nor brought up a
        // question.
        EXPECT_EQ(DialogHost::of(&window)->layers().size(), 1);
        // Letting the answer through ends the write. Even a refused write has to free the dialog,
        // or it could never be closed again.
        client->release(c.method, linePath);
        ASSERT_TRUE(pumpUntil([&] { return !c.running(cubit->state()); }));
        ASSERT_TRUE(pumpUntil([&] { return bannerText() == QStringLiteral("Locked"); }));
        pumpEvents(50);
        // The update may have moved the focus, so it is set again before the second Escape.
        find<GlobalButton>("purchaseOrderMoreButton")->setFocus();
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return result->has_value(); })) << "closes once the line has answered";
        pumpEvents(50);
    }
}

// Freight typed as "12.50" saves 1250; the dialog closes on the save with its banner.
TEST_F(PurchaseOrderDialogView, TheFreightDialogSavesTheTypedAmount)
{
    const AppLocalizations& l = AppLocalizations::current();
    scriptLoad(dlgOrderJson());
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    QTest::mouseClick(find<GlobalButton>("purchaseOrderFreightButton"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("freightCostDialog") != nullptr; }));
    auto* field = find<GlobalAmountTextFieldWidget>("freightCostField");
    // The order's freight of 5000 hundredths shows as "50", without decimals. The save stays
    // disabled while the amount is the one the order already has.
    EXPECT_EQ(field->text(), "50");
    EXPECT_FALSE(find<GlobalButton>("freightCostSubmit")->isEnabled());
    shoot(QStringLiteral("purchase_order_freight_dialog"));
    // The field is emptied first, as the typed text would otherwise be added to the 50 already
    // there.
    field->field()->setText(QString());
    field->field()->setFocus();
    typeText(QStringLiteral("12.50"));
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalButton>("freightCostSubmit")->isEnabled(); }));
    api::Json saved = dlgOrderJson();
    saved["freight"] = 1250;
    client->script("PUT", kDlgOrderPath, 200, dlgBody(saved));
    client->sent.clear();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("freightCostDialog") == nullptr; }));
    QJsonObject body;
    // The loop goes through all requests and keeps the last PUT, whatever reads were sent around
    // it.
    for (const auto& s : client->sent)
        if (s.method == "PUT")
            body = QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
    // "12.50" is 12 whole and 50 hundredths, 1250 on the wire. The note is left out of the body,
    // so saving the freight cannot change it.
    EXPECT_EQ(body.value("freight").toInteger(), 1250);
    EXPECT_FALSE(body.contains("note"));
    EXPECT_EQ(bannerText(), l.freightCostWasUpdated());
}

// The first freight of an order renames its button; once its dialog has closed on the save, the
// renamed button has the focus.
TEST_F(PurchaseOrderDialogView, AfterTheFirstFreightTheFreightButtonHasTheFocus)
{
    const AppLocalizations& l = AppLocalizations::current();
    api::Json order = dlgOrderJson();
    // Without freight the button offers to add one; that is the label that changes after the save.
    order["freight"] = 0;
    scriptLoad(order);
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    // The dialog sets its own focus as it opens. Waiting for that first keeps it from taking the
    // focus back from the freight button later.
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalButton>("purchaseOrderNoteButton")->hasFocus(); }));
    auto* freight = find<GlobalButton>("purchaseOrderFreightButton");
    ASSERT_EQ(dlgButtonText(freight), l.addFreightCost());
    freight->setFocus();
    // Opened with the keyboard from the button itself, so the button is the place the focus should
    // return to.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return find("freightCostDialog") != nullptr; }));
    pumpEvents(50);
    // Nothing has to be cleared this time, because a freight of 0 is shown as an empty field. The
    // comma is read like the point in the test above.
    typeText(QStringLiteral("12,50"));
    api::Json saved = order;
    saved["freight"] = 1250;
    client->script("PUT", kDlgOrderPath, 200, dlgBody(saved));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find("freightCostDialog") == nullptr; }));
    // All three must hold at the same time: the button is there, it has its new text and it has
    // the focus. On a failure the name of the widget that has the focus is printed.
    ASSERT_TRUE(pumpUntil([&] {
        auto* now = find<GlobalButton>("purchaseOrderFreightButton");
        return now && dlgButtonText(now) == l.editFreightCost() && now->hasFocus();
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    shoot(QStringLiteral("purchase_order_after_freight"));
}

// Opened on a line's date: submitting as it stands sets that line's date alone, "Set for all
// products" sets it on every line, one line after the other, and Escape sends nothing; each time
// the focus is back where it was once the dialog has closed.
TEST_F(PurchaseOrderDialogView, ALinesExpectedDeliveryDateGoesOnItOrOnEveryLine)
{
    scriptLoad(dlgOrderJson());
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    auto* note = find<GlobalButton>("purchaseOrderNoteButton");
    ASSERT_TRUE(pumpUntil([&] { return note->hasFocus(); }));
    // A copy, so the line keeps its date and uid although the answers below replace the order in
    // the state.
    const PurchaseOrderItem line = cubit->state().purchaseOrder.data->items.at(1);
    ASSERT_EQ(line.purchaseOrderItemUid, "poi-b");
    // Collects the line updates in the order they were sent, each with its uid and body. The uid
    // is the last part of the path: ".../purchase-order-items/poi-b" gives "poi-b".
    const auto itemPuts = [&] {
        QList<QPair<QString, QJsonObject>> puts;
        for (const auto& sent : client->sent)
            if (sent.method == "PUT" && sent.url.path().contains("/purchase-order-items/"))
                puts.append({sent.url.path().section(u'/', -1),
                             QJsonDocument::fromJson(sent.bodyText().value_or(QString()).toUtf8()).object()});
        return puts;
    };
    // The note button is handed over as the place the dialog is opened from, and it is where the
    // focus is expected afterwards.
    const auto open = [&] {
        spawn(onOpenPurchaseOrderLineExpectedDeliveryDate(note, cubit, line));
        EXPECT_TRUE(pumpUntil([&] { return find("expectedDeliveryDateField") != nullptr; }));
        pumpEvents(50);
    };
    // The dialog's disappearance comes first and the focus after it, with a short pause in
    // between, so events have to run before the focus is checked.
    const auto closedAndFocusBack = [&] {
        EXPECT_TRUE(pumpUntil([&] { return find("expectedDeliveryDateDialog") == nullptr; }));
        pumpEvents(100);
        EXPECT_TRUE(note->hasFocus());
    };

    // The uids run from poi-a to poi-e. Each line gets two answers because poi-b is written twice:
    // once on its own and once together with all the others.
    for (int i = 0; i < 5; ++i)
        for (int times = 0; times < 2; ++times)
            client->script("PUT", kDlgOrderPath + QStringLiteral("/purchase-order-items/poi-") + QChar(u'a' + i), 200,
                           dlgBody(dlgOrderJson()));
    client->sent.clear();
    open();
    shoot(QStringLiteral("purchase_order_expected_delivery_date_dialog"));
    // Nothing was changed, yet the date can be submitted as it stands.
    tap(Qt::Key_Return, Qt::ControlModifier);
    closedAndFocusBack();
    ASSERT_TRUE(pumpUntil([&] { return itemPuts().size() == 1; }));
    EXPECT_EQ(itemPuts()[0].first, "poi-b");
    EXPECT_EQ(itemPuts()[0].second.value("expectedDeliveryDate").toString(), "2025-04-10");
    // The update names the date and not the quantity, so it cannot undo a change of the quantity
    // made elsewhere.
    EXPECT_FALSE(itemPuts()[0].second.contains("quantityOrdered"));

    client->sent.clear();
    open();
    auto* all = find<GlobalCheckboxListTileWidget>("expectedDeliveryDateAll");
    // Three clicks in all: on, off and on again. The box ends ticked, and the test has seen both
    // directions before it submits.
    QTest::mouseClick(all->row(), Qt::LeftButton);
    EXPECT_EQ(all->value(), true) << "the box shows the tick";
    shoot(QStringLiteral("purchase_order_expected_delivery_date_for_all"));
    QTest::mouseClick(all->row(), Qt::LeftButton);
    EXPECT_EQ(all->value(), false);
    QTest::mouseClick(all->row(), Qt::LeftButton);
    QTest::mouseClick(find<GlobalButton>("expectedDeliveryDateSubmit"), Qt::LeftButton);
    closedAndFocusBack();
    // The dialog closes without showing whether all lines are written, so the cubit's state for
    // the whole round is what is waited for.
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().updateExpectedDeliveryDateOnAllItemsState.isComplete(); }));
    QStringList uids;
    for (const auto& [uid, body] : itemPuts()) {
        uids << uid;
        EXPECT_EQ(body.value("expectedDeliveryDate").toString(), "2025-04-10");
    }
    // The order of the uids is checked too, which shows the lines go out one after the other in
    // the order's own sequence. The extra parentheses keep the commas of the list from splitting
    // the macro's arguments.
    EXPECT_EQ(uids, (QStringList{"poi-a", "poi-b", "poi-c", "poi-d", "poi-e"}));

    client->sent.clear();
    open();
    tap(Qt::Key_Escape);
    closedAndFocusBack();
    // Events run a little longer before the check, so a request sent late would still be seen.
    pumpEvents(100);
    EXPECT_TRUE(itemPuts().isEmpty());
}

// The focus goes back after the date dialog once its layer has gone, only to a widget that is still
// there: that widget gone in the pause ends the flow at once instead of leaving it on the clock.
TEST_F(PurchaseOrderDialogView, TheFocusedWidgetGoneInThePauseAfterTheDateDialogEndsItsFlowAtOnce)
{
    scriptLoad(dlgOrderJson());
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    // A field of the order's own that nothing else points at.
    QPointer<QLineEdit> note = new QLineEdit(find("purchaseOrderBodyActive"));
    note->show();
    note->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return note->hasFocus(); }));
    const PurchaseOrderItem line = cubit->state().purchaseOrder.data->items.at(1);
    // The virtual clock starts after the focus has been waited for. From here on, a pause in the
    // flow ends when the test moves the clock and not by itself.
    ScopedVirtualClock clock;
    auto ended = std::make_shared<bool>(false);
    // The flow is wrapped in a coroutine that sets the flag after it, so the test can tell whether
    // the flow has ended. The flag is shared, since the wrapper may outlive this scope.
    spawn([](QWidget* at, std::shared_ptr<PurchaseOrderOpenCubit> c, PurchaseOrderItem l,
             std::shared_ptr<bool> out) -> QCoro::Task<void> {
        auto flow = onOpenPurchaseOrderLineExpectedDeliveryDate(at, std::move(c), std::move(l));
        co_await std::move(flow);
        *out = true;
    }(note, cubit, line, ended));
    ASSERT_TRUE(pumpUntil([&] { return find("expectedDeliveryDateField") != nullptr; }));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find("expectedDeliveryDateDialog") == nullptr; }));
    pumpEvents(20);
    // Proves that the flow is in its pause: the dialog has gone, but the clock has not moved.
    // Without this the deletion below might come too late to test anything.
    ASSERT_FALSE(*ended) << "the pause runs on the clock";
    // The QPointer turns null when its widget is deleted, and Qt takes the widget out of its
    // parent, so the dialog will not delete it a second time.
    delete note.data();
    settle(); // the clock stands still
    EXPECT_TRUE(*ended) << "over as soon as the widget has gone";
    // Moves the clock on after the deletion, so that a timer still pointing at the deleted widget
    // would fire here.
    clock->advance(50);
    pumpEvents(20);
    EXPECT_TRUE(*ended);
}

// The date dialogs read and write days on the store's clock, whatever the PC's zone: the field
// starts on the store's day, a day picked is that day in the store, and the reservation date goes
// out as the last second of that day there.
TEST_F(PurchaseOrderDialogView, TheDateDialogsCountDaysOnTheStoresClock)
{
    scriptLoad(dlgOrderJson());
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    const struct {
        const char* name;
        // These are POSIX zone names, where the sign is turned round: EST5 is five hours behind
        // UTC and JST-9 nine hours ahead.
        const char* pcZone;
        const char* storeZone;
        // An instant in UTC. 23:30 on 31 December is 00:30 on 1 January in Oslo, and 03:00 on 1
        // January is 22:00 on 31 December in New York.
        QDateTime now;
        // The order's reservation date and what the field shows, what submitting at once sends and
        // what the 5th of January typed sends.
        std::optional<const char*> reserveAfter;
        // Without a date the field starts on the store's today. With 2027-01-02T04:59:59Z in New
        // York it shows 01.01.2027, since the clock there reads 23:59:59 the evening before.
        const char* reserveShown;
        // 23:59:59 on the shown day, written in UTC: for 1 January in Oslo, one hour ahead,
        // 22:59:59 the same day; for 31 December in New York, five hours behind, 04:59:59 the day
        // after.
        const char* reserveAtOnce;
        const char* reserveTyped;
        // A line's delivery date as it came, what the field shows and what submitting at once sends.
        std::optional<const char*> delivery;
        // Unlike the reservation date, a missing delivery date leaves the field empty. Submitting
        // at once then sends the store's today, 2027-01-01 in the first case.
        const char* deliveryShown;
        // Sent as a day without a time. 2027-01-15T03:00Z is 22:00 on the 14th in New York and
        // goes out as the 14th, while a plain 2027-01-15 has no time to shift and stays the 15th.
        const char* deliveryAtOnce;
    } cases[] = {
        {"half past midnight in Oslo, evening on the PC", "EST5", "Europe/Oslo",
         QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC), std::nullopt, "01.01.2027", "2027-01-01T22:59:59.000Z",
         "2027-01-05T22:59:59.000Z", std::nullopt, "", "2027-01-01"},
        {"ten in the evening in New York, noon next day on the PC", "JST-9", "America/New_York",
         QDateTime(QDate(2027, 1, 1), QTime(3, 0), Qt::UTC), std::nullopt, "31.12.2026", "2027-01-01T04:59:59.000Z",
         "2027-01-06T04:59:59.000Z", "2027-01-15", "15.01.2027", "2027-01-15"},
        {"a date that is the next day on the PC", "JST-9", "America/New_York",
         QDateTime(QDate(2026, 12, 20), QTime(15, 0), Qt::UTC), "2027-01-02T04:59:59.000Z", "01.01.2027",
         "2027-01-02T04:59:59.000Z", "2027-01-06T04:59:59.000Z", "2027-01-15T03:00:00.000Z", "14.01.2027",
         "2027-01-14"},
        {"a date that is the day before on the PC", "EST5", "Europe/Oslo",
         QDateTime(QDate(2026, 12, 20), QTime(15, 0), Qt::UTC), "2027-01-01T22:59:59.000Z", "01.01.2027",
         "2027-01-01T22:59:59.000Z", "2027-01-05T22:59:59.000Z", "2027-01-15T00:00:00.000Z", "15.01.2027",
         "2027-01-15"},
    };
    // Searches from the end, because the same two paths are written in each round and the list is
    // not cleared; the latest PUT is the one just made.
    const auto sentBody = [&](const QString& path) {
        for (qsizetype i = client->sent.size() - 1; i >= 0; --i)
            if (client->sent[i].method == "PUT" && client->sent[i].url.path() == path)
                return QJsonDocument::fromJson(client->sent[i].bodyText().value_or(QString()).toUtf8()).object();
        return QJsonObject();
    };
    const QString linePath = kDlgOrderPath + QStringLiteral("/purchase-order-items/poi-b");
    // Keeps a missing date missing, so the dialogs can be opened without one.
    const auto wireDate = [](std::optional<const char*> text) {
        return text ? api::DateTime::parse(*text) : std::nullopt;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The PC's zone has to be set first: toLocalTime() for the clock below reads it. The
        // store's zone is set apart from it, which is what lets the two disagree.
        ScopedProcessTimeZone pc(c.pcZone);
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.storeZone)));
        // The PC's clock answers on its own wall clock.
        ScopedVirtualClock clock(c.now.toLocalTime());
        // Moves the virtual clock by 20 on each try. A plain pumpUntil would wait in vain for
        // anything in the dialogs that pauses on this clock.
        const auto pump = [&](const std::function<bool()>& done) {
            return pumpUntil([&] {
                clock->advance(20);
                return done();
            });
        };
        // Each case runs twice: first the field as it opened is submitted, then a typed day. The
        // second run shows the result depends on the store's zone and not on the date the field
        // began with.
        for (bool typed : {false, true}) {
            SCOPED_TRACE(typed ? "typed" : "at once");
            // Here too the outer optional means that the dialog has closed, and the inner one
            // holds the chosen date or nothing.
            auto reserve = std::make_shared<std::optional<std::optional<api::DateTime>>>();
            spawn([](QWidget* at, std::optional<api::DateTime> date,
                     std::shared_ptr<std::optional<std::optional<api::DateTime>>> out) -> QCoro::Task<void> {
                auto asking = ChangeReserveAfterDateDialog::open(at, date);
                *out = co_await std::move(asking);
            }(&window, wireDate(c.reserveAfter), reserve));
            ASSERT_TRUE(pump([&] { return find("reserveAfterDateField") != nullptr; }));
            auto* field = find<GlobalDateFieldWidget>("reserveAfterDateField");
            EXPECT_EQ(field->valueText(), c.reserveShown);
            // Typed keys go to the focused widget, so the field must have the focus first.
            ASSERT_TRUE(pump([&] { return field->hasFocusInside(); }));
            // Eight digits, day first and without dots: 5 January 2027.
            if (typed)
                typeText(QStringLiteral("05012027"));
            QTest::mouseClick(find<GlobalButton>("reserveAfterDateSubmit"), Qt::LeftButton);
            ASSERT_TRUE(pump([&] { return reserve->has_value(); }));
            ASSERT_TRUE(reserve->value().has_value());
            client->script("PUT", kDlgOrderPath, 200, dlgBody(dlgOrderJson()));
            // The chosen date is sent on through the cubit, so the comparison is made on the text
            // that goes over the wire and not on a date object, where a wrong zone could hide.
            runTask(cubit->onGeneralDataUpdated({.reserveAfter = **reserve}));
            EXPECT_EQ(sentBody(kDlgOrderPath).value("reserveAfter").toString(),
                      typed ? c.reserveTyped : c.reserveAtOnce);

            auto delivery = std::make_shared<std::optional<std::optional<ChangeExpectedDeliveryDateDialogResult>>>();
            spawn([](QWidget* at, std::optional<api::DateTime> date,
                     std::shared_ptr<std::optional<std::optional<ChangeExpectedDeliveryDateDialogResult>>> out)
                      -> QCoro::Task<void> {
                auto asking = ChangeExpectedDeliveryDateDialog::open(at, date);
                *out = co_await std::move(asking);
            }(&window, wireDate(c.delivery), delivery));
            ASSERT_TRUE(pump([&] { return find("expectedDeliveryDateField") != nullptr; }));
            auto* day = find<GlobalDateFieldWidget>("expectedDeliveryDateField");
            // Dots and outer blanks are removed on both sides, so a field without a date compares
            // as empty even if it still shows its separators.
            EXPECT_EQ(QString(day->valueText()).remove(u'.').trimmed(),
                      QString::fromLatin1(c.deliveryShown).remove(u'.'));
            ASSERT_TRUE(pump([&] { return day->hasFocusInside(); }));
            if (typed)
                typeText(QStringLiteral("05012027"));
            else
                shoot(QStringLiteral("purchase_order_delivery_date_on_the_stores_clock"));
            QTest::mouseClick(find<GlobalButton>("expectedDeliveryDateSubmit"), Qt::LeftButton);
            ASSERT_TRUE(pump([&] { return delivery->has_value(); }));
            // Two conditions: the dialog closed with a result, and that result holds a date. The
            // value is opened right after, so both have to be asserted.
            ASSERT_TRUE(delivery->value() && delivery->value()->date);
            client->script("PUT", linePath, 200, dlgBody(dlgOrderJson()));
            runTask(cubit->onNewUpdateItemExpectedDeliveryDate(*delivery->value()->date, QStringLiteral("poi-b")));
            // The typed day must come out as 2027-01-05 in all four cases, whatever the two zones
            // are.
            EXPECT_EQ(sentBody(linePath).value("expectedDeliveryDate").toString(),
                      typed ? "2027-01-05" : c.deliveryAtOnce);
            // The next round opens dialogs with the same names, so this one has to be gone first.
            ASSERT_TRUE(pump([&] { return find("expectedDeliveryDateDialog") == nullptr; }));
        }
    }
}

// Continue on a new order with lines: the freight question first (the supplier's percentage would
// change the freight), then the choice of sending or receiving directly.
TEST_F(PurchaseOrderDialogView, ContinueOffersSendingOrReceiving)
{
    scriptLoad(dlgOrderJson());
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    // Read from the cubit before the key is pressed, so the test follows the same rule as the
    // dialog and stays valid if the fixture no longer leads to the question.
    const bool asks = cubit->state().canRecalculateFreightFromSupplierFreightPercentage();
    tap(Qt::Key_Return, Qt::ControlModifier);
    if (asks) {
        // Two layers: the order dialog with the question on top of it.
        ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->layers().size() == 2; }));
        shoot(QStringLiteral("purchase_order_recalculate_freight_prompt"));
        DialogLayer* prompt = DialogHost::of(&window)->top();
        // The question must take the focus with it, or keys would still act on the order dialog
        // below.
        EXPECT_TRUE(prompt->isAncestorOf(QApplication::focusWidget()));
        GlobalButton* no = nullptr;
        for (GlobalButton* b : prompt->findChildren<GlobalButton*>(QStringLiteral("confirmDialogCancel")))
            no = b;
        ASSERT_TRUE(no);
        QTest::mouseClick(no, Qt::LeftButton);
        pumpEvents(200);
        EXPECT_FALSE(result->has_value()) << "the purchase order dialog closed";
        // Declining leaves the freight at the order's own 5000 and closes the question alone; the
        // flow then goes on to the choice.
        EXPECT_EQ(cubit->state().purchaseOrder.data->freight, 5000);
    }
    ASSERT_TRUE(pumpUntil([&] { return find("purchaseOrderContinueDialog") != nullptr; }));
    // The choices are named after the number of their action, so the names follow the enumeration
    // if its order changes.
    EXPECT_TRUE(
        find(QStringLiteral("purchaseOrderContinueChoice%1").arg(int(PurchaseOrderActiveActionENUM::sendToSupplier))));
    EXPECT_TRUE(
        find(QStringLiteral("purchaseOrderContinueChoice%1").arg(int(PurchaseOrderActiveActionENUM::directReceive))));
    shoot(QStringLiteral("purchase_order_continue_dialog"));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return find("purchaseOrderContinueDialog") == nullptr; }));
}

// The sub-dialogs as the menu opens them: discount, addresses and the reservation date.
TEST_F(PurchaseOrderDialogView, TheSubDialogsOpenOverTheOrder)
{
    const AppLocalizations& l = AppLocalizations::current();
    scriptLoad(dlgOrderJson());
    openDialog();
    ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
    auto* body = find<PurchaseOrderDialogBodyWidget>("purchaseOrderBodyActive");
    // Closes the topmost layer with its frame's close button, the way a pointer user would. An
    // assertion that fails in here leaves this lambda and not the test.
    const auto closeTop = [&] {
        auto* frame = DialogHost::of(&window)->top()->findChild<GlobalDialog*>();
        ASSERT_TRUE(frame && frame->closeButton());
        QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
    };
    // Goes through the menu as a user does: open it, wait for the entry, click it and wait for the
    // named dialog. The dialog asked for must not be open already, or the last wait would end at
    // once.
    const auto choose = [&](const QString& entry, const char* dialog) {
        body->openMoreMenu();
        ASSERT_TRUE(pumpUntil([&] { return buttonLabelled(entry) != nullptr; }));
        QTest::mouseClick(buttonLabelled(entry), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return find(QLatin1String(dialog)) != nullptr; }));
    };
    choose(l.discount(), "discountDialog");
    // The dash stands for no new rate yet, and without one there is nothing to save.
    EXPECT_EQ(find<QLabel>("discountNewRate")->text(), "-");
    EXPECT_FALSE(find<GlobalButton>("discountSubmit")->isEnabled());
    find<GlobalPercentageTextFieldWidget>("discountField")->field()->setText(QString());
    typeText(QStringLiteral("12,5"));
    // The comma typed is accepted, and the new rate is shown with a point as 12.5%.
    ASSERT_TRUE(pumpUntil([&] { return find<QLabel>("discountNewRate")->text() == "12.5%"; }));
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalButton>("discountSubmit")->isEnabled(); }));
    shoot(QStringLiteral("purchase_order_discount_dialog"));
    closeTop();
    ASSERT_TRUE(pumpUntil([&] { return find("discountDialog") == nullptr; }));

    // The address dialog reads its list when it opens, so the answer is scripted before the menu
    // entry is chosen. A store without addresses still gets the selection view.
    client->script("GET", "/tenants/tenant-1/stores/store-1/addresses", 200, kDlgEmptyPage);
    choose(l.addresses(), "addressDialog");
    ASSERT_TRUE(pumpUntil([&] { return find("addressDialogSelection") != nullptr; }));
    // Nothing has been changed yet, so there is nothing to save.
    EXPECT_FALSE(find<GlobalButton>("addressDialogSubmit")->isEnabled());
    shoot(QStringLiteral("purchase_order_address_dialog"));
    closeTop();
    ASSERT_TRUE(pumpUntil([&] { return find("addressDialog") == nullptr; }));

    choose(l.purchaseOrderReservationsAllowedAfterButton(), "reserveAfterDateDialog");
    shoot(QStringLiteral("purchase_order_reserve_after_dialog"));
    closeTop();
    ASSERT_TRUE(pumpUntil([&] { return find("reserveAfterDateDialog") == nullptr; }));
}

// ---- The receiving sequence, over fake dialogs

struct FakeReceiving {
    // The names of the steps in the order they ran. Comparing the whole list shows that a step was
    // skipped or repeated as well as that it came.
    QStringList calls;
    // What the fake list closes with; no value means it was closed without a choice, which has to
    // end the sequence.
    std::optional<PurchaseOrderReceivementListDialogResult> listAnswer;
    bool withReservations = false;
    // The answer of the last step: true asks for the order dialog to close as well.
    bool leave = false;
    QList<PurchaseOrderReservationsActionTypeENUM> reservationActions;
    // The uid passed to the receiving step. No value means a new receivement and not an existing
    // one.
    std::optional<QString> receivementUid;
};

class PurchaseOrderReceivingSequence : public PurchaseOrderDialogView {
public:
    // Fills the parts that SetUp has already given to the app root, so no second registration is
    // needed. The lambdas share the fake by value, and test and steps therefore see the same
    // record.
    void install(std::shared_ptr<FakeReceiving> fake)
    {
        // A coroutine lambda with a capture needs its closure alive while it runs. Here the
        // closure is kept in the fixture's parts, and the body never waits for anything.
        parts.openReceivementList =
            [fake](QWidget*, QList<Receivement>,
                   ReceivementModeENUM) -> QCoro::Task<std::optional<PurchaseOrderReceivementListDialogResult>> {
            fake->calls << QStringLiteral("list");
            co_return fake->listAnswer;
        };
        parts.openReceivement =
            [fake](QWidget*, const PurchaseOrderDialogRepositories&, std::optional<QString> uid, ReceivementModeENUM,
                   PurchaseOrder order) -> QCoro::Task<std::optional<PurchaseOrderReceivementDialogResult>> {
            fake->calls << QStringLiteral("receive");
            fake->receivementUid = uid;
            // The order comes in by value and goes back out in the result. Putting a reservation
            // on its first line is what makes the sequence open the reservations step.
            if (fake->withReservations) {
                OrderItemReservation r;
                r.reservationType = SalesReservationTypeENUM::purchaseorder;
                r.quantity = 100;
                order.items[0].reservations = {r};
            }
            Receivement made;
            made.receivementUid = QStringLiteral("rcv-new");
            // Both the new receivement and the order are handed back, since the later steps take
            // an order and a receivement as their input.
            co_return PurchaseOrderReceivementDialogResult{made, order};
        };
        parts.openReservations =
            [fake](
                QWidget*, const PurchaseOrderDialogRepositories&, PurchaseOrder order,
                QList<PurchaseOrderReservationsActionTypeENUM> actions) -> QCoro::Task<std::optional<PurchaseOrder>> {
            fake->calls << QStringLiteral("reservations");
            // Kept so the test can count which actions were offered; the order itself is returned
            // as it came.
            fake->reservationActions = actions;
            co_return order;
        };
        parts.openCreatedOptions = [fake](QWidget*, const PurchaseOrderDialogRepositories&,
                                          std::shared_ptr<PurchaseOrderOpenCubit>, PurchaseOrder,
                                          Receivement) -> QCoro::Task<bool> {
            fake->calls << QStringLiteral("options");
            co_return fake->leave;
        };
    }
};

// Each road is a whole run: load the order, start receiving from its body, then compare the steps,
// the answer and whether the order dialog closed.
TEST_F(PurchaseOrderReceivingSequence, TheFiveRoadsOfReceiving)
{
    const QByteArray confirmedPage = fixturePageAnswer("purchasing", "receivement.json");
    const struct {
        const char* name;
        bool confirmedDeliveries;
        // In the third case the answer names no receivement but asks to go on, so a new one is
        // made. The second case has no answer at all and stops after the list.
        std::optional<PurchaseOrderReceivementListDialogResult> listAnswer;
        bool withReservations;
        bool leave;
        QStringList calls;
        // received is what the sequence answers, closed whether the order dialog went with it.
        // They are separate: declined options give true and false.
        bool received;
        bool closed;
    } cases[] = {
        {"no confirmed deliveries: straight to a new receivement",
         false,
         std::nullopt,
         false,
         false,
         {"receive", "options"},
         true,
         false},
        {"the list closed without a choice", true, std::nullopt, false, false, {"list"}, false, false},
        {"reservations first, with all three actions",
         true,
         PurchaseOrderReceivementListDialogResult{std::nullopt, true},
         true,
         false,
         {"list", "receive", "reservations", "options"},
         true,
         false},
        {"declined options keep the dialog", false, std::nullopt, false, false, {"receive", "options"}, true, false},
        {"accepted options close the dialog", false, std::nullopt, false, true, {"receive", "options"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *result = std::nullopt;
        // A new fake for each road, so the calls of the one before are not counted.
        auto fake = std::make_shared<FakeReceiving>();
        fake->listAnswer = c.listAnswer;
        fake->withReservations = c.withReservations;
        fake->leave = c.leave;
        install(fake);
        api::Json o = dlgOrderJson();
        o["status"] = "SENT_TO_SUPPLIER";
        scriptLoad(o, c.confirmedDeliveries ? confirmedPage : QByteArray());
        openDialog();
        ASSERT_TRUE(pumpUntil([&] { return bodyShown(); }));
        // Checks the ground the case stands on: the list step depends on the order having
        // confirmed deliveries.
        EXPECT_EQ(!cubit->state().confirmedReceivements.isEmpty(), c.confirmedDeliveries);
        // Scripted just for the roads that receive, as the receivements then have to be read once
        // more; for a closed list no answer is set up.
        if (c.received)
            client->script("GET", "/tenants/tenant-1/stores/store-1/receivements", 200, kDlgEmptyPage);
        auto done = std::make_shared<std::optional<bool>>();
        // The sequence gets the body widget as its starting point and a copy of the order. The
        // shared optional tells "not finished" apart from an answer of false.
        spawn([](QWidget* at, PurchaseOrder order, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            auto receiving = onOpenCreateReceivementDialog(at, std::move(order));
            *out = co_await std::move(receiving);
        }(find("purchaseOrderBodyActive"), *cubit->state().purchaseOrder.data, done));
        ASSERT_TRUE(pumpUntil([&] { return done->has_value(); }));
        EXPECT_EQ(**done, c.received);
        EXPECT_EQ(fake->calls, c.calls);
        if (c.withReservations) {
            // All three actions must be offered when the reservations are opened during receiving.
            EXPECT_EQ(fake->reservationActions.size(), 3);
        }
        // Each of the five roads makes a new receivement or none, so no uid is ever passed on.
        EXPECT_FALSE(fake->receivementUid.has_value());
        pumpEvents(50);
        // Events have run by now, so a close would have reached result. For the roads that keep
        // the dialog open it must still be empty.
        EXPECT_EQ(result->has_value(), c.closed);
        if (c.closed) {
            ASSERT_TRUE(result->value().has_value());
            EXPECT_TRUE(result->value()->changed);
            // The result asks for a refresh without an order, so the caller reads it again instead
            // of taking over a copy from before the receiving.
            EXPECT_FALSE(result->value()->purchaseOrder.has_value());
        }
        DialogHost::of(&window)->closeAll();
        // Holds for all roads: either the dialog closed itself or closeAll() did it. Waiting here
        // keeps a late write from reaching the next road's result.
        ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    }
}

} // namespace
