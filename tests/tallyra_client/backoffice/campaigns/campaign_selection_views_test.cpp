/*
 * Drives the product selection of an opened campaign through its real widgets, by mouse and key,
 * over a client that gives scripted answers. Each test calls open() once with a campaign fixture;
 * that loads a cubit and lays out the include and exclude buttons above the selection list, all
 * three sharing the cubit. The tests then check what the widgets show and which JSON bodies were
 * posted to the selections path. An answer has to be scripted before the step that asks for it.
 * Delays on the app's clock are passed by advancing a virtual one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/selection/campaign_select_products_button.h"
#include "backoffice/campaigns/selection/campaign_selection_item_list.h"
#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "features/brands/brand_search_dialog.h"
#include "features/product_groups/product_group_selection_dialog.h"
#include "features/products/search/product_search_views.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

const QString kViewsCampaignPath = QStringLiteral("/tenants/tenant-c/campaigns/cmp-7");
// Built from the campaign path above it, so the two must stay in this order: globals of one file
// are initialised from top to bottom.
const QString kViewsSelectionsPath = kViewsCampaignPath + QStringLiteral("/selections");
const QString kViewsCataloguePath = QStringLiteral("/tenants/tenant-c/products/search");
const QString kViewsBrandsPath = QStringLiteral("/tenants/tenant-c/brands");

using Inclusion = CampaignSelectionItemInclusionENUM;

QByteArray viewsCampaignFixture(const char* name) { return test::fixtureAnswer("campaigns", name); }

// Replaces the status alone and keeps the rest of the draft fixture. A test can therefore compare
// an active campaign with the draft row for row, as both hold the same six selections.
QByteArray draftWithStatus(const char* status)
{
    QJsonObject o = QJsonDocument::fromJson(viewsCampaignFixture("draft_campaign.json")).object();
    o["status"] = status;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The catalogue fixture's product under other uids, as one page.
QByteArray viewsCataloguePage(const QStringList& uids)
{
    const QJsonObject base = QJsonDocument::fromJson(test::fixtureAnswer("catalogue", "product.json")).object();
    QJsonArray items;
    for (const QString& uid : uids) {
        QJsonObject item = base;
        item["productUid"] = uid;
        item["name"] = QStringLiteral("Product %1").arg(uid);
        items.append(item);
    }
    // The total equals the number of uids given. Four uids with a page size of 30 make one
    // complete page, so nothing is left for a second one.
    const QJsonObject page{
        {"items", items},
        {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", int(uids.size())}}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// Expected bodies are compared as parsed objects, so the order of keys and the spacing do not
// matter. Text that is not valid JSON gives an empty object.
QJsonObject viewsJson(const char* text) { return QJsonDocument::fromJson(text).object(); }

// Holds one window per test. The raw widget pointers stay null until open() has run, and the
// window owns what they point to through its layout.
class CampaignSelectionViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        // The same tenant uid stands in the scripted paths at the top; a change here has to be
        // made there too.
        info.tenantInfo.tenantUid = QStringLiteral("tenant-c");
        test::runTask(context.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
    }
    void TearDown() override
    {
        // Dialogs are closed first and the events this queues are run while the cubit is still
        // open. The cubit is null when a test ends before open() creates it, hence the check.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        if (cubit)
            cubit->close();
    }

    // The campaign's buttons above its selection list.
    void open(const QByteArray& campaign)
    {
        // All three answers are scripted before the cubit is created, so they are in place
        // whenever its loading asks for them.
        client->script("GET", kViewsCampaignPath, 200, campaign);
        client->script("GET", QStringLiteral("/tenants/tenant-c/product-groups"), 200,
                       viewsCampaignFixture("product_groups.json"));
        client->script("GET", QStringLiteral("/tenants/tenant-c/stores"), 200, viewsCampaignFixture("stores.json"));
        auto api = test::coreApiOver(client);
        cubit = CampaignOpenCubit::create(QStringLiteral("cmp-7"), CampaignRepository(api), ProductGroupRepository(api),
                                          StoreRepository(api));
        // ASSERT macros return from the function they stand in, which must return void. That is
        // why open() hands its results over in members and not as a return value.
        ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().campaignData.isComplete(); }));
        // Read only after the wait, because it depends on the loaded campaign. Its negation goes
        // to both buttons: a draft gives false, an active campaign true, and the latter finds both
        // menus disabled.
        const bool draft = cubit->state().canEditCampaignSelectionItems();
        // Giving the window as parent installs the layout on it, and the widgets added below
        // become its children. A widget takes one layout, so open() fits once into a test.
        auto* column = new QVBoxLayout(&window);
        auto* buttons = new QHBoxLayout;
        include = new CampaignSelectProductsButtonWidget(cubit, {ProductRepository(api), BrandRepository(api)},
                                                         Inclusion::include, true, !draft);
        exclude = new CampaignSelectProductsButtonWidget(cubit, {ProductRepository(api), BrandRepository(api)},
                                                         Inclusion::exclude, false, !draft);
        buttons->addWidget(include);
        buttons->addWidget(exclude);
        buttons->addStretch(1);
        column->addLayout(buttons);
        list = new CampaignSelectionItemListWidget(cubit);
        column->addWidget(list, 1);
        test::showActive(&window);
        // Moves the virtual clock past short delays without real waiting; the pump then runs the
        // events that became due.
        vc->advance(300);
        test::pumpEvents(10);
    }
    // Lists the posted selection changes in sending order. A request without a body still counts,
    // as an empty object, so the size is the number of posts and a stray one cannot go unnoticed.
    QList<QJsonObject> selectionBodies() const
    {
        QList<QJsonObject> out;
        for (const auto& s : client->sent)
            if (s.method == "POST" && s.url.path() == kViewsSelectionsPath)
                out.append(QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object());
        return out;
    }
    // Presses the menu button, then its entry of that label.
    void choose(CampaignSelectProductsButtonWidget* button, const QString& entry)
    {
        QTest::mouseClick(button->button(), Qt::LeftButton);
        GlobalButton* found = nullptr;
        ASSERT_TRUE(test::pumpUntil([&] {
            // The menu opens after the click, so the search is repeated until the entry is there.
            // The menu button itself is skipped, since its own label could equal the entry's.
            for (auto* b : window.findChildren<GlobalButton*>())
                if (b->isVisible() && b->text() == entry && b != button->button())
                    found = b;
            return found != nullptr;
        }));
        QTest::mouseClick(found, Qt::LeftButton);
        test::pumpEvents(10);
    }
    GlobalListItem* pickerRow(const QString& uid) const
    {
        // Only the topmost dialog is searched, by the uid as object name, so a selection row
        // behind it cannot be taken for a picker row. Null without a dialog or while the row is
        // not built, which lets tests use it as a wait condition.
        DialogLayer* top = DialogHost::of(&window)->top();
        return top ? top->findChild<GlobalListItem*>(uid) : nullptr;
    }
    static bool showsText(QWidget* in, const QString& text)
    {
        // Compares the whole text of each label, not a part of it, and does not ask whether the
        // label is visible.
        for (auto* label : in->findChildren<QLabel*>())
            if (label->text() == text)
                return true;
        return false;
    }
    // Draws the list's tick boxes as one character per row, top to bottom: x for ticked, a dot for
    // unticked, a blank for a row without a box. Six rows with the last two ticked give "....xx".
    // A row whose selected option is unset counts as unticked.
    QString ticks() const
    {
        QString out;
        for (const auto& [item, row] : list->rows())
            out += row->isCheckboxShown() ? (row->options().selected.value_or(false) ? u'x' : u'.') : u' ';
        return out;
    }

    // Members are destroyed in reverse order. The window, declared last, goes first and takes its
    // widgets along while the cubit, the client, the device context and the clock still exist.
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<CampaignOpenCubit> cubit;
    CampaignSelectProductsButtonWidget* include = nullptr;
    CampaignSelectProductsButtonWidget* exclude = nullptr;
    CampaignSelectionItemListWidget* list = nullptr;
    QWidget window;
};

// A draft's rows in the campaign's order; Space ticks by uid, so the group on both sides shows
// two ticks; the header ticks all; Ctrl+X on a row removes it from its side alone.
TEST_F(CampaignSelectionViewsTest, ADraftsRowsTickByUidAndEachDeletesItselfFromItsSide)
{
    open(viewsCampaignFixture("draft_campaign.json"));
    QStringList rows;
    for (const auto& [item, row] : list->rows()) {
        QStringList cells{row->findChild<QLabel*>(QStringLiteral("campaignSelectionName"))->text()};
        auto* sku = row->findChild<QLabel*>(QStringLiteral("campaignSelectionSku"));
        // Rows without an SKU label or copy button keep their empty cells, so the columns stay
        // aligned: "Kids helmet|||Excluded" has a name, two empty cells and a side.
        cells << (sku ? sku->text() : QString())
              << (row->findChild<QWidget*>(QStringLiteral("campaignSelectionCopySku")) ? "copy" : "");
        // A row without the included chip is written as excluded; the excluded chip itself is not
        // looked for here.
        cells << (row->findChild<QWidget*>(QStringLiteral("campaignIncludedChip")) ? "Included" : "Excluded");
        rows << cells.join(u'|');
    }
    EXPECT_EQ(rows,
              QStringList({"Visor|VIS-1|copy|Included", "Kids helmet|||Excluded", "Nordlys|||Included",
                           "Helmets|||Included", "Outlet|||Included", "Outlet|||Excluded"}));
    EXPECT_EQ(ticks(), "......");
    ASSERT_NE(list->header()->checkbox(), nullptr);

    // The key acts on the focused row, so the focus is set first. This group is selected on both
    // sides and owns the last two rows, and ticking one of them has to tick the other.
    list->rowOf(QStringLiteral("pg-both"), Inclusion::include)->rowButton()->setFocus();
    test::tap(Qt::Key_Space);
    test::pumpEvents(10);
    EXPECT_EQ(ticks(), "....xx") << "both rows of the uid";
    // Some rows ticked and others not leaves the header's mark false; it turns true only below,
    // when all six are ticked.
    EXPECT_EQ(list->header()->checkbox()->mark(), false);
    list->rowOf(QStringLiteral("prod-visor"), Inclusion::include)->rowButton()->setFocus();
    test::tap(Qt::Key_Space);
    test::pumpEvents(10);
    EXPECT_EQ(ticks(), "x...xx");
    test::screenshot(&window, QStringLiteral("campaign_selection_list_with_ticks"));

    // Three rows are ticked at this point. The first click fills up the rest instead of clearing
    // them, and the second click clears all six.
    QTest::mouseClick(list->header()->checkbox(), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_EQ(ticks(), "xxxxxx");
    EXPECT_EQ(list->header()->checkbox()->mark(), true);
    QTest::mouseClick(list->header()->checkbox(), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_EQ(ticks(), "......");

    // No row is ticked any more, so the delete concerns the focused row. The expected body names
    // the exclude side only, although the same group is included as well.
    client->script("POST", kViewsSelectionsPath, 200, viewsCampaignFixture("draft_campaign.json"));
    list->rowOf(QStringLiteral("pg-both"), Inclusion::exclude)->rowButton()->setFocus();
    test::tap(Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return selectionBodies().size() == 1; }));
    EXPECT_EQ(selectionBodies().first(), viewsJson(R"({"delete":{"exclude":{"productGroupUids":["pg-both"]}}})"));
}

// Not a draft: the menus are disabled and the rows have neither tick boxes nor delete actions.
TEST_F(CampaignSelectionViewsTest, AnActiveCampaignsSelectionCannotBeChanged)
{
    open(draftWithStatus("ACTIVE"));
    EXPECT_FALSE(include->button()->isEnabled());
    EXPECT_FALSE(exclude->button()->isEnabled());
    ASSERT_EQ(list->rows().size(), 6);
    // Six blanks: the rows are the draft's, but none of them shows a tick box.
    EXPECT_EQ(ticks(), "      ");
    for (const auto& [item, row] : list->rows())
        EXPECT_TRUE(row->actionWidgets().isEmpty());
    // Passes when the header has no checkbox and also when it has a hidden one. The null check has
    // to come first.
    EXPECT_FALSE(list->header()->checkbox() && list->header()->checkbox()->isVisibleTo(list->header()));
}

// A draft without products, brands or groups shows the empty state and takes the first focus on
// "Include".
TEST_F(CampaignSelectionViewsTest, ADraftWithoutSelectionShowsTheEmptyState)
{
    open(viewsCampaignFixture("empty_draft_campaign.json"));
    ASSERT_NE(list->emptyState(), nullptr);
    EXPECT_TRUE(list->rows().isEmpty());
    EXPECT_TRUE(showsText(list, QStringLiteral("No products added")));
    EXPECT_TRUE(
        showsText(list, QStringLiteral("Start by including products that should be included in the campaign.")));
    EXPECT_TRUE(include->button()->isEnabled());
    // Qt reports a focus widget only for an active window, which is why open() shows the window
    // through showActive().
    EXPECT_EQ(QApplication::focusWidget(), include->button());
    test::screenshot(&window, QStringLiteral("campaign_selection_empty"));
}

// "Include" > "Products": the campaign's products show their chips and cannot be ticked; the
// ticked one is added with Ctrl+Enter. "Include" > "Brands" likewise.
TEST_F(CampaignSelectionViewsTest, TheIncludePickersShowTheChipsAndAddOnlyWhatIsNew)
{
    open(viewsCampaignFixture("draft_campaign.json"));
    // Four products cover the cases: prod-visor is already included, prod-kids already excluded,
    // prod-new gets ticked, and prod-other could be ticked but is left alone and must not turn up
    // in the body.
    client->script("POST", kViewsCataloguePath, 200,
                   viewsCataloguePage({"prod-visor", "prod-kids", "prod-new", "prod-other"}));
    choose(include, QStringLiteral("Products"));
    ASSERT_TRUE(test::pumpUntil([&] { return pickerRow(QStringLiteral("prod-new")) != nullptr; }));
    auto* dialog = window.findChild<GlobalDialog*>(QStringLiteral("productSearchDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(showsText(dialog, QStringLiteral("Include products")));
    EXPECT_NE(pickerRow(QStringLiteral("prod-visor"))->findChild<QWidget*>(QStringLiteral("campaignIncludedChip")),
              nullptr);
    EXPECT_NE(pickerRow(QStringLiteral("prod-kids"))->findChild<QWidget*>(QStringLiteral("campaignExcludedChip")),
              nullptr);
    EXPECT_FALSE(pickerRow(QStringLiteral("prod-visor"))->isCheckboxShown());
    EXPECT_FALSE(pickerRow(QStringLiteral("prod-kids"))->isCheckboxShown());
    // Space is pressed on all three rows, but the first two are part of the campaign and ignore
    // it. One selected item is left, prod-new.
    for (const char* uid : {"prod-visor", "prod-kids", "prod-new"}) {
        pickerRow(QString::fromLatin1(uid))->rowButton()->setFocus();
        test::tap(Qt::Key_Space);
        test::pumpEvents(10);
    }
    auto* search = window.findChild<ProductSearchView*>();
    ASSERT_EQ(search->cubit()->state().selectedItems.size(), 1);
    vc->advance(300);
    test::pumpEvents(10);
    test::screenshot(dialog, QStringLiteral("campaign_include_products_picker"));
    // Scripted right before the confirming key, because that key sends the request.
    client->script("POST", kViewsSelectionsPath, 200, viewsCampaignFixture("draft_campaign.json"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return selectionBodies().size() == 1; }));
    EXPECT_EQ(selectionBodies().last(), viewsJson(R"({"create":{"include":{"productUids":["prod-new"]}}})"));
    EXPECT_EQ(DialogHost::of(&window)->top(), nullptr);

    client->script("GET", kViewsBrandsPath, 200, test::fixtureAnswer("brands", "brands.json"));
    choose(include, QStringLiteral("Brands"));
    ASSERT_TRUE(test::pumpUntil([&] { return pickerRow(QStringLiteral("brand-fjell")) != nullptr; }));
    EXPECT_TRUE(showsText(window.findChild<GlobalDialog*>(QStringLiteral("brandSearchDialog")),
                          QStringLiteral("Include brands")));
    EXPECT_NE(pickerRow(QStringLiteral("brand-nord"))->findChild<QWidget*>(QStringLiteral("campaignIncludedChip")),
              nullptr);
    EXPECT_FALSE(pickerRow(QStringLiteral("brand-nord"))->isCheckboxShown());
    pickerRow(QStringLiteral("brand-fjell"))->rowButton()->setFocus();
    test::tap(Qt::Key_Space);
    vc->advance(300);
    test::pumpEvents(10);
    test::screenshot(window.findChild<GlobalDialog*>(QStringLiteral("brandSearchDialog")),
                     QStringLiteral("campaign_include_brands_picker"));
    client->script("POST", kViewsSelectionsPath, 200, viewsCampaignFixture("draft_campaign.json"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The product request from the first half is still recorded, so the brand request is the
    // second body and is read with last().
    ASSERT_TRUE(test::pumpUntil([&] { return selectionBodies().size() == 2; }));
    EXPECT_EQ(selectionBodies().last(), viewsJson(R"({"create":{"include":{"brandUids":["brand-fjell"]}}})"));
}

// "Exclude" > "Product groups" marks the excluded groups only; confirming them unchanged sends
// nothing, and so does confirming with every group unmarked.
TEST_F(CampaignSelectionViewsTest, TheExcludeGroupsPickerStartsFromTheExcludedGroupsAndNoChangeSendsNothing)
{
    open(viewsCampaignFixture("draft_campaign.json"));
    choose(exclude, QStringLiteral("Product groups"));
    ProductGroupSelectionView* picker = nullptr;
    // The condition also stores the view it finds, so picker is set as soon as the wait succeeds.
    ASSERT_TRUE(test::pumpUntil([&] { return (picker = window.findChild<ProductGroupSelectionView*>()) != nullptr; }));
    EXPECT_TRUE(showsText(window.findChild<GlobalDialog*>(QStringLiteral("productGroupSelectionDialog")),
                          QStringLiteral("Exclude product groups")));
    // pg-both is excluded as well as included and starts marked; pg-helmets is only included and
    // starts unmarked.
    EXPECT_EQ(picker->rowOf(QStringLiteral("pg-both"))->options().selected, true);
    EXPECT_EQ(picker->rowOf(QStringLiteral("pg-helmets"))->options().selected, false);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }));

    // The second round takes the mark off the only excluded group, so the picker is confirmed with
    // nothing marked. The row must survive that.
    choose(exclude, QStringLiteral("Product groups"));
    ASSERT_TRUE(test::pumpUntil([&] { return (picker = window.findChild<ProductGroupSelectionView*>()) != nullptr; }));
    picker->rowOf(QStringLiteral("pg-both"))->rowButton()->setFocus();
    test::tap(Qt::Key_Space);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }));
    // Gives a request sent by mistake time to be recorded before the list of bodies is checked for
    // being empty.
    test::pumpEvents(20);
    EXPECT_TRUE(selectionBodies().isEmpty());
    EXPECT_NE(list->rowOf(QStringLiteral("pg-both"), Inclusion::exclude), nullptr);
}

} // namespace
