/*
 * Drives the dialogs that change a delivery's dates, method or state through typed keys and
 * clicks, against a client with scripted answers. A test scripts the answers, opens a dialog as a
 * coroutine through ChangeOutcome, works its widgets while pumping the event loop, then checks the
 * PUT bodies, the returned value and the banner. An answer has to be scripted before the step that
 * sends its request, because requests without a script get the client's default answer. The
 * derived fixture at the end runs the dates dialog and the method dialog through the same two
 * scenarios: a write that is held and a write whose answer is lost.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/enums/enums.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/repository/timeslot_repository.h"
#include "data/repository/write_ways.h"
#include "features/deliveries/change_delivery_dialogs.h"
#include "features/delivery_changes/timeslot_list_dialog.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QByteArray kChangeDeliveryAnswerEmpty = R"({})";

// The store and order uids here are the ones changeShipment puts on a delivery; change them
// together, or the scripted PUT answers no longer match the requests. For "d1" the path ends in
// /stores/store-1/orders/order-1/deliveries/d1.
QString changeDeliveryPath(const QString& uid)
{
    return OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/deliveries/") + uid;
}

// Path of the method that changeShipment names, prov-1 with meth-1. With "/timeslots" it gives the
// method's slots, with "/timeslots/available" the slots open on a day.
QString changeMethodPath(const QString& rest = QString())
{
    return OrderReceiptContext::tenantPath("/delivery-providers/prov-1/methods/meth-1") + rest;
}

QByteArray changeDeliveryAnswer()
{
    return QByteArray::fromStdString(loadWireFixture("delivery_models", "order_delivery.json").dump());
}

// One slot of the method, as the backend lists it.
QString changeSlot(const char* uid, const char* name, const char* start, const char* end)
{
    // The slot applies Monday to Friday. The days the tests pair it with, 2, 7 and 12 January
    // 2026, are a Friday, a Wednesday and a Monday; a weekend day would contradict applicableDays.
    return QString(R"({"deliveryProviderMethodTimeslotUid": "%1", "name": "%2", "startTime": "%3", "endTime": "%4",
        "applicableDays": ["MONDAY","TUESDAY","WEDNESDAY","THURSDAY","FRIDAY"], "excludedDates": [],
        "deliveryCount": 2})")
        .arg(uid, name, start, end);
}

// The order of the two slots matters to the tests: the morning slot comes first and the evening
// slot second, which is why the week list test clicks the item at index 1 to get "Kveld".
QByteArray changeSlotList()
{
    return QString(R"({"items": [%1, %2], "paging": {"pageNumber": 1, "pageSize": 2, "totalCount": 2}})")
        .arg(changeSlot("ts-old", "Morgen", "08:00", "12:00"), changeSlot("ts-evening", "Kveld", "17:00", "21:00"))
        .toUtf8();
}

// One available day with the same two slots as changeSlotList. The day is pasted in as given, so
// it has to be in the form 2026-01-12.
QByteArray changeAvailable(const char* day)
{
    return QString(R"({"items": [{"date": "%1", "timeslots": [%2, %3]}],
        "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})")
        .arg(day, changeSlot("ts-old", "Morgen", "08:00", "12:00"), changeSlot("ts-evening", "Kveld", "17:00", "21:00"))
        .toUtf8();
}

// A delivery as the dialogs receive it. A date passed as nullopt is left unset, while the slot is
// ts-old in every case, so a PUT with an empty slot uid shows that the slot was cleared.
// dynamicOptions marks a method whose expected day comes from a lookup, which keeps the dialog
// from setting it.
DeliveryDataUpdate changeShipment(const QString& uid, std::optional<QDate> expected, std::optional<QDate> agreed,
                                  bool dynamicOptions = false)
{
    DeliveryDataUpdate d;
    d.deliveryUid = uid;
    d.storeUid = QStringLiteral("store-1");
    d.orderUid = QStringLiteral("order-1");
    d.deliveryProviderUid = QStringLiteral("prov-1");
    d.deliveryProviderMethodUid = QStringLiteral("meth-1");
    d.deliveryProviderMethodTimeslotUid = QStringLiteral("ts-old");
    d.dynamicOptions = dynamicOptions;
    if (expected)
        d.expectedDeliveryDate = api::DateTime::utc(expected->year(), expected->month(), expected->day());
    if (agreed)
        d.agreedDeliveryDate = api::DateTime::utc(agreed->year(), agreed->month(), agreed->day());
    return d;
}

// Two levels tell three cases apart in a result: nullopt is a date left as it was, a Wrapped with
// a day is a new date, and an empty Wrapped is a date that was cleared.
std::optional<Wrapped<api::DateTime>> changeWrappedDay(int y, int m, int d)
{
    return Wrapped<api::DateTime>{api::DateTime::utc(y, m, d)};
}

// Catches what a dialog coroutine returns. Done without a value means the dialog ended with no
// change, for example when it was closed. The coroutine writes to this object when the dialog
// ends, so the object has to live at least that long.
template <class T>
struct ChangeOutcome {
    bool done = false;
    std::optional<T> value;
    QCoro::Task<void> run(QCoro::Task<std::optional<T>> task)
    {
        // The value is stored before done is set, so a test that has waited for done can read the
        // value at once.
        value = co_await std::move(task);
        done = true;
    }
};

// Common ground for the dialog tests: a shown window that hosts the dialogs, a client that records
// requests, and helpers that act on the widgets as a user does.
class ChangeDeliveryDialogsTest : public ::testing::Test {
protected:
    // The window is shown active because several tests read QApplication::focusWidget or send keys
    // without naming a target, and both depend on the window having focus.
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed first and events pumped after, so coroutines still waiting on a
        // dialog can finish while the cubit and the outcome members exist. The cubit is closed
        // last for the same reason.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        if (cubit)
            cubit->close();
    }
    // The shared cubit with the tenant's pairs read: Posten with two methods.
    void makeCubit()
    {
        // Both reads are scripted before the cubit is created, since nothing here asks for the
        // pairs afterwards; the method just waits until they are complete. The result is two pairs
        // in this order: Posten - Hjem (meth-1), then Posten - Pakkeboks (meth-2). Tests pick menu
        // rows by that order.
        const QString providers = OrderReceiptContext::tenantPath("/delivery-providers");
        ctx.client->script("GET", providers, 200, R"({"items": [
            {"name": "Posten", "externalId": "", "deliveryProviderUid": "prov-1"}],
            "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})");
        ctx.client->script("GET", providers + "/prov-1/methods", 200, R"({"items": [
            {"name": "Hjem", "externalId": "", "deliveryProviderMethodUid": "meth-1", "freightProductUid": "",
             "externalSystemMappings": [], "dynamicOptions": false, "allowMultipleWarehouses": true},
            {"name": "Pakkeboks", "externalId": "", "deliveryProviderMethodUid": "meth-2", "freightProductUid": "",
             "externalSystemMappings": [], "dynamicOptions": false, "allowMultipleWarehouses": true}],
            "paging": {"pageNumber": 1, "pageSize": 2, "totalCount": 2}})");
        auto api = ctx.api();
        cubit = UpdateDeliveriesCubit::create(DeliveryRepository(api), OrderRepository(api));
        pumpUntil([&] { return cubit->state().deliveryProvidersWithMethod.isComplete(); });
        // Forgets the cubit's own reads so that later checks see the requests of the dialog. From
        // here a request without a script is answered with a delivery.
        ctx.client->sent.clear();
        ctx.client->answer = RecordingClient::respond(200, changeDeliveryAnswer());
    }
    // Opens the dates dialog and returns it once it is under the window, or null if it does not
    // appear in time, so callers check for null first. The cubit is made on the first call and
    // reused by later ones. findChild takes the first dialog it meets, so an earlier dates dialog
    // has to be gone before the next is opened.
    ChangeDeliveryDateDialog* openDates(QList<DeliveryDataUpdate> deliveries,
                                        ChangeOutcome<ChangeDeliveryDateResult>& out)
    {
        if (!cubit)
            makeCubit();
        timeslots = std::make_unique<TimeslotRepository>(ctx.api());
        spawn(out.run(ChangeDeliveryDateDialog::open(&window, cubit, std::move(deliveries), *timeslots)),
              QStringLiteral("test"));
        pumpUntil([&] { return window.findChild<ChangeDeliveryDateDialog*>() != nullptr; });
        pumpEvents(30);
        return window.findChild<ChangeDeliveryDateDialog*>();
    }
    // The JSON bodies of the PUTs in the order they were sent. A PUT without a body yields an
    // empty object, so the count still equals the number of writes.
    QList<QJsonObject> putBodies() const
    {
        QList<QJsonObject> out;
        for (const auto& s : ctx.client->sent)
            if (s.method == "PUT")
                out << QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
        return out;
    }
    // Types day, month and year as one run of digits: "07012026" is 7 January 2026. Only the day
    // part is focused; the field itself moves on to the month and the year as the parts fill up.
    static void typeDate(GlobalDateFieldWidget* field, const QString& digits)
    {
        field->dayPart()->editor()->setFocus();
        // Lets the focus change take effect, since typeText is given no widget to type into.
        pumpEvents(0);
        typeText(digits);
        pumpEvents(10);
    }
    // The day, month and year parts have an editor each, so Ctrl+A selects just the part in focus.
    // Every part is emptied in turn to leave the whole field blank.
    static void emptyDate(GlobalDateFieldWidget* field)
    {
        for (auto* part : {field->dayPart(), field->monthPart(), field->yearPart()}) {
            part->editor()->setFocus();
            tap(Qt::Key_A, Qt::ControlModifier);
            tap(Qt::Key_Backspace);
        }
        pumpEvents(10);
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(10);
    }
    // Gives an empty text when no banner is up, so a comparison with an expected text fails
    // plainly instead of following a null pointer.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // Members are destroyed in reverse order. With ctx first, the client behind it outlives the
    // window, the cubit and the repository that were built on it.
    OrderReceiptContext ctx;
    QWidget window;
    // Empty until makeCubit runs. The tests of the state dialog leave it so, which is why TearDown
    // checks it before closing.
    std::shared_ptr<UpdateDeliveriesCubit> cubit;
    std::unique_ptr<TimeslotRepository> timeslots;
    ChangeOutcome<ChangeDeliveryDateResult> dates;
};

} // namespace

// Today is Monday 5 January 2026 on the test clock.

TEST_F(ChangeDeliveryDialogsTest, AnUnchangedDialogClosesWithoutWritingAndUseExpectedCopiesTheDay)
{
    // With an expected day set, opening the dialog reads both the method's slots and the ones
    // available on that day; the dropdown appears after the answers are in.
    ctx.client->script("GET", changeMethodPath("/timeslots"), 200, changeSlotList());
    ctx.client->script("GET", changeMethodPath("/timeslots/available"), 200, changeAvailable("2026-01-12"));
    auto* view = openDates({changeShipment("d1", QDate(2026, 1, 12), QDate(2026, 1, 14))}, dates);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return view->timeslotDropdown() != nullptr; }));
    EXPECT_EQ(view->expectedField()->valueText(), "12.01.2026");
    EXPECT_EQ(view->agreedField()->valueText(), "14.01.2026");
    EXPECT_EQ(QApplication::focusWidget(), view->expectedField()->dayPart()->editor());
    // The face shows more than the name, on further lines, so just the first line is compared.
    EXPECT_EQ(view->timeslotDropdown()->face()->shownText().section('\n', 0, 0).trimmed(), "Morgen")
        << "the delivery's own slot is chosen";
    // Expected is the 12th and agreed the 14th, so the warning shows. It disappears further down,
    // once both are the 12th.
    EXPECT_TRUE(view->differsWarning()->isVisible());
    EXPECT_EQ(view->updateAllBox(), nullptr);
    screenshot(&window, "change_delivery_dates_single");

    // Nothing was touched, so the submit ends the dialog with no value and sends no PUT.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dates.done; }));
    EXPECT_FALSE(dates.value.has_value());
    EXPECT_TRUE(ctx.pathsOf("PUT").isEmpty());

    // Again: "Use expected" puts the expected day into the agreed field.
    ChangeOutcome<ChangeDeliveryDateResult> second;
    // Scripted again because the first opening has used up its answers.
    ctx.client->script("GET", changeMethodPath("/timeslots"), 200, changeSlotList());
    ctx.client->script("GET", changeMethodPath("/timeslots/available"), 200, changeAvailable("2026-01-12"));
    view = openDates({changeShipment("d1", QDate(2026, 1, 12), QDate(2026, 1, 14))}, second);
    ASSERT_NE(view, nullptr);
    click(view->useExpectedButton());
    EXPECT_EQ(view->agreedField()->valueText(), "12.01.2026");
    EXPECT_FALSE(view->differsWarning()->isVisible());
    ctx.client->script("PUT", changeDeliveryPath("d1"), 200, changeDeliveryAnswer());
    click(view->submitButton());
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    ASSERT_EQ(putBodies().size(), 1);
    // The body carries just what changed. The agreed day went from the 14th to the 12th, so that
    // is the one key; the expected day and the slot are absent, and the result below has nullopt
    // in their places.
    EXPECT_EQ(putBodies()[0], QJsonObject({{"shipping", QJsonObject{{"agreedDeliveryDate", "2026-01-12"}}}}))
        << "the expected day and the timeslot stay";
    ASSERT_TRUE(second.value.has_value());
    EXPECT_EQ(*second.value, (ChangeDeliveryDateResult{std::nullopt, changeWrappedDay(2026, 1, 12), std::nullopt}));
    EXPECT_EQ(bannerText(), "The times were changed");
    // A count of zero shows that the write let go of the loading overlay; a hold left behind would
    // keep the window covered.
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
}

TEST_F(ChangeDeliveryDialogsTest, AnotherExpectedDayClearsTheSlotAndOnlyThePastDayKeptIsAllowed)
{
    // The delivery was expected last Friday: that day may stay, another past day may not.
    ctx.client->script("GET", changeMethodPath("/timeslots"), 200, changeSlotList());
    ctx.client->script("GET", changeMethodPath("/timeslots/available"), 200, changeAvailable("2026-01-02"));
    auto* view = openDates({changeShipment("d1", QDate(2026, 1, 2), std::nullopt)}, dates);
    ASSERT_NE(view, nullptr);
    // Each day reported while typing is read; unscripted reads get the slots.
    ctx.client->answer = RecordingClient::respond(200, changeAvailable("2026-01-07"));
    // 1 January lies before the 2 January the delivery already had, so the field itself shows an
    // error and the submit is stopped before anything is sent.
    typeDate(view->expectedField(), "01012026");
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_FALSE(dates.done);
    EXPECT_TRUE(ctx.pathsOf("PUT").isEmpty());
    EXPECT_FALSE(view->expectedField()->shownError().isEmpty()) << "before the first allowed day, 2 January";

    typeDate(view->expectedField(), "07012026");
    ASSERT_TRUE(pumpUntil([&] { return view->timeslotDropdown() != nullptr; }));
    EXPECT_FALSE(view->timeslotDropdown()->hasValue()) << "a new day leaves no slot chosen";
    // A reference to the live list, so last() is the newest request: the read for the day just
    // typed.
    const auto& reads = ctx.client->sent;
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_TRUE(reads.last().url.query(QUrl::FullyDecoded).contains("2026-01-07"))
        << reads.last().url.toString().toStdString();

    ctx.client->script("PUT", changeDeliveryPath("d1"), 200, changeDeliveryAnswer());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dates.done; }));
    ASSERT_EQ(putBodies().size(), 1);
    // A new expected day makes the old slot meaningless, so the day is sent together with the
    // provider, the method and an empty slot uid. The result mirrors this with an empty
    // AssociatedTimeslot, where nullopt would mean that the slot was left alone.
    EXPECT_EQ(putBodies()[0],
              QJsonObject({{"shipping",
                            QJsonObject{{"expectedDeliveryDate", "2026-01-07"},
                                        {"deliveryProviderUid", "prov-1"},
                                        {"deliveryProviderMethodUid", "meth-1"},
                                        {"deliveryProviderMethodTimeslotUid", ""}}}}));
    ASSERT_TRUE(dates.value.has_value());
    EXPECT_EQ(*dates.value,
              (ChangeDeliveryDateResult{changeWrappedDay(2026, 1, 7), std::nullopt,
                                        AssociatedTimeslot{QString(), QString()}}));
}

TEST_F(ChangeDeliveryDialogsTest, APastAgreedDayIsRefusedWithTheBanner)
{
    // No expected day is set, so no script for the available slots is needed, just the method's
    // list.
    ctx.client->script("GET", changeMethodPath("/timeslots"), 200, changeSlotList());
    auto* view = openDates({changeShipment("d1", std::nullopt, QDate(2026, 1, 2))}, dates);
    ASSERT_NE(view, nullptr);
    // 3 January passes the field (its first day is the kept 2 January) but not the submit.
    typeDate(view->agreedField(), "03012026");
    // The field and the submit check differently. The field accepts any day from 2 January on,
    // while the submit wants today, 5 January, or later unless the day is the one the delivery
    // had. So 3 January passes here and is refused below with 05.01.2026 in the banner.
    EXPECT_FALSE(view->agreedField()->validate().has_value());
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_EQ(bannerText(), "The earliest the date can be is 05.01.2026");
    EXPECT_FALSE(dates.done);
    EXPECT_TRUE(ctx.pathsOf("PUT").isEmpty());
    // The day typed equals the day the delivery had, and one PUT still goes out, as the count
    // below shows: after the typing the dialog does write.
    typeDate(view->agreedField(), "02012026");
    ctx.client->script("PUT", changeDeliveryPath("d1"), 200, changeDeliveryAnswer());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dates.done; })) << "the day it had may be kept";
    EXPECT_EQ(putBodies().size(), 1);
}

TEST_F(ChangeDeliveryDialogsTest, SeveralDeliveriesNeedTheBoxAndCountTheLookupMethods)
{
    // Three deliveries that differ on purpose: d1 has an expected day, d2 uses a lookup method and
    // has no dates, and d3 has both dates on the same day.
    auto* view = openDates({changeShipment("d1", QDate(2026, 1, 12), std::nullopt),
                            changeShipment("d2", std::nullopt, std::nullopt, true),
                            changeShipment("d3", QDate(2026, 1, 20), QDate(2026, 1, 20))},
                           dates);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->expectedField()->valueText(), "  .  .    ") << "several start empty";
    EXPECT_EQ(view->timeslotDropdown(), nullptr);
    auto* hint = view->findChild<QLabel*>("changeDeliveryDateAppliesTo");
    ASSERT_NE(hint, nullptr);
    // The two of three are d1 and d3. d2 has dynamicOptions set, so its expected day comes from
    // the lookup and a day chosen here does not apply to it.
    EXPECT_EQ(hint->text(), "Expected is set on 2 of 3. The others get it from Find delivery.");
    ASSERT_NE(view->updateAllBox(), nullptr);
    EXPECT_EQ(view->updateAllBox()->label()->text(), "I want to update all 3");
    EXPECT_FALSE(view->submitButton()->isEnabled());

    // A day typed and emptied again clears the expected date.
    typeDate(view->expectedField(), "09012026");
    emptyDate(view->expectedField());
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_FALSE(dates.done) << "not without the box";
    click(view->updateAllBox()->box());
    EXPECT_TRUE(view->submitButton()->isEnabled());
    screenshot(&window, "change_delivery_dates_several");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dates.done; }));
    // The writes follow the order of the list and leave out d2, since the expected day is the one
    // thing that changed and a lookup method takes no part in that.
    EXPECT_EQ(ctx.pathsOf("PUT"), (QStringList{changeDeliveryPath("d1"), changeDeliveryPath("d3")}))
        << "the lookup method keeps its date";
    // The cleared day goes out as an explicit null. A missing key would leave the date as it is,
    // like the agreed day here, which is not in the body.
    EXPECT_EQ(putBodies()[0],
              QJsonObject({{"shipping",
                            QJsonObject{{"expectedDeliveryDate", QJsonValue::Null},
                                        {"deliveryProviderUid", "prov-1"},
                                        {"deliveryProviderMethodUid", "meth-1"},
                                        {"deliveryProviderMethodTimeslotUid", ""}}}}));
    ASSERT_TRUE(dates.value.has_value());
    // The outer optional is set and the Wrapped inside is empty, which says "cleared". Comparing
    // with a plain nullopt would say "unchanged".
    EXPECT_EQ(dates.value->expectedDate, (std::optional<Wrapped<api::DateTime>>(Wrapped<api::DateTime>{})));
    EXPECT_EQ(dates.value->timeslot, (std::optional<AssociatedTimeslot>(AssociatedTimeslot{})));
}

TEST_F(ChangeDeliveryDialogsTest, OnlyLookupMethodsLockTheExpectedDay)
{
    // Both deliveries use lookup methods, so there is no expected day to set. The dialog shows a
    // locked text field and a hint in place of the date field, and the focus starts in the agreed
    // day instead.
    auto* view = openDates({changeShipment("d1", std::nullopt, std::nullopt, true),
                            changeShipment("d2", std::nullopt, std::nullopt, true)},
                           dates);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->expectedField(), nullptr);
    ASSERT_NE(view->findChild<GlobalTextFieldWidget*>("changeDeliveryDateExpectedLocked"), nullptr);
    ASSERT_NE(view->findChild<QLabel*>("changeDeliveryDateLockedHint"), nullptr);
    // If the focus is elsewhere, the message names the focused widget and its parent, which tells
    // where it went.
    EXPECT_EQ(QApplication::focusWidget(), view->agreedField()->dayPart()->editor())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + " in "
                    + QApplication::focusWidget()->parentWidget()->objectName().toStdString()
                                        : std::string("none"));
    screenshot(&window, "change_delivery_dates_locked");
}

TEST_F(ChangeDeliveryDialogsTest, APickupIsRefusedAfterItsLatestDay)
{
    // Setting storePickup is what makes the delivery a pickup to the dialog: it then offers no
    // expected field and no "Use expected" button. The latest pickup day, 3 January, is already
    // past on the test's 5 January.
    DeliveryDataUpdate p = changeShipment("p1", std::nullopt, std::nullopt);
    p.storePickup = OrderDeliveryStorePickup{};
    p.storePickup->latestPickupDate = api::DateTime::utc(2026, 1, 3);
    auto* view = openDates({p}, dates);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->expectedField(), nullptr);
    EXPECT_EQ(view->useExpectedButton(), nullptr);
    auto* latest = view->findChild<QLabel*>("changeDeliveryDateLatestPickup");
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->text(), "Latest pickup 03.01.2026");
    screenshot(&window, "change_delivery_dates_pickup");
    // 6 January is after today, so the field has no objection, and a latest day that has passed
    // does not limit the field. The submit still compares with 3 January and refuses, with the
    // banner naming that day.
    typeDate(view->agreedField(), "06012026");
    EXPECT_FALSE(view->agreedField()->validate().has_value()) << "a passed latest day is no last day of the field";
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_FALSE(dates.done);
    EXPECT_EQ(bannerText(), "The date can be 03.01.2026 at the latest");
    EXPECT_TRUE(ctx.pathsOf("PUT").isEmpty());
}

TEST_F(ChangeDeliveryDialogsTest, AFailedWriteKeepsTheDialogOpen)
{
    ctx.client->script("GET", changeMethodPath("/timeslots"), 200, changeSlotList());
    auto* view = openDates({changeShipment("d1", std::nullopt, std::nullopt)}, dates);
    ASSERT_NE(view, nullptr);
    typeDate(view->agreedField(), "08012026");
    // The banner is expected to show the message of the error answer, "Backend down", and not its
    // code.
    ctx.client->script("PUT", changeDeliveryPath("d1"), 500, R"({"code": "ErrInternal", "message": "Backend down"})");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == "Backend down"; }));
    EXPECT_FALSE(dates.done);
    // The failed write has to release the overlay too, or the second try below could not be made
    // from the open dialog.
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
    ctx.client->script("PUT", changeDeliveryPath("d1"), 200, changeDeliveryAnswer());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dates.done; })) << "a second try goes through";
    EXPECT_EQ(dates.value->agreedDate, changeWrappedDay(2026, 1, 8));
}

TEST_F(ChangeDeliveryDialogsTest, TheMethodDialogNeedsANewPairAndTheBoxForSeveral)
{
    // Called directly, since this test needs the pairs before it opens a dialog; with the dates
    // dialog openDates does this.
    makeCubit();
    // A copy of the pairs, so they stay the same whatever the cubit's state becomes after the
    // write.
    const auto pairs = *cubit->state().deliveryProvidersWithMethod.data;
    ASSERT_EQ(pairs.size(), 2);
    ChangeOutcome<DeliveryProviderWithMethod> out;
    auto started2 = test::start(out.run(ChangeDeliveryProviderMethodDialog::open(
        &window, cubit, {changeShipment("d1", std::nullopt, std::nullopt)}, pairs[0])));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ChangeDeliveryProviderMethodDialog*>() != nullptr; }));
    pumpEvents(200);
    auto* view = window.findChild<ChangeDeliveryProviderMethodDialog*>();
    ASSERT_NE(view->dropdown(), nullptr);
    EXPECT_FALSE(view->submitButton()->isEnabled());
    // Picks a row of the pair menu. The lambda holds view by reference, so after view is pointed
    // at the second dialog below, the same lambda works on that one.
    const auto choose = [&](int row) {
        view->dropdown()->openMenu();
        ASSERT_TRUE(pumpUntil([&] { return view->dropdown()->menu() != nullptr; }));
        pumpEvents(20);
        click(view->dropdown()->menu()->row(row));
        pumpEvents(20);
    };
    // Row 0 is pairs[0], the pair the dialog was opened with, and row 1 is pairs[1], Posten -
    // Pakkeboks. A pick equal to the current pair keeps the submit disabled.
    choose(0);
    EXPECT_FALSE(view->submitButton()->isEnabled()) << "the current pair again is no change";
    choose(1);
    EXPECT_TRUE(view->submitButton()->isEnabled());
    screenshot(&window, "change_delivery_method_single");
    ctx.client->script("PUT", changeDeliveryPath("d1"), 200, changeDeliveryAnswer());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    ASSERT_TRUE(out.value.has_value());
    EXPECT_EQ(*out.value, pairs[1]);
    EXPECT_EQ(bannerText(), "Delivery method changed to Posten - Pakkeboks");
    // The slot ts-old belonged to meth-1, so it is cleared along with the change to meth-2. The
    // dates are not in the body and so stay.
    EXPECT_EQ(putBodies().last(),
              QJsonObject({{"shipping",
                            QJsonObject{{"deliveryProviderUid", "prov-1"},
                                        {"deliveryProviderMethodUid", "meth-2"},
                                        {"deliveryProviderMethodTimeslotUid", ""}}}}));

    // Several without a current pair: any pair is a change, but only with the box ticked.
    ChangeOutcome<DeliveryProviderWithMethod> several;
    auto started3 = test::start(several.run(ChangeDeliveryProviderMethodDialog::open(
        &window, cubit,
        {changeShipment("d1", std::nullopt, std::nullopt), changeShipment("d2", std::nullopt, std::nullopt)},
        std::nullopt)));
    // The first dialog may still be a child of the window for a moment after it ends, so the wait
    // is for one with another address.
    ASSERT_TRUE(pumpUntil([&] {
        auto* v = window.findChild<ChangeDeliveryProviderMethodDialog*>();
        return v && v != view;
    }));
    pumpEvents(200);
    // Of the dialogs found, the one with the "update all" box is the new one, because the box is
    // there just for several deliveries.
    for (auto* v : window.findChildren<ChangeDeliveryProviderMethodDialog*>())
        if (v->updateAllBox())
            view = v;
    ASSERT_NE(view->updateAllBox(), nullptr);
    choose(0);
    EXPECT_FALSE(view->submitButton()->isEnabled());
    click(view->updateAllBox()->box());
    EXPECT_TRUE(view->submitButton()->isEnabled());
    screenshot(&window, "change_delivery_method_several");
    // Closing from outside also ends the coroutine: done is set and there is no value, the same as
    // when a user backs out.
    DialogHost::of(&window)->closeAll();
    ASSERT_TRUE(pumpUntil([&] { return several.done; }));
    EXPECT_FALSE(several.value.has_value());
}

TEST_F(ChangeDeliveryDialogsTest, TheStateDialogOffersTheStatesInOrderAndReturnsThePick)
{
    // The order checked here is also the order of the menu rows, so further down row 1 is started
    // and row 2 is inTransit.
    EXPECT_EQ(
        ChangeDeliveryStateDialog::offeredStates(),
        (QList<DeliveryStateENUM>{DeliveryStateENUM::new_, DeliveryStateENUM::started, DeliveryStateENUM::inTransit,
                                  DeliveryStateENUM::delivered, DeliveryStateENUM::notDelivered}));
    EXPECT_EQ(ChangeDeliveryStateDialog::stateLabel(DeliveryStateENUM::notDelivered), "(Deprecated) Not delivered");
    EXPECT_EQ(ChangeDeliveryStateDialog::stateLabel(DeliveryStateENUM::inTransit), "In transit");

    ChangeOutcome<DeliveryStateENUM> closed;
    // This dialog is given a window and the current state but no cubit. What the test looks at is
    // therefore the state it returns, not a request.
    auto started4 = test::start(closed.run(ChangeDeliveryStateDialog::open(&window, DeliveryStateENUM::started)));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ChangeDeliveryStateDialog*>() != nullptr; }));
    pumpEvents(200);
    auto* view = window.findChild<ChangeDeliveryStateDialog*>();
    EXPECT_FALSE(view->submitButton()->isEnabled()) << "starting on the current state is no pick";
    // The shortcut has to respect the disabled submit as well; otherwise the dialog would end with
    // the state it started on.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_FALSE(closed.done);
    screenshot(&window, "change_delivery_state");
    DialogHost::of(&window)->closeAll();
    ASSERT_TRUE(pumpUntil([&] { return closed.done; }));
    EXPECT_FALSE(closed.value.has_value());

    ChangeOutcome<DeliveryStateENUM> picked;
    auto started2 = test::start(picked.run(ChangeDeliveryStateDialog::open(&window, DeliveryStateENUM::started)));
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<ChangeDeliveryStateDialog*>() != nullptr; }));
    pumpEvents(200);
    // The closed dialog can still be among the children, so the visible one is taken.
    for (auto* v : window.findChildren<ChangeDeliveryStateDialog*>())
        if (v->isVisible())
            view = v;
    auto* dropdown = static_cast<GlobalDropDownButtonBase*>(view->dropdown());
    dropdown->openMenu();
    ASSERT_TRUE(pumpUntil([&] { return dropdown->menu() != nullptr; }));
    pumpEvents(20);
    ASSERT_EQ(dropdown->listCount(), 5);
    screenshot(&window, "change_delivery_state_menu");
    click(dropdown->menu()->row(1));
    pumpEvents(20);
    EXPECT_FALSE(view->submitButton()->isEnabled()) << "the current state picked again is no change";
    // Both ways of submitting are tried, the keys and the button, and neither may end the dialog
    // while the picked state equals the current one.
    tap(Qt::Key_Return, Qt::ControlModifier);
    click(view->submitButton());
    pumpEvents(20);
    EXPECT_FALSE(picked.done) << "nothing to confirm";
    dropdown->openMenu();
    ASSERT_TRUE(pumpUntil([&] { return dropdown->menu() != nullptr; }));
    pumpEvents(20);
    click(dropdown->menu()->row(2));
    EXPECT_TRUE(view->submitButton()->isEnabled()) << "another state is a change";
    click(view->submitButton());
    ASSERT_TRUE(pumpUntil([&] { return picked.done; }));
    EXPECT_EQ(picked.value, DeliveryStateENUM::inTransit);
}

TEST_F(ChangeDeliveryDialogsTest, ASlotChosenInTheWeekListSetsTheDayAndTheSlot)
{
    // Answers for the same path are handed out in the order they were scripted, so the order below
    // follows the reads: one for 12 January when the dialog opens, seven for the week from 5 to 11
    // January, and one for 7 January after the slot is chosen.
    ctx.client->script("GET", changeMethodPath("/timeslots"), 200, changeSlotList());
    ctx.client->script("GET", changeMethodPath("/timeslots/available"), 200, changeAvailable("2026-01-12"));
    // The week list opens on this week: Wednesday has the evening slot.
    for (int i = 0; i < 7; ++i) {
        // With i = 2 the day is 7 January, the one day of the week that gets slots; the other six
        // get an empty list.
        const QDate day = QDate(2026, 1, 5).addDays(i);
        ctx.client->script("GET", changeMethodPath("/timeslots/available"), 200,
                           day == QDate(2026, 1, 7) ? changeAvailable("2026-01-07")
                                                    : QByteArray(R"({"items": [], "paging": {"pageNumber": 1,
                                                                    "pageSize": 0, "totalCount": 0}})"));
    }
    ctx.client->script("GET", changeMethodPath("/timeslots/available"), 200, changeAvailable("2026-01-07"));
    auto* view = openDates({changeShipment("d1", QDate(2026, 1, 12), std::nullopt)}, dates);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(
        pumpUntil([&] { return view->timeslotListButton() != nullptr && view->timeslotDropdown() != nullptr; }));
    click(view->timeslotListButton()->findChild<GlobalButton*>());
    TimeslotListWidget* list = nullptr;
    // Two items in all, since Wednesday alone has slots and it has two. Waiting for the count
    // makes sure the week's reads have arrived before the click.
    ASSERT_TRUE(pumpUntil([&] {
        list = window.findChild<TimeslotListWidget*>();
        return list && list->items().size() == 2;
    }));
    pumpEvents(30);
    screenshot(&window, "change_delivery_dates_week_list");
    click(list->items()[1]);
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<TimeslotListWidget*>() == nullptr || !list->isVisible(); }));
    // Choosing the slot changes the expected day, which brings the slots of the new day in once
    // more, so the dropdown may be missing or without a value for a while. A timeout here is
    // reported by the assertions that follow.
    pumpUntil([&] { return view->timeslotDropdown() && view->timeslotDropdown()->hasValue(); });
    EXPECT_EQ(view->expectedField()->valueText(), "07.01.2026");
    ASSERT_TRUE(view->timeslotDropdown() && view->timeslotDropdown()->hasValue())
        << (view->timeslotDropdown() ? view->timeslotDropdown()->listCount() : -1) << " sent "
        << ctx.client->sent.size() << " " << ctx.client->sent.last().url.toString().toStdString();
    ctx.client->script("PUT", changeDeliveryPath("d1"), 200, changeDeliveryAnswer());
    click(view->submitButton());
    ASSERT_TRUE(pumpUntil([&] { return dates.done; }));
    // Unlike a day typed by hand, which sends an empty slot uid, a slot picked in the week list
    // sends its own uid together with the day.
    EXPECT_EQ(putBodies().last(),
              QJsonObject({{"shipping",
                            QJsonObject{{"expectedDeliveryDate", "2026-01-07"},
                                        {"deliveryProviderUid", "prov-1"},
                                        {"deliveryProviderMethodUid", "meth-1"},
                                        {"deliveryProviderMethodTimeslotUid", "ts-evening"}}}}));
    ASSERT_TRUE(dates.value.has_value());
    EXPECT_EQ(dates.value->timeslot, (std::optional<AssociatedTimeslot>(AssociatedTimeslot{"ts-evening", "Kveld"})));
}

namespace {

// The order's deliveries as read back after a lost answer: d1 with the agreed day and method given.
QByteArray changeReadBack(const char* agreedDay, const char* methodUid)
{
    // Starts from the recorded wire format and overwrites the fields that the dialogs' changes
    // touch or that identify the delivery, so the rest stays a complete delivery. A day such as
    // "2026-01-08" becomes midnight UTC, 2026-01-08T00:00:00.000Z.
    api::Json delivery = loadWireFixture("delivery_models", "order_delivery.json");
    delivery["deliveryUid"] = "d1";
    delivery["shipping"]["deliveryProviderUid"] = "prov-1";
    delivery["shipping"]["deliveryProviderMethodUid"] = methodUid;
    delivery["shipping"]["deliveryProviderMethodTimeslotUid"] = "ts-old";
    delivery["shipping"]["expectedDeliveryDate"] = nullptr;
    delivery["shipping"]["agreedDeliveryDate"] = std::string(agreedDay) + "T00:00:00.000Z";
    api::Json list = {{"items", api::Json::array({delivery})},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 1}, {"totalCount", 1}}}};
    return QByteArray::fromStdString(list.dump());
}

// The list of the whole order, without a delivery uid at the end. That tells the read-back apart
// from the write, which goes to changeDeliveryPath.
const QString kChangeReadBackPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/deliveries");

// Declared ahead because ChangeWriteCase takes the fixture by reference, while the fixture builds
// the cases.
class ChangeDeliveryWritesTest;

// One of the two writing dialogs, opened on d1 with its change made and ready to send.
struct ChangeWriteCase {
    const char* name;
    // Object name of the dialog's frame. It finds the dialog under the window and also decides
    // which outcome ended and endedWithChange look at.
    const char* frame;
    // Opens the dialog and makes the change; the dialog's end sets done.
    std::function<void(ChangeDeliveryWritesTest&)> open;
    // The read-back that shows the change landed.
    QByteArray landed;
    // What the frame's success banner says.
    const char* success;
};

class ChangeDeliveryWritesTest : public ChangeDeliveryDialogsTest {
public:
    // Outlive the dialogs that TearDown closes.
    ChangeOutcome<ChangeDeliveryDateResult> times;
    ChangeOutcome<DeliveryProviderWithMethod> method;

    // The change made in open and the read-back in landed have to agree: typing 08012026 goes with
    // an agreed day of 2026-01-08, and picking row 1 goes with meth-2. If they drift apart, a
    // landed change is taken for a lost one.
    static std::vector<ChangeWriteCase> cases()
    {
        return {
            {"the times", "changeDeliveryDateFrame",
             [](ChangeDeliveryWritesTest& t) {
                 // A test opens the same dialog more than once. Without the reset, done from the
                 // round before would make ended true at once.
                 t.times = {};
                 t.ctx.client->script("GET", changeMethodPath("/timeslots"), 200, changeSlotList());
                 auto* view = t.openDates({changeShipment("d1", std::nullopt, std::nullopt)}, t.times);
                 ASSERT_NE(view, nullptr);
                 typeDate(view->agreedField(), "08012026");
                 t.ctx.client->answer = RecordingClient::respond(200, changeDeliveryAnswer());
             },
             changeReadBack("2026-01-08", "meth-1"), "The times were changed"},
            {"the method", "changeDeliveryMethodFrame",
             [](ChangeDeliveryWritesTest& t) {
                 t.method = {};
                 // The cubit from an earlier case is kept, so its provider and method reads happen
                 // once for each test.
                 if (!t.cubit)
                     t.makeCubit();
                 const auto pairs = *t.cubit->state().deliveryProvidersWithMethod.data;
                 spawn(t.method.run(ChangeDeliveryProviderMethodDialog::open(
                           &t.window, t.cubit, {changeShipment("d1", std::nullopt, std::nullopt)}, pairs[0])),
                       QStringLiteral("test"));
                 ASSERT_TRUE(pumpUntil([&] {
                     auto* v = t.window.findChild<ChangeDeliveryProviderMethodDialog*>();
                     return v && v->dropdown();
                 }));
                 pumpEvents(50);
                 auto* view = t.window.findChild<ChangeDeliveryProviderMethodDialog*>();
                 view->dropdown()->openMenu();
                 ASSERT_TRUE(pumpUntil([&] { return view->dropdown()->menu() != nullptr; }));
                 pumpEvents(20);
                 click(view->dropdown()->menu()->row(1));
                 pumpEvents(20);
                 ASSERT_TRUE(view->submitButton()->isEnabled());
             },
             changeReadBack("2026-01-14", "meth-2"), "Delivery method changed to Posten - Pakkeboks"},
        };
    }
    // Compares the text of the frame name through QByteArray, since comparing the two char
    // pointers would compare addresses.
    bool ended(const ChangeWriteCase& c) const
    {
        return QByteArray(c.frame) == "changeDeliveryDateFrame" ? times.done : method.done;
    }
    bool endedWithChange(const ChangeWriteCase& c) const
    {
        return QByteArray(c.frame) == "changeDeliveryDateFrame" ? times.value.has_value() : method.value.has_value();
    }
    // Null once the dialog is gone, which the tests use to tell an open dialog from a closed one.
    GlobalDialog* frameNamed(const char* name) const
    {
        return window.findChild<GlobalDialog*>(QString::fromLatin1(name));
    }
};

} // namespace

// Neither Escape nor the close button closes a writing dialog while its write runs; it closes
// with the change and its banner once the write is done.
TEST_F(ChangeDeliveryWritesTest, EachRefusesToCloseWhileItsWriteRuns)
{
    for (const ChangeWriteCase& c : cases()) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        // Opening the dialog sends reads of its own; from here the list holds what the submit
        // causes.
        ctx.client->sent.clear();
        // Holds back the answer to the PUT, so the dialog stays in the middle of its write until
        // release is called.
        ctx.client->hold("PUT", changeDeliveryPath("d1"));
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return ctx.pathsOf("PUT").size() == 1; })) << "the write was sent";
        ASSERT_NE(frameNamed(c.frame), nullptr);
        tap(Qt::Key_Escape);
        pumpEvents(20);
        EXPECT_NE(frameNamed(c.frame), nullptr) << "Escape closed it mid-write";
        // The frame is looked up again because the Escape before may have removed it, and the
        // click is skipped if there is no close button at that moment.
        if (GlobalDialog* open = frameNamed(c.frame); open && open->closeButton())
            click(open->closeButton());
        pumpEvents(20);
        EXPECT_NE(frameNamed(c.frame), nullptr) << "its close button closed it mid-write";
        EXPECT_FALSE(ended(c));
        // No PUT was scripted, so the released write gets the client's default answer, a 200 with
        // a delivery, and the dialog can end with its change.
        ctx.client->release("PUT", changeDeliveryPath("d1"));
        ASSERT_TRUE(pumpUntil([&] { return ended(c); }));
        EXPECT_TRUE(endedWithChange(c));
        EXPECT_TRUE(pumpUntil([&] { return frameNamed(c.frame) == nullptr; })) << "closed once written";
        EXPECT_EQ(bannerText(), QString::fromLatin1(c.success));
        EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
    }
}

// A change whose answer is lost is read back from the order's deliveries: held there, the dialog
// closes with it; not held, the banner says it may still land and it is sent again only on a yes.
TEST_F(ChangeDeliveryWritesTest, ALostAnswerIsReadBackAndSentAgainOnlyOnAYes)
{
    const QString mayLand = lostAnswerText(WriteWay::guard);
    for (const ChangeWriteCase& c : cases())
        for (const bool landed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (landed ? ", held" : ", not held"));
            c.open(*this);
            ctx.client->sent.clear();
            // The request is recorded as sent but ends in an exception instead of an answer, so
            // the dialog cannot know whether the change was stored.
            ctx.client->scriptFailure("PUT", changeDeliveryPath("d1"),
                                      std::make_exception_ptr(std::runtime_error("connection reset")));
            // The read-back for "not held" has an agreed day of 2 January and meth-1. It matches
            // neither 8 January nor meth-2, so it shows both dialogs that their change is not
            // there.
            ctx.client->script("GET", kChangeReadBackPath, 200,
                               landed ? c.landed : changeReadBack("2026-01-02", "meth-1"));
            tap(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(pumpUntil([&] { return ctx.pathsOf("GET").contains(kChangeReadBackPath); }))
                << "the deliveries are read back";
            pumpEvents(30);
            if (landed) {
                ASSERT_TRUE(pumpUntil([&] { return ended(c); }));
                EXPECT_TRUE(endedWithChange(c));
                EXPECT_EQ(bannerText(), QString::fromLatin1(c.success));
                // Still one PUT: finding the change in the read-back is enough, and it is not sent
                // a second time.
                EXPECT_EQ(ctx.pathsOf("PUT").size(), 1);
                continue;
            }
            ASSERT_TRUE(pumpUntil([&] { return bannerText() == mayLand; })) << bannerText().toStdString();
            EXPECT_FALSE(ended(c));
            EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
            // Submitting again after a lost answer first asks, since the earlier write may still
            // land. Escape on the question counts as a no and leaves the dialog open with its
            // change.
            tap(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(pumpUntil([&] { return window.findChild<QLabel*>(QStringLiteral("confirmDialogBody")); }))
                << "a second try is asked for";
            EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("confirmDialogBody"))->text(),
                      AppLocalizations::current().deliveryChangeAgainAfterLostAnswer());
            if (QByteArray(c.frame) == "changeDeliveryMethodFrame")
                screenshot(&window, "change_delivery_send_again_question");
            pumpEvents(20);
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([&] { return !window.findChild<QLabel*>(QStringLiteral("confirmDialogBody")); }));
            pumpEvents(20);
            EXPECT_EQ(ctx.pathsOf("PUT").size(), 1) << "a no sends nothing";
            // Asks once more, as the no before did not settle anything. Ctrl+Return on the
            // question is the yes; this second PUT has no script, so it gets the default 200
            // answer and the dialog ends with the change.
            tap(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(pumpUntil([&] { return window.findChild<QLabel*>(QStringLiteral("confirmDialogBody")); }));
            pumpEvents(20);
            tap(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(pumpUntil([&] { return ended(c); }));
            EXPECT_EQ(ctx.pathsOf("PUT").size(), 2) << "the yes sends it once more";
            EXPECT_TRUE(endedWithChange(c));
        }
}
