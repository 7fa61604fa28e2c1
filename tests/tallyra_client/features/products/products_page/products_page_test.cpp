#include <gtest/gtest.h>

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/repository/repository_holder.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/label_print/product_label_print_dialog.h"
#include "features/products/products_page/products_page.h"
#include "features/products/search/product_search_views.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/shortcut_hint.h"

using namespace tallyra;

namespace {

// Holds the tenant and store uids that openPage() puts on the device. The scripted answers and
// searchesSent() both use this path, so it must change together with them.
const QString kPageSearchPath = QStringLiteral("/tenants/tenant-pp/stores/store-pp/products/search");

// The fields in which the test products differ; the remaining ones come from the shared fixture.
// The uid also serves to find the product's row.
struct PageTestProduct {
    const char* uid;
    const char* name;
    const char* type;
    QStringList variants;
};

// A helmet, a fitting service, a jacket with two sizes and a jacket whose sizes are not in yet.
const QList<PageTestProduct> kPageProducts = {
    {"pp-helmet", "Aero helmet", "STOCK", {}},
    {"pp-fitting", "Bike fitting", "NO_STOCK", {}},
    {"pp-jacket", "City jacket", "CONFIGURABLE", {"pp-jacket-s", "pp-jacket-m"}},
    {"pp-parka", "Down parka", "CONFIGURABLE", {}},
};

// The hand-written store product under other uids, names, types and variants, as one page.
QByteArray productsPageAnswer(const QList<PageTestProduct>& products)
{
    const QJsonObject base = QJsonDocument::fromJson(test::fixtureAnswer("catalogue", "store_product.json")).object();
    QJsonArray items;
    for (const auto& p : products) {
        // Each item starts as a copy of the fixture, so the fields not set below are the same for
        // all products.
        QJsonObject item = base;
        item["productUid"] = p.uid;
        item["name"] = p.name;
        item["sku"] = QStringLiteral("SKU-%1").arg(p.uid);
        item["productType"] = p.type;
        item["variantProductUids"] = QJsonArray::fromStringList(p.variants);
        items.append(item);
    }
    // The total equals the number of items, for example 4 with a page size of 30, so this single
    // page is the whole result.
    const QJsonObject page{
        {"items", items},
        {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", int(products.size())}}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

class ProductsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The opener set outlives this fixture, so the function found there is kept and put back
        // in TearDown. The replacement only notes the uid, and no info dialog opens.
        m_savedInfoOpener = openerSet<FeatureDialogOpeners>().openProductInfoDialog.function();
        openerSet<FeatureDialogOpeners>().openProductInfoDialog = [this](QWidget*, const QString& uid) {
            infoOpened.append(uid);
        };
        KeyRouter::instance().install();
        window.resize(1280, 720);
    }
    void TearDown() override
    {
        // Dialogs are closed and pending events run while the window, the holder and the client
        // still exist. The saved opener goes back last, as the replacement writes into this
        // fixture.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        openerSet<FeatureDialogOpeners>().openProductInfoDialog = m_savedInfoOpener;
    }
    // Shows the page on a device of store-pp, with or without a product label printer.
    void openPage(bool withLabelPrinter)
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-pp");
        info.storeInfo.storeUid = QStringLiteral("store-pp");
        // The label action needs a printer that can print product labels. With false the printer
        // list keeps its default, and the page then shows the action disabled.
        if (withLabelPrinter)
            info.printers = {BasicPrinter{QStringLiteral("pr-pp"),
                                          QStringLiteral("Etikett disk"),
                                          PrinterTypeENUM::label,
                                          {AvailablePrintActionENUM::product}}};
        // The device must know its tenant and store before the page is built, since the search
        // path is made from them.
        test::runTask(context.device().setDeviceInfo(info));
        // Scripted ahead of the page, which sends its first search without any input from the
        // test.
        client->script("POST", kPageSearchPath, 200, productsPageAnswer(kPageProducts));
        page = new ProductsPage(holder, &window);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
        test::showActive(&window);
        // The parka is the last product in the answer, so its row tells that the list has been
        // filled.
        ASSERT_TRUE(test::pumpUntil([&] { return pageRow("pp-parka") != nullptr; }));
    }
    // Null while no such row exists, which lets the tests use it as a condition to wait for. The
    // page must have been opened first.
    GlobalListItem* pageRow(const char* uid) const { return page->findChild<GlobalListItem*>(QLatin1String(uid)); }
    GlobalButton* actionOf(const char* uid, const char* action) const
    {
        // Null for a missing row as well as for a row without this action.
        GlobalListItem* item = pageRow(uid);
        return item ? item->findChild<GlobalButton*>(QLatin1String(action)) : nullptr;
    }
    // The tooltip around an action button, empty without one.
    static QString tooltipOf(QWidget* button)
    {
        // The tooltip is a widget that wraps the button, so it is looked for in the button's
        // parent.
        auto* tip = qobject_cast<GlobalTooltip*>(button->parentWidget());
        return tip ? tip->message() : QString();
    }
    void pressOnPageRow(const char* uid, Qt::Key key)
    {
        GlobalListItem* item = pageRow(uid);
        ASSERT_NE(item, nullptr) << uid;
        // The shortcuts act on the row that has the focus. Ctrl is added here, so callers pass the
        // bare key.
        item->rowButton()->setFocus();
        test::tap(key, Qt::ControlModifier);
        test::pumpEvents(30);
    }
    int searchesSent() const
    {
        // Counts over the whole record of the client, the page's first search included; a test
        // that looks for a reload compares with an earlier count.
        int n = 0;
        for (const auto& s : client->sent)
            n += s.url.path() == kPageSearchPath ? 1 : 0;
        return n;
    }
    QWidget* topDialog() const { return DialogHost::of(&window)->top(); }
    // The hints under the rows while the given row has the focus, left to right.
    QStringList hintTexts(const char* focusedUid)
    {
        pageRow(focusedUid)->rowButton()->setFocus();
        test::pumpEvents(30);
        QWidget* line = page->findChild<QWidget*>(QStringLiteral("rowHintsLine"));
        // A missing line and a hidden one both give an empty list.
        if (!line || !line->isVisible())
            return {};
        QList<GlobalShortcutHintTextWidget*> shown = line->findChildren<GlobalShortcutHintTextWidget*>();
        // The first hint sits rightmost.
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->x() > b->x(); });
        QStringList out;
        for (auto* hint : shown)
            out << hint->descriptionText().trimmed();
        return out;
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    // Built from the client above it, so the order of these members matters. The window comes
    // after the holder and is therefore destroyed first, together with the page that was given the
    // holder.
    RepositoryHolder holder{nullptr, nullptr, test::coreApiOver(client)};
    QWidget window;
    ProductsPage* page = nullptr;
    QStringList infoOpened;

private:
    decltype(FeatureDialogOpeners::openProductInfoDialog)::Function m_savedInfoOpener;
};

TEST_F(ProductsPageTest, EachProductTypeGetsItsActionsAndTheDisabledOnesSayWhy)
{
    openPage(true);
    struct ActionCase {
        const char* uid;
        const char* action;
        bool present;
        bool enabled;
        const char* tooltip;
    };
    // Absent and disabled are different outcomes. A product of type CONFIGURABLE has no stock
    // action but a variants action, which is disabled for the parka because its variant list is
    // empty. The fitting does keep its stock action, disabled, because its type is NO_STOCK.
    const ActionCase actionCases[] = {
        {"pp-helmet", "productViewAction", true, true, ""},
        {"pp-helmet", "productStockAction", true, true, ""},
        {"pp-helmet", "productVariantsAction", false, false, ""},
        {"pp-helmet", "productLabelAction", true, true, ""},
        {"pp-fitting", "productStockAction", true, false, "No stock"},
        {"pp-jacket", "productStockAction", false, false, ""},
        {"pp-jacket", "productVariantsAction", true, true, ""},
        {"pp-parka", "productStockAction", false, false, ""},
        {"pp-parka", "productVariantsAction", true, false, "No variants available for this product."},
        {"pp-parka", "productLabelAction", true, true, ""},
    };
    for (const ActionCase& c : actionCases) {
        SCOPED_TRACE(std::string(c.uid) + " " + c.action);
        GlobalButton* button = actionOf(c.uid, c.action);
        // Rows with present set to false end here once the button is found to be missing; their
        // enabled and tooltip values are not read.
        ASSERT_EQ(button != nullptr, c.present);
        if (!button)
            continue;
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_EQ(tooltipOf(button), QString::fromUtf8(c.tooltip));
    }
    EXPECT_TRUE(actionOf("pp-helmet", "productStockAction")->text().endsWith("Inventory"));
    EXPECT_TRUE(actionOf("pp-jacket", "productLabelAction")->text().endsWith("Label"));
    EXPECT_EQ(hintTexts("pp-helmet"), (QStringList{"Show more", "Inventory management", "Print label"}));
    test::screenshot(&window, QStringLiteral("products_page"));

    // A disabled action has no key: Ctrl+U on the service and on the parka open nothing.
    pressOnPageRow("pp-fitting", Qt::Key_U);
    pressOnPageRow("pp-parka", Qt::Key_U);
    EXPECT_EQ(topDialog(), nullptr);
    pressOnPageRow("pp-jacket", Qt::Key_I);
    EXPECT_EQ(infoOpened, QStringList{"pp-jacket"});
}

TEST_F(ProductsPageTest, WithoutALabelPrinterLabelIsDisabledAndItsHintIsGone)
{
    openPage(false);
    GlobalButton* labelAction = actionOf("pp-helmet", "productLabelAction");
    ASSERT_NE(labelAction, nullptr);
    EXPECT_FALSE(labelAction->isEnabled());
    EXPECT_EQ(tooltipOf(labelAction), "The device does not have any printers supporting Product label");
    // The hint for printing drops out while the other two keep their order.
    EXPECT_EQ(hintTexts("pp-helmet"), (QStringList{"Show more", "Inventory management"}));
    pressOnPageRow("pp-helmet", Qt::Key_P);
    EXPECT_EQ(topDialog(), nullptr);
}

TEST_F(ProductsPageTest, CtrlPPrintsTheRowOrTheVariantsAndCtrlUShowsTheVariantsWithTheSameActions)
{
    openPage(true);
    // Looks the body up anew on each call, since dialogs come and go during the test. Without a
    // dialog, or with one of another kind, it gives null.
    const auto labelBody = [&]() -> ProductLabelPrintBodyWidget* {
        return topDialog() ? topDialog()->findChild<ProductLabelPrintBodyWidget*>() : nullptr;
    };
    // The label sizes are scripted before the key is pressed, so that the dialog finds an answer
    // when it opens.
    client->script("GET", "/metadata/labels", 200, test::fixtureAnswer("label_print", "labels_two_sizes.json"));
    pressOnPageRow("pp-helmet", Qt::Key_P);
    ASSERT_TRUE(test::pumpUntil([&] { return labelBody() && labelBody()->rows()->row("pp-helmet"); }));
    DialogHost::of(&window)->closeAll();
    test::pumpEvents(30);

    // The jacket prints its sizes: the label dialog reads the two variants.
    const auto variantsAsked = [&] {
        for (const auto& sent : client->sent)
            if (sent.url.path() == "/tenants/tenant-pp/products/search"
                && sent.bodyText().value_or(QString()).contains("pp-jacket-s")
                && sent.bodyText()->contains("pp-jacket-m"))
                return true;
        return false;
    };
    pressOnPageRow("pp-jacket", Qt::Key_P);
    // No answer is scripted for this search, so the wait is for the request itself and not for
    // label rows.
    ASSERT_TRUE(test::pumpUntil([&] { return topDialog() != nullptr && variantsAsked(); }));
    DialogHost::of(&window)->closeAll();
    test::pumpEvents(30);

    // Ctrl+U on the jacket: the variants of the store, under the page's filter, with the page's actions.
    client->script("POST", kPageSearchPath, 200,
                   productsPageAnswer({{"pp-jacket-s", "City jacket S", "STOCK", {}},
                                       {"pp-jacket-m", "City jacket M", "NO_STOCK", {}}}));
    pressOnPageRow("pp-jacket", Qt::Key_U);
    QWidget* variants = nullptr;
    // The medium size is the last item of the answer, so its row ends the wait. The dialog found
    // on the way stays in the outer variable for the checks below.
    ASSERT_TRUE(test::pumpUntil([&] {
        variants = topDialog() ? topDialog()->findChild<QWidget*>(QStringLiteral("productSearchDialog")) : nullptr;
        return variants && variants->findChild<GlobalListItem*>(QStringLiteral("pp-jacket-m"));
    }));
    // The most recent request must be the one for the variants, naming both uids from the jacket's
    // own list.
    const QString asked = client->sent.last().bodyText().value_or(QString());
    EXPECT_TRUE(asked.contains("pp-jacket-s") && asked.contains("pp-jacket-m")) << asked.toStdString();
    auto* small = variants->findChild<GlobalListItem*>(QStringLiteral("pp-jacket-s"));
    auto* medium = variants->findChild<GlobalListItem*>(QStringLiteral("pp-jacket-m"));
    ASSERT_TRUE(small && medium);
    // The two sizes differ in type, STOCK and NO_STOCK, so the dialog has to apply the page's rule
    // for each row.
    EXPECT_TRUE(small->findChild<GlobalButton*>(QStringLiteral("productStockAction"))->isEnabled());
    EXPECT_FALSE(medium->findChild<GlobalButton*>(QStringLiteral("productStockAction"))->isEnabled());
    EXPECT_NE(medium->findChild<GlobalButton*>(QStringLiteral("productLabelAction")), nullptr);
    bool titled = false;
    for (auto* label : topDialog()->findChildren<QLabel*>())
        titled = titled || label->text() == "Variants";
    EXPECT_TRUE(titled);
    test::screenshot(&window, QStringLiteral("products_page_variants"));
}

TEST_F(ProductsPageTest, TheListReloadsWhenTheStockDialogClosesWithoutAnAdjustment)
{
    openPage(true);
    // Taken after the page has loaded, so that a reload shows as exactly one search more.
    const int before = searchesSent();
    // The answer for the reload is put in place now, since the page sends that search by itself
    // once the dialog has closed.
    client->script("POST", kPageSearchPath, 200, productsPageAnswer(kPageProducts));
    pressOnPageRow("pp-helmet", Qt::Key_U);
    ASSERT_TRUE(test::pumpUntil([&] { return topDialog() != nullptr; }));
    test::pumpEvents(100);
    test::tap(Qt::Key_Escape);
    // Escape does not close the stock dialog at once: a confirmation comes on top of it,
    // recognised by its body label.
    const auto question = [&]() -> QLabel* {
        return topDialog() ? topDialog()->findChild<QLabel*>(QStringLiteral("confirmDialogBody")) : nullptr;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return question() != nullptr; }));
    test::pumpEvents(50);
    EXPECT_EQ(searchesSent(), before) << "nothing reloads while the dialog is open";
    // Ctrl+Enter accepts the confirmation, after which both it and the stock dialog are gone.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return topDialog() == nullptr; }));
    ASSERT_TRUE(test::pumpUntil([&] { return searchesSent() == before + 1; }));
    // The row has to be there again after the reload, filled from the second scripted answer.
    ASSERT_TRUE(test::pumpUntil([&] { return pageRow("pp-helmet") != nullptr; }));
}

} // namespace
