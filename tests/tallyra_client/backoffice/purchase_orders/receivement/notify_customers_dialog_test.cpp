/*
 * Opens the notify-customers dialog in a shown window and works it with keys and mouse clicks
 * while a recording client answers its requests. openDialog() scripts the loading reads, starts
 * the dialog in a spawned coroutine and waits for its three rows. From there a test ticks rows and
 * submits: one ticked order leads to the SMS dialog, two lead to a template preview whose Send
 * posts one notification per order. All of this runs on the event loop, so input is followed by
 * pumping or by waiting for a condition before the result is checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/tab_chain.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace notify_customers_dialog_test {

const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kTemplates = kTenant + QStringLiteral("/templates");
const QString kNotifications = kTenant + QStringLiteral("/stores/store-1/notifications");

QByteArray bodyOf(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

api::Json salesOrder(const char* uid, const char* number, const char* name, const char* mobile)
{
    // Unlike the number and the mobile, the name is set on the customer address alone; the rest of
    // the order stays as in the fixture.
    api::Json o = loadWireFixture("orders", "order.json");
    o["orderUid"] = uid;
    o["orderNumber"] = number;
    o["customerAddress"]["displayName"] = name;
    // Sets each place a mobile can stand, so the number the dialog picks does not depend on which
    // of them it looks at first.
    for (const char* where : {"customerContact", "customerAddress", "invoiceAddress"})
        o[where]["mobile"] = mobile;
    return o;
}

class NotifyCustomersDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        // Has to be in place before a dialog loads, since the scripted paths contain this tenant
        // and store.
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        // Qt gives keyboard focus only to widgets of the active window, and the tests check focus
        // and send key presses.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The coroutine spawned in openDialog() holds pointers to window and closed. Closing the
        // dialogs and pumping here lets it run to its end while those members still exist.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Finds the first widget of that type and name that is not hidden, or null. The visibility
    // check is needed because findChildren also returns hidden widgets.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // Looks the rows up anew at each call. Tests index the result as c, d, a, the order in which
    // the dialog lists the orders.
    QList<GlobalListTileWidget*> rows() const
    {
        QList<GlobalListTileWidget*> out;
        for (auto* w : window.findChildren<GlobalListTileWidget*>(QStringLiteral("notifyCustomersRow")))
            if (w->isVisibleTo(&window))
                out << w;
        return out;
    }
    void shoot(const QString& name)
    {
        pumpEvents(300);
        screenshot(&window, name);
    }

    // Opens the dialog over the fixture's confirmation: orders c (Kari) and d (Ola) and a.
    void openDialog(std::optional<QString> templateText)
    {
        // The answers for the three orders and the templates are scripted before the dialog
        // starts, since it begins loading as soon as it opens.
        client->script("GET", kTenant + "/orders/order-c", 200,
                       bodyOf(salesOrder("order-c", "S-3003", "Kari Nordmann", "+4790000003")));
        client->script("GET", kTenant + "/orders/order-d", 200,
                       bodyOf(salesOrder("order-d", "S-3011", "Ola Hansen", "+4790000011")));
        client->script("GET", kTenant + "/orders/order-a", 200,
                       bodyOf(salesOrder("order-a", "S-3001", "Per Berg", "+4790000001")));
        api::Json templates = loadWireFixture("receiving_followup", "templates.json");
        // The entry at index 1 is the one the dialog uses. With a text it is replaced by that
        // text; with nullopt it is removed, so the answer still lists other templates but not the
        // one needed.
        if (templateText)
            templates["items"][1]["template"] = templateText->toStdString();
        else
            templates["items"].erase(1);
        client->script("GET", kTemplates, 200, bodyOf(templates));
        auto api = coreApiOver(client);
        // The lambda captures nothing and takes what it needs as parameters. Parameters are kept
        // in the coroutine's frame, while captures would go with the temporary lambda object,
        // which is gone by the time the coroutine resumes.
        spawn([](QWidget* at, std::shared_ptr<api::CoreApi> api, bool* closed) -> QCoro::Task<void> {
            auto opening = PurchaseOrderReceivementNotifyCustomersDialog::open(
                at, {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
                PurchaseOrder::fromTallyraCore(
                    api::PurchaseOrderResponseSchema::fromJson(loadWireFixture("receiving", "order.json"))),
                Receivement::fromTallyraCore(api::ReceivementResponseSchema::fromJson(
                    loadWireFixture("receiving", "confirmed_receivement.json"))));
            // Resumes only when the dialog has closed, so the flag set after it tells a test that
            // the dialog is finished.
            co_await std::move(opening);
            *closed = true;
        }(&window, api, &closed));
        // Rows appear when loading is done, so the third row shows that all three orders were read
        // and accepted.
        ASSERT_TRUE(pumpUntil([&] { return rows().size() == 3; }));
        pumpEvents(50);
    }

    // Null while no visible button exists, which is why the waiting conditions check the pointer
    // before they ask whether it is enabled.
    GlobalButton* submit() const { return find<GlobalButton>(QStringLiteral("notifyCustomersSubmit")); }

    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    bool closed = false;
};

TEST_F(NotifyCustomersDialogTest, NothingTickedLeavesCtrlEnterInertAndOneTickedOpensTheSmsDialogFilledIn)
{
    openDialog(QStringLiteral("Ordre {{.OrderNumber}} kommer til {{.StoreName}} {{.ReceivementConfirmedETA}}."));
    ASSERT_NE(submit(), nullptr);
    EXPECT_FALSE(submit()->isEnabled());
    // The first row has the focus; nothing is ticked.
    EXPECT_TRUE(rows()[0]->hasTileFocus());
    shoot(QStringLiteral("notify_customers_dialog"));
    // The shortcut has to respect the disabled button: neither the preview, used for several
    // orders, nor the SMS dialog, used for one, may open.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(100);
    EXPECT_EQ(find<QWidget>(QStringLiteral("templatePreviewDialog")), nullptr);
    EXPECT_EQ(window.findChildren<CreateSmsNotificationDialog*>().size(), 0);

    // Enter ticks the focused order; the button counts it.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return submit() && submit()->isEnabled(); }));
    // The count may stand in the button's text or in its accessible name; either is accepted.
    EXPECT_TRUE(submit()->text().contains(QStringLiteral("(1)")) || submit()->accessibleName().contains("(1)"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !window.findChildren<CreateSmsNotificationDialog*>().isEmpty(); }));
    auto* sms = window.findChildren<CreateSmsNotificationDialog*>().first();
    pumpEvents(100);
    // The single-order path fills the placeholders before the text is shown: S-3003 is the number
    // of order-c, and the store name and date come from the wire fixtures.
    EXPECT_EQ(sms->messageField()->text(), QStringLiteral("Ordre S-3003 kommer til Oslo 09.06.2025."));
    EXPECT_EQ(sms->recipients(), QStringList{"+4790000003"});
    // Cancelling leaves the order unmarked and still ticked.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return window.findChildren<CreateSmsNotificationDialog*>().isEmpty(); }));
    pumpEvents(50);
    EXPECT_EQ(find<QWidget>(QStringLiteral("notifyCustomersNotified")), nullptr);
    EXPECT_TRUE(submit()->isEnabled());
    // The sent list still holds the loading reads, so a last request that is a GET means no
    // notification was posted.
    EXPECT_TRUE(client->sent.isEmpty() || client->sent.last().method == "GET");
}

// Tab and Shift+Tab from the first row reach every order and, once one is ticked, the send button.
TEST_F(NotifyCustomersDialogTest, TabAndShiftTabReachEveryOrderAndTheSendButton)
{
    const struct {
        const char* name;
        int ticked;
    } cases[] = {{"nothing ticked", 0}, {"one ticked", 1}, {"all ticked", 3}};
    // Each pass opens a dialog of its own in the same window, so the end of the loop has to bring
    // the fixture back to its starting state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openDialog(QStringLiteral("Ordre {{.OrderNumber}} er klar."));
        ASSERT_TRUE(rows()[0]->hasTileFocus());
        // Enter ticks the focused row and Down moves to the next. With ticked at 3 this goes
        // through rows 0, 1 and 2, and the last Down is pressed on the final row.
        for (int i = 0; i < c.ticked; ++i) {
            tap(Qt::Key_Return);
            pumpEvents(20);
            tap(Qt::Key_Down);
            pumpEvents(20);
        }
        // The Down presses have moved the focus; putting it back makes the walks start from the
        // first row in each case.
        rows()[0]->setFocus(Qt::OtherFocusReason);
        pumpEvents(20);
        EXPECT_EQ(submit()->isEnabled(), c.ticked > 0);
        DialogLayer* layer = DialogHost::of(&window)->top();
        ASSERT_NE(layer, nullptr);
        // The walks start at the focused widget, so it has to lie inside the dialog's layer.
        ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()));
        const TabWalks walks = walkTabBothWays(layer);
        // The helper names the controls the walk did not reach, so an empty list means full
        // coverage. On failure the message adds the chain that was walked.
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
            << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
            << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
        DialogHost::of(&window)->closeAll();
        // The flag may be reset only after the old coroutine has set it. Reset earlier, it would
        // turn true late and end the next pass's wait at once.
        pumpUntil([&] { return closed; });
        pumpEvents(20);
        closed = false;
        client->sent.clear();
    }
}

TEST_F(NotifyCustomersDialogTest, TwoTickedPreviewTheTemplateLiterallyAndSendWithOneFailure)
{
    openDialog(QStringLiteral("<b>x</b> Ordre {{.OrderNumber}} i {{.StoreName}}"));
    // Tick the first two by click.
    QTest::mouseClick(rows()[0], Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseClick(rows()[1], Qt::LeftButton, {}, QPoint(200, 20));
    pumpEvents(100);
    ASSERT_TRUE(pumpUntil([&] { return submit() && submit()->isEnabled(); }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>(QStringLiteral("templatePreviewDialog")) != nullptr; }));
    auto* text = find<RichTextView>(QStringLiteral("templatePreviewText"));
    ASSERT_NE(text, nullptr);
    // The tenant's mark-up is shown as typed; the labels are bold.
    EXPECT_EQ(text->text(), QStringLiteral("<b>x</b> Ordre (ORDER NUMBER) i (STORE)"));
    // The text splits into four pieces: "<b>x</b> Ordre ", "(ORDER NUMBER)", " i " and "(STORE)".
    // Pieces 1 and 3 are the labels and bold; piece 0 is not, although it contains a typed <b>.
    QList<int> weights;
    for (const auto& piece : text->pieces())
        weights << piece.style.fontWeight;
    EXPECT_EQ(weights.size(), 4);
    EXPECT_EQ(weights[1], 700);
    EXPECT_EQ(weights[3], 700);
    EXPECT_NE(weights[0], 700);
    EXPECT_EQ(find<QLabel>(QStringLiteral("templatePreviewCount"))->text(), QStringLiteral("Notify 2 customers"));
    shoot(QStringLiteral("notify_customers_preview"));

    // Answers are used in the order they are scripted, so order-c in the first row succeeds and
    // order-d in the second fails.
    client->script("POST", kNotifications, 200, fixtureAnswer("order_items_action", "sent_sms.json"));
    client->script("POST", kNotifications, 500, R"({"code":"ErrInternal","message":"x"})");
    // Clears the loading reads, so that the wait for two requests counts the notifications alone.
    client->sent.clear();
    tap(Qt::Key_Return); // Send has the focus
    ASSERT_TRUE(pumpUntil([&] { return client->sent.size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    // With one failure out of two the banner gives the singular text, without a number.
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Failed to send SMS notification"));
    pumpEvents(100);
    // The first is marked, nothing stays ticked.
    EXPECT_NE(find<QWidget>(QStringLiteral("notifyCustomersNotified")), nullptr);
    // The button depends on the ticks, so its being disabled shows that the failed order was
    // unticked as well.
    EXPECT_FALSE(submit()->isEnabled());
    shoot(QStringLiteral("notify_customers_after_send"));
}

TEST_F(NotifyCustomersDialogTest, WithoutATemplateThePreviewSaysSoAndStillSends)
{
    openDialog(std::nullopt);
    // Two ticks are needed to get the preview; a single one would open the SMS dialog.
    QTest::mouseClick(rows()[0], Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseClick(rows()[2], Qt::LeftButton, {}, QPoint(200, 20));
    ASSERT_TRUE(pumpUntil([&] { return submit() && submit()->isEnabled(); }));
    QTest::mouseClick(submit(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>(QStringLiteral("templatePreviewDialog")) != nullptr; }));
    // The same object name belongs to a QLabel here and to a RichTextView when there is a
    // template, so the type given to find() has to fit the case.
    EXPECT_EQ(find<QLabel>(QStringLiteral("templatePreviewText"))->text(),
              QStringLiteral("SMS template not available"));
    shoot(QStringLiteral("notify_customers_preview_no_template"));
    // One answer for each of the two ticked orders; a missing template does not stop the sending.
    for (int i = 0; i < 2; ++i)
        client->script("POST", kNotifications, 200, fixtureAnswer("order_items_action", "sent_sms.json"));
    client->sent.clear();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return client->sent.size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    // The success text is the same for several orders as its singular wording suggests for one:
    // two were sent and no number is given.
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("SMS sent successfully"));
}

} // namespace notify_customers_dialog_test
