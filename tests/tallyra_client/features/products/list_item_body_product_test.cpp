/*
 * Checks the product row of a list: its stock strip, price and gross profit, GTINs and chips, from
 * the formatting helpers up to mouse, touch and wheel input. Most tests take the product from one
 * wire fixture, change the few fields they are about, build the row body and read its parts by
 * accessor or object name. The device's default warehouse decides the order of the stock chips, so
 * the fixture class sets the device before any row is built. Quantities, amounts and percentages
 * are whole numbers in hundredths. Tests of layout or input show the row in a window and let it
 * settle before they measure or click.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "core/theme/app_theme.h"
#include "data/models/device_info.h"
#include "data/models/product/store_product.h"
#include "features/products/widgets/list_item_body_product.h"
#include "features/products/widgets/store_product_chips.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"
#include "widgets/info_views.h"
#include "widgets/list/list_item.h"
#include "widgets/rich_text.h"
#include "widgets/scrolling.h"

using namespace tallyra;

namespace {

// The hand-written store product: Storgata's stock in "Shop floor" (9 / 2 reserved, location
// B-04-2) and "Back room" (2.5), a campaign, one subsidy and two GTINs.
StoreProduct productRowFixture()
{
    return StoreProduct::fromTallyraCore(
        api::StoreProductResponseSchema::fromJson(test::loadWireFixture("catalogue", "store_product.json")));
}

// Builds one warehouse's figures, in hundredths. Without a location the label is left unset, which
// is not the same as setting an empty text.
StoreProductWarehouseStockDetailsSchema productRowStock(const char* uid, const char* name, qint64 stock,
                                                        qint64 reserved, const char* location = nullptr)
{
    StoreProductWarehouseStockDetailsSchema s;
    s.warehouseUid = QLatin1String(uid);
    s.warehouseName = QString::fromUtf8(name);
    s.quantityStock = stock;
    s.quantityReserved = reserved;
    if (location)
        s.locationLabel = QString::fromUtf8(location);
    return s;
}

// The pictures have loaded or failed (the host of the fixture's address does not exist), so a
// screenshot shows what stays.
bool productRowImagesSettled(const QWidget* window)
{
    // A row without pictures counts as settled at once, since none_of holds for an empty list.
    // False means that a picture was still loading when the wait ran out.
    const bool settled = test::pumpUntil([&] {
        const auto images = window->findChildren<GlobalImageWidget*>();
        return std::none_of(images.begin(), images.end(), [](const GlobalImageWidget* i) {
            return i->status() == GlobalImageWidget::Status::loading;
        });
    });
    // A placeholder put in meanwhile shows on the next turn.
    test::pumpEvents();
    return settled;
}

// Finds a part by type and object name, or gives null when the row did not build it. Asking for a
// plain QWidget is enough where a test only checks that a part is absent.
template <class T>
T* productRowPart(const QWidget* body, const char* name)
{
    return body->findChild<T*>(QLatin1String(name));
}

// Signs the device in to a store whose default warehouse is wh-back. Tests that use this uid for a
// stock line expect its chip first.
class ProductRowBody : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-p");
        info.tenantInfo.name = QStringLiteral("Demo");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.storeInfo.name = QStringLiteral("Storgata");
        // Matches the uid of the Back room lines below. With another value those chips would be
        // sorted by name only.
        info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-back");
        test::runTask(context.device().setDeviceInfo(info));
    }
    test::TestDeviceContext context;
};

} // namespace

// Three rules in turn: the default warehouse, then the central one, then the rest by plain code
// unit order, where Z (0x5A) comes before b (0x62) and bakrom therefore ends last.
TEST(ProductRowWarehouseOrder, DefaultThenCentralThenNameByCodeUnit)
{
    // Given in an order that matches none of the expected ones, so a sort that does nothing fails
    // every case.
    const QList<StoreProductWarehouseStockDetailsSchema> stock = {
        productRowStock("w-b", "bakrom", 100, 0), productRowStock("w-c", "Central", 100, 0),
        productRowStock("w-a", "Zeta", 100, 0), productRowStock("w-d", "Alfa", 100, 0),
        productRowStock("w-e", "Butikk", 100, 0)};
    // Reduces the sorted lines to their names, which makes a failing case readable.
    auto names = [](const QList<StoreProductWarehouseStockDetailsSchema>& sorted) {
        QStringList n;
        for (const auto& s : sorted)
            n << s.warehouseName;
        return n;
    };
    struct Case {
        const char* name;
        QString defaultUid;
        // Empty when there is no central warehouse. The one called Central is then sorted as any
        // other name, because only the uid counts.
        std::optional<QString> central;
        QStringList expected;
    } cases[] = {
        {"default, central, then upper case before lower",
         "w-a",
         QStringLiteral("w-c"),
         {"Zeta", "Central", "Alfa", "Butikk", "bakrom"}},
        {"central is the default", "w-c", QStringLiteral("w-c"), {"Central", "Alfa", "Butikk", "Zeta", "bakrom"}},
        {"no central warehouse", "w-e", std::nullopt, {"Butikk", "Alfa", "Central", "Zeta", "bakrom"}},
    };
    // When the same warehouse is both default and central it is listed once, not twice.
    for (const auto& c : cases)
        EXPECT_EQ(names(GlobalListItemBodyProduct::sortedWarehouseStock(stock, c.defaultUid, c.central)), c.expected)
            << c.name;
}

// Hundredths are written without trailing zeros: 700 is 7, 150 is 1,5 and -125 keeps both decimals
// as -1,25.
TEST(ProductRowQuantities, WholeOrWithTheDecimalCommaOfEveryOtherQuantity)
{
    EXPECT_EQ(GlobalListItemBodyProduct::quantityText(700), "7");
    EXPECT_EQ(GlobalListItemBodyProduct::quantityText(150), "1,5");
    EXPECT_EQ(GlobalListItemBodyProduct::quantityText(250), "2,5");
    EXPECT_EQ(GlobalListItemBodyProduct::quantityText(-125), "-1,25");
    EXPECT_EQ(GlobalListItemBodyProduct::quantityText(0), "0");
}

// Chip figures read available / reserved / total, where available is the stock less the reserved:
// 700 - 200 = 500 gives 5 / 2 / 7.
TEST_F(ProductRowBody, StockStripChipsInOrderWithFiguresAndSharedHeight)
{
    StoreProduct p = productRowFixture();
    // The default warehouse is given last on purpose, so the expected order proves that the row
    // sorts its chips.
    p.storeProductDetails.warehouseStockDetails = {productRowStock("wh-floor", "Main", 700, 200, "B-04-2"),
                                                   productRowStock("wh-back", "Back room", 250, 250)};
    GlobalListItemBodyProduct body(p, {}, false);
    body.resize(900, body.sizeHint().height());
    body.show();
    // The default warehouse first; a reserved quantity equal to the stock leaves 0 available.
    EXPECT_EQ(body.stockChipTexts(), (QStringList{"Back room: 0 / 2,5 / 2,5", "Main: 5 / 2 / 7"}));
    ProductStockStrip* strip = body.warehouseStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->chipCount(), 2);
    // Only Main has a location line, yet both chips get the height of the taller one.
    EXPECT_EQ(strip->chipRect(0).height(), strip->chipRect(1).height());
    EXPECT_EQ(strip->chipLocation(0), "");
    EXPECT_EQ(strip->chipLocation(1), "B-04-2");
    const auto zeroPieces = strip->chipFigures(0);
    // The figure is searched by its text, so the check does not depend on how many pieces a chip
    // is made of.
    const auto available =
        std::find_if(zeroPieces.begin(), zeroPieces.end(), [](const RichTextPiece& p) { return p.text == "0"; });
    ASSERT_NE(available, zeroPieces.end());
    // Nothing available is shown in red.
    EXPECT_EQ(available->style.color, QColor::fromRgb(0xD5110F));
    ASSERT_NE(body.inOrderChip(), nullptr);
    // The reserved part of the order is added in brackets only when it is not 0; the next test
    // clears it and gets the short text.
    EXPECT_EQ(body.inOrderChip()->text(), "In order: 5 (2 reserved)");
}

// Room for the location line is made for the whole strip as soon as one warehouse has a location,
// and not otherwise.
TEST_F(ProductRowBody, LocationLineOnlyWhenSomeWarehouseHasOne)
{
    StoreProduct p = productRowFixture();
    p.storeProductDetails.warehouseStockDetails = {productRowStock("wh-floor", "Main", 700, 200),
                                                   productRowStock("wh-back", "Back room", 250, 0)};
    p.storeProductDetails.quantityReserved = 0;
    GlobalListItemBodyProduct body(p, {}, false);
    ProductStockStrip* strip = body.warehouseStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->chipLocation(0), "");
    EXPECT_EQ(strip->chipLocation(1), "");
    // Without any location the chips keep to the figures' line.
    StoreProduct located = p;
    // Index 1 is the Back room in the data but chip 0 on the strip, as it is the default
    // warehouse. The spaces around the label are trimmed.
    located.storeProductDetails.warehouseStockDetails[1].locationLabel = QStringLiteral("  A-1 ");
    GlobalListItemBodyProduct withLocation(located, {}, false);
    EXPECT_EQ(withLocation.warehouseStrip()->chipLocation(0), "A-1");
    EXPECT_EQ(withLocation.warehouseStrip()->chipLocation(1), "");
    // The difference in height is the location line, as all else about the two products is equal.
    EXPECT_LT(strip->sizeHint().height(), withLocation.warehouseStrip()->sizeHint().height());
    // A stock product with no warehouse figures shows an empty strip that takes no room.
    StoreProduct none = p;
    none.storeProductDetails.warehouseStockDetails.clear();
    GlobalListItemBodyProduct empty(none, {}, false);
    // The strip exists even without chips, because it is the product type and store details that
    // decide whether it is built.
    ASSERT_NE(empty.warehouseStrip(), nullptr);
    EXPECT_EQ(empty.warehouseStrip()->chipCount(), 0);
    EXPECT_EQ(empty.warehouseStrip()->sizeHint(), QSize(0, 0));
    ASSERT_NE(body.inOrderChip(), nullptr);
    EXPECT_EQ(body.inOrderChip()->text(), "In order: 5");
}

// Stock parts need store details and a type that is kept in stock, here stock product or fixed
// package. Gross profit needs store details and a cost price other than 0. Price comes from the
// store details, or else from the recommended price.
TEST_F(ProductRowBody, TypesAndStoreDetailsDecideStockPriceAndGrossProfit)
{
    struct Case {
        const char* name;
        ProductTypeENUM type;
        bool storeDetails;
        qint64 costPrice;
        // The parts expected to be shown, and at the end the price as text.
        bool stock, grossProfit, configurable, package;
        const char* price;
    } cases[] = {
        {"stock product", ProductTypeENUM::stock, true, 61000, true, true, false, false, "1 299,00"},
        {"no store details: recommended price", ProductTypeENUM::stock, false, 61000, false, false, false, false,
         "1 499,00"},
        {"cost price 0", ProductTypeENUM::stock, true, 0, true, false, false, false, "1 299,00"},
        {"no stock", ProductTypeENUM::noStock, true, 61000, false, true, false, false, "1 299,00"},
        {"non-physical", ProductTypeENUM::nonPhysical, true, 61000, false, true, false, false, "1 299,00"},
        {"configurable", ProductTypeENUM::configurable, true, 61000, false, true, true, false, "1 299,00"},
        {"fixed package", ProductTypeENUM::packageFixed, true, 61000, true, true, false, true, "1 299,00"},
        {"dynamic package", ProductTypeENUM::packageDynamic, true, 61000, false, true, false, true, "1 299,00"},
    };
    for (const auto& c : cases) {
        StoreProduct p = productRowFixture();
        p.productType = c.type;
        p.hasStoreDetails = c.storeDetails;
        // Differs from the store's 1 299,00, so the price shown tells which of the two was used.
        p.recommendedRetailPrice = 149900;
        p.storeProductDetails.costPrice = c.costPrice;
        GlobalListItemBodyProduct body(p, {}, true);
        // Strip and in-order chip appear and disappear together, so both are compared with the
        // same flag.
        EXPECT_EQ(body.warehouseStrip() != nullptr, c.stock) << c.name;
        EXPECT_EQ(productRowPart<QWidget>(&body, "inOrderChip") != nullptr, c.stock) << c.name;
        EXPECT_EQ(!body.priceColumn()->grossProfitAmount().isEmpty(), c.grossProfit) << c.name;
        // Both type texts are tested in every case, so a chip with the other type's text fails as
        // well as a missing one.
        EXPECT_EQ(body.heading()->typeChip() == "Configurable", c.configurable) << c.name;
        EXPECT_EQ(body.heading()->typeChip() == "Package product", c.package) << c.name;
        EXPECT_EQ(body.priceColumn()->price(), tallyra::test::shownAmounts(c.price)) << c.name;
    }
}

// Below 0 the gross profit is red, and from 0 up it is green. A percentage of 0 is written without
// decimals.
TEST_F(ProductRowBody, GrossProfitColoursBySign)
{
    struct Case {
        qint64 percentage, amount;
        const char* percentText;
        bool red;
    } cases[] = {{4072, 52900, "40,72%", false}, {-1550, -12000, "-15,50%", true}, {0, 0, "0%", false}};
    for (const auto& c : cases) {
        StoreProduct p = productRowFixture();
        p.storeProductDetails.grossProfitPercentage = c.percentage;
        p.storeProductDetails.grossProfitAmount = c.amount;
        GlobalListItemBodyProduct body(p, {}, true);
        ProductRowPrice* price = body.priceColumn();
        EXPECT_EQ(price->grossProfitPercentage(), QString::fromUtf8(c.percentText));
        // The same colour is expected for percentage and amount, which have the same sign in every
        // case.
        const QColor expected = QColor::fromRgb(c.red ? 0xD5110F : 0x089F3F);
        EXPECT_EQ(price->grossProfitPercentageColor(), expected) << c.percentText;
        EXPECT_EQ(price->grossProfitAmountColor(), expected) << c.percentText;
        // Drawn in that colour: the two lines of the gross profit, left of the price.
        price->resize(price->sizeHint());
        // Asking for the colour does not prove it is painted, so the widget is drawn to a picture
        // and looked at.
        const QImage shown = price->grab().toImage();
        // Counts pixels of exactly the expected colour in the left half. Smoothed edges of the
        // letters have mixed colours and do not count, hence a low limit instead of an exact
        // number.
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width() / 2; ++x)
                inked += shown.pixelColor(x, y) == expected ? 1 : 0;
        EXPECT_GT(inked, 20) << c.percentText;
    }
}

// Each of these parts shows its text when there is data for it and is not built at all when there
// is none.
TEST_F(ProductRowBody, GtinsCampaignSubsidiesAndProperties)
{
    StoreProduct p = productRowFixture();
    p.productType = ProductTypeENUM::configurable;
    ProductProperty colour;
    colour.propertyOptionName = QStringLiteral("Red");
    ProductProperty size;
    size.propertyOptionName = QStringLiteral("Large");
    GlobalListItemBodyProduct body(p, {colour, size}, false);
    QStringList codes;
    for (const auto& g : p.gtins)
        codes << g.gtin;
    // Without this an empty list would compare equal to an empty text and the check would say
    // nothing.
    ASSERT_GE(codes.size(), 1);
    EXPECT_EQ(productRowPart<ProductRowGtins>(&body, "gtinsInfo")->text(), codes.join(", "));
    ASSERT_NE(body.propertyChips(), nullptr);
    EXPECT_EQ(body.propertyChips()->chipTexts(), (QStringList{"Red", "Large"}));
    // The chips wrap: one line when there is room for both, two when there is room for one.
    ProductRowPropertyChips* chips = body.propertyChips();
    const QSize oneLine = chips->sizeHint();
    EXPECT_EQ(chips->heightForWidth(oneLine.width()), oneLine.height());
    // One pixel too narrow is enough to push the second chip down: two lines of chips with 4
    // pixels between them.
    EXPECT_EQ(chips->heightForWidth(oneLine.width() - 1), 2 * oneLine.height() + 4);
    // Even at its smallest width the strip of chips needs no third line, since each chip still
    // fits on a line of its own.
    EXPECT_EQ(chips->heightForWidth(chips->minimumSizeHint().width()), 2 * oneLine.height() + 4);
    auto* campaign = productRowPart<StoreProductCampaignInfoChip>(&body, "campaignChip");
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(campaign->text(), tallyra::test::shownAmounts("Spring ride: 1 099,00"));
    auto* subsidy = productRowPart<StoreProductSubsidyChip>(&body, "subsidyChip");
    ASSERT_NE(subsidy, nullptr);
    EXPECT_EQ(subsidy->text(), "Active subsidies: 1");

    p.gtins.clear();
    p.storeProductDetails.campaignName.clear();
    p.storeProductDetails.soaAmounts.clear();
    // Still a configurable product, but with no properties passed in, so the missing property
    // chips come from the empty list and not from the type.
    GlobalListItemBodyProduct bare(p, {}, false);
    EXPECT_EQ(productRowPart<QWidget>(&bare, "gtinsInfo"), nullptr);
    EXPECT_EQ(productRowPart<QWidget>(&bare, "campaignChip"), nullptr);
    EXPECT_EQ(productRowPart<QWidget>(&bare, "subsidyChip"), nullptr);
    EXPECT_EQ(productRowPart<QWidget>(&bare, "propertyChips"), nullptr);
}

// The codes are one line of selectable text that is cut off rather than wrapped. Selection works
// on the whole text, not only on the visible part.
TEST_F(ProductRowBody, GtinsStayOnOneLineAndAreSelectedWithTheMouse)
{
    StoreProduct p = productRowFixture();
    ProductGtin extra;
    extra.gtin = QStringLiteral("7090000000003");
    // Repeats one code six times, just to make the text wider than the row.
    for (int i = 0; i < 6; ++i)
        p.gtins.append(extra);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* body = new GlobalListItemBodyProduct(p, {}, false);
    column->addWidget(body);
    window.resize(500, window.sizeHint().height());
    window.show();
    tallyra::test::settle();
    auto* gtins = productRowPart<ProductRowGtins>(body, "gtinsInfo");
    ASSERT_NE(gtins, nullptr);
    const QString all = gtins->text();
    ASSERT_TRUE(all.startsWith(p.gtins.first().gtin + ", "));
    // Many codes in a narrow row: still one line, cut at the row's edge.
    EXPECT_GT(gtins->sizeHint().width(), gtins->width());
    EXPECT_LT(gtins->height(),
              2 * QFontMetrics(ThemeManager::instance().theme().textTheme.bodyMedium.toFont()).height());

    // A drag from the first code's start to its end selects it; Ctrl+C copies it.
    const int y = gtins->height() / 2;
    // The first code begins 24 pixels in. Its end is found by measuring the code in the theme font
    // the row is drawn with, so the drag must cover exactly that code.
    const int start = 4 + 16 + 4;
    const int end = start
        + QFontMetrics(ThemeManager::instance().theme().textTheme.bodyMedium.toFont())
              .horizontalAdvance(p.gtins.first().gtin);
    QTest::mousePress(gtins, Qt::LeftButton, {}, QPoint(start, y));
    // Made by hand so that the event carries the left button as held down, which marks the move as
    // part of a drag. It is delivered at once by sendEvent.
    QMouseEvent move(QEvent::MouseMove, QPointF(end, y), gtins->mapToGlobal(QPointF(end, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gtins, &move);
    QTest::mouseRelease(gtins, Qt::LeftButton, {}, QPoint(end, y));
    EXPECT_EQ(gtins->selectedText(), p.gtins.first().gtin);
    // The press must also give the widget the focus, or the copy shortcut would not reach it in
    // use.
    EXPECT_TRUE(gtins->hasFocus());
    // Emptied first, so the text found afterwards can only come from Ctrl+C.
    QApplication::clipboard()->clear();
    QTest::keyClick(gtins, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), p.gtins.first().gtin);
    // Ctrl+A takes every code, the hidden ones too.
    QTest::keyClick(gtins, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(gtins->selectedText(), all);
    // A plain click leaves nothing selected.
    QTest::mouseClick(gtins, Qt::LeftButton, {}, QPoint(start + 5, y));
    EXPECT_EQ(gtins->selectedText(), QString());
}

// The hint appears after the pointer has rested on the strip and goes at a press, so that it does
// not cover a drag.
TEST_F(ProductRowBody, TheStripExplainsItsFiguresWhileThePointerIsOverIt)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* body = new GlobalListItemBodyProduct(productRowFixture(), {}, false);
    column->addWidget(body);
    // Leaves free room below the row, where the pointer can start outside the strip.
    column->addStretch(1);
    window.resize(900, 300);
    test::showActive(&window);
    ProductStockStrip* strip = body->warehouseStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->message(), QStringLiteral("Available / Reserved / Total in stock"));
    const QPoint inside = strip->mapTo(&window, strip->rect().center());
    // Start from the far corner, so that the next move really enters the strip. The moves go to
    // the window itself, which lets Qt work out the enter events.
    QTest::mouseMove(window.windowHandle(), QPoint(window.width() - 5, window.height() - 5));
    QTest::mouseMove(window.windowHandle(), inside);
    // The hint does not come at once, so it is waited for with a limit of its own.
    ASSERT_TRUE(test::pumpUntil([&] { return strip->isShowing(); }, 2000));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_FALSE(strip->isShowing()) << "a press on the strip hides the hint";
    // Let go again, so no button stays pressed for the tests that follow.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inside);
}

// A price of 0 means that there is none to show, so the name stands alone without a colon. 12900
// hundredths give 129,00.
TEST(ProductChips, CampaignPriceZeroShowsOnlyTheName)
{
    StoreProduct p = productRowFixture();
    p.storeProductDetails.campaignPrice = 0;
    EXPECT_EQ(StoreProductCampaignInfoChip(p).text(), "Spring ride");
    p.storeProductDetails.campaignPrice = 12900;
    EXPECT_EQ(StoreProductCampaignInfoChip(p).text(), "Spring ride: 129,00");
}

// Dragging to the left moves the strip on by the full distance from the press, with mouse and
// finger alike, but not beyond its end.
TEST_F(ProductRowBody, StripDragsSidewaysWithMouseAndTouch)
{
    StoreProduct p = productRowFixture();
    QList<StoreProductWarehouseStockDetailsSchema> many;
    // The bytes from qPrintable live until the end of the statement, which is enough as
    // productRowStock copies them into its strings.
    for (int i = 0; i < 12; ++i)
        many << productRowStock(qPrintable(QStringLiteral("w%1").arg(i)), qPrintable(QStringLiteral("Lager %1").arg(i)),
                                1000 + i * 100, 100);
    p.storeProductDetails.warehouseStockDetails = many;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* body = new GlobalListItemBodyProduct(p, {}, false);
    column->addWidget(body);
    window.resize(700, 200);
    window.show();
    tallyra::test::settle();
    ProductStockStrip* strip = body->warehouseStrip();
    // The strip must be wider than its room, or the drags below would have nothing to move.
    ASSERT_GT(strip->maximumScrollOffset(), 0);
    EXPECT_EQ(strip->scrollOffset(), 0);
    // Close to the right edge, so there is room to drag to the left.
    const QPoint start(strip->width() - 20, strip->height() / 2);
    QTest::mousePress(strip, Qt::LeftButton, {}, start);
    QTest::mouseMove(strip, start - QPoint(60, 0));
    // The offset follows from the press, not from the last move: 60 and then 150 pixels end at
    // 150, or at the maximum if that is less. The threshold is not subtracted.
    QTest::mouseMove(strip, start - QPoint(150, 0));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, start - QPoint(150, 0));
    EXPECT_EQ(strip->scrollOffset(), std::min(150, strip->maximumScrollOffset()));

    strip->setScrollOffset(0);
    // The test owns the device; it leaves the window system's list when deleted.
    const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice());
    // Each statement sends one touch event, because the temporary sequence is committed when it is
    // destroyed at the end of the line.
    QTest::touchEvent(strip, touch.get()).press(0, start);
    QTest::touchEvent(strip, touch.get()).move(0, start - QPoint(40, 0));
    QTest::touchEvent(strip, touch.get()).move(0, start - QPoint(100, 0));
    QTest::touchEvent(strip, touch.get()).release(0, start - QPoint(100, 0));
    EXPECT_EQ(strip->scrollOffset(), std::min(100, strip->maximumScrollOffset()));

    // A move below the threshold is no drag.
    strip->setScrollOffset(0);
    QTest::mousePress(strip, Qt::LeftButton, {}, start);
    // One pixel short of the threshold, so the press still counts as a click and the offset stays
    // at 0.
    QTest::mouseMove(strip, start - QPoint(MouseDraggableScrollBehavior::kDragThreshold - 1, 0));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, start - QPoint(MouseDraggableScrollBehavior::kDragThreshold - 1, 0));
    EXPECT_EQ(strip->scrollOffset(), 0);
}

// Twelve warehouses in a row narrower than their chips: every chip, the last one too, can be
// brought into view, by drag or wheel, and the edges that hide chips are shaded.
TEST_F(ProductRowBody, EveryWarehouseOfANarrowStripCanBeScrolledIntoView)
{
    StoreProduct p = productRowFixture();
    QList<StoreProductWarehouseStockDetailsSchema> many;
    // The numbers are padded to two digits because the chips are sorted by name; without it Lager
    // 10 would come before Lager 2. None of these is the default warehouse.
    for (int i = 0; i < 12; ++i)
        many << productRowStock(qPrintable(QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0'))),
                                qPrintable(QStringLiteral("Lager %1").arg(i, 2, 10, QLatin1Char('0'))), 1000 + i * 100,
                                100, i == 11 ? "Z-9" : nullptr);
    p.storeProductDetails.warehouseStockDetails = many;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* body = new GlobalListItemBodyProduct(p, {}, false);
    column->addWidget(body);
    window.resize(700, window.sizeHint().height());
    window.show();
    tallyra::test::settle();
    ProductStockStrip* strip = body->warehouseStrip();
    ASSERT_EQ(strip->chipCount(), 12);
    EXPECT_EQ(body->stockChipTexts().first(), "Lager 00: 9 / 1 / 10");
    // The last one has 1000 + 11 * 100 = 2100 in stock and 100 reserved, which gives 20 / 1 / 21.
    EXPECT_EQ(body->stockChipTexts().last(), "Lager 11: 20 / 1 / 21");
    // The strip keeps within the row; it does not widen the window.
    EXPECT_LE(strip->mapTo(&window, QPoint(strip->width(), 0)).x(), window.width());
    // The height is that of the chips alone; no room is taken by a scroll bar.
    EXPECT_EQ(strip->height(), strip->chipRect(0).height());
    EXPECT_FALSE(strip->hidesChipsAtStart());
    EXPECT_TRUE(strip->hidesChipsAtEnd());
    // Takes a point on the visible widget and adds the scrolling itself, as the same call near the
    // right edge finds chip 11 below.
    EXPECT_EQ(strip->chipAt(QPoint(1, strip->height() / 2)), 0);

    // Wheel notches move the chips until the end; there the list gets the wheel.
    QApplication::setWheelScrollLines(3);
    // The limit of 100 ends the loop if the wheel moves nothing, and the offset check after it
    // then fails.
    for (int i = 0; i < 100 && strip->hidesChipsAtEnd(); ++i) {
        // An ordinary vertical notch moves the chips sideways. As long as there is more to show,
        // the strip accepts the event and keeps it from the list.
        QWheelEvent wheel(QPointF(10, 10), strip->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip, &wheel);
        EXPECT_TRUE(wheel.isAccepted());
    }
    EXPECT_EQ(strip->scrollOffset(), strip->maximumScrollOffset());
    // One more notch at the end is ignored, so the surrounding list can scroll on instead of
    // getting stuck at this row.
    QWheelEvent more(QPointF(10, 10), strip->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip, &more);
    EXPECT_FALSE(more.isAccepted());
    EXPECT_TRUE(strip->hidesChipsAtStart());
    EXPECT_FALSE(strip->hidesChipsAtEnd());
    // chipRect does not include the scrolling, so the offset is subtracted to get the place on the
    // screen.
    const QRect last = strip->chipRect(11).translated(-strip->scrollOffset(), 0);
    EXPECT_GE(last.left(), 0);
    // QRect::right() is the last pixel inside, so the chip ends exactly at the strip's edge.
    EXPECT_EQ(last.right(), strip->width() - 1);
    EXPECT_EQ(strip->chipAt(QPoint(strip->width() - 2, strip->height() / 2)), 11);
    EXPECT_EQ(strip->chipLocation(11), "Z-9");

    // Wider again, the offset keeps within the new range.
    window.resize(1600, window.sizeHint().height());
    tallyra::test::settle();
    // What cannot be shown at once is the width of all chips less that of the strip, and 0 when
    // they all fit. An offset from the narrow window may be too large now and must have been cut
    // down.
    EXPECT_EQ(strip->maximumScrollOffset(), std::max(0, strip->sizeHint().width() - strip->width()));
    EXPECT_LE(strip->scrollOffset(), strip->maximumScrollOffset());
    EXPECT_TRUE(productRowImagesSettled(&window));
    test::screenshot(&window, QStringLiteral("product_row_wide_strip"));
    window.resize(700, window.sizeHint().height());
    tallyra::test::settle();
    // Halfway along, chips are hidden at both ends, so the picture shows both shaded edges.
    strip->setScrollOffset(strip->maximumScrollOffset() / 2);
    test::screenshot(&window, QStringLiteral("product_row_narrow_strip"));
}

// Draws three rows for looking at: a full one, one sold at a loss without campaign or order, and a
// dynamic package without GTINs or subsidies. The only thing checked is that the pictures have
// settled.
TEST_F(ProductRowBody, Screenshots)
{
    QWidget window;
    window.setObjectName(QStringLiteral("productRows"));
    auto* column = new QVBoxLayout(&window);
    StoreProduct stock = productRowFixture();
    ProductProperty colour;
    colour.propertyOptionName = QStringLiteral("Matt black");
    GlobalListItemOptions o1;
    // Created with new and without a parent: adding the list item to the layout puts it under the
    // window, which deletes its children when the test ends.
    o1.body = new GlobalListItemBodyProduct(stock, {colour}, true);
    column->addWidget(new GlobalListItem(o1));
    StoreProduct loss = productRowFixture();
    loss.name = QStringLiteral("Sykkelhjelm Junior");
    // A negative percentage and amount bring out the red gross profit next to the green one of the
    // first row.
    loss.storeProductDetails.grossProfitPercentage = -1550;
    loss.storeProductDetails.grossProfitAmount = -12000;
    loss.storeProductDetails.campaignName.clear();
    loss.storeProductDetails.quantityOrdered = 0;
    GlobalListItemOptions o2;
    o2.body = new GlobalListItemBodyProduct(loss, {}, true);
    column->addWidget(new GlobalListItem(o2));
    StoreProduct package = productRowFixture();
    package.name = QStringLiteral("Vintersett (pakke)");
    package.productType = ProductTypeENUM::packageDynamic;
    package.gtins.clear();
    package.storeProductDetails.soaAmounts.clear();
    GlobalListItemOptions o3;
    o3.body = new GlobalListItemBodyProduct(package, {}, false);
    column->addWidget(new GlobalListItem(o3));
    window.resize(1000, window.sizeHint().height());
    window.show();
    tallyra::test::settle();
    // Must come before the screenshot, as a picture still loading would make the result differ
    // from run to run.
    EXPECT_TRUE(productRowImagesSettled(&window));
    test::screenshot(&window, QStringLiteral("product_rows"));
}
