/*
 * Checks how gift cards are looked up and how their valid-until date is changed, on three levels:
 * the cubit alone, the dialog in a real window, and single cards and the edit dialog under a fixed
 * clock and chosen time zones. The backend is faked by lambdas that answer from a map of cards and
 * write each call down as text, so a test compares the calls sent and their order. The work runs
 * in coroutines on the event loop, so a test has to pump until a result is there before it checks
 * it. Gates can hold a single lookup back, to look at what happens meanwhile.
 */
#include <gtest/gtest.h>

#include <QScrollArea>

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/repository/exceptions.h"
#include "features/payment/giftcard_details_cubit.h"
#include "features/payment/giftcard_dialog.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "tallyra_api/api_exception.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

namespace tallyra {
namespace {

using test::runTask;

GiftcardDetails giftcardOf(const QString& number, qint64 balance)
{
    GiftcardDetails c;
    c.cardNumber = number;
    c.balance = balance;
    c.status = GiftcardStatusENUM::active;
    // In a zone one hour ahead of UTC this is 23:59:59 on 31 December, the last second of the day.
    c.validTo = api::DateTime::utc(2027, 12, 31, 22, 59, 59);
    return c;
}

// The gift card system as fakes: answers by number, writes every call down.
struct GiftcardRig {
    // Keyed by card number. A number that isn't here makes the rig's lookup throw, so tests ask
    // for "0000" when they want a failure.
    QMap<QString, GiftcardDetails> cards;
    // One text for each backend call, in the order they came. Tests clear it to look only at what
    // follows.
    QStringList calls;
    QList<GiftCardUpdate> updates;
    // A lookup of a number listed here waits until its completer is completed; numbers without a
    // gate answer at once.
    QMap<QString, Completer<bool>> gates;
    std::shared_ptr<GiftcardDetailsCubit> cubit;
    // Every state the cubit went through. An error is replaced by the next state at once, so
    // reading only the latest state would miss it.
    QList<GiftcardDetailsState> states;

    // Has to run before the cubit is used. The cards, and a gate meant for the first lookup, can
    // be set before or after it, since the lambdas read the maps at the time of the call.
    void open(QList<GiftcardMetaData> initial = {})
    {
        GiftcardDetailsBackend b;
        // The user's store and the device's store have different names, so the recorded call tells
        // which one was sent. Lookups go with the first and updates with the second.
        b.userStoreUid = [] { return QStringLiteral("user-store"); };
        b.userTenantUid = [] { return QStringLiteral("tenant-1"); };
        b.deviceStoreUid = [] { return QStringLiteral("device-store"); };
        b.deviceTenantUid = [] { return QStringLiteral("tenant-1"); };
        b.getGiftcardDetails = [this](std::optional<QString> cvc, std::optional<ExtendedGiftcardExtensionCodeENUM> code,
                                      QString number, QString store, QString) -> QCoro::Task<GiftcardDetails> {
            // Written down before the gate, so a lookup that is still waiting already counts as
            // sent. A dash stands for a missing code or CVC.
            calls << QStringLiteral("get %1 %2 %3 %4")
                         .arg(number, code ? memberName(*code) : QStringLiteral("-"), cvc.value_or("-"), store);
            if (gates.contains(number)) {
                // A copy is awaited, while the test completes the one in the map. This works
                // because copies of a completer share their state.
                Completer<bool> gate = gates.value(number);
                [[maybe_unused]] const bool opened = co_await gate;
            }
            if (!cards.contains(number))
                throw std::runtime_error("No such gift card");
            GiftcardDetails copy = cards.value(number);
            co_return copy;
        };
        b.updateGiftcardDetails = [this](GiftCardUpdate update, QString number, QString store,
                                         QString) -> QCoro::Task<GiftcardDetails> {
            // Recorded before the card is checked, so a refused update is seen in the list too.
            calls << QStringLiteral("update %1 %2").arg(number, store);
            updates << update;
            // The backend's refusal: no such card.
            if (!cards.contains(number))
                throw TallyraCoreApiException(api::ApiException(
                    test::RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"No such gift card"})")));
            // The new date is kept in the map, so the lookup that follows an update returns the
            // changed card.
            cards[number].validTo = update.validTo;
            GiftcardDetails copy = cards.value(number);
            co_return copy;
        };
        cubit = GiftcardDetailsCubit::create(std::move(b), std::move(initial));
        // Connected after the cubit is made, so its starting state is not in the list; the first
        // entry is the first change.
        QObject::connect(cubit.get(), &CubitBase::changed, [this] { states << cubit->state(); });
    }
    ~GiftcardRig()
    {
        // The pointer is null when open was never called.
        if (cubit)
            cubit->close();
    }
    // Gives an empty list while a lookup runs, after a failure and before the first one, not only
    // when no card was found. Tests that need to tell these apart look at the status.
    QStringList shownNumbers() const
    {
        QStringList out;
        if (cubit->state().giftcardDetails.isComplete())
            for (const GiftcardDetails& c : *cubit->state().giftcardDetails.data)
                out << c.cardNumber;
        return out;
    }
};

TEST(GiftcardDetails, TheCardsOfAPaymentAreLookedUpOneAfterTheOther)
{
    GiftcardRig rig;
    rig.cards.insert("7000123400000001", giftcardOf("7000123400000001", 30000));
    rig.cards.insert("9578000012345677", giftcardOf("9578000012345677", 100000));
    rig.gates.insert("7000123400000001", Completer<bool>());
    // The spaces around the first number are there on purpose: the call has to go out with the
    // number trimmed. Only the second card has a CVC, so the first call shows a dash in its place.
    rig.open({{QStringLiteral(" 7000123400000001 "), ExtendedGiftcardExtensionCodeENUM::tallyragiftcard, std::nullopt},
              {QStringLiteral("9578000012345677"), ExtendedGiftcardExtensionCodeENUM::payexGiftcard,
               QStringLiteral("123")}});
    // Started without waiting for its end, since the closed gate keeps it from finishing. Waiting
    // here would block before the test could open the gate.
    spawn(rig.cubit->onInit(GiftcardTypeSelectedENUM::tallyra));
    test::pumpEvents(5);
    // The second waits for the first.
    EXPECT_EQ(rig.calls, QStringList{"get 7000123400000001 tallyragiftcard - user-store"});
    rig.gates["7000123400000001"].complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return rig.cubit->state().giftcardDetails.isComplete(); }));
    EXPECT_EQ(rig.calls,
              (QStringList{"get 7000123400000001 tallyragiftcard - user-store",
                           "get 9578000012345677 payexGiftcard 123 user-store"}));
    EXPECT_EQ(rig.shownNumbers(), (QStringList{"7000123400000001", "9578000012345677"}));
    // The type handed to onInit stays selected, although the second card was looked up with a
    // PayEx code.
    EXPECT_EQ(rig.cubit->state().selectedGiftcardType, std::optional(GiftcardTypeSelectedENUM::tallyra));
}

TEST(GiftcardDetails, AFailureShowsNoCardsAndASecondLookupWaitsForNone)
{
    GiftcardRig rig;
    rig.cards.insert("7000123400000001", giftcardOf("7000123400000001", 30000));
    // The first card exists and the second doesn't, so the failure comes when one card has already
    // been found.
    rig.open({{QStringLiteral("7000123400000001"), std::nullopt, std::nullopt},
              {QStringLiteral("0000"), std::nullopt, std::nullopt}});
    runTask(rig.cubit->onInit(std::nullopt));
    EXPECT_TRUE(rig.cubit->state().giftcardDetails.isIdle()) << "an error lives for one state";
    QList<AsyncStatus> seen;
    for (const GiftcardDetailsState& s : rig.states)
        seen << s.giftcardDetails.status;
    EXPECT_EQ(seen, (QList<AsyncStatus>{AsyncStatus::inProgress, AsyncStatus::error, AsyncStatus::idle}));
    EXPECT_TRUE(rig.shownNumbers().isEmpty()) << "the first card found is dropped too";

    // An empty number sends nothing; a look-up asked during another is ignored.
    runTask(rig.cubit->onQuerySubmitted());
    // Still the two calls made by onInit, one for each card.
    EXPECT_EQ(rig.calls.size(), 2);
    // Closes the gate for the next lookup, so that it is still under way when the second one is
    // asked for.
    rig.gates.insert("7000123400000001", Completer<bool>());
    rig.cubit->onGiftcardNumberQueryChanged(QStringLiteral("7000123400000001"));
    spawn(rig.cubit->onQuerySubmitted());
    test::pumpEvents(5);
    // Comes back at once, although the first lookup is still waiting at its gate. The count goes
    // from two to three and not to four.
    runTask(rig.cubit->onQuerySubmitted());
    EXPECT_EQ(rig.calls.size(), 3);
    rig.gates["7000123400000001"].complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return rig.cubit->state().giftcardDetails.isComplete(); }));
}

TEST(GiftcardDetails, PayExSendsTheCvcAndBritanniaItsCode)
{
    GiftcardRig rig;
    // No cards are put in the rig, so each of the three lookups fails. The typed number stays
    // after a failure, which is why it can be sent again under the next type without being typed
    // anew.
    rig.open();
    runTask(rig.cubit->onInit(GiftcardTypeSelectedENUM::payex));
    rig.cubit->onGiftcardNumberQueryChanged(QStringLiteral("9578000012345677"));
    rig.cubit->onGiftcardCvcQueryChanged(QStringLiteral("123"));
    runTask(rig.cubit->onQuerySubmitted());
    rig.cubit->onGiftcardTypeChanged(GiftcardTypeSelectedENUM::britannia);
    runTask(rig.cubit->onQuerySubmitted());
    rig.cubit->onGiftcardTypeChanged(GiftcardTypeSelectedENUM::tallyra);
    runTask(rig.cubit->onQuerySubmitted());
    // The CVC was typed once and is still there, but only the PayEx lookup carries it. Britannia
    // sends its code without a CVC, and the type tallyra sends neither.
    EXPECT_EQ(rig.calls,
              (QStringList{"get 9578000012345677 payexGiftcard 123 user-store",
                           "get 9578000012345677 britannia - user-store", "get 9578000012345677 - - user-store"}));
}

TEST(GiftcardDetails, AChangedDateGoesAsTheEndOfTheDayInUtcAndTheCardsAreReadAgainByNumber)
{
    GiftcardRig rig;
    rig.cards.insert("7000123400000001", giftcardOf("7000123400000001", 30000));
    rig.open({{QStringLiteral("7000123400000001"), ExtendedGiftcardExtensionCodeENUM::tallyragiftcard, std::nullopt}});
    runTask(rig.cubit->onInit(GiftcardTypeSelectedENUM::tallyra));
    // Drops the lookup made by onInit, so the list below starts with the update.
    rig.calls.clear();

    // The last second of the day in local time. The update has to carry the same moment in UTC,
    // not the local clock time with a UTC label.
    const QDateTime endOfDay(QDate(2028, 3, 1), QTime(23, 59, 59), Qt::LocalTime);
    GiftCardFormData form = GiftCardFormData::fromGiftCardDetails(rig.cards.value("7000123400000001"));
    EXPECT_TRUE(form.active);
    form = form.copyWith(endOfDay);
    runTask(rig.cubit->onEditValidTo(form));
    // The update is followed by a fresh lookup. That one goes by number alone, with a dash for the
    // code, although the card was first looked up with one.
    EXPECT_EQ(rig.calls, (QStringList{"update 7000123400000001 device-store", "get 7000123400000001 - - user-store"}));
    ASSERT_EQ(rig.updates.size(), 1);
    ASSERT_TRUE(rig.updates.first().validTo);
    EXPECT_EQ(rig.updates.first().validTo->toQDateTime(), endOfDay.toUTC());
    EXPECT_EQ(rig.updates.first().active, std::optional<bool>(true));
    EXPECT_TRUE(rig.cubit->state().giftcardDetails.isComplete());

    // A refused change leaves the cards as they were.
    rig.calls.clear();
    // The same form with another number, which the rig answers with a 404. No lookup may follow
    // the refused update, and the card shown before has to stay.
    GiftCardFormData unknown = form;
    unknown.cardNumber = QStringLiteral("0000");
    runTask(rig.cubit->onEditValidTo(unknown));
    EXPECT_TRUE(rig.cubit->state().giftcardUpdate.isError());
    EXPECT_EQ(rig.calls, QStringList{"update 0000 device-store"});
    EXPECT_EQ(rig.shownNumbers(), QStringList{"7000123400000001"});
}

// ---- The dialog

class GiftcardDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests send real key presses such as Enter and Ctrl+Enter, and these need the router
        // in place and an active window.
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
        GiftcardDetails platform = giftcardOf("7000123400000001", 30000);
        platform.brandName = QStringLiteral("Demo Sport gavekort");
        GiftcardDetails inactive = giftcardOf("7000123400000027", 50000);
        inactive.brandName = QStringLiteral("Demo Sport gavekort");
        inactive.status = GiftcardStatusENUM::inactive;
        // A card that was never activated has a date in the year 1. The dialog has to take this as
        // no date, which also tells the card apart from a blocked one.
        inactive.validTo = api::DateTime::utc(1, 1, 1);
        GiftcardDetails expired = giftcardOf("7000123400000035", 20000);
        expired.brandName = QStringLiteral("Demo Sport gavekort");
        // The status is left as active, so only this past date can make the card show as expired.
        expired.validTo = api::DateTime::utc(2025, 6, 30, 21, 59, 59);
        expired.legacyCardNumber = QStringLiteral("G-2231");
        rig.cards.insert(platform.cardNumber, platform);
        rig.cards.insert(inactive.cardNumber, inactive);
        rig.cards.insert(expired.cardNumber, expired);
    }
    void TearDown() override
    {
        // The dialogs have to go while the window and the rig still exist, because the dialog's
        // backend reads the rig through this fixture. Pumping afterwards lets pending events run
        // before the banner is reset.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
    }
    // With cards the dialog shows just those and has no number field; with an empty list it asks
    // for a number. The first type is selected from the start, or none if the list is empty.
    void open(QList<GiftcardMetaData> cards, QList<GiftcardTypeSelectedENUM> types)
    {
        rig.open();
        GiftcardDialogArgs args;
        args.mode = GiftcardDialogMode::giftcard;
        args.initialCardsMetaData = std::move(cards);
        args.types = std::move(types);
        args.defaultType = args.types.isEmpty() ? std::nullopt : std::optional(args.types.first());
        // The rig's backend, through a cubit of the dialog's own.
        GiftcardDetailsBackend b;
        b.userStoreUid = [] { return QStringLiteral("user-store"); };
        b.userTenantUid = [] { return QStringLiteral("tenant-1"); };
        b.deviceStoreUid = [] { return QStringLiteral("device-store"); };
        b.deviceTenantUid = [] { return QStringLiteral("tenant-1"); };
        b.getGiftcardDetails = [this](std::optional<QString> cvc, std::optional<ExtendedGiftcardExtensionCodeENUM>,
                                      QString number, QString, QString) -> QCoro::Task<GiftcardDetails> {
            // Shorter than the text the rig itself writes: no type and no store, and the CVC only
            // when there is one. Calls made through the dialog therefore read "get 0000" and not
            // "get 0000 - - user-store".
            rig.calls << QStringLiteral("get ") + number + (cvc && !cvc->isEmpty() ? " cvc " + *cvc : QString());
            if (!rig.cards.contains(number))
                throw std::runtime_error("No such gift card");
            GiftcardDetails copy = rig.cards.value(number);
            co_return copy;
        };
        b.updateGiftcardDetails = [this](GiftCardUpdate update, QString number, QString,
                                         QString) -> QCoro::Task<GiftcardDetails> {
            rig.calls << QStringLiteral("update ") + number;
            rig.updates << update;
            // Refuses no number, unlike the rig's own update: indexing the map with an unknown
            // number adds an empty card.
            rig.cards[number].validTo = update.validTo;
            GiftcardDetails copy = rig.cards.value(number);
            co_return copy;
        };
        args.backend = b;
        // The task is not waited for, so the test can go on working with the dialog while it is
        // open.
        spawn(GiftcardDialog::open(&window, std::move(args)));
        test::pumpEvents(30);
    }
    // Looked up anew at each call, and null when no dialog is open, which is why tests assert it
    // first.
    GiftcardDialogView* view() const { return window.findChild<GiftcardDialogView*>(); }
    void shoot(const QString& name)
    {
        test::pumpEvents(260);
        test::screenshot(&window, name);
    }

    QWidget window;
    GiftcardRig rig;
};

TEST_F(GiftcardDialogTest, TheCardsOfAPaymentShowTheirStatusAndTheDateCanBeChanged)
{
    open({{QStringLiteral("7000123400000001"), std::nullopt, std::nullopt},
          {QStringLiteral("7000123400000027"), std::nullopt, std::nullopt},
          {QStringLiteral("7000123400000035"), std::nullopt, std::nullopt}},
         {GiftcardTypeSelectedENUM::tallyra});
    ASSERT_TRUE(view());
    ASSERT_TRUE(test::pumpUntil([&] { return view()->cards().size() == 3; }));
    EXPECT_FALSE(view()->numberField()) << "no query area for the cards of a payment";
    EXPECT_EQ(view()->cards().at(0)->statusText(), QString());
    EXPECT_EQ(view()->cards().at(1)->statusText(), QStringLiteral("NOT ACTIVATED"));
    EXPECT_EQ(view()->cards().at(2)->statusText(), QStringLiteral("EXPIRED"));
    EXPECT_TRUE(view()->cards().at(2)->editDateButton()) << "an expired card with money on it can get a new date";
    EXPECT_FALSE(view()->cards().at(1)->editDateButton());
    // Gives an empty text when the label is missing too, so the check on the second card holds
    // whether the label is absent or blank.
    const auto validTo = [&](int card) {
        auto* label = view()->cards().at(card)->findChild<QLabel*>(QStringLiteral("giftcardValidTo"));
        return label ? label->text() : QString();
    };
    // Only the start is compared, as the day shown depends on the time zone. The days are checked
    // further down, with fixed zones.
    EXPECT_TRUE(validTo(0).startsWith(QStringLiteral("Valid until "))) << validTo(0).toStdString();
    EXPECT_EQ(validTo(1), QString()) << "the year 1 of a card not activated is no date";
    EXPECT_TRUE(validTo(2).startsWith(QStringLiteral("Valid until "))) << validTo(2).toStdString();
    shoot(QStringLiteral("giftcard_dialog"));

    QTest::mouseClick(view()->cards().at(0)->editDateButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("giftCardEditDialog")); }));
    shoot(QStringLiteral("giftcard_edit_dialog"));
    // Forgets the three lookups made on opening, so that the four calls awaited below are one
    // update and three new lookups.
    rig.calls.clear();
    // Ctrl+Enter confirms the edit dialog without a change to the date. The update is sent all the
    // same, and then all three cards are read again, not just the edited one.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return rig.calls.size() == 4; }));
    EXPECT_EQ(rig.calls.first(), QStringLiteral("update 7000123400000001"));
    EXPECT_EQ(rig.calls.mid(1), (QStringList{"get 7000123400000001", "get 7000123400000027", "get 7000123400000035"}));
}

TEST_F(GiftcardDialogTest, ATypedNumberIsLookedUpAndAnUnknownOneShowsNoCards)
{
    open({}, {GiftcardTypeSelectedENUM::tallyra, GiftcardTypeSelectedENUM::payex});
    ASSERT_TRUE(view());
    ASSERT_TRUE(view()->numberField());
    // The focus sits on a widget inside the field, so the test asks whether the field contains it.
    // With no focus at all the answer is false, and the pumping goes on.
    ASSERT_TRUE(test::pumpUntil([&] { return view()->numberField()->isAncestorOf(QApplication::focusWidget()); }))
        << "the number field has the focus on opening";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0000"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return rig.calls.size() == 1; }));
    // The call is recorded before the lookup fails, so the failure needs a little more time to
    // reach the dialog.
    test::pumpEvents(20);
    EXPECT_TRUE(view()->cards().isEmpty());
    EXPECT_EQ(view()->numberField()->text(), QStringLiteral("0000")) << "a failed look-up keeps the number";

    // The failed number is still in the field, and without this the new digits would be added to
    // it.
    view()->numberField()->setText(QString());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7000123400000001"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return view()->cards().size() == 1; }));
    EXPECT_EQ(view()->numberField()->text(), QString()) << "a found card empties the field";
    // The CVC field exists, since PayEx is one of the types offered, but it stays hidden while the
    // first type is selected.
    EXPECT_FALSE(view()->cvcField()->isVisible());
    shoot(QStringLiteral("giftcard_dialog_query"));
}

// A tenant with PayEx cards only: no type selector, the CVC field under the number, Enter in the
// number goes on to the CVC and Enter there looks the card up with its CVC. An inactive card with a
// real valid-until date is blocked.
TEST_F(GiftcardDialogTest, PayExAloneAsksTheCvcAfterTheNumberAndAnInactiveDatedCardIsBlocked)
{
    // Inactive like the second card of the fixture, but with a real date where that one has the
    // year 1. This alone turns "NOT ACTIVATED" into "BLOCKED".
    GiftcardDetails blocked = giftcardOf("9578000000000001", 10000);
    blocked.brandName = QStringLiteral("PayEx gavekort");
    blocked.status = GiftcardStatusENUM::inactive;
    blocked.validTo = api::DateTime::utc(2027, 3, 31, 21, 59, 59);
    rig.cards.insert(blocked.cardNumber, blocked);
    open({}, {GiftcardTypeSelectedENUM::payex});
    ASSERT_TRUE(view() && view()->numberField() && view()->cvcField());
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("giftcardTypeSelector"))) << "one system: nothing to choose";
    EXPECT_TRUE(view()->cvcField()->isVisible());
    ASSERT_TRUE(test::pumpUntil([&] { return view()->numberField()->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9578000000000001"));
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(view()->cvcField()->isAncestorOf(QApplication::focusWidget())) << "Enter goes on to the CVC";
    // The first Enter must only move the focus. If it also looked the card up, the call would go
    // out without its CVC and the single call expected below would not match.
    EXPECT_TRUE(rig.calls.isEmpty()) << "nothing is looked up before the CVC";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return view()->cards().size() == 1; }));
    EXPECT_EQ(rig.calls, QStringList{"get 9578000000000001 cvc 123"});
    EXPECT_EQ(view()->cards().first()->statusText(), QStringLiteral("BLOCKED"));
    shoot(QStringLiteral("giftcard_dialog_payex_blocked"));
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("giftcardResultsScroll"));
    ASSERT_TRUE(scroll);
    EXPECT_GE(scroll->viewport()->height(), view()->cards().first()->height()) << "the card found shows whole";
}

// The store's days against a PC on UTC, 23:30 on 17 December there: the store's today is the 18th
// in Oslo and Auckland and the 17th in New York.
struct GiftcardDayCase {
    const char* zone;
    // The end of 17 December on the store's clock.
    QDateTime endOf17December;
    // The status at the fixed moment, for a card that runs out at the end of 17 December; empty
    // means that it is still valid.
    const char* status;
    // The end of 20 December on the store's clock.
    QDateTime endOf20December;
};

// The moment is 23:30 UTC. In Oslo that is 00:30 on the 18th and the card ran out at 22:59:59 UTC,
// half an hour before. In New York it is 18:30 on the 17th, with the end of the day still to come
// at 04:59:59 UTC. In Auckland, 13 hours ahead in December, it is already 12:30 on the 18th.
const GiftcardDayCase giftcardDayCases[] = {
    {"Europe/Oslo", QDateTime(QDate(2026, 12, 17), QTime(22, 59, 59), Qt::UTC), "EXPIRED",
     QDateTime(QDate(2026, 12, 20), QTime(22, 59, 59), Qt::UTC)},
    {"America/New_York", QDateTime(QDate(2026, 12, 18), QTime(4, 59, 59), Qt::UTC), "",
     QDateTime(QDate(2026, 12, 21), QTime(4, 59, 59), Qt::UTC)},
    {"Pacific/Auckland", QDateTime(QDate(2026, 12, 17), QTime(10, 59, 59), Qt::UTC), "EXPIRED",
     QDateTime(QDate(2026, 12, 20), QTime(10, 59, 59), Qt::UTC)},
    // a zone name the database does not know: the PC's own clock
    {"Nowhere/Atlantis", QDateTime(QDate(2026, 12, 17), QTime(23, 59, 59), Qt::UTC), "",
     QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59), Qt::UTC)},
};

// Local time here is that of the process, so callers set the process zone to UTC first. The moment
// is the same either way.
QDateTime giftcardPcNow() { return QDateTime(QDate(2026, 12, 17), QTime(23, 30), Qt::UTC).toLocalTime(); }

TEST(GiftcardCard, TheValidUntilDayAndTheExpiryReadTheStoresCalendarNotThePcs)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Set before the clock, which takes its starting time from the process's local time. From here
    // on the PC's zone and the store's zone differ in every case but the last.
    test::ScopedProcessTimeZone utc("UTC0");
    ScopedVirtualClock clock(giftcardPcNow());
    for (const GiftcardDayCase& c : giftcardDayCases) {
        // Lives for one round, so each case starts from the process zone and not from the store
        // zone of the case before.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        GiftcardDetails card = giftcardOf("7000123400000001", 30000);
        card.brandName = QStringLiteral("Demo Sport gavekort");
        card.validTo = api::DateTime::fromQDateTime(c.endOf17December);
        GiftcardDetailsCardWidget widget(card, true, [] {});
        auto* validTo = widget.findChild<QLabel*>(QStringLiteral("giftcardValidTo"));
        ASSERT_NE(validTo, nullptr) << c.zone;
        // The same day in all the rounds, though the moments behind it reach from 10:59:59 UTC on
        // the 17th to 04:59:59 UTC on the 18th. Read in the PC's zone, the New York card would
        // show the 18th.
        EXPECT_EQ(validTo->text(), QStringLiteral("Valid until 17.12.2026")) << c.zone;
        EXPECT_EQ(widget.statusText(), QString::fromLatin1(c.status)) << c.zone;
        if (QByteArray(c.zone) == "Pacific/Auckland") {
            widget.resize(360, widget.sizeHint().height());
            widget.show();
            test::pumpEvents(10);
            test::screenshot(&widget, QStringLiteral("giftcard_card_expired_auckland"));
        }
    }
}

TEST_F(GiftcardDialogTest, TheEditedDayIsTheStoresAndGoesAsTheEndOfThatDayThere)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    test::ScopedProcessTimeZone utc("UTC0");
    ScopedVirtualClock clock(giftcardPcNow());
    // Gives the edit dialog a cubit to send through, so the updates here go to the rig's own fake
    // backend.
    rig.open();
    for (const GiftcardDayCase& c : giftcardDayCases) {
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        GiftcardDetails card = rig.cards.value(QStringLiteral("7000123400000001"));
        // Set on a copy in each round. The map still holds the 20 December that the round before
        // saved, and without this the dialog would open on that day.
        card.validTo = api::DateTime::fromQDateTime(c.endOf17December);
        rig.updates.clear();
        spawn(GiftCardEditDialog::open(&window, rig.cubit, card));
        DialogLayer* layer = nullptr;
        ASSERT_TRUE(test::pumpUntil([&] {
            // Only the topmost layer is searched, so an edit dialog from an earlier round can't be
            // taken for the new one.
            layer = DialogHost::of(&window)->top();
            return layer && layer->findChild<QWidget*>(QStringLiteral("giftCardEditDialog"));
        })) << c.zone;
        auto* date = layer->findChild<GlobalDateFieldWidget*>(QStringLiteral("giftCardEditDate"));
        ASSERT_NE(date, nullptr) << c.zone;
        EXPECT_EQ(date->valueText(), QStringLiteral("17.12.2026")) << c.zone;
        // Typed without a click first: the date field has the focus on opening, and the eight
        // digits for day, month and year replace the old date.
        test::typeText(QStringLiteral("20122026"));
        test::pumpEvents(20);
        EXPECT_EQ(date->valueText(), QStringLiteral("20.12.2026")) << c.zone;
        if (QByteArray(c.zone) == "Pacific/Auckland")
            shoot(QStringLiteral("giftcard_edit_dialog_auckland"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return !rig.updates.isEmpty(); })) << c.zone;
        ASSERT_TRUE(rig.updates.first().validTo.has_value()) << c.zone;
        // Compares the exact moment in UTC. For 20 December, Oslo has to send 22:59:59 on the 20th
        // and New York 04:59:59 on the 21st; the end of the day on the PC's clock would be wrong
        // for both.
        EXPECT_EQ(rig.updates.first().validTo->toQDateTime().toUTC().toString(Qt::ISODate).toStdString(),
                  c.endOf20December.toString(Qt::ISODate).toStdString())
            << c.zone;
        // Lets the events that follow the update run while the store's zone of this round is still
        // in force.
        test::pumpEvents(20);
    }
}

} // namespace
} // namespace tallyra
