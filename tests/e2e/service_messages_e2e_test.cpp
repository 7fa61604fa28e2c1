#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/enums/customer_enums.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "data/models/tenant_user.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/template_repository.h"
#include "data/user/user_manager.h"
#include "service/service_order_case/messages/service_order_case_channel_ticks.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_cubit.h"
#include "service/service_order_case/portal_link/service_order_case_portal_link_dialog.h"
#include "service/service_order_case/send_text/service_order_case_send_text_cubit.h"
#include "service/service_order_case/send_text/service_order_case_send_text_dialog.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "standin/areas/service_portal.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_messages_e2e_tests {

// The seeded case behind the three tests, shown to the customer as S-1002.
const QString kMessagesCaseUid = QStringLiteral("service-case-demo-2");

class ServiceMessagesEndToEnd : public ::testing::Test {
protected:
    // The notifier and the user manager are put into AppRoot before the first request goes out, so
    // code that looks them up there finds this fixture's own objects.
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        // The inner runTask fetches the device info from the server and finishes first; the outer
        // one then stores the converted result in the device.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        // The user is complete before it is set here, and openCase hands the same kari to the
        // cubit, so requests and case state speak of one user.
        users.setUser(kari);
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        // Plays the page behind the dialogs: it holds the focus at the start and is the widget
        // they are opened from. Adding it to the layout makes the window its parent, so the window
        // deletes it.
        pageField = new QLineEdit;
        column->addWidget(pageField);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        pageField->setFocus();
    }
    // The order matters: dialogs left open by a failed test close first, and their events run
    // while the cubit and the AppRoot entries still exist. The cubit is null when a test ended
    // before openCase made it. AppRoot is cleared last because its pointers lead to members of
    // this fixture, which are destroyed right after.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        if (caseCubit)
            caseCubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Runs onInit to its end before returning, so a dialog spawned afterwards starts from a case
    // that is already loaded. It returns void because ASSERT_TRUE needs that.
    void openCase(const QString& uid)
    {
        const auto api = h.api().coreApi;
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                            OrderRepository(api), ProductRepository(api), false, uid,
                                                            "store-demo-1", kari);
        runTask(caseCubit->onInit());
        ASSERT_TRUE(caseCubit->state().serviceOrder.isComplete());
    }
    // The case's messages sent without a log entry, newest last.
    QList<standin::Json> caseMessages(const QString& uid)
    {
        QList<standin::Json> found;
        // The fallback "x" decides what counts: a notification with an empty serviceEventUid
        // passes, while one that lacks the key reads as "x" and is left out, as is one tied to a
        // log entry.
        for (const auto& [key, row] : h.standin().store().table("notifications").rows())
            if (row.contains("notification") && row.at("notification").value("serviceOrderUid", "") == uid.toStdString()
                && row.at("notification").value("serviceEventUid", "x").empty())
                found.append(row.at("notification"));
        return found;
    }
    // Asks the server directly, past the client. Just the path of the link is used, so a full link
    // and a bare path such as the one with "/documents/any" both work.
    int portalStatus(const QString& link) { return h.standin().answer("GET", QUrl(link).path(), {}, {}).status; }
    // Reads the link the store holds at the moment of the call, so calls before and after a
    // replacement can be compared. The port is passed in because the result is a full link,
    // matched as text inside messages.
    QString currentLink(const QString& uid)
    {
        return standin::service_portal::linkOf(h.standin().store(), uid, h.standin().port());
    }
    // Gives the first visible T in the window, or null. A dialog that is hidden but not yet
    // deleted counts as gone, which lets !shown<T>() serve as the wait for closing.
    template <class T>
    T* shown() const
    {
        for (T* w : window.findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Presses and releases at the widget's centre, then pumps so that the reaction has run before
    // the caller looks.
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }
    // Settles after the key, so the next key or check meets the focus and state this one led to.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        tap(key, mods);
        settle();
    }
    // Empty when no banner is up, so a comparison fails plainly instead of reading through null.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // Members are destroyed from the last to the first: the cubit and the window go before the
    // harness whose API they use, and the notifier and user manager outlive all of them.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    TallyraUser kari;
    QWidget window;
    QLineEdit* pageField = nullptr;
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
};

TEST_F(ServiceMessagesEndToEnd, ReplacingTheLinkWithEmailCutsTheOldPageAndMailsTheNewLink)
{
    openCase(kMessagesCaseUid);
    // Splitting a path like "/a/token" at the slashes gives "", "a" and "token", so section 2 is
    // the token. At six bits a character, 22 characters hold 132 bits, while 21 would hold just
    // 126.
    const QString oldLink = currentLink(kMessagesCaseUid);
    // At least 128 random bits in the token.
    EXPECT_GE(QUrl(oldLink).path().section(u'/', 2).size(), 22);
    // The old link must work now, or its 404 further down would prove nothing about the
    // replacement.
    EXPECT_EQ(portalStatus(oldLink), 200);
    const standin::Answer page = h.standin().answer("GET", QUrl(oldLink).path(), {}, {});
    const auto shownPage = nlohmann::json::parse(page.body.toStdString());
    EXPECT_EQ(shownPage.at("serviceNumber"), "S-1002");
    EXPECT_FALSE(QString::fromUtf8(page.body).contains("INTERNAL"));

    // The dialog's task ends when the dialog closes, so it is spawned rather than run to its end;
    // the test has to go on and operate the dialog meanwhile.
    spawn(onOpenServiceOrderCasePortalLink(pageField, caseCubit), "test");
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCasePortalLinkDialog>() != nullptr; }, 8000));
    settle();
    auto* dialog = shown<ServiceOrderCasePortalLinkDialog>();
    click(dialog->ticks()->tile(MessageTypeENUM::email)->row());
    settle();
    // Compares the whole list, so a second channel ticked beforehand would fail here and not later
    // as an extra message.
    EXPECT_EQ(dialog->link()->state().tickedChannels, (QList<MessageTypeENUM>{MessageTypeENUM::email}));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !shown<ServiceOrderCasePortalLinkDialog>(); }, 8000));
    EXPECT_EQ(bannerText(), "New portal link made.");

    const QString newLink = currentLink(kMessagesCaseUid);
    EXPECT_NE(newLink, oldLink);
    EXPECT_EQ(portalStatus(oldLink), 404);
    EXPECT_EQ(portalStatus(QUrl(oldLink).path() + "/documents/any"), 404);
    EXPECT_EQ(portalStatus(newLink), 200);
    const QList<standin::Json> sent = caseMessages(kMessagesCaseUid);
    // Stops the test on an empty list, since first() below needs an element.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("messageType", ""), "EMAIL");
    // Aisha Rahman reads English.
    EXPECT_EQ(sent.first().value("subject", ""), "New link to S-1002");
    EXPECT_TRUE(QString::fromStdString(sent.first().value("message", "")).contains(newLink));
    EXPECT_FALSE(QString::fromStdString(sent.first().value("message", "")).contains(oldLink));
    // The portal path never reaches the received list in the clear.
    for (const auto& r : h.standin().received())
        EXPECT_FALSE(r.path.contains(QUrl(newLink).path().section(u'/', 2)));
}

TEST_F(ServiceMessagesEndToEnd, TheRegistrationSmsChosenWithArrowsGoesOutInTheCustomersLanguage)
{
    openCase(kMessagesCaseUid);
    spawn(onSendServiceOrderCaseText(pageField, caseCubit), "test");
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseSendTextDialog>() != nullptr; }, 8000));
    auto* dialog = shown<ServiceOrderCaseSendTextDialog>();
    // The dialog is on screen before its templates have arrived, and the rows chosen below come
    // from them.
    ASSERT_TRUE(pumpUntil([&] { return dialog->texts()->state().templates.isComplete(); }, 8000));
    settle();
    click(dialog->channelSegment(MessageTypeENUM::sms));
    settle();
    ASSERT_EQ(dialog->texts()->state().channel, MessageTypeENUM::sms);
    // Gives the arrow key a known starting point: from the SMS segment, Down must land on the
    // first template row.
    dialog->channelSegment(MessageTypeENUM::sms)->setFocus();
    press(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), dialog->row(QStringLiteral("SMS_SERVICE_ORDER_CREATED")));
    // The plain Return picks the focused template; Ctrl+Return on the next line sends it.
    press(Qt::Key_Return);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !shown<ServiceOrderCaseSendTextDialog>(); }, 8000));
    const QList<standin::Json> sent = caseMessages(kMessagesCaseUid);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("messageType", ""), "SMS");
    EXPECT_EQ(sent.first().value("recipient", ""), "+4798765432");
    const QString text = QString::fromStdString(sent.first().value("message", ""));
    // The placeholders are filled in: customer name, case number and store name stand in the
    // stored text.
    EXPECT_TRUE(text.startsWith("Hi Aisha Rahman! We have received S-1002 at Storgata.")) << text.toStdString();
    EXPECT_TRUE(text.contains(currentLink(kMessagesCaseUid)));
    // The dialog closes without waiting for this test's view of the case, so the cubit's reread is
    // awaited on its own. The data is empty until a read has landed, hence the check of n first.
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto& n = caseCubit->state().notifications.data;
            return n && std::any_of(n->cbegin(), n->cend(), [](const Notification& m) {
                       return m.message.startsWith("Hi Aisha");
                   });
        },
        8000));
}

TEST_F(ServiceMessagesEndToEnd, A503AfterSendingLocksTheDialogAndTheRereadLogShowsTheMessage)
{
    openCase(kMessagesCaseUid);
    spawn(onSendServiceOrderCaseText(pageField, caseCubit, MessageTypeENUM::email), "test");
    ASSERT_TRUE(pumpUntil([&] { return shown<ServiceOrderCaseSendTextDialog>() != nullptr; }, 8000));
    auto* dialog = shown<ServiceOrderCaseSendTextDialog>();
    ASSERT_TRUE(pumpUntil([&] { return dialog->texts()->state().templates.isComplete(); }, 8000));
    settle();
    click(dialog->row(QStringLiteral("EMAIL_SERVICE_ORDER_CREATED")));
    // Set after the templates are loaded and the row is picked, so the fault meets the send
    // request.
    h.standin().faultRoute(QStringLiteral("sendServiceOrderMessage"),
                           {standin::RouteFault::Kind::Status, 503, QStringLiteral("ErrUnavailable"),
                            QStringLiteral("The message service is restarting")});
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dialog->texts()->state().isOutcomeUnknown(); }, 8000));
    // The message is stored although the answer was 503. The client can't tell this from a send
    // that never happened, which is why it ends in the outcome-unknown state.
    ASSERT_EQ(caseMessages(kMessagesCaseUid).size(), 1);
    ASSERT_TRUE(pumpUntil(
        [&] {
            const auto& n = caseCubit->state().notifications.data;
            return n && std::any_of(n->cbegin(), n->cend(), [](const Notification& m) {
                       return m.messageType == MessageTypeENUM::email && m.subject == "We have received S-1002";
                   });
        },
        8000));
    settle();
    // With the outcome unknown a second send could reach the customer twice, so the button is off
    // and the focus moves to Cancel.
    EXPECT_FALSE(dialog->sendButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dialog->cancelButton());
    // The shortcut must be locked like the button: the count stays at 1 after another Ctrl+Return.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(caseMessages(kMessagesCaseUid).size(), 1);
}

} // namespace service_messages_e2e_tests
