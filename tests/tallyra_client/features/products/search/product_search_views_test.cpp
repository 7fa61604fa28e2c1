/*
 * Opens the store and catalogue product searches over a scripted client and checks what their
 * rows, keys and dialogs do: showing, adding, ticking, the cost switch and the products handed
 * back. A dialog is a coroutine, so a test starts it, pumps events until the rows are there, acts
 * on a row and then waits for the result to be filled in. Rows are found by product uid and
 * requests are told apart by path. Two tests enter through the registered openers instead of
 * calling the dialog functions, and one uses the search view without a dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/product_search_openers.h"
#include "features/products/search/product_search_views.h"
#include "features/products/widgets/list_item_body_product.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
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
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;

namespace {

// The store search and the tenant's catalogue search differ only in the store part of the path.
// Both use the uids that SetUp puts on the device.
const QString kViewsStoreSearchPath = QStringLiteral("/tenants/tenant-v/stores/store-v/products/search");
const QString kViewsCatalogueSearchPath = QStringLiteral("/tenants/tenant-v/products/search");

struct ViewsTestProduct {
    const char* uid;
    const char* name;
};

// The hand-written store product under other uids and names, as one page.
QByteArray viewsStorePage(const QList<ViewsTestProduct>& products, const char* fixture = "store_product.json")
{
    const QJsonObject base = QJsonDocument::fromJson(test::fixtureAnswer("catalogue", fixture)).object();
    QJsonArray items;
    for (const auto& p : products) {
        // The copy keeps the other fields of the fixture, so the rows differ only in uid, name and
        // sku. The cost test relies on this when it expects a gross profit in three rows or in
        // none.
        QJsonObject item = base;
        item["productUid"] = p.uid;
        item["name"] = p.name;
        item["sku"] = QStringLiteral("SKU-%1").arg(p.uid);
        items.append(item);
    }
    const QJsonObject page{
        {"items", items},
        {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", int(products.size())}}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

const QList<ViewsTestProduct> kViewsThreeProducts = {
    {"prod-a", "Aero helmet"}, {"prod-b", "Bell"}, {"prod-c", "City lock"}};

class ProductSearchViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-v");
        info.storeInfo.storeUid = QStringLiteral("store-v");
        // The device is set before any search opens, since the search paths contain its tenant and
        // store.
        test::runTask(context.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // An open dialog still uses the repositories, so it is closed before the members are
        // destroyed.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    GlobalListItem* row(const QString& uid) const { return window.findChild<GlobalListItem*>(uid); }
    bool rowsShown(int n) const
    {
        // Works only for answers that contain prod-a. Tests with other uids wait on row() instead.
        return window.findChildren<GlobalListItem*>().size() >= n && row(QStringLiteral("prod-a")) != nullptr;
    }
    StoreProductSearchView* storeView() const { return window.findChild<StoreProductSearchView*>(); }
    int rowsShowingGrossProfit() const
    {
        int shown = 0;
        // A body that hides the cost has an empty amount, so counting the non-empty ones tells how
        // many rows show it.
        for (auto* body : window.findChildren<GlobalListItemBodyProduct*>())
            shown += body->priceColumn()->grossProfitAmount().isEmpty() ? 0 : 1;
        return shown;
    }
    QJsonObject lastBody(const QString& path) const
    {
        // Goes backwards to find the newest request for this path, skipping requests to others. If
        // there was none the object is empty, and its fields read as false or as empty text.
        for (qsizetype i = client->sent.size() - 1; i >= 0; --i)
            if (client->sent[i].url.path() == path)
                return QJsonDocument::fromJson(client->sent[i].bodyText()->toUtf8()).object();
        return {};
    }
    // Focuses the row's button and presses the key.
    void pressOnRow(const QString& uid, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        GlobalListItem* item = row(uid);
        ASSERT_NE(item, nullptr) << uid.toStdString();
        item->rowButton()->setFocus();
        test::tap(key, mods);
        test::pumpEvents(10);
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    ProductRepository repository{test::coreApiOver(client)};
    // The openers take the product repository from here; nothing else of it is used.
    RepositoryHolder holder{nullptr, nullptr, test::coreApiOver(client)};
    // The run's repositories, as the root gives them to the searches.
    RootRepositories repositories{[this] { return &holder; }};
    // Declared last and so destroyed first, which takes the dialogs and views down before the
    // repositories they were given.
    QWidget window;
};

// Add and show on every row, as the sale has them.
auto addAndShowRowActions(QStringList* shown)
{
    // The list behind the pointer belongs to the test and must live as long as the dialog. The
    // row's widget is held in a QPointer because the action can outlive it; once the widget is
    // gone, adding does nothing.
    return [shown](QWidget* context, const StoreProduct& product) {
        QPointer<QWidget> at(context);
        return QList<GlobalListItemAction>{
            GlobalListItemAction::add([at, product] {
                if (at)
                    closeProductSearchDialog(at, product);
            }),
            GlobalListItemAction::show([shown, uid = product.productUid] { shown->append(uid); })};
    };
}

TEST_F(ProductSearchViewsTest, RowKeysShowAndAddAndCtrlDTogglesTheCost)
{
    client->script("POST", kViewsStoreSearchPath, 200, viewsStorePage(kViewsThreeProducts));
    QStringList shown;
    // The outer optional stays empty until the dialog's task has ended; the inner one then holds
    // the chosen product, if there is one.
    std::optional<std::optional<StoreProduct>> result;
    // The coroutine reads its captures through this lambda object after it has been suspended, so
    // the lambda has a name and stays in scope until the result has come.
    auto opening = [&]() -> QCoro::Task<void> {
        auto task = openStoreProductSearchDialog(&window, repository, QStringLiteral("Products"),
                                                 StoreProductSearchFilter::sale(), addAndShowRowActions(&shown));
        result = co_await std::move(task);
    };
    auto started = test::start(opening());
    ASSERT_TRUE(test::pumpUntil([&] { return rowsShown(3); }));
    // The dialog searches as soon as it opens, with an empty query.
    EXPECT_EQ(lastBody(kViewsStoreSearchPath).value("query").toString(), QString());
    EXPECT_EQ(client->sent.last().url.query().contains("sortBy=name"), true) << "always by name";

    // Ctrl+I on a row shows that product.
    pressOnRow(QStringLiteral("prod-b"), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(shown, QStringList{"prod-b"});

    // Ctrl+D shows the cost in every row; the switch follows.
    auto* toggle = window.findChild<GlobalTouchSwitchWidget*>();
    ASSERT_NE(toggle, nullptr) << "the default action row is the cost switch";
    EXPECT_FALSE(toggle->value());
    // The key is pressed on one row, yet the setting sits in the view's cubit, so all three rows
    // and the switch have to follow.
    pressOnRow(QStringLiteral("prod-c"), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(storeView()->cubit()->displayCostPrice().value());
    EXPECT_TRUE(toggle->value());
    EXPECT_EQ(QApplication::focusWidget(), row(QStringLiteral("prod-c"))->rowButton())
        << "the rebuilt bodies keep the focus where it was";
    EXPECT_EQ(rowsShowingGrossProfit(), 3);
    test::screenshot(window.findChild<GlobalDialog*>(QStringLiteral("productSearchDialog")),
                     QStringLiteral("store_product_search_cost_shown"));
    // The same key turns the cost off again, and the count goes from 3 back to 0.
    pressOnRow(QStringLiteral("prod-c"), Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(storeView()->cubit()->displayCostPrice().value());
    EXPECT_EQ(rowsShowingGrossProfit(), 0);

    // Ctrl+Enter adds: the dialog completes with the row's product.
    pressOnRow(QStringLiteral("prod-c"), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    // The result must be the product of the row that had the focus, not the first one in the list.
    EXPECT_EQ((*result)->productUid, "prod-c");
}

// Notes the product bodies that were moved into another parent once made.
class ProductBodyMoves : public QObject {
public:
    // Holds addresses that are only compared later and not followed, so a body that has been
    // deleted meanwhile does no harm.
    QSet<QObject*> moved;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While the base constructors run, the cast does not yet see a product body, so a parent
        // given at construction is not counted. Only a body that already exists and then changes
        // parent gets in.
        if (event->type() == QEvent::ParentChange && qobject_cast<GlobalListItemBodyProduct*>(watched))
            moved.insert(watched);
        // False passes the event on, so that watching changes nothing for the widgets.
        return false;
    }
};

TEST_F(ProductSearchViewsTest, BodiesAreMadeInsideTheirRow)
{
    client->script("POST", kViewsStoreSearchPath, 200, viewsStorePage(kViewsThreeProducts));
    ProductBodyMoves moves;
    // Installed on the application before the view exists, as the bodies cannot be filtered one by
    // one before they are made.
    qApp->installEventFilter(&moves);
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    StoreProductSearchViewOptions o;
    o.repository = &repository;
    o.filter = StoreProductSearchFilter::productsPage();
    // An empty list gives the rows no actions; this test is about the bodies only.
    o.itemActionsBuilder = [](QWidget*, const StoreProduct&) { return QList<GlobalListItemAction>{}; };
    auto* view = new StoreProductSearchView(std::move(o));
    column->addWidget(view);
    host.resize(1000, 700);
    host.show();
    ASSERT_TRUE(test::pumpUntil([&] { return view->list()->rowWidgets().size() == 3; }));
    // Taken off once the rows stand, so that only moves made while building them are noted.
    qApp->removeEventFilter(&moves);
    const auto bodies = view->findChildren<GlobalListItemBodyProduct*>();
    // Makes sure there are bodies to look at, since the loop below would pass with none.
    EXPECT_EQ(bodies.size(), 3);
    for (auto* body : bodies)
        EXPECT_FALSE(moves.moved.contains(body)) << "a body moved into its row is styled again";
}

TEST_F(ProductSearchViewsTest, CallersActionRowTakesTheSwitchAndCtrlDAway)
{
    client->script("POST", kViewsStoreSearchPath, 200, viewsStorePage(kViewsThreeProducts));
    StoreProductSearchDialogOptions options;
    // Actions given by the caller replace the default action row, and with it the cost switch.
    // Ctrl+D goes away too, so the cost stays hidden below.
    options.actions = StoreProductSearchActions{[](QWidget*, const StoreProductSearchState&) {
        auto* own = new QWidget;
        own->setObjectName(QStringLiteral("callerActions"));
        return QList<QWidget*>{own};
    }};
    QStringList shown;
    auto started2 = test::start(openStoreProductSearchDialog(&window, repository, QStringLiteral("Products"),
                                                             StoreProductSearchFilter::productsPage(),
                                                             addAndShowRowActions(&shown), options));
    ASSERT_TRUE(test::pumpUntil([&] { return rowsShown(3); }));
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("callerActions")), nullptr);
    EXPECT_EQ(window.findChild<GlobalTouchSwitchWidget*>(), nullptr);
    pressOnRow(QStringLiteral("prod-b"), Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(storeView()->cubit()->displayCostPrice().value());
}

TEST_F(ProductSearchViewsTest, SelectDialogNeverTicksOrReturnsAnExcludedProduct)
{
    client->script("POST", kViewsStoreSearchPath, 200, viewsStorePage(kViewsThreeProducts));
    StoreProductSelectionData selection;
    selection.selectionActionsBuilder = [](QWidget* context, const auto& data) {
        QPointer<QWidget> at(context);
        // The button keeps a copy of the selection it was built with. It hands back later ticks
        // only because the builder runs again when the selection changes.
        const QList<StoreProduct> picked = data.state.selectedItems;
        auto* add = GlobalButtonSecondary::withShortcutHint(
            QStringLiteral("Add"),
            [at, picked] {
                if (at)
                    closeProductSearchDialog(at, picked);
            },
            ShortcutsHelper::defined().add);
        add->setObjectName(QStringLiteral("selectionAdd"));
        return QList<QWidget*>{add};
    };
    std::optional<std::optional<QList<StoreProduct>>> result;
    auto opening = [&]() -> QCoro::Task<void> {
        // The list with prod-b names the excluded products: they are shown as rows but must not
        // come back as a result.
        auto task = openStoreProductSearchSelectDialog(&window, repository, QStringLiteral("Add products"),
                                                       {QStringLiteral("prod-b")},
                                                       StoreProductSearchFilter::productsPage(), {}, selection);
        result = co_await std::move(task);
    };
    auto started = test::start(opening());
    ASSERT_TRUE(test::pumpUntil([&] { return rowsShown(3); }));
    // Reads the cubit's state on each call, so it gives the ticks of that moment, in the order in
    // which the state holds them.
    auto selected = [&] {
        QStringList uids;
        for (const auto& p : storeView()->cubit()->state().selectedItems)
            uids << p.productUid;
        return uids;
    };

    // Space, a press on the row and on its (hidden) tick box do nothing on the excluded row.
    pressOnRow(QStringLiteral("prod-b"), Qt::Key_Space);
    QTest::mouseClick(row(QStringLiteral("prod-b"))->rowButton(), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_TRUE(selected().isEmpty());
    auto* excluded = row(QStringLiteral("prod-b"));
    EXPECT_FALSE(excluded->isCheckboxShown());
    EXPECT_FALSE(excluded->checkboxRect().isEmpty()) << "the excluded row's box keeps its place";
    // The box's rectangle is used as a position within the row button, so this click lands where a
    // tick box would be on another row.
    QTest::mouseClick(excluded->rowButton(), Qt::LeftButton, {}, excluded->checkboxRect().center());
    test::pumpEvents(10);
    EXPECT_TRUE(selected().isEmpty()) << "a click where its box would be ticks nothing";
    // Space ticks another row.
    pressOnRow(QStringLiteral("prod-c"), Qt::Key_Space);
    // Shows that the key does tick rows, so the empty selections above come from the exclusion.
    EXPECT_EQ(selected(), QStringList{"prod-c"});

    // The shared tick-all ticks the excluded row too, yet the dialog never hands it out.
    pressOnRow(QStringLiteral("prod-c"), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(selected().size(), 3);
    // Looked up only after the last tick, because a button found earlier would belong to an older
    // selection.
    auto* add = window.findChild<QWidget*>(QStringLiteral("selectionAdd"));
    ASSERT_NE(add, nullptr);
    vc->advance(300);
    test::pumpEvents(10);
    test::screenshot(window.findChild<GlobalDialog*>(QStringLiteral("productSearchDialog")),
                     QStringLiteral("store_product_search_select"));
    // The named widget may be the button itself or a wrapper around it, so both are tried.
    auto* button =
        qobject_cast<QAbstractButton*>(add) ? qobject_cast<QAbstractButton*>(add) : add->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    QStringList returned;
    for (const auto& p : **result)
        returned << p.productUid;
    // The selection held three products when the button was pressed; prod-b is taken out between
    // there and the dialog's result.
    EXPECT_EQ(returned, (QStringList{"prod-a", "prod-c"}));
}

TEST_F(ProductSearchViewsTest, VisiblePropertiesFollowTheVariantRules)
{
    // Only the two fields the rules look at here are set: the uid to match on and the option name
    // to compare.
    auto prop = [](const char* uid, const char* option) {
        ProductProperty p;
        p.propertyUid = uid;
        p.propertyOptionName = option;
        return p;
    };
    StoreProduct plain;
    plain.optionProperties = {prop("size", "M"), prop("colour", "Red")};
    StoreProduct variant = plain;
    // The parent uid alone turns the copy into a variant; its properties are the same as those of
    // the plain product.
    variant.variantParentProductUid = QStringLiteral("parent");
    StoreProduct variantWithRequired = variant;
    variantWithRequired.requiredVariantPropertyUids = {QStringLiteral("size")};
    auto names = [](const QList<ProductProperty>& ps) {
        QStringList out;
        for (const auto& p : ps)
            out << p.propertyOptionName;
        return out;
    };
    struct VisiblePropertyCase {
        const char* name;
        const StoreProduct* product;
        QList<QString> given;
        QStringList expected;
    };
    // Given uids come first, then the variant's required ones. For example, size is required and
    // gives M, but with colour given the answer is Red. With neither, a variant shows both
    // properties and a plain product none.
    const VisiblePropertyCase cases[] = {
        {"no variant: none", &plain, {}, {}},
        {"variant without required uids: all", &variant, {}, {"M", "Red"}},
        {"variant: only the required ones", &variantWithRequired, {}, {"M"}},
        {"given uids win for a variant", &variantWithRequired, {QStringLiteral("colour")}, {"Red"}},
        {"given uids apply to any product", &plain, {QStringLiteral("colour")}, {"Red"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A static function, so the rules can be checked without a view or a search.
        EXPECT_EQ(names(StoreProductSearchView::visibleProperties(*c.product, c.given)), c.expected);
    }
}

TEST_F(ProductSearchViewsTest, TheSaleOpenerAddsWithTheFilterAndShowsThroughTheOpeners)
{
    FeatureDialogOpeners openers;
    QStringList infoShown;
    openers.openProductInfoDialog = [&](QWidget*, const QString& uid) { infoShown << uid; };
    // The opener call below passes no repository, so the registered openers take theirs from here.
    const ScopedOpeners<RootRepositories> givenRepositories(&repositories);
    registerProductSearchOpeners(openers);
    // The root gets the address of the local set, which therefore has to stay in scope until the
    // pointer is replaced again. The row's show action reaches the info opener above through it.
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    client->script("POST", kViewsStoreSearchPath, 200, viewsStorePage(kViewsThreeProducts));
    std::optional<std::optional<StoreProductSearchChoice>> result;
    auto opening = [&]() -> QCoro::Task<void> {
        // Only the title is set; the filter in the result is one the opener has made itself.
        StoreProductSearchDialogArgs args;
        args.title = QStringLiteral("Products");
        auto task = openers.openStoreProductSearchDialog(&window, args);
        result = co_await std::move(task);
    };
    auto started = test::start(opening());
    ASSERT_TRUE(test::pumpUntil([&] { return rowsShown(3); }));
    pressOnRow(QStringLiteral("prod-a"), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(infoShown, QStringList{"prod-a"});
    pressOnRow(QStringLiteral("prod-b"), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->product.productUid, "prod-b");
    ASSERT_NE((*result)->filter, nullptr);
    // The store in the returned filter is the one SetUp put on the device, as the arguments named
    // none.
    EXPECT_EQ((*result)->filter->storeUid.value.value, std::optional<QString>("store-v"));
}

// The order filter's picker: View shows the product, Enter on a product with variants asks for
// the variant, whose choice closes both searches.
TEST_F(ProductSearchViewsTest, TheOrderProductFilterPickerAsksForTheVariantAndClosesBothSearches)
{
    FeatureDialogOpeners openers;
    QStringList infoShown;
    openers.openProductInfoDialog = [&](QWidget*, const QString& uid) { infoShown << uid; };
    const ScopedOpeners<RootRepositories> givenRepositories(&repositories);
    registerProductSearchOpeners(openers);
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    const QJsonObject base = QJsonDocument::fromJson(test::fixtureAnswer("catalogue", "product.json")).object();
    // Builds a page from uids paired with their variant uids. A product with an empty list is
    // chosen directly, and one with variants leads to a second search.
    auto pickerPage = [&](QList<std::pair<const char*, QJsonArray>> products) {
        QJsonArray items;
        for (const auto& [uid, variants] : products) {
            QJsonObject item = base;
            item["productUid"] = uid;
            item["name"] = QStringLiteral("Picker %1").arg(uid);
            item["variantProductUids"] = variants;
            items.append(item);
        }
        const QJsonObject page{
            {"items", items},
            {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", int(products.size())}}}};
        return QJsonDocument(page).toJson(QJsonDocument::Compact);
    };
    // Both searches go to the same path, so the order counts: the first answer fills the product
    // list, the second the list of variants.
    client->script("POST", kViewsCatalogueSearchPath, 200,
                   pickerPage({{"pick-bell", QJsonArray{}}, {"pick-bike", QJsonArray{"pick-bike-s", "pick-bike-m"}}}));
    client->script("POST", kViewsCatalogueSearchPath, 200,
                   pickerPage({{"pick-bike-s", QJsonArray{}}, {"pick-bike-m", QJsonArray{}}}));
    std::optional<std::optional<Product>> result;
    auto opening = [&]() -> QCoro::Task<void> {
        auto task = openers.onSelectProductFilter(&window);
        result = co_await std::move(task);
    };
    auto started2 = test::start(opening());
    ASSERT_TRUE(test::pumpUntil([&] { return row("pick-bell") && row("pick-bike"); }));
    // The first search leaves variants out; they are offered only after their main product has
    // been chosen.
    EXPECT_TRUE(lastBody(kViewsCatalogueSearchPath).value("hideVariants").toBool());
    pressOnRow(QStringLiteral("pick-bell"), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(infoShown, QStringList{"pick-bell"});

    pressOnRow(QStringLiteral("pick-bike"), Qt::Key_Return, Qt::ControlModifier);
    // The first dialog is still open underneath; the row is looked for in the whole window and is
    // found only when the second list has loaded.
    ASSERT_TRUE(test::pumpUntil([&] { return row("pick-bike-m") != nullptr; }));
    // The second search is limited to the uids from the chosen product's own variant list, in the
    // same order.
    EXPECT_EQ(lastBody(kViewsCatalogueSearchPath).value("productUids").toArray(),
              (QJsonArray{"pick-bike-s", "pick-bike-m"}));
    EXPECT_FALSE(result.has_value()) << "the first search waits for the variant";
    // One choice has to end two dialogs: the variant search gives its product to the first search,
    // which then completes with it.
    pressOnRow(QStringLiteral("pick-bike-m"), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->productUid, "pick-bike-m") << "the variant, not its main product";
    // Gives the closed dialogs time to disappear before they are looked for by name.
    test::pumpEvents(20);
    EXPECT_TRUE(window.findChildren<GlobalDialog*>(QStringLiteral("productSearchDialog")).isEmpty())
        << "both searches closed";
}

// The catalogue: always without variants in the select dialog, excluded rows untickable.
TEST_F(ProductSearchViewsTest, CatalogueSelectDialogHidesVariantsAndKeepsExcludedOut)
{
    QJsonObject product = QJsonDocument::fromJson(test::fixtureAnswer("catalogue", "product.json")).object();
    QJsonArray items;
    for (const char* uid : {"cat-a", "cat-b"}) {
        QJsonObject item = product;
        item["productUid"] = uid;
        item["name"] = QStringLiteral("Catalogue %1").arg(uid);
        items.append(item);
    }
    const QJsonObject page{{"items", items},
                           {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 2}}}};
    client->script("POST", kViewsCatalogueSearchPath, 200, QJsonDocument(page).toJson(QJsonDocument::Compact));
    ProductSelectionData selection;
    selection.selectionActionsBuilder = [](QWidget* context, const auto& data) {
        QPointer<QWidget> at(context);
        // As in the store dialog, the button hands back the selection that was current when it was
        // built.
        const QList<Product> picked = data.state.selectedItems;
        auto* add = GlobalButtonSecondary::withShortcutHint(
            QStringLiteral("Add"),
            [at, picked] {
                if (at)
                    closeProductSearchDialog(at, picked);
            },
            ShortcutsHelper::defined().add);
        add->setObjectName(QStringLiteral("catalogueAdd"));
        return QList<QWidget*>{add};
    };
    std::optional<std::optional<QList<Product>>> result;
    auto opening = [&]() -> QCoro::Task<void> {
        // Here cat-b is the excluded product, and the filter is left at its default.
        auto task = openProductSearchSelectDialog(&window, repository, {}, {QStringLiteral("cat-b")}, {}, selection,
                                                  QStringLiteral("Select products"));
        result = co_await std::move(task);
    };
    auto started = test::start(opening());
    ASSERT_TRUE(test::pumpUntil([&] { return row(QStringLiteral("cat-a")) && row(QStringLiteral("cat-b")); }));
    const QJsonObject body = lastBody(kViewsCatalogueSearchPath);
    // The test sets no filter, so the hidden variants come from the dialog.
    EXPECT_TRUE(body.value("hideVariants").toBool()) << QJsonDocument(body).toJson().toStdString();

    // The excluded row is clicked first. Exactly one selected product afterwards, cat-a, shows
    // that this click did nothing and the next one ticked its row.
    QTest::mouseClick(row(QStringLiteral("cat-b"))->rowButton(), Qt::LeftButton);
    QTest::mouseClick(row(QStringLiteral("cat-a"))->rowButton(), Qt::LeftButton);
    test::pumpEvents(10);
    auto* view = window.findChild<ProductSearchView*>();
    ASSERT_NE(view, nullptr);
    // The size is asserted first because the next line takes the first element, which an empty
    // list does not have.
    ASSERT_EQ(view->cubit()->state().selectedItems.size(), 1);
    EXPECT_EQ(view->cubit()->state().selectedItems.first().productUid, "cat-a");
    vc->advance(300);
    test::pumpEvents(10);
    test::screenshot(window.findChild<GlobalDialog*>(QStringLiteral("productSearchDialog")),
                     QStringLiteral("catalogue_product_search_select"));

    // Tick-all, then confirm: the excluded product stays out.
    pressOnRow(QStringLiteral("cat-a"), Qt::Key_A, Qt::ControlModifier);
    // Tick-all does not know about the exclusion, so the state holds both products here; the
    // result below still has only cat-a.
    ASSERT_EQ(view->cubit()->state().selectedItems.size(), 2);
    // Fetched after tick-all, so that the button is the one built for the selection of two.
    auto* add = window.findChild<QWidget*>(QStringLiteral("catalogueAdd"));
    ASSERT_NE(add, nullptr);
    auto* button =
        qobject_cast<QAbstractButton*>(add) ? qobject_cast<QAbstractButton*>(add) : add->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    ASSERT_EQ((*result)->size(), 1);
    EXPECT_EQ((*result)->first().productUid, "cat-a");
}

} // namespace
