/*
 * Drives the move dialog of a service order case through a real Qt window with key presses,
 * against a client whose replies are scripted per method and path. The fixture scripts the three
 * reads, spawns a coroutine that awaits the dialog, and copies the result into its own fields when
 * the dialog ends. Tests then pump events until a condition holds, and compare the focus, the
 * visible lines, the recorded POST bodies and the final outcome. Replies have to be scripted
 * before the action that requests them. The last test skips the dialog and builds the store menu
 * directly from lists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/move/service_order_case_move_dialog.h"
#include "service/service_order_case/move/service_order_case_move_store_menu.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list_tiles.h"
#include "widgets/popover.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The tenant, store and case ids here have to match the user and the ids that open() passes to the
// dialog, or the scripted replies would sit under paths nobody requests. kMovePath is built from
// this constant, so it must stay defined after it.
const QString kMoveCasePath = QStringLiteral("/tenants/tenant-1/stores/store-oslo/serviceorders/so-7001");
const QString kMovePath = kMoveCasePath + QStringLiteral("/move");
const QString kMoveStoresPath = QStringLiteral("/tenants/tenant-1/serviceorders/stores");
const QString kMoveOrganizationsPath = QStringLiteral("/tenants/tenant-1/organizations");

QByteArray moveJson(const nlohmann::ordered_json& json) { return QByteArray::fromStdString(json.dump()); }

nlohmann::ordered_json moveStoresJson()
{
    // Two organisations with two stores each, but Hamar is inactive. A later test goes from
    // Trondheim to an added store with a single Down, which holds only while Hamar has no row in
    // between.
    return nlohmann::ordered_json::parse(R"({"items": [
        {"storeUid": "store-oslo", "name": "Oslo", "organizationUid": "org-a", "isActive": true},
        {"storeUid": "store-bergen", "name": "Bergen", "organizationUid": "org-a", "isActive": true},
        {"storeUid": "store-trondheim", "name": "Trondheim", "organizationUid": "org-b", "isActive": true},
        {"storeUid": "store-hamar", "name": "Hamar", "organizationUid": "org-b", "isActive": false}]})");
}

nlohmann::ordered_json moveOrganizationJson(const char* uid, const char* name)
{
    return {
        {"organizationUid", uid},
        {"name", name},
        {"address", ""},
        {"city", ""},
        {"countryCode", "NO"},
        {"createdAt", "2026-01-05T09:00:00.000Z"},
        {"email", ""},
        {"externalId", ""},
        {"isActive", true},
        {"lastModifiedAt", "2026-01-05T09:00:00.000Z"},
        {"postalCode", ""},
        {"phone", ""},
        {"vatNumber", ""},
        {"bankInfo", {{"accountNumber", ""}, {"bankName", ""}, {"iban", ""}, {"swift", ""}, {"giroAccountNumber", ""}}},
        {"websiteUrl", ""},
        {"appSettings", {{"requireGtinScanBeforeDeliverOut", false}}}};
}

nlohmann::ordered_json moveOrganizationsJson()
{
    // The inner braces hold two objects, not string-keyed pairs, so nlohmann::json makes "items"
    // an array, while the outer braces become an object.
    return {{"items", {moveOrganizationJson("org-a", "Nord Sport AS"), moveOrganizationJson("org-b", "Vest Sport AS")}},
            {"paging", {{"pageNumber", 1}, {"pageSize", 500}, {"totalCount", 2}}}};
}

ServiceStore menuStore(const QString& uid, const QString& name, const QString& organization)
{
    return ServiceStore{uid, name, organization, true};
}

// Holds the window, the scripted client and the result of one dialog run. A test may change
// storesJson first, then calls open(), and reads outcome only once ended is true.
class ServiceOrderCaseMoveDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        page = new QWidget;
        // Without a focus policy the page could not take the focus below, and the window would
        // have no focused widget before the dialog opens.
        page->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(page);
        window.resize(1280, 720);
        // The window has to be active before the focus is set, since hasFocus() is true only
        // inside the active window.
        showActive(&window);
        page->setFocus();
    }
    void TearDown() override
    {
        // The coroutine from open() writes to fields of this fixture through a raw pointer.
        // Closing the dialogs and pumping here lets it finish while those fields still exist, also
        // in tests that end with the dialog open.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
    nlohmann::ordered_json caseJson() const
    {
        auto c = loadWireFixture("service_models", "case.json");
        // The case belongs to Oslo, while its workshop and location are both Bergen. Picking Oslo
        // as workshop therefore makes workshop and case store the same, and picking Trondheim
        // leaves the case at a store that is neither of the two.
        c["storeUid"] = "store-oslo";
        c["workshopStoreUid"] = "store-bergen";
        c["locationStoreUid"] = "store-bergen";
        return c;
    }
    // Opens the dialog with the reads scripted (the case read failing when asked).
    void open(bool caseFails = false)
    {
        if (caseFails)
            client->script("GET", kMoveCasePath, 500,
                           R"({"code":"ErrInternal","message":"The case could not be read"})");
        else
            client->script("GET", kMoveCasePath, 200, moveJson(caseJson()));
        client->script("GET", kMoveStoresPath, 200, moveJson(storesJson));
        client->script("GET", kMoveOrganizationsPath, 200, moveJson(moveOrganizationsJson()));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-oslo");
        auto api = coreApiOver(client);
        // The lambda captures nothing and takes everything as parameters. Parameters are copied
        // into the coroutine frame, whereas captures would live in the lambda object, which is
        // gone when open() returns and the coroutine is still waiting.
        auto run = [](ServiceOrderCaseMoveDialogTest* self, ServiceRepository service, TenantRepository tenant,
                      TallyraUser u) -> QCoro::Task<void> {
            auto opening = ServiceOrderCaseMoveDialog::open(&self->window, service, tenant, u, {},
                                                            QStringLiteral("so-7001"), QStringLiteral("store-oslo"));
            self->outcome = co_await std::move(opening);
            // Set after outcome, so a test that sees ended can rely on outcome being filled in.
            self->ended = true;
        };
        spawn(run(this, ServiceRepository(api), TenantRepository(api), user), QStringLiteral("test"));
        // Either widget shows that the reads are over: the store picker when the form came up, the
        // close button when the case read failed. The lookup is repeated on each poll because the
        // dialog appears only once the coroutine has run.
        ASSERT_TRUE(pumpUntil([&] {
            dialog = window.findChild<ServiceOrderCaseMoveDialog*>();
            return dialog && (dialog->storePicker() || dialog->closeButton());
        }));
        settle();
        pumpEvents(30);
    }
    QList<RecordingClient::Sent> moves() const
    {
        QList<RecordingClient::Sent> found;
        // Compares the whole path, so the scripted reads and other requests are not counted. The
        // matches are copies in the order they were sent.
        for (const auto& s : client->sent)
            if (s.method == QLatin1String("POST") && s.url.path() == kMovePath)
                found.append(s);
        return found;
    }
    ServiceOrderCaseMoveStoreMenuWidget* menu() const
    {
        auto* m = window.findChild<ServiceOrderCaseMoveStoreMenuWidget*>();
        // A menu that still exists but is hidden counts as closed, so waiting for nullptr does not
        // depend on when the widget is deleted.
        return m && m->isVisible() ? m : nullptr;
    }
    // Opens the workshop menu by keys and picks the row of the store.
    void pickWorkshop(const QString& storeUid)
    {
        // Expects the focus on the store picker, from where one Down leads to the workshop picker.
        // That is where it stands after open() and after a menu closed with Escape.
        tap(Qt::Key_Down);
        pumpEvents(20);
        ASSERT_TRUE(dialog->workshopPicker()->face()->hasFocus());
        tap(Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return menu() != nullptr; }));
        pumpEvents(30);
        // Row names end in the store uid, so the suffix is enough to recognise the row. The limit
        // of eight steps ends the loop if the store is not in the menu, and the assertion below
        // then prints the row that was reached.
        for (int i = 0; i < 8 && !focusedRow().endsWith(storeUid); ++i) {
            tap(Qt::Key_Down);
            pumpEvents(10);
        }
        ASSERT_TRUE(focusedRow().endsWith(storeUid)) << focusedRow().toStdString();
        tap(Qt::Key_Space);
        ASSERT_TRUE(pumpUntil([&] { return menu() == nullptr; }));
        pumpEvents(30);
    }
    // The menu row holding the focus, "" for none.
    QString focusedRow() const
    {
        QWidget* focus = QApplication::focusWidget();
        if (!menu() || !focus)
            return QString();
        // The focus may sit on a widget inside the row instead of the row itself, so both count.
        for (GlobalListTileWidget* row : menu()->rows())
            if (row == focus || row->isAncestorOf(focus))
                return row->objectName();
        return QString();
    }
    bool lineShown(const char* name) const
    {
        auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisible();
    }

    // Serialised inside open(), so changes made after that call do not reach the dialog.
    nlohmann::ordered_json storesJson = moveStoresJson();
    TestDeviceContext device;
    QWidget window;
    QWidget* page = nullptr;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Turns null when the dialog is deleted, which the fixture does not control.
    QPointer<ServiceOrderCaseMoveDialog> dialog;
    ServiceOrderCaseMoveOutcome outcome;
    bool ended = false;
};

} // namespace

TEST_F(ServiceOrderCaseMoveDialogTest, WorkshopChangeByKeysSendsOnceAndLocksWhileWriting)
{
    open();
    ASSERT_TRUE(dialog->storePicker());
    EXPECT_TRUE(dialog->storePicker()->face()->hasFocus());
    EXPECT_FALSE(dialog->saveButton()->isEnabled()) << "nothing changed";
    screenshot(&window, "service_order_case_move_form");

    // The store menu: grouped, the current store focused; Escape gives the focus back.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return menu() != nullptr; }));
    pumpEvents(30);
    EXPECT_EQ(menu()->shownHeadings(), QStringList({"Nord Sport AS", "Vest Sport AS"}));
    EXPECT_FALSE(menu()->isSearchable());
    EXPECT_EQ(focusedRow(), "ServiceOrderCaseMoveStore-store-oslo");
    // The list opens at its field: under it, its edges on the field's.
    {
        QWidget* field = dialog->storePicker()->face();
        auto* popover = window.findChild<GlobalPopover*>();
        ASSERT_NE(popover, nullptr);
        // Field and list have different parents, so both are mapped to window coordinates before
        // comparing. QRect::bottom() is top + height - 1: a field at 100 with height 40 has bottom
        // 139, and the list may then start anywhere from 139 to 147.
        const QRect under(field->mapTo(&window, QPoint()), field->size());
        const QRect list(popover->mapTo(&window, QPoint()), popover->size());
        EXPECT_EQ(list.left(), under.left());
        EXPECT_EQ(list.right(), under.right());
        EXPECT_GE(list.top(), under.bottom());
        EXPECT_LE(list.top() - under.bottom(), 8);
    }
    screenshot(&window, "service_order_case_move_menu_grouped");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return menu() == nullptr; }));
    pumpEvents(30);
    EXPECT_TRUE(dialog->storePicker()->face()->hasFocus()) << "a picker closed empty gets the focus back";

    // The case store as workshop: one location, taken without a click.
    pickWorkshop(QStringLiteral("store-oslo"));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(lineShown("ServiceOrderCaseMoveWorkshopUnassigns"));
    ASSERT_EQ(dialog->locationField()->segments().size(), 1);

    // Holding the reply before the save keeps the dialog in its writing state until release()
    // below, which gives the checks in between a stable state to look at.
    client->hold("POST", kMovePath);
    auto moved = caseJson();
    moved["workshopStoreUid"] = "store-oslo";
    moved["locationStoreUid"] = "store-oslo";
    client->script("POST", kMovePath, 200, moveJson(moved));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return moves().size() == 1; }));
    pumpEvents(30);
    // The location was filled in without a key press on it. The body has no storeUid, as the case
    // store itself was not changed.
    EXPECT_EQ(moves().first().bodyText(), R"({"workshopStoreUid":"store-oslo","locationStoreUid":"store-oslo"})");
    EXPECT_TRUE(dialog->cubit()->state().isWriting());
    screenshot(&window, "service_order_case_move_writing");
    // A second save and a pick while writing do nothing; the frame does not close.
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Calls the cubit directly, past the widgets, so this covers the cubit's own guard and not
    // just disabled controls.
    dialog->cubit()->onStorePicked(QStringLiteral("store-trondheim"));
    tap(Qt::Key_Escape);
    pumpEvents(30);
    EXPECT_EQ(moves().size(), 1);
    EXPECT_FALSE(dialog->cubit()->state().pickedStoreUid.value.has_value());
    EXPECT_FALSE(ended);

    client->release("POST", kMovePath);
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    ASSERT_TRUE(outcome.movedServiceOrder);
    EXPECT_EQ(outcome.movedServiceOrder->workshopStoreUid, "store-oslo");
    EXPECT_TRUE(outcome.hasAttemptedMove);
}

TEST_F(ServiceOrderCaseMoveDialogTest, AStoreOfAnUnnamedOrganisationStandsUnderItsOwnHeadingAfterTheNamedOnes)
{
    // org-c is not among the tenant's organisations: its store has no organisation name to go under.
    storesJson["items"].push_back(nlohmann::ordered_json::parse(
        R"({"storeUid": "store-gjovik", "name": "Gjøvik", "organizationUid": "org-c", "isActive": true})"));
    open();
    ASSERT_TRUE(dialog->storePicker());
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return menu() != nullptr; }));
    pumpEvents(30);
    // Taken from the localisations, so the comparison follows the current language instead of a
    // fixed text.
    const QString others = AppLocalizations::current().serviceOrderMoveStoresOtherStores();
    EXPECT_EQ(menu()->shownHeadings(), QStringList({"Nord Sport AS", "Vest Sport AS", others}));
    // The heading stands between the last organisation's stores and Gjøvik.
    QLabel* othersHeading = nullptr;
    // The headings share one object name, so the right one is told apart by its text.
    for (QLabel* heading : menu()->findChildren<QLabel*>("ServiceOrderCaseMoveStoreHeading"))
        if (heading->text() == others)
            othersHeading = heading;
    ASSERT_NE(othersHeading, nullptr);
    auto* gjovik = menu()->findChild<QWidget*>("ServiceOrderCaseMoveStore-store-gjovik");
    auto* trondheim = menu()->findChild<QWidget*>("ServiceOrderCaseMoveStore-store-trondheim");
    ASSERT_TRUE(gjovik && trondheim);
    // Positions are mapped to the menu, as y() alone is relative to each widget's own parent and
    // could not be compared across containers.
    const auto top = [&](QWidget* w) { return w->mapTo(menu(), QPoint(0, 0)).y(); };
    EXPECT_LT(top(trondheim), top(othersHeading));
    EXPECT_LT(top(othersHeading), top(gjovik));
    screenshot(&window, "service_order_case_move_menu_other_stores");
    // The heading takes no focus: Down goes from the last organisation's store to Gjøvik.
    for (int i = 0; i < 8 && !focusedRow().endsWith("store-trondheim"); ++i) {
        tap(Qt::Key_Down);
        pumpEvents(10);
    }
    ASSERT_TRUE(focusedRow().endsWith("store-trondheim"));
    tap(Qt::Key_Down);
    pumpEvents(10);
    EXPECT_EQ(focusedRow(), "ServiceOrderCaseMoveStore-store-gjovik");
    tap(Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return menu() == nullptr; }));
    // The pick is only stored in the state here. Nothing is saved, and TearDown closes the dialog.
    EXPECT_EQ(dialog->cubit()->state().pickedStoreUid.value, std::optional<QString>("store-gjovik"));
}

TEST_F(ServiceOrderCaseMoveDialogTest, MissingLocationAsksAndARefusalKeepsTheFormThenClosingReportsTheAttempt)
{
    open();
    // Another workshop while the case is at the old one: the location must be chosen.
    pickWorkshop(QStringLiteral("store-trondheim"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // There is no event to wait for when nothing should be sent, so this pumps for a fixed time
    // before checking that no POST went out.
    pumpEvents(40);
    EXPECT_TRUE(moves().isEmpty());
    EXPECT_TRUE(lineShown("ServiceOrderCaseMoveLocationRequired"));
    auto* required = window.findChild<ServiceOrderIntakeCautionLineWidget*>("ServiceOrderCaseMoveLocationRequired");
    EXPECT_EQ(required->textLabel()->text(), AppLocalizations::current().serviceOrderMoveStoresLocationRequired());
    ASSERT_EQ(dialog->locationField()->segments().size(), 2);
    EXPECT_TRUE(dialog->locationField()->segments().first()->hasFocus()) << "the location field gets the focus";
    screenshot(&window, "service_order_case_move_missing_location");

    // Choosing the case store clears the line; the backend refuses the move.
    tap(Qt::Key_Return);
    pumpEvents(30);
    EXPECT_FALSE(lineShown("ServiceOrderCaseMoveLocationRequired"));
    client->script("POST", kMovePath, 400, R"({"code":"ErrBadRequest","message":"Trondheim takes no cases now"})");
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Waits for the error state instead of the request, because the POST is recorded before its
    // reply has been handled.
    ASSERT_TRUE(pumpUntil([&] { return dialog->cubit()->state().moveWrite.isError(); }));
    pumpEvents(30);
    EXPECT_EQ(moves().first().bodyText(), R"({"workshopStoreUid":"store-trondheim","locationStoreUid":"store-oslo"})");
    EXPECT_TRUE(lineShown("ServiceOrderCaseMoveRefusal"));
    EXPECT_TRUE(dialog->saveButton()->hasFocus());
    screenshot(&window, "service_order_case_move_refused");

    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    EXPECT_FALSE(outcome.movedServiceOrder);
    EXPECT_TRUE(outcome.hasAttemptedMove) << "the opener rereads the case";
}

TEST_F(ServiceOrderCaseMoveDialogTest, ClosingWithoutSavingReportsNoAttempt)
{
    open();
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    // A default outcome has no moved case and no attempt, and it is also the field's starting
    // value. Waiting for ended first is what makes this comparison mean something.
    EXPECT_EQ(outcome, ServiceOrderCaseMoveOutcome{});
}

TEST_F(ServiceOrderCaseMoveDialogTest, AFailedReadLeavesCloseOnly)
{
    open(true);
    ASSERT_TRUE(dialog->closeButton());
    EXPECT_FALSE(dialog->storePicker());
    pumpEvents(30);
    EXPECT_TRUE(dialog->closeButton()->hasFocus());
    screenshot(&window, "service_order_case_move_read_failed");
    // Return works here because the close button already has the focus.
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return ended; }));
    EXPECT_FALSE(outcome.hasAttemptedMove);
}

TEST_F(ServiceOrderCaseMoveDialogTest, SevenStoresNoSearchEightASearchThatFindsAnOrganisation)
{
    const auto stores = [](int count) {
        QList<ServiceStore> list;
        // The first three stores go to org-a and the rest to org-b. With eight stores that gives
        // s-0 to s-2 and s-3 to s-7, the same split as the two groups below.
        for (int i = 0; i < count; ++i)
            list.append(menuStore(QStringLiteral("s-%1").arg(i), QStringLiteral("Butikk %1").arg(i),
                                  i < 3 ? QStringLiteral("org-a") : QStringLiteral("org-b")));
        return list;
    };
    {
        // One group without a name holds all seven, one store short of the count that brings the
        // search field.
        ServiceOrderCaseMoveStoreMenuWidget seven({{std::nullopt, stores(7)}}, QStringLiteral("s-4"), {});
        EXPECT_FALSE(seven.isSearchable());
        EXPECT_EQ(seven.searchField(), nullptr);
    }
    const QList<ServiceStore> eight = stores(8);
    QList<ServiceOrderMoveStoreGroup> groups{{QStringLiteral("Fjell Sykkel AS"), eight.mid(0, 3)},
                                             {QStringLiteral("Kyst AS"), eight.mid(3)}};
    QString picked;
    // Made a child of the page so that it lies in the active window, where the search field can
    // really get the focus. The page also owns it and deletes it.
    auto* popover = new QWidget(page);
    auto* column = new QVBoxLayout(popover);
    auto* menu = new ServiceOrderCaseMoveStoreMenuWidget(groups, std::nullopt,
                                                         [&](const ServiceStore& s) { picked = s.storeUid; });
    column->addWidget(menu);
    popover->show();
    pumpEvents(30);
    ASSERT_TRUE(menu->isSearchable());
    pumpEvents(30);
    EXPECT_TRUE(menu->searchField()->lineEdit()->hasFocus()) << "a searchable menu focuses its search";
    // Counts store rows only; the two group headings are not among them.
    EXPECT_EQ(menu->rows().size(), 8);
    // The stores are called "Butikk 0" to "Butikk 7", so this text can match only through the name
    // of the first group, which has three stores.
    typeText(QStringLiteral("fjell"));
    pumpEvents(30);
    EXPECT_EQ(menu->rows().size(), 3) << "the organisation's name finds its stores";
    screenshot(popover, "service_order_case_move_menu_searched");
    // No store or group name contains this text, so the list has to empty and the no-match label
    // has to be there.
    typeText(QStringLiteral("xyz"));
    pumpEvents(30);
    EXPECT_TRUE(menu->rows().isEmpty());
    EXPECT_TRUE(menu->findChild<QLabel*>("ServiceOrderCaseMoveStoreNoMatch"));
}
