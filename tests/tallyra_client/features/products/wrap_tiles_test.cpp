#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_sizes.h"
#include "data/models/category/category.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/product/store_product.h"
#include "features/products/widgets/wrap_item_bodies.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"
#include "widgets/choice_controls.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;

namespace {

StoreProduct wrapTileProduct(const QString& name)
{
    StoreProduct p = StoreProduct::fromTallyraCore(
        api::StoreProductResponseSchema::fromJson(test::loadWireFixture("catalogue", "store_product.json")));
    p.name = name;
    return p;
}

const QString kWrapLongName =
    QStringLiteral("Sykkelhjelm Pro med MIPS-beskyttelse, integrert baklys og justerbar passform i størrelse M/L");

struct WrapTileKind {
    const char* name;
    WrapItemTypeENUM type;
    std::function<QWidget*()> body;
};

QList<WrapTileKind> wrapTileKinds()
{
    return {
        {"feature", WrapItemTypeENUM::feature,
         [] {
             return new GlobalWrapItemBodyFeature({.title = kWrapLongName,
                                                   .subtitle = QStringLiteral("Ctrl+1 for å åpne denne funksjonen nå"),
                                                   .icon = 0xE88E});
         }},
        {"order handling", WrapItemTypeENUM::orderHandling,
         [] { return new GlobalWrapItemBodyFeature({.title = kWrapLongName, .subtitle = QStringLiteral("3")}); }},
        {"add-on", WrapItemTypeENUM::orderItemAddon,
         [] {
             OrderItemAddon a;
             a.name = kWrapLongName;
             a.price = 1234500;
             return new GlobalWrapItemBodyOrderItemAddon(a);
         }},
        {"quick-sale product with campaign", WrapItemTypeENUM::quickSale,
         [] { return new GlobalWrapItemBodyQuickSaleProduct(wrapTileProduct(kWrapLongName)); }},
        {"quick-sale product", WrapItemTypeENUM::quickSale,
         [] {
             StoreProduct p = wrapTileProduct(kWrapLongName);
             p.storeProductDetails.campaignName.clear();
             return new GlobalWrapItemBodyQuickSaleProduct(p);
         }},
        {"quick-sale category", WrapItemTypeENUM::quickSale,
         [] {
             ChildCategory c;
             c.name = kWrapLongName;
             return new GlobalWrapItemBodyQuickSaleCategory(c);
         }},
        {"store product", WrapItemTypeENUM::storeProduct,
         [] { return new GlobalWrapItemBodyStoreProduct(wrapTileProduct(kWrapLongName)); }},
    };
}

// Every child of the body lies inside the tile's content, and no text shows a line in half.
void expectWrapBodyFits(GlobalWrapItem* tile, const char* name)
{
    QWidget* body = tile->body();
    const QRect inner = QRect(QPoint(0, 0), tile->size())
                            .adjusted(GlobalWrapItem::kOutside, GlobalWrapItem::kOutside, -GlobalWrapItem::kOutside,
                                      -GlobalWrapItem::kOutside);
    EXPECT_TRUE(inner.contains(QRect(body->mapTo(tile, QPoint(0, 0)), body->size()))) << name;
    for (QWidget* child : body->findChildren<QWidget*>()) {
        if (!child->isVisible())
            continue;
        const QRect r(child->mapTo(body, QPoint(0, 0)), child->size());
        EXPECT_TRUE(body->rect().contains(r)) << name << " " << child->objectName().toStdString();
        if (auto* text = qobject_cast<WrapTileTextView*>(child)) {
            EXPECT_GE(text->shownLineCount(), 1) << name;
            EXPECT_LE(text->shownLineCount() * QFontMetrics(text->font()).height(), text->height()) << name;
            EXPECT_LE(text->shownLineCount(), text->maxLines()) << name;
        }
        if (auto* label = qobject_cast<QLabel*>(child)) {
            EXPECT_GE(label->height(), QFontMetrics(label->font()).height())
                << name << " " << label->text().toStdString();
        }
    }
}

} // namespace

TEST(WrapTiles, KindsHaveTheirSizesAndBodiesFitAtBothSizeFactors)
{
    const QSet<QString> allowed = {"200x120", "180x160", "240x120", "180x120", "180x100"};
    QSet<QString> used;
    for (double factor : {1.0, 1.3}) {
        AppSizesScaler::instance().setFactor(factor);
        for (const auto& kind : wrapTileKinds()) {
            QWidget window;
            auto* tile = new GlobalWrapItem({.type = kind.type, .body = kind.body()});
            auto* column = new QVBoxLayout(&window);
            column->addWidget(tile);
            window.show();
            tallyra::test::settle();
            if (factor == 1.0)
                used.insert(QStringLiteral("%1x%2").arg(tile->tileSize().width()).arg(tile->tileSize().height()));
            expectWrapBodyFits(tile, kind.name);
        }
    }
    AppSizesScaler::instance().setFactor(1.0);
    EXPECT_EQ(used.size(), 5);
    EXPECT_TRUE(used.subtract(allowed).isEmpty());
}

TEST(WrapTiles, TapEnterAndSpacePressCtrlIOnlyWithInformation)
{
    KeyRouter::instance().install();
    int pressed = 0, info = 0;
    QWidget window;
    auto* plain = new GlobalWrapItem({.type = WrapItemTypeENUM::feature,
                                      .body = new GlobalWrapItemBodyFeature({.title = QStringLiteral("Kasse")}),
                                      .onPressed = [&] { ++pressed; }});
    auto* withInfo = new GlobalWrapItem({.type = WrapItemTypeENUM::feature,
                                         .body = new GlobalWrapItemBodyFeature({.title = QStringLiteral("Lager")}),
                                         .onPressed = [&] { ++pressed; },
                                         .onOptionPressed = [&] { ++info; }});
    auto* column = new QVBoxLayout(&window);
    column->addWidget(plain);
    column->addWidget(withInfo);
    test::showActive(&window);
    tallyra::test::settle();
    EXPECT_EQ(plain->optionButton(), nullptr);
    ASSERT_NE(withInfo->optionButton(), nullptr);
    EXPECT_EQ(withInfo->optionButton()->focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(plain, Qt::LeftButton, {}, plain->rect().center());
    plain->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(pressed, 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(info, 0);
    withInfo->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(info, 1);
    EXPECT_EQ(pressed, 3);
    QTest::mouseClick(withInfo->optionButton(), Qt::LeftButton);
    EXPECT_EQ(info, 2);
}

TEST(WrapTiles, SelectionMarkOnlyWhenGiven)
{
    GlobalWrapItem none({.type = WrapItemTypeENUM::orderItemAddon});
    EXPECT_EQ(none.selectionMark(), nullptr);
    GlobalWrapItem box({.type = WrapItemTypeENUM::orderItemAddon, .selected = false});
    ASSERT_NE(box.selectionMark(), nullptr);
    EXPECT_EQ(box.selectionMark()->mark(), std::optional<bool>(false));
    EXPECT_EQ(box.selectionMark()->focusPolicy(), Qt::NoFocus);
    GlobalWrapItem radio(
        {.type = WrapItemTypeENUM::orderItemAddon, .selected = true, .selectionType = SelectionTypeENUM::radio});
    EXPECT_EQ(radio.selectionMark()->mark(), std::optional<bool>(true));
}

TEST(WrapTiles, BodiesShowWhatTheyAreGiven)
{
    GlobalWrapItemBodyFeature textOnly({.title = QStringLiteral("Kunder")});
    EXPECT_EQ(textOnly.iconSlot(), nullptr);
    EXPECT_EQ(textOnly.subtitleView()->text(), "");

    StoreProduct noDetails = wrapTileProduct(QStringLiteral("Hjelm"));
    noDetails.hasStoreDetails = false;
    noDetails.recommendedRetailPrice = 149900;
    EXPECT_FALSE(GlobalWrapItemBodyQuickSaleProduct::showsCampaign(noDetails));
    GlobalWrapItemBodyQuickSaleProduct body(noDetails);
    EXPECT_EQ(body.findChild<QWidget*>(QStringLiteral("wrapBodyCampaign")), nullptr);
    EXPECT_EQ(body.findChild<QLabel*>(QStringLiteral("wrapBodyPrice"))->text(),
              tallyra::test::shownAmounts("1 499,00"));
}

TEST(WrapTiles, LongNamesEndWithAnEllipsisAtTheirLineLimit)
{
    QWidget window;
    auto* tile = new GlobalWrapItem({.type = WrapItemTypeENUM::storeProduct,
                                     .body = new GlobalWrapItemBodyStoreProduct(wrapTileProduct(kWrapLongName))});
    auto* column = new QVBoxLayout(&window);
    column->addWidget(tile);
    window.show();
    tallyra::test::settle();
    auto* name = tile->findChild<WrapTileTextView*>(QStringLiteral("wrapBodyName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->shownLineCount(), 2);
    EXPECT_TRUE(name->isCutOff());
}

TEST(WrapTiles, Screenshot)
{
    QWidget window;
    QList<GlobalWrapItem*> tiles;
    bool first = true;
    for (const auto& kind : wrapTileKinds()) {
        GlobalWrapItemOptions o{.type = kind.type, .body = kind.body(), .autofocus = first};
        if (kind.type == WrapItemTypeENUM::orderItemAddon)
            o.selected = true;
        if (kind.type == WrapItemTypeENUM::feature)
            o.onOptionPressed = [] {};
        first = false;
        tiles << new GlobalWrapItem(o);
    }
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new GlobalWrapItemsWidget(tiles));
    window.resize(900, 420);
    window.show();
    tallyra::test::settle();
    // Every kind of tile is shown whole.
    ASSERT_EQ(tiles.size(), wrapTileKinds().size());
    for (GlobalWrapItem* tile : tiles) {
        EXPECT_TRUE(tile->isVisible());
        EXPECT_EQ(test::shownRect(tile, &window).size(), tile->size());
    }
    test::screenshot(&window, QStringLiteral("wrap_tiles"));
}
