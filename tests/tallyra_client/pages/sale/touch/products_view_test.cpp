// The touch product area with real taps and keys: quick-sale tiles, Enter with a quantity and
// an exact code, lists of several matches, customer codes, failed look-ups and clearing.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/completer.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/product/store_product_search.h"
#include "data/repository/product_repository.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/products/search/product_search_cubits.h"
#include "features/products/search/product_search_views.h"
#include "pages/sale/touch/products_view.h"
#include "pages/sale/touch/quick_sale_category_cubit.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_scan_detector.h"
#include "support/screenshot.h"
#include "tallyra_client/pages/sale/touch/touch_sale_test_support.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;

namespace {

const QString kTouchSearchPath = QStringLiteral("/tenants/tenant-t/stores/store-t/products/search");

// Pages of the hand-written store product under other uids and names.
QByteArray touchStorePage(const QList<std::pair<const char*, const char*>>& products, int totalCount = -1)
{
    const QJsonObject base = QJsonDocument::fromJson(test::fixtureAnswer("catalogue", "store_product.json")).object();
    QJsonArray items;
    for (const auto& [uid, name] : products) {
        QJsonObject item = base;
        item["productUid"] = uid;
        item["name"] = name;
        items.append(item);
    }
    const QJsonObject page{{"items", items},
                           {"paging",
                            QJsonObject{{"pageNumber", 1},
                                        {"pageSize", 30},
                                        {"totalCount", totalCount < 0 ? int(products.size()) : totalCount}}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

struct TouchAdded {
    QString productUid;
    qint64 quantity = 0;
    bool withFilter = false;
};

class ProductsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-t");
        info.storeInfo.storeUid = QStringLiteral("store-t");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.quicksaleCategoryUid = QStringLiteral("cat-store");
        test::runTask(context.device().setDeviceInfo(info));
        // The product groups the search reads once: none.
        client->answer = test::RecordingClient::respond(
            200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":100,"totalCount":0}})");
        search = StoreProductInfinitePaginationSearchCubit::create(StoreProductSearchFilter::sale(), repository);
        KeyRouter::instance().install();
        window.resize(900, 720);
        (new QVBoxLayout(&window))->setContentsMargins(0, 0, 0, 0);
        test::showActive(&window);
        GlobalBanner::init(&window);
        categories.insert(
            QStringLiteral("cat-store"),
            test::touchCategory("cat-store", "Hurtigsalg", "",
                                {test::touchChild("cat-helmets", "Hjelmer"), test::touchChild("cat-empty", "Sesong")},
                                {test::touchProduct("p-visor", "Bell Z20 visir", 24900),
                                 test::touchProduct("p-light", "Hjelmlykt USB", 39900)}));
        categories.insert(QStringLiteral("cat-helmets"),
                          test::touchCategory("cat-helmets", "Hjelmer", "cat-store", {},
                                              {test::touchProduct("p-helmet", "Bell Z20 MIPS hjelm", 179900)}));
        categories.insert(QStringLiteral("cat-empty"), test::touchCategory("cat-empty", "Sesong", "cat-store"));
    }
    void TearDown() override
    {
        delete view;
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        if (quickSale)
            quickSale->close();
        if (search)
            search->close();
    }
    void open()
    {
        TouchProductsArgs args;
        args.quickSale = [this] {
            if (!quickSale)
                quickSale = QuickSaleCategoryCubit::create(
                    [this](QString uid, QString, QString) -> QCoro::Task<Category> {
                        categoryAsks.append(uid);
                        co_return categories.value(uid);
                    },
                    QStringLiteral("cat-store"));
            return quickSale;
        };
        args.search = search;
        args.addProduct = [this](QWidget*, StoreProduct product, std::shared_ptr<const StoreProductSearchFilter> filter,
                                 qint64 quantity) {
            // A product with add-ons is added once its dialog is answered.
            return [](ProductsViewTest* self, TouchAdded line) -> QCoro::Task<void> {
                if (self->addOnDialogs.contains(line.productUid)) {
                    const Completer<bool> answered = self->addOnDialogs.value(line.productUid);
                    self->addOnsAsked.append(line.productUid);
                    co_await answered;
                }
                self->added.append(line);
            }(this, TouchAdded{product.productUid, quantity, filter != nullptr});
        };
        args.handleCustomerScan = [this](QWidget*, QString text) -> QCoro::Task<bool> {
            scans.append(text);
            co_return text.startsWith(QStringLiteral("KUNDE"));
        };
        args.searchProductsForStore = [this](StoreProductSearch s, qint64 pageSize, QString storeUid, QString tenantUid,
                                             qint64 page) {
            return repository.searchProductsForStore(std::move(s), pageSize, std::move(storeUid), std::move(tenantUid),
                                                     page);
        };
        args.openProductInfo = [this](QWidget*, QString uid) { infoShown.append(uid); };
        view = new ProductsView(args, &window);
        window.layout()->addWidget(view);
        test::pumpEvents(20);
    }
    QLineEdit* field() const { return view->header()->searchRow()->searchField()->lineEdit(); }
    void submit(const QString& text)
    {
        QTest::mouseClick(field(), Qt::LeftButton);
        test::typeText(text);
        test::tap(Qt::Key_Return);
        test::pumpEvents(20);
        vc->advance(300);
        test::pumpEvents(20);
    }
    QList<GlobalWrapItem*> tiles() const
    {
        auto* quick = view->body() ? qobject_cast<QuickSaleCategoryView*>(view->body()) : nullptr;
        return quick ? quick->tiles() : QList<GlobalWrapItem*>{};
    }
    QStringList tileNames() const
    {
        QStringList names;
        for (GlobalWrapItem* t : tiles())
            names.append(t->objectName());
        return names;
    }
    void tapTile(const QString& name)
    {
        for (GlobalWrapItem* t : tiles())
            if (t->objectName() == name) {
                QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
                test::pumpEvents(20);
                return;
            }
        FAIL() << "no tile " << name.toStdString();
    }
    QJsonObject bodyOf(int sentIndex) const
    {
        return QJsonDocument::fromJson(client->sent.at(sentIndex).bodyText()->toUtf8()).object();
    }
    QList<int> searchesSent() const
    {
        QList<int> out;
        for (int i = 0; i < client->sent.size(); ++i)
            if (client->sent.at(i).url.path() == kTouchSearchPath)
                out.append(i);
        return out;
    }
    StoreProductSearchView* results() const { return qobject_cast<StoreProductSearchView*>(view->body()); }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    ProductRepository repository{test::coreApiOver(client)};
    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> search;
    std::shared_ptr<QuickSaleCategoryCubit> quickSale;
    QHash<QString, Category> categories;
    QStringList categoryAsks;
    QList<TouchAdded> added;
    // Products whose add-on dialog holds the add until completed.
    QHash<QString, Completer<bool>> addOnDialogs;
    QStringList addOnsAsked;
    QStringList scans;
    QStringList infoShown;
    QWidget window;
    QPointer<ProductsView> view;
};

TEST_F(ProductsViewTest, TilesWalkIntoACategoryAndBackAndATapAddsOnePiece)
{
    open();
    EXPECT_EQ(tileNames(),
              (QStringList{"quickSaleCategory:cat-helmets", "quickSaleCategory:cat-empty", "quickSaleProduct:p-visor",
                           "quickSaleProduct:p-light"}));
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("quickSaleBack")), nullptr) << "the top has no parent";
    test::screenshot(&window, QStringLiteral("touch_quick_sale_tiles"));

    tapTile(QStringLiteral("quickSaleProduct:p-light"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).productUid, "p-light");
    EXPECT_EQ(added.at(0).quantity, 1);
    EXPECT_FALSE(added.at(0).withFilter) << "a tile adds without a search filter";

    // The corner button opens the product information.
    GlobalWrapItem* visor = tiles().at(2);
    ASSERT_NE(visor->optionButton(), nullptr);
    QTest::mouseClick(visor->optionButton(), Qt::LeftButton);
    EXPECT_EQ(infoShown, QStringList{"p-visor"});

    tapTile(QStringLiteral("quickSaleCategory:cat-helmets"));
    EXPECT_EQ(tileNames(), QStringList{"quickSaleProduct:p-helmet"});
    auto* back = view->findChild<QAbstractButton*>(QStringLiteral("quickSaleBack"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    test::pumpEvents(20);
    EXPECT_EQ(tileNames().size(), 4);

    tapTile(QStringLiteral("quickSaleCategory:cat-empty"));
    auto* none = view->findChild<QWidget*>(QStringLiteral("quickSaleNoProducts"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(categoryAsks, (QStringList{"cat-store", "cat-helmets", "cat-store", "cat-empty"}));
}

TEST_F(ProductsViewTest, EnterWithAQuantityAndAnExactCodeAddsThatManyAndEmptiesTheField)
{
    open();
    client->script("POST", kTouchSearchPath, 200, touchStorePage({{"p-visor", "Bell Z20 visir"}}));
    submit(QStringLiteral("3*7090020000770"));
    EXPECT_EQ(scans, QStringList{"7090020000770"}) << "the code is first offered as a customer's";
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).productUid, "p-visor");
    EXPECT_EQ(added.at(0).quantity, 3);
    EXPECT_FALSE(added.at(0).withFilter);
    EXPECT_EQ(field()->text(), QString());
    EXPECT_NE(qobject_cast<QuickSaleCategoryView*>(view->body()), nullptr) << "the tiles stay";
    const QList<int> sent = searchesSent();
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = bodyOf(sent.at(0));
    EXPECT_EQ(body.value("query").toString(), "7090020000770");
    EXPECT_TRUE(body.value("exactMatch").toBool());
    EXPECT_FALSE(body.value("hideVariants").toBool(true));
    EXPECT_TRUE(client->sent.at(sent.at(0)).url.query().contains("pageSize=1"));
}

TEST_F(ProductsViewTest, SeveralMatchesOrTheFlagOffListTheResultsWithAnEmptyField)
{
    struct Case {
        const char* name;
        QByteArray exactAnswer;
        bool flagOff;
    };
    const QList<Case> cases = {
        {"two matches", touchStorePage({{"p-a", "Hjelm A"}}, 2), false},
        {"one match, flag off", touchStorePage({{"p-a", "Hjelm A"}}), true},
        {"no match", touchStorePage({}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        added.clear();
        client->sent.clear();
        open();
        if (c.flagOff) {
            QTest::mouseClick(view->header()->exactMatchBox(), Qt::LeftButton);
            EXPECT_FALSE(view->header()->addWhenExactMatch());
        }
        client->script("POST", kTouchSearchPath, 200, c.exactAnswer);
        client->script("POST", kTouchSearchPath, 200, touchStorePage({{"p-a", "Hjelm A"}, {"p-b", "Hjelm B"}}));
        submit(QStringLiteral("hjelm"));
        EXPECT_TRUE(added.isEmpty());
        EXPECT_EQ(field()->text(), QString());
        ASSERT_NE(results(), nullptr) << "the results replace the tiles";
        ASSERT_TRUE(
            test::pumpUntil([&] { return view->findChild<GlobalListItem*>(QStringLiteral("p-b")) != nullptr; }));
        const QList<int> sent = searchesSent();
        ASSERT_EQ(sent.size(), 2);
        EXPECT_FALSE(bodyOf(sent.at(1)).value("exactMatch").toBool()) << "the list is an ordinary search";
        EXPECT_EQ(bodyOf(sent.at(1)).value("query").toString(), "hjelm");
        if (QString::fromLatin1(c.name) == u"two matches") {
            EXPECT_NE(view->header()->detailsSwitch(), nullptr) << "the details switch while searching";
            test::screenshot(&window, QStringLiteral("touch_product_search_results"));
            // Add on a row adds with the search's filter.
            auto* row = view->findChild<GlobalListItem*>(QStringLiteral("p-a"));
            auto* add = row->findChild<QAbstractButton*>(QStringLiteral("add"));
            if (!add)
                for (QAbstractButton* b : row->findChildren<QAbstractButton*>())
                    if (b->text().contains(QStringLiteral("Add")))
                        add = b;
            ASSERT_NE(add, nullptr);
            QTest::mouseClick(add, Qt::LeftButton);
            ASSERT_EQ(added.size(), 1);
            EXPECT_TRUE(added.at(0).withFilter);
        }
        // Clearing the search brings the tiles back.
        search->onSearchCleared();
        test::pumpEvents(20);
        EXPECT_NE(qobject_cast<QuickSaleCategoryView*>(view->body()), nullptr);
        EXPECT_EQ(view->header()->detailsSwitch(), nullptr);
        delete view;
    }
}

TEST_F(ProductsViewTest, ACustomerCodeIsAScanAndAFailedLookupShowsItsText)
{
    open();
    submit(QStringLiteral("KUNDE-1001"));
    EXPECT_EQ(scans, QStringList{"KUNDE-1001"});
    EXPECT_TRUE(searchesSent().isEmpty()) << "a customer's code starts no product search";
    EXPECT_TRUE(added.isEmpty());

    client->script("POST", kTouchSearchPath, 503,
                   R"({"code":"ErrServiceUnavailable","message":"Produktsøket er nede"})");
    submit(QStringLiteral("7090020000770"));
    EXPECT_TRUE(added.isEmpty());
    ASSERT_NE(GlobalBanner::current(), nullptr) << "the seller sees the failure";
    EXPECT_EQ(GlobalBanner::current()->type(), BannerType::error);
    EXPECT_TRUE(GlobalBanner::current()->text().contains(QStringLiteral("Produktsøket er nede")))
        << GlobalBanner::current()->text().toStdString();
    EXPECT_EQ(searchesSent().size(), 1) << "nothing is listed after the failure";
    EXPECT_NE(qobject_cast<QuickSaleCategoryView*>(view->body()), nullptr);

    // Typing a search and clearing it with the field's button brings back the tiles too.
    QTest::mouseClick(field(), Qt::LeftButton);
    client->script("POST", kTouchSearchPath, 200, touchStorePage({{"p-a", "Hjelm A"}}));
    test::typeText(QStringLiteral("hje"));
    vc->advance(300);
    test::pumpEvents(20);
    ASSERT_NE(results(), nullptr);
    QAbstractButton* clear = view->header()->searchRow()->searchField()->findChild<QAbstractButton*>();
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    test::pumpEvents(20);
    EXPECT_NE(qobject_cast<QuickSaleCategoryView*>(view->body()), nullptr);
    EXPECT_EQ(tileNames().size(), 4) << "at the category last shown";
}

// Scans made while a dialog covers the products (the PIN a scan asked for) wait, reach no field of
// the dialog and, once it closes, are submitted in scan order, each after the one before.
TEST_F(ProductsViewTest, ScansUnderADialogWaitAndAreSubmittedInScanOrderOnceItCloses)
{
    test::ScopedScanDetector detector;
    QList<QStringList> refused;
    detector.detector().setRefusedScanHandler([&](const QStringList& codes) { refused << codes; });
    open();
    client->answer = test::RecordingClient::respond(200, touchStorePage({{"p-light", "Hjelmlykt USB"}}));
    auto* pin = new QLineEdit;
    auto* layer = new DialogLayer;
    layer->setDialog(pin);
    DialogHost::of(&window)->push(layer);
    test::pumpEvents(10);
    pin->setFocus();
    const QStringList codes{QStringLiteral("7090020000770"), QStringLiteral("7090020000886"),
                            QStringLiteral("7090020000770")};
    quint64 at = 10000;
    for (const QString& code : codes) {
        for (const QChar ch : code) {
            const Qt::Key key = Qt::Key(ch.unicode());
            test::keyDown(key, {}, at, false, QString(ch));
            test::keyUp(key, {}, at + 1);
            at += 2;
        }
        test::tap(Qt::Key_Return, {}, at);
        at += 300;
        vc->advance(300);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pin->text(), QString()) << "no key of a scan in the dialog's field";
    EXPECT_EQ(detector.detector().heldScans(), codes);
    EXPECT_TRUE(scans.isEmpty());
    layer->finish();
    EXPECT_TRUE(test::pumpUntil([&] { return added.size() == codes.size(); }));
    EXPECT_EQ(scans, codes) << "offered in scan order";
    EXPECT_TRUE(refused.isEmpty());
}

// A scanned product that opens its add-on dialog, and two plain ones scanned right after while the
// dialog opens: each is added after the one before it is, so the lines come in scan order.
TEST_F(ProductsViewTest, AScanWhoseProductAsksForAddOnsKeepsTheScansAfterItInOrder)
{
    test::ScopedScanDetector detector;
    QList<QStringList> refused;
    detector.detector().setRefusedScanHandler([&](const QStringList& codes) { refused << codes; });
    open();
    Completer<bool> addOns;
    addOnDialogs.insert(QStringLiteral("p-helmet"), addOns);
    client->script("POST", kTouchSearchPath, 200, touchStorePage({{"p-helmet", "Bell Z20 MIPS hjelm"}}));
    client->script("POST", kTouchSearchPath, 200, touchStorePage({{"p-light", "Hjelmlykt USB"}}));
    client->script("POST", kTouchSearchPath, 200, touchStorePage({{"p-visor", "Bell Z20 visir"}}));
    const QStringList codes{QStringLiteral("7090020000664"), QStringLiteral("7090020000770"),
                            QStringLiteral("7090020000886")};
    quint64 at = 10000;
    for (const QString& code : codes) {
        for (const QChar ch : code) {
            const Qt::Key key = Qt::Key(ch.unicode());
            test::keyDown(key, {}, at, false, QString(ch));
            test::keyUp(key, {}, at + 1);
            at += 2;
        }
        test::tap(Qt::Key_Return, {}, at);
        at += 30;
        vc->advance(30);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(test::pumpUntil([&] { return !addOnsAsked.isEmpty(); }));
    // The add-on dialog covers the products while the helmet waits for its answer.
    auto* addOnField = new QLineEdit;
    auto* layer = new DialogLayer;
    layer->setDialog(addOnField);
    DialogHost::of(&window)->push(layer);
    test::pumpEvents(30);
    EXPECT_TRUE(added.isEmpty()) << "no line before the helmet's";
    layer->finish();
    addOns.complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return added.size() == codes.size(); }));
    QStringList lines;
    for (const TouchAdded& a : added)
        lines << a.productUid;
    EXPECT_EQ(lines, (QStringList{"p-helmet", "p-light", "p-visor"})) << "a line each, in scan order";
    EXPECT_EQ(scans, codes);
    EXPECT_EQ(addOnField->text(), QString());
    EXPECT_TRUE(refused.isEmpty());
}

TEST_F(ProductsViewTest, AStoreWithoutAQuickSaleCategorySaysSoAndAsksNothing)
{
    DeviceInfo info = DeviceManager::instance().deviceInfo();
    info.storeInfo.quicksaleCategoryUid.clear();
    test::runTask(context.device().setDeviceInfo(info));
    open();
    auto* missing = view->findChild<QLabel*>(QStringLiteral("quickSaleCategoryMissing"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->text(), "Category for quick sale / PLU is not set for this store");
    EXPECT_EQ(quickSale, nullptr);
    EXPECT_TRUE(categoryAsks.isEmpty());
}

} // namespace
