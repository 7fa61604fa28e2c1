/*
 * Drives the customer groups page, the group dialog, the pick dialogs and the groups tab of the
 * customer dialog with keys and clicks, then checks both what is shown and what reached the fake
 * backends. The fixture seeds two groups and packs its fakes into the context the views are opened
 * with. A test typically opens a view, pumps events until a condition holds, calls settle(), acts
 * and looks again. openGroup() keeps the running dialog task in groupOpen, so a test can tell
 * whether the dialog has really ended.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "core/time/date_utils.h"
#include "customer_group_fakes.h"
#include "customer_info_fakes.h"
#include "customer_views_fixture.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/groups/customer_group_open_dialog.h"
#include "features/customers/groups/customer_groups_page.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/info/customer_info_groups_tab.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "l10n/app_localizations.h"
#include "support/dialog_heights.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The tenant's customers as the select-to-add search finds them.
CustomerSearchBackend groupViewsSearch()
{
    // The search text is ignored: whatever is typed, these three customers come back. c-1 is also
    // the seeded member of grp-1, which makes it the row that must be marked as already added.
    CustomerSearchBackend b;
    b.searchCustomers = [](bool, QString, QString, CustomerSearchOptions) -> QCoro::Task<CustomerListResponse> {
        CustomerListResponse r;
        r.items = {fakeGroupMember(QStringLiteral("c-1"), QStringLiteral("Ingrid Solberg")),
                   fakeGroupMember(QStringLiteral("c-2"), QStringLiteral("Lars Eriksen")),
                   fakeGroupMember(QStringLiteral("c-3"), QStringLiteral("Aisha Rahman"))};
        r.paging.totalCount = r.items.size();
        r.paging.pageSize = 30;
        co_return r;
    };
    b.searchCustomersExternal = [](bool, qint64, QString, std::optional<QString>, SortDirectionENUM,
                                   QString) -> QCoro::Task<CustomerExternalListResponse> {
        co_return CustomerExternalListResponse{};
    };
    return b;
}

// Base of all the tests here. Rows are addressed by index in many of them, so the order of the
// seeded data is part of what they rely on.
class CustomerGroupViews : public CustomerViewsTest {
protected:
    void SetUp() override
    {
        CustomerViewsTest::SetUp();
        // Gold is row 0 and Silver row 1 wherever the groups are listed, as the fake returns them
        // in this order.
        groupOps.groups = {fakeCustomerGroup(QStringLiteral("grp-1"), QStringLiteral("Gold")),
                           fakeCustomerGroup(QStringLiteral("grp-2"), QStringLiteral("Silver"))};
        // grp-2 is left without members.
        groupOps.members.insert(QStringLiteral("grp-1"),
                                {fakeGroupMember(QStringLiteral("c-1"), QStringLiteral("Ingrid Solberg"))});
    }

    // The context carries two separate fakes. What the customer dialog writes about groups lands
    // in infoOps, what the group views write lands in groupOps, and neither changes the other's
    // data, so a test that uses both has to seed both.
    CustomerFeatureContext feature()
    {
        CustomerFeatureContext c;
        c.dialogs = dialogs();
        c.search = groupViewsSearch();
        c.info = infoOps.backend();
        c.groups = groupOps.backend();
        return c;
    }

    // The rows of the shown list of that name, top to bottom.
    QList<GlobalListItem*> listRows(const QString& listName, const QString& rowName) const
    {
        QList<GlobalListItem*> out;
        // More than one list of a name can exist at once, for instance one on a page and one in a
        // dialog. Rows of all the visible ones are joined, so a test that wants a single list must
        // not leave another showing.
        for (auto* list : window.findChildren<InfinitePaginationListFrame*>(listName))
            if (list->isVisibleTo(&window))
                for (QWidget* holder : list->rowWidgets()) {
                    // A row widget is either the list item itself or a holder around it. A holder
                    // without a list item of that name is skipped, so an index here counts found
                    // rows, not row widgets.
                    auto* row = qobject_cast<GlobalListItem*>(holder);
                    if (!row)
                        row = holder->findChild<GlobalListItem*>(rowName);
                    if (row)
                        out << row;
                }
        return out;
    }
    QList<GlobalListItem*> groupRows() const
    {
        return listRows(QStringLiteral("customerGroupList"), QStringLiteral("customerGroupRow"));
    }
    QList<GlobalListItem*> memberRows() const
    {
        return listRows(QStringLiteral("customerGroupCustomerList"), QStringLiteral("customerGroupCustomerRow"));
    }
    // The rows of the select-to-add dialog, not the members already in the group.
    QList<GlobalListItem*> pickRows() const
    {
        return listRows(QStringLiteral("customerList"), QStringLiteral("customerRow"));
    }
    // The clock moves first, and the events pumped afterwards carry out what that made due. Tests
    // call it between steps, before they send the next key or click.
    void settle()
    {
        clock->advance(400);
        pumpEvents(40);
    }
    QStringList chipsIn(GlobalListItem* row) const
    {
        QStringList out;
        // The text added is the same for each chip, so the size of the result is what counts. A
        // chip that exists but is hidden does not mark the row.
        for (QWidget* chip : row->findChildren<QWidget*>(QStringLiteral("alreadyAddedChip")))
            if (chip->isVisibleTo(row))
                out << QStringLiteral("chip");
        return out;
    }
    // Opens the group dialog of grp-1 and waits for its members.
    CustomerGroupOpenDialog* openGroup()
    {
        // The lambda captures nothing and takes the window and context as parameters: parameters
        // live in the coroutine frame, whereas captures would vanish with the temporary lambda
        // while the dialog is still open.
        groupOpen.emplace([](QWidget* at, CustomerFeatureContext f) -> QCoro::Task<void> {
            auto opening = CustomerGroupOpenDialog::open(at, std::move(f), QStringLiteral("grp-1"));
            co_await std::move(opening);
        }(&window, feature()));
        // The add button stands for loaded content. EXPECT is used because ASSERT cannot return
        // from a function with a result; callers therefore check the returned dialog for null.
        EXPECT_TRUE(pumpUntil([&] { return find<GlobalButton>("customerGroupAddCustomers") != nullptr; }));
        settle();
        return find<CustomerGroupOpenDialog>("customerGroupOpenDialog");
    }

    // Declared before groupOpen and so destroyed after it: members go in reverse order, and the
    // dialog task must not outlive the fakes its backend points to.
    FakeCustomerGroupOps groupOps;
    FakeCustomerInfoOps infoOps;
    // The dialog openGroup() opened, until the test has closed it.
    std::optional<test::Started<>> groupOpen;
};

// Follows one group from the page through the create dialog into its own dialog and back to the
// page, where the new row has to appear.
TEST_F(CustomerGroupViews, ThePageFocusesCreateNewAndCtrlNCreatesThenOpensTheNewGroup)
{
    // The window is the parent and owns the page.
    auto* page = new CustomerGroupsPage(feature(), &window);
    page->resize(window.size());
    page->show();
    ASSERT_TRUE(pumpUntil([&] { return groupRows().size() == 2; }));
    settle();
    ASSERT_NE(page->createNewButton(), nullptr);
    EXPECT_TRUE(page->createNewButton()->hasFocus());
    EXPECT_EQ(groupRows().at(0)->findChild<QLabel*>("customerGroupName")->text(), "Gold");
    shoot(QStringLiteral("customer_groups_page"));

    tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return field("customerGroupCreateName") != nullptr; }));
    settle();
    auto* confirm = find<GlobalButton>("customerGroupCreateConfirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled());
    // An empty name: neither Enter nor Ctrl+Enter creates anything.
    tap(Qt::Key_Return);
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Gives a create that was wrongly started the time to reach the fake before the check that
    // none did.
    pumpEvents(20);
    EXPECT_TRUE(groupOps.sentCreates.isEmpty());
    // The spaces are deliberate: the name still counts as the same as Gold for the note. The note
    // is a hint and does not block, so confirm is enabled all the same.
    typeText(QStringLiteral(" Gold "));
    pumpEvents(20);
    EXPECT_TRUE(confirm->isEnabled());
    auto* note = field("customerGroupCreateName")->findChild<QLabel*>("fieldHelper");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(&window));
    EXPECT_EQ(note->text(),
              AppLocalizations::current().customerGroupNameFieldCustomerGroupWithSameNameAlreadyExistsHelperText());
    shoot(QStringLiteral("customer_group_create_dialog"));
    tap(Qt::Key_Return);
    // The group dialog reads the group by uid, which works because the fake has added grp-new to
    // its groups.
    ASSERT_TRUE(pumpUntil([&] { return find<CustomerGroupOpenDialog>("customerGroupOpenDialog") != nullptr; }));
    ASSERT_EQ(groupOps.sentCreates.size(), 1);
    // Creating sends the name exactly as typed, while renaming sends it trimmed.
    EXPECT_EQ(groupOps.sentCreates.first().name, QStringLiteral(" Gold "));
    EXPECT_EQ(bannerText(), AppLocalizations::current().customerGroupCreatedSuccessBannerText());
    ASSERT_TRUE(pumpUntil([&] { return find<QLabel>("customerGroupOpenName") != nullptr; }));
    EXPECT_EQ(find<QLabel>("customerGroupOpenName")->text(), " Gold ");
    EXPECT_EQ(find<GlobalDialog>("customerGroupCreateDialog"), nullptr);

    // Closing the group dialog reads the page's list again.
    const int listsBefore = int(groupOps.sentListOptions.size());
    settle();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<CustomerGroupOpenDialog>("customerGroupOpenDialog") == nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return int(groupOps.sentListOptions.size()) > listsBefore; }));
    // The two seeded groups and grp-new.
    ASSERT_TRUE(pumpUntil([&] { return groupRows().size() == 3; }));
}

// Tries three names in turn: the unchanged one, the same one with spaces around it, and one that
// another group uses. The first two must not be sendable, the third must be.
TEST_F(CustomerGroupViews, RenameIsOfferedOnlyForAChangedNameAndNotesANameInUse)
{
    openGroup();
    auto* dialog = find<CustomerGroupOpenDialog>("customerGroupOpenDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->addCustomersButton()->hasFocus());
    shoot(QStringLiteral("customer_group_dialog"));
    // Called directly, so the test does not depend on where the dialog offers the action.
    dialog->onChangeName();
    ASSERT_TRUE(pumpUntil([&] { return field("customerGroupRenameName") != nullptr; }));
    settle();
    auto* name = field("customerGroupRenameName");
    auto* confirm = find<GlobalButton>("customerGroupRenameConfirm");
    auto* note = name->findChild<QLabel*>("fieldHelper");
    EXPECT_EQ(name->text(), "Gold");
    EXPECT_FALSE(confirm->isEnabled());
    // Selecting everything makes the typed text replace the old name instead of being added to it.
    name->lineEdit()->selectAll();
    typeText(QStringLiteral("  Gold "));
    pumpEvents(20);
    EXPECT_FALSE(confirm->isEnabled()) << "only spaces around it differ";
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_TRUE(groupOps.sentUpdates.isEmpty());
    name->lineEdit()->selectAll();
    // Matches grp-2 once the leading space is ignored, so the note must show although saving is
    // allowed.
    typeText(QStringLiteral(" Silver"));
    pumpEvents(20);
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_TRUE(note->isVisibleTo(&window)) << "another group has the name";
    shoot(QStringLiteral("customer_group_rename_dialog"));
    tap(Qt::Key_Return);
    // The rename dialog is closed from here on, so name, confirm and note must not be used any
    // more.
    ASSERT_TRUE(pumpUntil([&] { return field("customerGroupRenameName") == nullptr; }));
    ASSERT_EQ(groupOps.sentUpdates.size(), 1);
    EXPECT_EQ(groupOps.sentUpdates.first().name, QStringLiteral("Silver")) << "sent trimmed";
    EXPECT_EQ(bannerText(), AppLocalizations::current().customerGroupNameUpdatedSuccessBannerText());
    // The open dialog has to take over the new name without being opened again.
    EXPECT_EQ(find<QLabel>("customerGroupOpenName")->text(), "Silver");
    EXPECT_NE(find<CustomerGroupOpenDialog>("customerGroupOpenDialog"), nullptr) << "the group dialog stays";
}

// Runs the question twice, first cancelled and then confirmed, on the same open group dialog.
TEST_F(CustomerGroupViews, DeletingAsksFirstAndThenClosesTheGroupDialog)
{
    openGroup();
    auto* dialog = find<CustomerGroupOpenDialog>("customerGroupOpenDialog");
    ASSERT_NE(dialog, nullptr);
    // Counted with the group dialog open, so the question is one layer more, and a return to this
    // number means that the question alone was closed.
    const int layers = layerCount();
    dialog->onDeleteGroup();
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == layers + 1; }));
    settle();
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == layers; }));
    EXPECT_FALSE(groupOps.calls.contains("delete")) << "cancelled: nothing sent";
    dialog->onDeleteGroup();
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == layers + 1; }));
    settle();
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Waits for the task of the dialog itself: it ends when open() returns, which shows that the
    // group dialog closed too and not just the question.
    ASSERT_TRUE(pumpUntil([&] { return groupOpen->done(); }));
    EXPECT_TRUE(groupOps.calls.contains("delete"));
    EXPECT_EQ(bannerText(), AppLocalizations::current().customerGroupDeletedSuccessBannerText());
}

// The members go from c-1 to c-1, c-2, c-3 by adding two, and then to c-3 alone by removing the
// first two.
TEST_F(CustomerGroupViews, AddCustomersMarksMembersAndCtrlXRemovesTheTickedOnes)
{
    openGroup();
    auto* dialog = find<CustomerGroupOpenDialog>("customerGroupOpenDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(memberRows().size(), 1);
    // Enter presses the add button, which has the focus after opening.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>("customerSelectToAddDialog") != nullptr; }));
    settle();
    typeText(QStringLiteral("kunde"));
    // Moves the clock by hand so that the search for the typed text need not be waited for in real
    // time.
    clock->advance(250);
    ASSERT_TRUE(pumpUntil([&] { return pickRows().size() == 3; }));
    settle();
    // Row 0 is c-1, the one member seeded for grp-1.
    EXPECT_TRUE(pickRows().at(0)->options().selectionDisabled) << "a member cannot be ticked";
    EXPECT_EQ(chipsIn(pickRows().at(0)).size(), 1);
    EXPECT_FALSE(pickRows().at(1)->options().selectionDisabled);
    EXPECT_TRUE(chipsIn(pickRows().at(1)).isEmpty());
    shoot(QStringLiteral("customer_group_add_customers_dialog"));
    // Starts at 1 to leave out c-1. The rows are looked up anew for each use, since a pointer kept
    // across settle() could belong to a row that has been rebuilt.
    for (int i = 1; i < 3; ++i) {
        // The click goes to the middle of the checkbox, because a click elsewhere on the row need
        // not tick it.
        QTest::mouseClick(pickRows().at(i)->rowButton(), Qt::LeftButton, {}, pickRows().at(i)->checkboxRect().center());
        settle();
    }
    // With the focus on a row, this also checks that Ctrl+Enter confirms from inside the list.
    pickRows().at(1)->rowButton()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return memberRows().size() == 3; }));
    ASSERT_EQ(groupOps.sentChanges.size(), 1);
    // Just the newly ticked customers are sent, without the existing member c-1.
    EXPECT_EQ(groupOps.sentChanges.first().addCustomerUids, QList<QString>({"c-2", "c-3"}));
    EXPECT_EQ(bannerText(), AppLocalizations::current().customerGroupUpdatedSuccessBannerText());

    settle();
    // Ticks c-1 and c-2, so one of the three members must be left after the removal.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(memberRows().at(i)->rowButton(), Qt::LeftButton, {},
                          memberRows().at(i)->checkboxRect().center());
        settle();
    }
    ASSERT_NE(find<GlobalButton>("customerGroupRemoveSelected"), nullptr);
    shoot(QStringLiteral("customer_group_dialog_selected"));
    // The shortcut is tried from a row, as after ticking by keyboard.
    memberRows().at(0)->rowButton()->setFocus();
    tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return memberRows().size() == 1; }));
    ASSERT_EQ(groupOps.sentChanges.size(), 2);
    EXPECT_EQ(groupOps.sentChanges.last().removeCustomerUids.size(), 2) << "no confirmation asked";
    // The removed customers must not linger in the selection, or the next action on it would name
    // customers who are no longer members.
    EXPECT_TRUE(dialog->customersView()->cubit()->state().selectedItems.isEmpty());
}

// Here the customer is the starting point: groups are added to and removed from c-1, and those
// writes are looked for in infoOps rather than groupOps.
TEST_F(CustomerGroupViews, TheCustomersTabAddsRemovesWithConfirmationAndViews)
{
    Customer customer = editCustomer(QStringLiteral("c-1"), CustomerTypeENUM::person, QStringLiteral("+4791234567"),
                                     QStringLiteral("ingrid@kunde.example"));
    customer.displayName = QStringLiteral("Ingrid Solberg");
    // The customer's own list of group uids says that Gold is already joined; the membership
    // seeded in groupOps is a separate record.
    customer.customerGroupUids = {QStringLiteral("grp-1")};
    infoOps.customers.insert(customer.customerUid, customer);
    // The customer dialog resolves groups through its own fake, so both are copied there under the
    // same uids.
    infoOps.groups.insert(QStringLiteral("grp-1"), groupOps.groups.at(0));
    infoOps.groups.insert(QStringLiteral("grp-2"), groupOps.groups.at(1));
    spawn(CustomerInfoDialog::open(&window, feature(), QStringLiteral("c-1"), {}));
    ASSERT_TRUE(pumpUntil([&] { return find<CustomerInfoDialog>("customerInfoDialog") != nullptr; }));
    auto* info = find<CustomerInfoDialog>("customerInfoDialog");
    // The position is taken from the tabs actually shown, as it must match the tab bar's widgets.
    // indexOf gives -1 for a tab that is not shown, which the next check turns into a clear
    // failure.
    const int tab = int(info->shownTabs().indexOf(CustomerInfoTabENUM::customerGroups));
    ASSERT_GE(tab, 0);
    QTest::mouseClick(info->tabView()->tabBar()->tabWidgets().at(tab), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil(
        [&] { return find<CustomerInfoCustomerGroupsTabWidget>("customerInfoCustomerGroupsTab") != nullptr; }));
    settle();
    auto* groupsTab = find<CustomerInfoCustomerGroupsTabWidget>("customerInfoCustomerGroupsTab");
    ASSERT_EQ(groupsTab->rowWidgets().size(), 1);
    shoot(QStringLiteral("customer_info_groups_tab"));

    // Ctrl+N: the pick dialog, with the customer's group marked.
    groupsTab->addButton()->setFocus();
    tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return groupRows().size() == 2; }));
    settle();
    EXPECT_EQ(chipsIn(groupRows().at(0)).size(), 1);
    EXPECT_TRUE(chipsIn(groupRows().at(1)).isEmpty());
    shoot(QStringLiteral("customer_group_pick_dialog"));
    // Includes the pick dialog, so an unchanged count after the click proves that it was not
    // closed.
    const int layers = layerCount();
    QTest::mouseClick(groupRows().at(0)->rowButton(), Qt::LeftButton);
    // Nothing is expected to change in the layers, so there is no condition to wait for and a
    // fixed pump is used.
    pumpEvents(40);
    EXPECT_EQ(bannerText(), AppLocalizations::current().alreadyAdded());
    EXPECT_EQ(layerCount(), layers) << "the pick dialog stays open";
    QTest::mouseClick(groupRows().at(1)->rowButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return groupsTab->rowWidgets().size() == 2; }));
    // The info fake logs the uid of the group along with the call, which shows that Silver was
    // added and not Gold.
    EXPECT_TRUE(infoOps.calls.contains("groupChange grp-2"));
    EXPECT_EQ(bannerText(),
              AppLocalizations::current().customerInfoDialogCustomerWasAddedToCustomerGroupBannerText(
                  QStringLiteral("Silver")));

    // Remove asks first; cancelling sends nothing.
    settle();
    // Cleared so that a change of grp-1 found below can come from the removal alone.
    infoOps.calls.clear();
    // Counted anew, because the pick dialog was part of the earlier number.
    const int open = layerCount();
    groupsTab->onRemoveFromGroup(groupOps.groups.at(0));
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == open + 1; }));
    settle();
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == open; }));
    EXPECT_FALSE(infoOps.calls.contains("groupChange grp-1"));
    groupsTab->onRemoveFromGroup(groupOps.groups.at(0));
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == open + 1; }));
    settle();
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Gold is gone from the two rows, which leaves Silver for the last step.
    ASSERT_TRUE(pumpUntil([&] { return groupsTab->rowWidgets().size() == 1; }));
    EXPECT_TRUE(infoOps.calls.contains("groupChange grp-1"));

    // View opens the group dialog.
    settle();
    auto* row = qobject_cast<GlobalListItem*>(groupsTab->rowWidgets().at(0));
    ASSERT_NE(row, nullptr);
    row->rowButton()->setFocus();
    tap(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<QLabel>("customerGroupOpenName") != nullptr; }));
    // The text is waited for separately from the label, so the check does not depend on both
    // arriving at once.
    ASSERT_TRUE(pumpUntil([&] { return find<QLabel>("customerGroupOpenName")->text() == "Silver"; }));
}

// In the least window and in a taller one the group dialog is as tall as it asks where it has
// room and fits the window where it has not; the keys reach the last of many members there.
TEST_F(CustomerGroupViews, FitsTheLeastWindowAndATallerOneAndTheKeysReachTheLastMember)
{
    // Fourteen rows make a list long enough to test a window with little height.
    QList<Customer> members;
    for (int i = 1; i <= 14; ++i)
        members << fakeGroupMember(QStringLiteral("c-%1").arg(i), QStringLiteral("Kunde %1").arg(i));
    // Replaces the single member seeded in SetUp().
    groupOps.members.insert(QStringLiteral("grp-1"), members);
    for (const int height : {720, 960}) {
        SCOPED_TRACE(height);
        // Resized before the dialog opens, so it is laid out for this height from the start.
        window.resize(1280, height);
        pumpEvents(20);
        ASSERT_NE(openGroup(), nullptr);
        ASSERT_TRUE(pumpUntil([&] { return memberRows().size() == 14; }));
        settle();
        // Taken from the top layer, so the measured frame is the one of the dialog just opened.
        auto* dialog =
            DialogHost::of(&window)->top()->findChild<GlobalDialog*>(QStringLiteral("customerGroupOpenDialogFrame"));
        ASSERT_NE(dialog, nullptr);
        expectDialogFitsItsWindow(dialog);
        // The walk starts at the first member and goes on by Tab alone, so a row that cannot take
        // the focus or is not scrolled to would show up.
        memberRows().first()->rowButton()->setFocus(Qt::TabFocusReason);
        expectKeysReach(dialog, memberRows().last(), Qt::Key_Tab, 60);
        shoot(QStringLiteral("customer_group_last_member_%1").arg(height));
        tap(Qt::Key_Escape);
        // The dialog has to be gone before the next height, since openGroup() reuses groupOpen and
        // finds its widgets by name.
        ASSERT_TRUE(pumpUntil([&] { return groupOpen->done(); }));
    }
}

TEST_F(CustomerGroupViews, TheDateCreatedReadsTheStoresZoneNotThePcs)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Puts the PC at UTC, so a time that wrongly follows the PC differs from all three real zones
    // below.
    ScopedProcessTimeZone utc("UTC0");
    CustomerGroup gold = fakeCustomerGroup(QStringLiteral("grp-1"), QStringLiteral("Gold"));
    // Close to midnight on purpose, so the date changes as well as the hour. In December Oslo is
    // one hour ahead, giving 00:40 on the 18th; New York is five behind, giving 18:40 on the 17th;
    // Auckland is thirteen ahead, giving 12:40 on the 18th.
    gold.createdAt = api::DateTime::utc(2026, 12, 17, 23, 40);
    groupOps.groups = {gold};
    const struct {
        const char* zone;
        const char* shown;
    } cases[] = {
        {"Europe/Oslo", "18.12.2026, 00:40"},
        {"America/New_York", "17.12.2026, 18:40"},
        {"Pacific/Auckland", "18.12.2026, 12:40"},
        // a zone name the database does not know: the PC's own clock
        {"Nowhere/Atlantis", "17.12.2026, 23:40"},
    };
    // Finds the date by its shape, so the test needs no name for the label. The anchors keep out
    // labels that merely contain a date.
    const QRegularExpression moment(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d$"));
    for (const auto& c : cases) {
        // Set before the page is built and in force until the end of this pass, so the page is
        // read and deleted under the same zone.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        auto* page = new CustomerGroupsPage(feature(), &window);
        page->resize(window.size());
        page->show();
        ASSERT_TRUE(pumpUntil([&] { return groupRows().size() == 1; })) << c.zone;
        settle();
        QStringList moments;
        for (QLabel* label : groupRows().at(0)->findChildren<QLabel*>())
            if (moment.match(label->text()).hasMatch())
                moments << label->text();
        // Compares the whole list, so a second label with a date in the row fails as well as a
        // wrong time.
        EXPECT_EQ(moments, QStringList{QString::fromLatin1(c.shown)}) << c.zone;
        if (QByteArray(c.zone) == "Pacific/Auckland")
            shoot(QStringLiteral("customer_groups_page_auckland"));
        // A page left behind would add its row to groupRows(), and the next pass would wait in
        // vain for exactly one.
        delete page;
    }
}

// A group dialog whose first read fails: the general text over the backend's message with a retry
// button; the retry reads again and shows the dialog's own content.
struct GroupReadFailureCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // The fake's call that fails.
    const char* call;
    // Object names: the first exists while the failure is shown, the second belongs to content
    // that appears once the read has succeeded.
    const char* errorView;
    const char* loadedView;
    // Gets the window and context as arguments, as the cases are built before a fixture exists.
    std::function<QCoro::Task<void>(QWidget*, CustomerFeatureContext)> open;
};

// Adds the parameter to the fixture, so the cases run with the same seeded groups and helpers.
class CustomerGroupReadFailure : public CustomerGroupViews,
                                 public ::testing::WithParamInterface<GroupReadFailureCase> {};

TEST_P(CustomerGroupReadFailure, ShowsTheFailureWithARetryThatReadsAgain)
{
    const GroupReadFailureCase& c = GetParam();
    // Set before opening, because it is the first read that has to fail. It stays in force for
    // each later call of that name until it is cleared.
    groupOps.failures.insert(QLatin1String(c.call), customerEditRefusal(QStringLiteral("GroupsDown")));
    spawn(c.open(&window, feature()));
    ASSERT_TRUE(pumpUntil([&] { return find(QLatin1String(c.errorView)) != nullptr; }));
    QWidget* error = find(QLatin1String(c.errorView));
    QStringList texts;
    // Hidden labels are left out, so the texts are what a user could read.
    for (QLabel* label : error->findChildren<QLabel*>())
        if (label->isVisibleTo(error))
            texts << label->text();
    EXPECT_TRUE(texts.contains(AppLocalizations::current().somethingWentWrong())) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.join(u' ').contains(QStringLiteral("Refused: GroupsDown"))) << texts.join(u'|').toStdString();
    // The content must be absent now, or finding it after the retry would prove nothing.
    EXPECT_EQ(find(QLatin1String(c.loadedView)), nullptr);

    // Lifted before the click, so the retry is answered normally.
    groupOps.failures.clear();
    const qsizetype readsBefore = groupOps.calls.count(QLatin1String(c.call));
    // Takes the first button inside the error view as the retry.
    auto* retry = error->findChild<GlobalButton*>();
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find(QLatin1String(c.loadedView)) != nullptr; }));
    // Shows that the content came from a new read and not from something kept.
    EXPECT_GT(groupOps.calls.count(QLatin1String(c.call)), readsBefore);
    settle();
    EXPECT_EQ(find(QLatin1String(c.errorView)), nullptr);
}

// The group dialog starts with a read of its group, so "get" fails there. The create dialog lists
// the groups before it shows the name field, so "list" fails there.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, CustomerGroupReadFailure,
    ::testing::Values(GroupReadFailureCase{"open", "get", "customerGroupOpenError", "customerGroupAddCustomers",
                                           [](QWidget* at, CustomerFeatureContext f) -> QCoro::Task<void> {
                                               auto opening = CustomerGroupOpenDialog::open(at, std::move(f),
                                                                                            QStringLiteral("grp-1"));
                                               co_await std::move(opening);
                                           }},
                      GroupReadFailureCase{"create", "list", "customerGroupCreateError", "customerGroupCreateName",
                                           [](QWidget* at, CustomerFeatureContext f) -> QCoro::Task<void> {
                                               // The context is a parameter held in the coroutine
                                               // frame, so its groups backend stays alive until the
                                               // dialog has closed.
                                               auto creating = CustomerGroupCreateDialog::open(at, f.groups);
                                               co_await std::move(creating);
                                           }}),
    [](const ::testing::TestParamInfo<GroupReadFailureCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Each of the group dialog's writes keeps it open under the overlay while it runs: neither Escape
// nor a close from elsewhere ends it; once done, a change of members leaves it open and a delete
// closes it.
TEST_F(CustomerGroupViews, EachWriteRefusesToCloseWhileItRuns)
{
    struct Case {
        const char* name;
        // Serves both as the key of the gate and as the name looked for in the fake's calls, so
        // the two cannot drift apart.
        const char* call;
        std::function<void(CustomerGroupOpenDialog*)> start;
        bool closesWhenDone;
    };
    const Case cases[] = {
        {"removing members", "change",
         [](CustomerGroupOpenDialog* d) { d->onRemoveCustomers({QStringLiteral("c-1")}); }, false},
        {"deleting the group", "delete",
         [this](CustomerGroupOpenDialog* d) {
             // Deleting asks first, so this case has to confirm before the write starts. A failing
             // ASSERT in here leaves just the lambda; the test goes on to its own wait for the
             // call.
             const int layers = layerCount();
             d->onDeleteGroup();
             ASSERT_TRUE(pumpUntil([&] { return layerCount() == layers + 1; }));
             settle();
             tap(Qt::Key_Return, Qt::ControlModifier);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new gate for each case, as the last one is already completed. The fake gets a copy,
        // and completing this one releases the call that waits on it.
        Completer<bool> gate;
        groupOps.gates.insert(QString::fromLatin1(c.call), gate);
        auto* dialog = openGroup();
        ASSERT_NE(dialog, nullptr);
        auto* frame = find<GlobalDialog>("customerGroupOpenDialogFrame");
        ASSERT_NE(frame, nullptr);
        c.start(dialog);
        // The call is logged before it waits at the gate, so from here the write is known to be
        // running and held.
        ASSERT_TRUE(pumpUntil([&] { return groupOps.calls.contains(QString::fromLatin1(c.call)); }));
        ASSERT_TRUE(pumpUntil([&] { return GlobalLoadingOverlayWidget::of(frame)->isLoading(); }));
        // Two ways to close are tried, the key and a request made in code, and both have to be
        // refused.
        tap(Qt::Key_Escape);
        frame->requestClose();
        settle();
        ASSERT_NE(find<GlobalDialog>("customerGroupOpenDialogFrame"), nullptr) << "closed while writing";
        EXPECT_FALSE(groupOpen->done());
        // Removed first, so later calls of that name pass straight through; the held call has its
        // own copy and is released by the completion.
        groupOps.gates.remove(QString::fromLatin1(c.call));
        gate.complete(true);
        settle();
        // Asked of the window and not of the frame, which may no longer exist after the delete.
        EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
        EXPECT_EQ(groupOpen->done(), c.closesWhenDone);
        // After removing members the dialog is still open and must be closed before the next case
        // opens its own. That Escape works now also shows that the refusal ended with the write.
        if (!groupOpen->done()) {
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([&] { return groupOpen->done(); }));
        }
        // Old entries would satisfy the next wait for a call at once. The groups are set again
        // because the delete has removed grp-1, which openGroup() needs.
        groupOps.calls.clear();
        groupOps.groups = {fakeCustomerGroup(QStringLiteral("grp-1"), QStringLiteral("Gold")),
                           fakeCustomerGroup(QStringLiteral("grp-2"), QStringLiteral("Silver"))};
    }
}

} // namespace
