/*
 * Drives the sending of SMS at three levels: the cubit alone, the counter widget alone, and the
 * whole dialog in a shown window. Each level that sends gets its send function from FakeSmsSender,
 * which records accepted requests, refuses chosen numbers and can hold a send at a gate. Device
 * info has to be set before a send, because store and tenant are not passed to the cubit or the
 * dialog. In the dialog tests, keys go to whatever has the focus, so the order of typing, clicking
 * and pumping events matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/repository/exceptions.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_api/api_exception.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Builds the error from a 400 response body instead of a bare text. The message inside the JSON is
// what the tests later expect in the cubit's error state and in the banner.
std::exception_ptr smsRefusal()
{
    const QByteArray body = R"({"code":"ErrInvalidRecipient","message":"The number cannot receive SMS"})";
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(RecordingClient::respond(400, body))));
}

// Records every SMS; the numbers in refused fail.
struct FakeSmsSender {
    // A refused number is not recorded: the refusal is thrown before the append. The lists sent,
    // stores and tenants grow together, so index i is the same call in each of them.
    QList<NotificationCreateRequest> sent;
    QStringList stores, tenants;
    QSet<QString> refused;
    // Empty means that sends run straight through. A test emplaces it before sending, so that the
    // send waits, and completes it to let the send go on.
    std::optional<Completer<bool>> gate;

    SendNotificationFn fn()
    {
        // The arguments are taken by value, so the coroutine frame owns them while it waits at the
        // gate. The captured this is still used after that wait, so the sender and the function
        // object must outlive a running send.
        return [this](NotificationCreateRequest request, QString store, QString tenant) -> QCoro::Task<Notification> {
            if (gate)
                co_await *gate;
            // Checked after the gate and on each call, so clearing refused between two attempts
            // lets the retry through.
            if (refused.contains(request.recipient))
                std::rethrow_exception(smsRefusal());
            sent << request;
            stores << store;
            tenants << tenant;
            co_return Notification{};
        };
    }
    QStringList numbers() const
    {
        QStringList out;
        for (const auto& r : sent)
            out << r.recipient;
        return out;
    }
};

// With country code NO, the dialog tests type 91234567 and expect +4791234567 back as the
// recipient. The store and tenant ids are the ones the cubit has to hand to the sender.
DeviceInfo smsTestDevice()
{
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-s");
    info.tenantInfo.name = QStringLiteral("Demo Sport AS");
    info.tenantInfo.countryCode = QStringLiteral("NO");
    info.storeInfo.storeUid = QStringLiteral("store-s");
    info.storeInfo.name = QStringLiteral("Storgata");
    return info;
}

const QString kSmsFirst = QStringLiteral("+4791234567");
const QString kSmsSecond = QStringLiteral("+4741234567");
const QString kSmsThird = QStringLiteral("+4792345678");

class SmsCubitTest : public ::testing::Test {
protected:
    void SetUp() override { runTask(device.device().setDeviceInfo(smsTestDevice())); }
    TestDeviceContext device;
    FakeSmsSender sender;
};

TEST_F(SmsCubitTest, SendsOneSmsPerNumberWithTheReferencesForTheDevice)
{
    auto cubit = CreateSmsNotificationCubit::create(sender.fn());
    // The text ends in a space on purpose: it has to arrive at the sender unchanged, not trimmed.
    runTask(cubit->onSendCustomerSMSMessage({{kSmsFirst, kSmsSecond}, QStringLiteral("Hei! ")},
                                            QStringLiteral("cust-1"), QStringLiteral("order-1"), std::nullopt,
                                            std::nullopt));
    EXPECT_TRUE(cubit->state().sendState.isComplete());
    ASSERT_EQ(sender.numbers(), (QStringList{kSmsFirst, kSmsSecond}));
    const NotificationCreateRequest& r = sender.sent.first();
    EXPECT_EQ(r.messageType, MessageTypeENUM::sms);
    EXPECT_EQ(r.message, QStringLiteral("Hei! "));
    EXPECT_EQ(r.customerUid, QStringLiteral("cust-1"));
    EXPECT_EQ(r.orderUid, QStringLiteral("order-1"));
    EXPECT_FALSE(r.subject.has_value());
    EXPECT_FALSE(r.templateType.has_value());
    // One call per number, each with the store: two recipients give two entries.
    EXPECT_EQ(sender.stores, (QStringList{QStringLiteral("store-s"), QStringLiteral("store-s")}));
    EXPECT_EQ(sender.tenants.first(), QStringLiteral("tenant-s"));
}

TEST_F(SmsCubitTest, StopsAtTheFirstFailureAndTheRetrySendsOnlyTheRest)
{
    auto cubit = CreateSmsNotificationCubit::create(sender.fn());
    const CustomerMessage message{{kSmsFirst, kSmsSecond, kSmsThird}, QStringLiteral("Sykkelen er klar")};
    // Refusing the second of three numbers separates the cases: the first is recorded, the second
    // throws, and the third must not be tried. The recorded numbers are then just the first.
    sender.refused = {kSmsSecond};
    runTask(cubit->onSendCustomerSMSMessage(message, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_TRUE(cubit->state().sendState.isError());
    EXPECT_EQ(cubit->state().sendState.error, QStringLiteral("The number cannot receive SMS"));
    EXPECT_EQ(sender.numbers(), QStringList{kSmsFirst});

    sender.refused.clear();
    // The same message once more. The cubit has to remember which numbers already got this text,
    // so the total is three requests and the first number does not get the SMS twice.
    runTask(cubit->onSendCustomerSMSMessage(message, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_TRUE(cubit->state().sendState.isComplete());
    EXPECT_EQ(sender.numbers(), (QStringList{kSmsFirst, kSmsSecond, kSmsThird}));

    // Another text goes to every number again.
    runTask(cubit->onSendCustomerSMSMessage({message.recipients, QStringLiteral("Sykkelen er klar!")}, std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt));
    // 3 from the two attempts with the first text and 3 more with the changed text. One added
    // exclamation mark is enough to make it another message.
    EXPECT_EQ(sender.sent.size(), 6);
}

TEST_F(SmsCubitTest, ASecondSendWhileOneRunsIsIgnored)
{
    auto cubit = CreateSmsNotificationCubit::create(sender.fn());
    // The gate must exist before the send starts, or the first send would run to its end and
    // nothing would overlap.
    sender.gate.emplace();
    auto first = cubit->onSendCustomerSMSMessage({{kSmsFirst}, QStringLiteral("A")}, {}, {}, {}, {});
    spawn(std::move(first));
    EXPECT_TRUE(cubit->state().sendState.isInProgress());
    // Had this send reached the sender, it would wait at the same gate. It returns while the first
    // is still held, and number B's absence from the record shows that it was dropped, not queued.
    runTask(cubit->onSendCustomerSMSMessage({{kSmsSecond}, QStringLiteral("B")}, {}, {}, {}, {}));
    sender.gate->complete(true);
    pumpUntil([&] { return cubit->state().sendState.isComplete(); });
    EXPECT_EQ(sender.numbers(), QStringList{kSmsFirst});
}

struct SmsCounterCase {
    const char* name;
    QString text;
    QString capacity;
    QString parts;
};

class SmsCounterCases : public ::testing::TestWithParam<SmsCounterCase> {};

// The expected text is put together from the case, for example "(161 / 306)", two spaces, the
// localised label, a colon and "2". The label comes from the localisation, so a change of its
// wording does not break the test.
TEST_P(SmsCounterCases, ShowsCharactersCapacityAndParts)
{
    SmsCounterWidget counter(GetParam().text);
    const QString smsCount = AppLocalizations::current().smsCount();
    EXPECT_EQ(counter.text(),
              GetParam().capacity + QStringLiteral("  ") + smsCount + QStringLiteral(": ") + GetParam().parts);
}

// Four UTF-8 bytes give one code point but two UTF-16 units. 69 letters and this one therefore
// count as 70 characters, although the QString has size 71.
const QString kSmsEmoji = QString::fromUtf8("\xF0\x9F\x9A\xB2");

// One GSM part holds 160 septets, several hold 153 each, so two hold 306. A euro sign takes two
// septets: 155 + 3 × 2 = 161 needs two parts, though only 158 characters are shown. A character
// outside GSM lowers the limits to 70 in one part and 67 in each of several, so 2 × 67 = 134.
INSTANTIATE_TEST_SUITE_P(
    Texts, SmsCounterCases,
    ::testing::Values(SmsCounterCase{"empty", QString(), "(0 / 160)", "1"},
                      SmsCounterCase{"gsm160", QString(160, QLatin1Char('a')), "(160 / 160)", "1"},
                      SmsCounterCase{"gsm161", QString(161, QLatin1Char('a')), "(161 / 306)", "2"},
                      SmsCounterCase{"euro158", QString(155, QLatin1Char('a')) + QString(3, QChar(0x20AC)),
                                     "(158 / 306)", "2"},
                      SmsCounterCase{"emoji70", QString(69, QLatin1Char('a')) + kSmsEmoji, "(70 / 70)", "1"},
                      SmsCounterCase{"emoji71", QString(70, QLatin1Char('a')) + kSmsEmoji, "(71 / 134)", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

class SmsDialogViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        runTask(device.device().setDeviceInfo(smsTestDevice()));
        window.resize(1280, 720);
        // The focus checks need an active window, since Qt gives no widget the keyboard focus in
        // an inactive one.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Closing comes first, while window and result still exist. The pump then lets the task
        // spawned by open() finish, which writes through a pointer to result. The banner is
        // released before its window is destroyed.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }

    CreateSmsNotificationDialog* open(CreateSmsNotificationDialog::Args args)
    {
        auto task = CreateSmsNotificationDialog::open(&window, sender.fn(), std::move(args));
        result.reset();
        // The lambda captures nothing and gets the task and the pointer as parameters. The closure
        // is a temporary that is gone after this statement, while parameters live on in the
        // coroutine frame until the dialog answers.
        spawn([](QCoro::Task<std::optional<bool>> t, std::optional<std::optional<bool>>* out) -> QCoro::Task<void> {
            *out = co_await std::move(t);
        }(std::move(task), &result));
        pumpEvents(40);
        return dialog();
    }
    CreateSmsNotificationDialog* dialog() const
    {
        // Looks for a visible dialog, so one that is hidden but not yet deleted is passed over.
        // The result is null when none is open.
        for (auto* d : window.findChildren<CreateSmsNotificationDialog*>())
            if (d->isVisibleTo(&window))
                return d;
        return nullptr;
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // Declared first, so it is in place before the window is built and lasts until the window has
    // been destroyed.
    ScopedVirtualClock clock;
    TestDeviceContext device;
    FakeSmsSender sender;
    QWidget window;
    // The outer optional is empty while the dialog is open. Once it closes, the inner one holds
    // the dialog's own answer, which may itself be empty.
    std::optional<std::optional<bool>> result;
};

TEST_F(SmsDialogViews, AGivenNumberPutsTheCursorInTheMessageAndTheCounterFollowsTyping)
{
    auto* d = open({.customerUid = QStringLiteral("cust-1"),
                    .recipientMobileNumber = QStringLiteral("  ") + kSmsFirst + QStringLiteral(" "),
                    .recipientName = QStringLiteral("Ingrid Solberg")});
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->messageField()->editor()->hasFocus());
    // The number was given with spaces on both sides and has to come back without them.
    EXPECT_EQ(d->recipients(), QStringList{kSmsFirst});
    typeText(QStringLiteral("Hei Ingrid, sykkelen din er klar"));
    pumpEvents(20);
    // The typed text has 32 characters, each one septet, so it fits in one part.
    EXPECT_EQ(d->counter()->text(),
              QStringLiteral("(32 / 160)  ") + AppLocalizations::current().smsCount() + QStringLiteral(": 1"));
    screenshot(&window, QStringLiteral("sms_dialog_single"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::optional<bool>(true));
    EXPECT_EQ(sender.numbers(), QStringList{kSmsFirst});
    EXPECT_EQ(sender.sent.first().customerUid, QStringLiteral("cust-1"));
    EXPECT_EQ(bannerText(), AppLocalizations::current().smsSentSuccessfully());
}

TEST_F(SmsDialogViews, WithoutANumberTheNumberFieldHasTheFocusAndABlankNameGivesThePlainTitle)
{
    auto* d = open({.recipientName = QStringLiteral("   ")});
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->recipientFields()->fields().size(), 1);
    EXPECT_TRUE(d->recipientFields()->fields().first()->numberEditor()->hasFocus());
    // A name of spaces only counts as no name, or the title would end in a blank.
    EXPECT_EQ(CreateSmsNotificationDialog::title({.recipientName = QStringLiteral("   ")}),
              AppLocalizations::current().sendSms());
    // Nothing typed: both fields refuse and nothing goes out.
    d->onConfirm();
    pumpEvents(20);
    EXPECT_EQ(d->recipientFields()->fields().first()->shownError(), AppLocalizations::current().required());
    EXPECT_FALSE(d->messageField()->shownError().isEmpty());
    EXPECT_TRUE(sender.sent.isEmpty());
}

TEST_F(SmsDialogViews, SeveralRecipientsAddRemoveAndARetryAfterAFailureSendsOnlyTheRest)
{
    auto* d = open({.allowMultipleRecipients = true, .initialMessage = QStringLiteral("Velkommen til salg!")});
    ASSERT_NE(d, nullptr);
    CreateSmsRecipientFieldsWidget* rows = d->recipientFields();
    // With a single row there is nothing to remove, so the button does not exist at all.
    EXPECT_EQ(rows->removeButton(0), nullptr);
    rows->fields().at(0)->numberEditor()->setFocus();
    typeText(QStringLiteral("91234567"));
    QTest::mouseClick(rows->addButton(), Qt::LeftButton);
    pumpEvents(20);
    ASSERT_EQ(rows->fields().size(), 2);
    // The new row takes the focus, which is why the later typing needs no setFocus. The same goes
    // after the refused confirm below: the next digits still land in this row.
    EXPECT_TRUE(rows->fields().at(1)->numberEditor()->hasFocus());
    EXPECT_EQ(rows->fields().at(1)->labelText(), AppLocalizations::current().recipient() + QStringLiteral(" #2"));
    ASSERT_NE(rows->removeButton(0), nullptr);
    EXPECT_TRUE(rows->removeButton(0)->isVisibleTo(&window));

    // An empty new row is refused.
    d->onConfirm();
    pumpEvents(20);
    EXPECT_EQ(rows->fields().at(1)->shownError(), AppLocalizations::current().required());
    EXPECT_TRUE(sender.sent.isEmpty());

    typeText(QStringLiteral("41234567"));
    QTest::mouseClick(rows->addButton(), Qt::LeftButton);
    pumpEvents(20);
    typeText(QStringLiteral("92345678"));
    pumpEvents(20);
    EXPECT_EQ(d->recipients(), (QStringList{kSmsFirst, kSmsSecond, kSmsThird}));
    screenshot(&window, QStringLiteral("sms_dialog_several"));

    sender.refused = {kSmsSecond};
    d->onConfirm();
    pumpUntil([&] { return !bannerText().isEmpty(); });
    EXPECT_EQ(bannerText(), QStringLiteral("The number cannot receive SMS"));
    EXPECT_EQ(sender.numbers(), QStringList{kSmsFirst});
    // A failed send leaves the dialog open, so the user can try again with the numbers already
    // typed.
    EXPECT_FALSE(result.has_value());

    sender.refused.clear();
    d->onConfirm();
    pumpUntil([&] { return result.has_value(); });
    EXPECT_EQ(sender.numbers(), (QStringList{kSmsFirst, kSmsSecond, kSmsThird}));
}

TEST_F(SmsDialogViews, RemovingTheMiddleRowKeepsTheOtherNumbers)
{
    auto* d = open({.allowMultipleRecipients = true});
    CreateSmsRecipientFieldsWidget* rows = d->recipientFields();
    typeText(QStringLiteral("91234567"));
    rows->onAddRecipient();
    pumpEvents(20);
    typeText(QStringLiteral("41234567"));
    rows->onAddRecipient();
    pumpEvents(20);
    typeText(QStringLiteral("92345678"));
    pumpEvents(20);
    GlobalPhoneNumberInputWidget* last = rows->fields().at(2);
    QTest::mouseClick(rows->removeButton(1), Qt::LeftButton);
    pumpEvents(20);
    ASSERT_EQ(rows->fields().size(), 2);
    // The third row must stay the same widget with its number, and only move up. Its label changes
    // from #3 to #2, as labels follow the position.
    EXPECT_EQ(rows->fields().at(1), last);
    EXPECT_EQ(d->recipients(), (QStringList{kSmsFirst, kSmsThird}));
    EXPECT_EQ(last->labelText(), AppLocalizations::current().recipient() + QStringLiteral(" #2"));
}

} // namespace

namespace {

TEST_F(SmsDialogViews, NeitherEscapeNorTheCloseButtonEndsItWhileTheSmsIsSent)
{
    auto* d = open({.recipientMobileNumber = kSmsFirst});
    ASSERT_NE(d, nullptr);
    typeText(QStringLiteral("Sykkelen er klar"));
    // Set after the dialog is open and before the confirm, so the send stays in progress while
    // Escape and the close button are tried.
    sender.gate.emplace();
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    auto* frame = window.findChild<GlobalDialog*>(QStringLiteral("smsDialogFrame"));
    ASSERT_NE(frame, nullptr);
    tap(Qt::Key_Escape);
    pumpEvents(20);
    ASSERT_NE(frame->closeButton(), nullptr);
    QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_NE(window.findChild<GlobalDialog*>(QStringLiteral("smsDialogFrame")), nullptr);
    EXPECT_FALSE(result.has_value());
    sender.gate->complete(true);
    // Once the gate opens, the same dialog ends with true: the ignored attempts to close it have
    // not changed its answer.
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::optional<bool>(true));
    EXPECT_EQ(bannerText(), AppLocalizations::current().smsSentSuccessfully());
}

} // namespace
