/*
 * Runs the timeline widget inside a case view in a shown window and works it with clicks, keys and
 * accessibility actions, checking paging, filters, menus, focus, day headings and row contents. A
 * test builds its events, passes them through inputsOf and calls showLog, which must come before
 * the helpers that use the timeline. Later changes go to the same widget through setInputs or
 * choose. Rows that are opened report their key to the fixture's list. Entry numbers grow with
 * age, so the expected keys can be worked out from positions.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/timeline/service_order_case_timeline_widget.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"
#include "widgets/popover.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;
using TimelineKind = ServiceEventTypeENUM;
using TimelineVis = VisibilityENUM;

namespace {

// Noon UTC is 13:00 in Oslo in December. At 30 minutes apart, entry 26 falls exactly on midnight
// there and entry 27 on the day before, so long lists span several days.
const QDateTime kTimelineBase(QDate(2026, 12, 20), QTime(12, 0), Qt::UTC);

ServiceEvent timelineEvent(int i, TimelineKind type = TimelineKind::note,
                           TimelineVis visibility = TimelineVis::internal, QDateTime at = {})
{
    ServiceEvent e;
    // Padded to three digits: 7 becomes ev-007.
    e.serviceEventUid = QStringLiteral("ev-%1").arg(i, 3, 10, QLatin1Char('0'));
    e.serviceOrderUid = QStringLiteral("so-1");
    e.eventType = type;
    e.visibility = visibility;
    e.note = QStringLiteral("Entry %1").arg(i);
    e.tenantUserUid = QStringLiteral("u-1");
    e.tenantUserDisplayName = QStringLiteral("Kari Nordmann");
    // Newest first: a higher number is older, 30 minutes apart.
    e.createdAt = api::DateTime::fromQDateTime(at.isValid() ? at : kTimelineBase.addSecs(-1800 * i));
    return e;
}

// Starts at number from and makes count entries: (60, 2) gives ev-002 to ev-061, newest first.
QList<ServiceEvent> timelineEvents(int count, int from = 0)
{
    QList<ServiceEvent> events;
    for (int i = from; i < from + count; ++i)
        events.append(timelineEvent(i));
    return events;
}

// Names what has the focus as text, so that a failed comparison prints where the focus really
// went.
QString timelineFocusKey()
{
    // The focus may sit on a child of a row, so the search climbs the parents until it meets a
    // row.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* row = qobject_cast<ServiceOrderCaseTimelineRowWidget*>(w))
            return row->key();
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("<none>");
}

class ServiceOrderCaseTimelineView : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // The layout gives the view to the window, which is a member and deletes it when the
        // fixture goes.
        view = new ServiceOrderCaseView;
        column->addWidget(view);
        window.resize(1280, 900);
        showActive(&window);
    }
    // Closes what a test left open and lets the event loop finish that work while the window still
    // exists; the window is destroyed after this.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
    }

    ServiceOrderCaseTimelineWidget::Inputs inputsOf(QList<ServiceEvent> events, QList<Notification> messages = {})
    {
        ServiceOrderCaseTimelineWidget::Inputs inputs;
        inputs.events = std::move(events);
        inputs.notifications = std::move(messages);
        inputs.serviceOrder.serviceOrderUid = QStringLiteral("so-1");
        // The zone is part of the inputs. Expected times and days are Oslo's, one hour ahead of
        // UTC on the December dates used here.
        inputs.zone = QTimeZone(QByteArrayLiteral("Europe/Oslo"));
        return inputs;
    }

    // Builds the timeline, places it in the case view and leaves it in the fixture's pointer,
    // where the other helpers look for it.
    ServiceOrderCaseTimelineWidget* showLog(ServiceOrderCaseTimelineWidget::Inputs inputs)
    {
        // The callback stands in for opening an entry: it just notes the key, so tests can check
        // which rows were opened and in what order.
        timeline = new ServiceOrderCaseTimelineWidget(
            std::move(inputs), [this](const ServiceOrderCaseTimelineRow& row) { opened.append(row.key()); });
        ServiceOrderCaseViewPieces pieces;
        pieces.workSections = {new ServiceOrderCaseLogWidget(timeline, nullptr, {}, {})};
        view->setPieces(std::move(pieces));
        // Layout and queued events are brought up to date first, because the tests go on to check
        // visibility and click at widget positions.
        settleLayouts();
        pumpEvents(20);
        return timeline;
    }

    // The index counts the rows drawn right now, not the entries of the log, so a filter changes
    // which entry it means.
    void focusRow(int index)
    {
        // value() gives null for an index out of range, which the check below reports. A failed
        // ASSERT leaves this helper, not the test that called it.
        ServiceOrderCaseTimelineRowWidget* row = timeline->rowWidgets().value(index);
        ASSERT_NE(row, nullptr);
        row->setFocus(Qt::TabFocusReason);
        pumpEvents(5);
    }

    void press(Qt::Key key)
    {
        tap(key);
        pumpEvents(20);
    }

    // Clicks the chip and looks the menu up in the popover that opened, or returns null if none
    // did, so callers check the result. The pointer belongs to that one opening; tests fetch a new
    // one each time they open a menu.
    ServiceOrderCaseLogFilterMenuWidget* openMenu(ServiceOrderCaseLogFilterChipWidget* chip)
    {
        QTest::mouseClick(chip->button(), Qt::LeftButton);
        pumpEvents(30);
        GlobalPopover* popover = timeline->openMenu();
        return popover ? popover->findChild<ServiceOrderCaseLogFilterMenuWidget*>() : nullptr;
    }

    // Clicks an option by its text. The position in shownLabels is used as the index into tiles,
    // so both must have the same order and be narrowed by the search alike.
    void choose(ServiceOrderCaseLogFilterMenuWidget* menu, const QString& label)
    {
        const QStringList labels = menu->shownLabels();
        const int at = int(labels.indexOf(label));
        // indexOf gives -1 for a label that is not shown; stopping here keeps that from being used
        // as an index.
        ASSERT_GE(at, 0) << label.toStdString();
        QTest::mouseClick(menu->tiles()[at], Qt::LeftButton);
        pumpEvents(30);
    }

    QWidget window;
    ServiceOrderCaseView* view = nullptr;
    // Null until showLog has run.
    ServiceOrderCaseTimelineWidget* timeline = nullptr;
    // Keys of the opened rows, in the order they were opened.
    QStringList opened;
};

} // namespace

TEST_F(ServiceOrderCaseTimelineView, ShowMoreDrawsFiftyMoreAndTheKeyboardLandsOnTheFirstNewRow)
{
    showLog(inputsOf(timelineEvents(120)));
    // Rows are drawn in steps of fifty: 120 entries show 50, then 100, then the remaining 20.
    EXPECT_EQ(timeline->rowWidgets().size(), 50);
    ASSERT_TRUE(timeline->showMoreButton()->isVisible());
    EXPECT_EQ(timeline->countLabel()->text(), QStringLiteral("120 entries, newest first"));

    // By keyboard: the focus goes to row 51 once it is drawn.
    focusRow(49);
    // Row 49 is the last one drawn, so the next Tab stop is the button.
    press(Qt::Key_Tab);
    ASSERT_TRUE(timeline->showMoreButton()->hasFocus());
    press(Qt::Key_Return);
    EXPECT_EQ(timeline->rowWidgets().size(), 100);
    // Row 51 has index 50, hence ev-050.
    EXPECT_EQ(timelineFocusKey(), QStringLiteral("ev-050"));

    // By mouse: the focus stays on the row that had it.
    focusRow(3);
    // The click must not take the focus from ev-003, unlike the key press above, which moves it on
    // purpose.
    QTest::mouseClick(timeline->showMoreButton(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(timeline->rowWidgets().size(), 120);
    EXPECT_EQ(timelineFocusKey(), QStringLiteral("ev-003"));
    EXPECT_FALSE(timeline->showMoreButton()->isVisible());

    // Enter and a click open the row's entry.
    press(Qt::Key_Return);
    QTest::mouseClick(timeline->rowWidgets()[7], Qt::LeftButton);
    // Exactly two: the earlier Return on the button opened no row.
    EXPECT_EQ(opened, (QStringList{"ev-003", "ev-007"}));
}

TEST_F(ServiceOrderCaseTimelineView, RowViewsAreKeptByKeyAndNewEntriesKeepTheDrawnOnesDrawn)
{
    // Starts at ev-002, which leaves ev-000 and ev-001 free to arrive later as newer entries.
    showLog(inputsOf(timelineEvents(60, 2)));
    ASSERT_EQ(timeline->rowWidgets().size(), 50);
    // The pointer is held to show that later inputs reuse this very widget. It is drawn at index
    // 8, so the row focused below is the same one.
    ServiceOrderCaseTimelineRowWidget* kept = timeline->rowWidget(QStringLiteral("ev-010"));
    ASSERT_NE(kept, nullptr);
    focusRow(8);
    const QString focused = timelineFocusKey();

    // Two newer entries arrive: 52 drawn, the same view for the same key, focus kept.
    QList<ServiceEvent> events = timelineEvents(2) + timelineEvents(60, 2);
    timeline->setInputs(inputsOf(events));
    pumpEvents(20);
    // Drawn at first were ev-002 to ev-051. Had the limit stayed at 50, the two newcomers would
    // have pushed ev-050 and ev-051 out of view.
    EXPECT_EQ(timeline->rowWidgets().size(), 52);
    EXPECT_EQ(timeline->rowWidget(QStringLiteral("ev-010")), kept);
    EXPECT_EQ(timelineFocusKey(), focused);

    // An edited entry is updated in place; the row registers with the case focus under its key.
    events[10].edited = true;
    // With the two newer entries in front, index 10 of the list is ev-010, the row whose widget is
    // being held.
    timeline->setInputs(inputsOf(events));
    pumpEvents(20);
    EXPECT_EQ(timeline->rowWidget(QStringLiteral("ev-010")), kept);
    EXPECT_TRUE(kept->showsEdited());
    EXPECT_EQ(view->caseFocus()->entryFocusNode(QStringLiteral("ev-010")), kept);

    // A change of the stores alone keeps the focus.
    ServiceOrderCaseTimelineWidget::Inputs withStores = inputsOf(events);
    Store store;
    store.storeUid = QStringLiteral("st-1");
    store.name = QStringLiteral("Storgata");
    withStores.stores = {store};
    timeline->setInputs(withStores);
    pumpEvents(20);
    EXPECT_EQ(timelineFocusKey(), focused);
}

TEST_F(ServiceOrderCaseTimelineView, FiltersKeepTheCountClearFiltersByKeyboardAndRemovedFocusedRows)
{
    QList<ServiceEvent> events = timelineEvents(120);
    // Indices 0, 3, 6 up to 117 become status changes: 40 of the 120, leaving 80 notes.
    for (int i = 0; i < events.size(); i += 3)
        events[i].eventType = TimelineKind::statusChanged;
    showLog(inputsOf(events));
    QTest::mouseClick(timeline->showMoreButton(), Qt::LeftButton);
    pumpEvents(20);
    ASSERT_EQ(timeline->shownCount(), 100);

    // A filter keeps the shown count.
    timeline->choose({ServiceOrderCaseLogPlaceENUM::staff, TimelineKind::statusChanged});
    pumpEvents(20);
    // shownCount is the limit on drawn rows, not their number: it stays at 100 although just 40
    // rows match.
    EXPECT_EQ(timeline->shownCount(), 100);
    EXPECT_EQ(timeline->rowWidgets().size(), 40);
    EXPECT_EQ(timeline->countLabel()->text(), QStringLiteral("40 of 120 entries, newest first"));
    EXPECT_TRUE(timeline->filterInfo() && timeline->filterInfo()->isVisible());

    // A focused row that the next filter drops: the focus goes to the first drawn row.
    focusRow(5);
    timeline->choose({ServiceOrderCaseLogPlaceENUM::staff, TimelineKind::note});
    pumpEvents(20);
    // The focused row was ev-015, a status change. ev-000 is one too, so the first note left is
    // ev-001.
    EXPECT_EQ(timelineFocusKey(), QStringLiteral("ev-001"));

    // Nothing matches: the no-match area; "Clear filters" by keyboard focuses the first row.
    timeline->choose({ServiceOrderCaseLogPlaceENUM::portal, std::nullopt});
    // The events are all internal, so the portal has none of them.
    pumpEvents(20);
    ASSERT_TRUE(timeline->noMatch()->isVisible());
    EXPECT_TRUE(timeline->rowWidgets().isEmpty());
    screenshot(&window, QStringLiteral("service_order_case_log_no_match"));
    timeline->clearFiltersButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_TRUE(timeline->activeFilter().isEmpty());
    EXPECT_EQ(timelineFocusKey(), QStringLiteral("ev-000"));
    // The limit of 100 has outlasted three filters and their clearing.
    EXPECT_EQ(timeline->rowWidgets().size(), 100);
}

TEST_F(ServiceOrderCaseTimelineView, MenusSearchFromEightOptionsAllClearsOneDimensionAndADismissalReturnsTheFocus)
{
    // Seven kinds: eight options with "All", searchable.
    const QList<TimelineKind> kinds{
        TimelineKind::statusChanged, TimelineKind::note,          TimelineKind::diagnosis, TimelineKind::quoteSent,
        TimelineKind::quoteApproved, TimelineKind::quoteDeclined, TimelineKind::salePaid};
    QList<ServiceEvent> events;
    // Three events of each kind. Seven is odd, so going through the kinds while alternating the
    // visibility gives each kind both internal and public entries.
    for (int i = 0; i < 21; ++i)
        events.append(timelineEvent(i, kinds[i % kinds.size()], i % 2 ? TimelineVis::public_ : TimelineVis::internal));
    showLog(inputsOf(events));
    ASSERT_NE(timeline->kindChip(), nullptr);

    ServiceOrderCaseLogFilterMenuWidget* menu = openMenu(timeline->kindChip());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->width(), 300);
    ASSERT_NE(menu->searchField(), nullptr);
    // Must hold before typing, as the text goes to whatever has the focus.
    ASSERT_TRUE(test::holdsTheKeys(menu->searchField()->lineEdit())) << "the search has the keys as the menu opens";
    typeText(QStringLiteral("quote"));
    pumpEvents(10);
    // The search ignores case, since "quote" finds "Quote sent", and the matches keep the order of
    // the menu.
    EXPECT_EQ(menu->shownLabels(), (QStringList{"Quote sent", "Quote approved", "Quote declined"}));
    choose(menu, QStringLiteral("Quote sent"));
    EXPECT_EQ(timeline->activeFilter().eventType, std::optional<TimelineKind>(TimelineKind::quoteSent));
    EXPECT_EQ(timeline->kindChip()->button()->text(), QStringLiteral("Kind of entry: Quote sent"));

    menu = openMenu(timeline->placeChip());
    ASSERT_NE(menu, nullptr);
    // The place menu has too few options for a search field.
    EXPECT_EQ(menu->searchField(), nullptr);
    choose(menu, QStringLiteral("In the portal"));
    // Choosing a place keeps the kind chosen before it.
    EXPECT_EQ(timeline->activeFilter(),
              (ServiceOrderCaseLogFilter{ServiceOrderCaseLogPlaceENUM::portal, TimelineKind::quoteSent}));
    screenshot(&window, QStringLiteral("service_order_case_log_filters"));

    // "All" clears its own dimension only.
    menu = openMenu(timeline->kindChip());
    ASSERT_NE(menu, nullptr);
    choose(menu, QStringLiteral("All"));
    EXPECT_EQ(timeline->activeFilter(),
              (ServiceOrderCaseLogFilter{ServiceOrderCaseLogPlaceENUM::portal, std::nullopt}));

    // A search that matches nothing says so.
    menu = openMenu(timeline->kindChip());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(test::holdsTheKeys(menu->searchField()->lineEdit()));
    typeText(QStringLiteral("zzz"));
    pumpEvents(10);
    EXPECT_TRUE(menu->shownLabels().isEmpty());
    // The text for an empty search result is found by its object name, as it is no option and so
    // not among the labels.
    EXPECT_NE(menu->findChild<QLabel*>(QStringLiteral("ServiceOrderCaseLogFilterNoMatch")), nullptr);
    press(Qt::Key_Escape);

    // A dismissal changes nothing and gives the focus back to the chip.
    timeline->placeChip()->button()->setFocus(Qt::TabFocusReason);
    // The chip was given the focus first, so there is a known place for it to return to after
    // Escape.
    menu = openMenu(timeline->placeChip());
    ASSERT_NE(menu, nullptr);
    press(Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_EQ(timeline->openMenu(), nullptr);
    EXPECT_EQ(timeline->activeFilter(),
              (ServiceOrderCaseLogFilter{ServiceOrderCaseLogPlaceENUM::portal, std::nullopt}));
    EXPECT_TRUE(timeline->placeChip()->button()->hasFocus());
}

TEST_F(ServiceOrderCaseTimelineView, SixKindsMakeAMenuWithoutSearch)
{
    const QList<TimelineKind> kinds{TimelineKind::statusChanged, TimelineKind::note,          TimelineKind::diagnosis,
                                    TimelineKind::quoteSent,     TimelineKind::quoteApproved, TimelineKind::salePaid};
    QList<ServiceEvent> events;
    // One event of each kind. With "All" that makes seven options, one short of the eight that
    // bring the search field.
    for (int i = 0; i < 6; ++i)
        events.append(timelineEvent(i, kinds[i]));
    showLog(inputsOf(events));
    ServiceOrderCaseLogFilterMenuWidget* menu = openMenu(timeline->kindChip());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->searchField(), nullptr);
    EXPECT_EQ(menu->shownLabels().size(), 7);
}

TEST_F(ServiceOrderCaseTimelineView, MidnightInTheTenantsZoneSplitsDaysWhateverTheProcessZone)
{
    // Ten hours from UTC, in either direction, both moments fall on one date: 12:30 and 13:30 on
    // the 27th, or 08:30 and 09:30 on the 28th. Grouping by the process zone would therefore give
    // one heading instead of two.
    ScopedProcessTimeZone elsewhere("UTC+10");
    // 22:30 and 23:30 UTC on 27 December: 23:30 on the 27th and 00:30 on the 28th in Oslo.
    const QList<ServiceEvent> events{
        timelineEvent(0, TimelineKind::note, TimelineVis::internal,
                      QDateTime(QDate(2026, 12, 27), QTime(23, 30), Qt::UTC)),
        timelineEvent(1, TimelineKind::note, TimelineVis::internal,
                      QDateTime(QDate(2026, 12, 27), QTime(22, 30), Qt::UTC)),
    };
    showLog(inputsOf(events));
    // The later day comes first, as the log runs from newest to oldest.
    EXPECT_EQ(timeline->dayHeadings(), (QStringList{"December 28, 2026", "December 27, 2026"}));
    EXPECT_EQ(timeline->rowWidgets()[0]->timeText(), QStringLiteral("00:30"));
    EXPECT_EQ(timeline->rowWidgets()[1]->timeText(), QStringLiteral("23:30"));
}

TEST_F(ServiceOrderCaseTimelineView, AnEmptyLogShowsOnlyItsHeadingAndTheEmptyText)
{
    showLog(inputsOf({}));
    EXPECT_TRUE(timeline->emptyLabel()->isVisible());
    EXPECT_EQ(timeline->emptyLabel()->text(), QStringLiteral("Nothing has been logged on this service order yet."));
    // With no entries the count and the place chip do not exist at all, while the button below
    // does exist and is hidden; hence the different checks.
    EXPECT_EQ(timeline->countLabel(), nullptr);
    EXPECT_EQ(timeline->placeChip(), nullptr);
    EXPECT_FALSE(timeline->showMoreButton()->isVisible());
    screenshot(&window, QStringLiteral("service_order_case_log_empty"));
}

TEST_F(ServiceOrderCaseTimelineView, RowsShowTheirKindAuthorPlaceAndDelivery)
{
    ServiceEvent note = timelineEvent(0, TimelineKind::note, TimelineVis::internal);
    note.note = QStringLiteral("Two\nlines  here");
    ServiceEvent status = timelineEvent(1, TimelineKind::statusChanged, TimelineVis::internal);
    // The inputs hold no status with this uid, so the summary is expected to fall back to the uid
    // itself.
    status.serviceStatusUid = QStringLiteral("st-gone");
    // timelineEvent writes a note on whatever it makes; it is removed here so that the summary
    // holds the status alone.
    status.note.clear();
    ServiceEvent message = timelineEvent(2, TimelineKind::storeMessage, TimelineVis::public_);
    message.note = QStringLiteral("Ready");
    Notification failed;
    failed.notificationUid = QStringLiteral("n-1");
    // This uid ties the message to its event, so it shows on that event's row and gets none of its
    // own.
    failed.serviceEventUid = message.serviceEventUid;
    failed.messageType = MessageTypeENUM::sms;
    failed.state = NotificationStateENUM::failed;
    failed.createdAt = message.createdAt;
    // Copied from the failed one, so it belongs to the same event. In progress with an error text,
    // it reads as uncertain.
    Notification uncertain = failed;
    uncertain.notificationUid = QStringLiteral("n-2");
    uncertain.messageType = MessageTypeENUM::email;
    uncertain.state = NotificationStateENUM::inProgress;
    uncertain.errorText = QStringLiteral("No report yet");
    // No event uid is set, so this message becomes a row of its own, keyed by its notification
    // uid.
    Notification lone;
    lone.notificationUid = QStringLiteral("n-lone");
    lone.messageType = MessageTypeENUM::sms;
    lone.recipient = QStringLiteral("+4791234567");
    lone.state = NotificationStateENUM::inProgress;
    lone.errorText = QStringLiteral("No report yet");
    // Two hours before the base, which makes it older than the three events.
    lone.createdAt = api::DateTime::fromQDateTime(kTimelineBase.addSecs(-7200));
    // Three events and three messages make four rows, as two of the messages join the row of
    // ev-002.
    showLog(inputsOf({note, status, message}, {failed, uncertain, lone}));

    struct Case {
        const char* key;
        QString summary;
        // Initials in the badge are for entries a person wrote, such as the note; the status
        // change has its author's initials at the end of the row instead.
        std::optional<QString> badgeInitials;
        std::optional<QString> endInitials;
        bool visibilityIcon;
        QString delivery;
    };
    // ev-002 has a failed and an uncertain message, and failed wins. The visibility icon is
    // expected on the two internal entries, not on the public one or the lone message.
    const Case cases[] = {
        {"ev-000", "Note Two lines here", "KN", std::nullopt, true, ""},
        {"ev-001", "Status changed · Set to st-gone", std::nullopt, "KN", true, ""},
        {"ev-002", "Message to customer Ready", "KN", std::nullopt, false, "Failed"},
        // The recipient +4791234567 as the staff read it.
        {"n-lone", "Message · 912 34 567", std::nullopt, std::nullopt, false, "Delivery uncertain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ServiceOrderCaseTimelineRowWidget* row = timeline->rowWidget(QString::fromLatin1(c.key));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->summaryText(), c.summary);
        EXPECT_EQ(row->badgeInitials(), c.badgeInitials);
        EXPECT_EQ(row->authorInitials(), c.endInitials);
        EXPECT_EQ(row->showsVisibilityIcon(), c.visibilityIcon);
        EXPECT_EQ(row->deliveryText(), c.delivery);
    }
    // With no author to show, the badge carries the sign of the channel.
    EXPECT_EQ(timeline->rowWidget(QStringLiteral("n-lone"))->badgeGlyph(),
              serviceOrderCaseChannelGlyph(MessageTypeENUM::sms).codePoint);
    screenshot(&window, QStringLiteral("service_order_case_log_rows"));
}

TEST_F(ServiceOrderCaseTimelineView, ARowIsAListItemToAReaderNamedByItsTimeAndEntryAndItsPressOpensIt)
{
    showLog(inputsOf(timelineEvents(3)));
    ASSERT_EQ(timeline->rowWidgets().size(), 3);
    // 12:00 UTC is 13:00 in Oslo in December; the rows go 30 minutes apart, newest first.
    const char* times[] = {"13:00", "12:30", "12:00"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(timeline->rowWidgets()[i]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        const QString name = row->text(QAccessible::Name);
        // The space after the time makes sure the name starts with exactly that time as a word of
        // its own.
        EXPECT_TRUE(name.startsWith(QLatin1String(times[i]) + u' ')) << name.toStdString();
        EXPECT_TRUE(name.contains(QStringLiteral("Entry %1").arg(i))) << name.toStdString();
        ASSERT_NE(row->actionInterface(), nullptr);
        EXPECT_TRUE(row->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // Pressing through the accessibility interface must reach the same callback as a click or
    // Return.
    QAccessible::queryAccessibleInterface(timeline->rowWidgets()[1])
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    // One key in the list also shows that reading names and actions in the loop opened nothing.
    EXPECT_EQ(opened, QStringList{QStringLiteral("ev-001")});
}
