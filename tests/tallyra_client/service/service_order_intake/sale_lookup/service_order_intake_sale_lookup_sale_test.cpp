/*
 * Drives the widget of a single purchase by itself, with no cubit and no results list around it.
 * The fixture gathers four fixed lines into a sale, and make() builds the widget with callbacks
 * that write down the uids they are given. The tests then send keys and clicks and compare those
 * lists with the uids expected. Ticks go in as an input when the widget is built and toggles come
 * out through a callback, so a recorded toggle does not change what is shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_sale.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/list/list_item.h"

using namespace tallyra;

namespace {

// The product uid decides which lines are like units; the serial number may be empty, as the
// helmet's is.
ServiceIntakeSaleLine saleRowLine(const char* uid, const char* product, const char* name, const char* serial)
{
    ServiceIntakeSaleLine line;
    line.orderUid = QStringLiteral("o-80003");
    line.orderNumber = QStringLiteral("80003");
    line.voucherNumber = QStringLiteral("3200198");
    line.storeName = QStringLiteral("Bryggen");
    line.customerName = QStringLiteral("Jonas Moe");
    // Half past eleven at night UTC is 00:30 the next day in Oslo, so a day taken in UTC would
    // read 20.11 instead of 21.11.
    line.purchasedAt = api::DateTime::parse("2025-11-20T23:30:00.000Z");
    line.orderItemUid = QString::fromLatin1(uid);
    line.productUid = QString::fromLatin1(product);
    line.productName = QString::fromLatin1(name);
    line.serialnumber = QString::fromLatin1(serial);
    return line;
}

// A purchase of three bike computers and a helmet, one computer registered already in this run
// and another on an open case; the owner keeps the ticks as the lookup's state holder does.
class ServiceOrderIntakeSaleLookupSaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        window.resize(960, 520);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        // Any line would do for the key, as the four share their order fields and differ in item,
        // product, name and serial number.
        sale.key = lines.first().saleKey();
        sale.lines = lines;
    }
    // Call it once in a test: each call adds another widget and stretch to the same column.
    ServiceOrderIntakeSaleLookupSaleWidget* make(int maxUnits, QList<QString> ticks = {})
    {
        ServiceOrderIntakeSaleLookupSaleInputs in;
        in.sale = sale;
        in.registeredLineUids = {"gps-3"};
        // The key is in lower case while the line carries "GE540-7702", so the match must not
        // depend on case.
        in.openSerialNumbers = {{"ge540-7702", "5012"}};
        in.onPicked = [this](const ServiceIntakeSaleLine& line) { picked.append(line.orderItemUid); };
        in.firstRowFocus = &firstRow;
        in.firstRowUid = QStringLiteral("gps-1");
        in.maxUnits = maxUnits;
        in.liveTicks = std::move(ticks);
        in.onTickToggled = [this](const ServiceIntakeSaleLine& line) { toggled.append(line.orderItemUid); };
        in.onTickAll = [this](const QList<ServiceIntakeSaleLine>& all) {
            for (const auto& line : all)
                tickedAll.append(line.orderItemUid);
        };
        in.zone = QTimeZone("Europe/Oslo");
        auto* row = new ServiceOrderIntakeSaleLookupSaleWidget(std::move(in));
        // The widget is made without a parent; adding it to the window's layout hands it to the
        // window, which then owns it.
        column->addWidget(row);
        // The stretch takes the spare height, so the purchase stays at the top at its own height.
        column->addStretch();
        test::showActive(&window);
        test::settleLayouts();
        return row;
    }

    QList<ServiceIntakeSaleLine> lines = {saleRowLine("gps-1", "p-gps", "Garmin Edge 540", "GE540-7701"),
                                          saleRowLine("gps-2", "p-gps", "Garmin Edge 540", "GE540-7702"),
                                          saleRowLine("gps-3", "p-gps", "Garmin Edge 540", "GE540-7703"),
                                          saleRowLine("helmet", "p-helmet", "Sykkelhjelm Pro", "")};
    ServiceIntakeSaleLookupSale sale;
    FocusNode firstRow;
    QStringList picked, toggled, tickedAll;
    // Declared after the focus node and the lists, so it is destroyed before them, along with the
    // widget that refers to them.
    QWidget window;
    QVBoxLayout* column = nullptr;
};

} // namespace

TEST_F(ServiceOrderIntakeSaleLookupSaleTest, LikeUnitsAreTickedTheOthersPickedAndRegisteredOnesLeftAlone)
{
    auto* row = make(3, {"gps-2"});
    EXPECT_EQ(row->titleText(), "Order 80003 · Receipt 3200198");
    EXPECT_EQ(row->subtitleText(), "Jonas Moe · Bryggen");
    EXPECT_EQ(row->dayText(), "21.11.2025") << "the purchase day in Oslo";
    const auto rows = row->lineRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0]->isCheckboxShown());
    EXPECT_EQ(rows[1]->options().selected, true) << "a live tick";
    EXPECT_FALSE(rows[2]->isCheckboxShown()) << "registered";
    EXPECT_FALSE(rows[3]->isCheckboxShown()) << "the only helmet is picked by itself";
    // An open case only adds a chip: gps-2 keeps its checkbox and can still be toggled below.
    // Being registered is what takes the checkbox from gps-3.
    EXPECT_EQ(row->chipTexts(1), QStringList{"Already in · 5012"});
    EXPECT_EQ(row->chipTexts(2), QStringList{"Registered"});
    ASSERT_NE(row->tickAllButton(), nullptr);
    test::screenshot(&window, "service_sale_lookup_sale_ticks");

    // The focus lands on gps-1, the firstRowUid. Enter reports it, Down goes to gps-2 and Space
    // reports that. The callback gives just the line, so unticking gps-2 looks the same as ticking
    // it.
    ASSERT_TRUE(firstRow.requestFocus());
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Space);
    EXPECT_EQ(toggled, (QStringList{"gps-1", "gps-2"})) << "Enter and Space toggle the ticks";
    QTest::mouseClick(rows[2]->rowButton(), Qt::LeftButton);
    EXPECT_EQ(toggled.size(), 2) << "a registered line is never taken";
    QTest::mouseClick(rows[3]->rowButton(), Qt::LeftButton);
    EXPECT_EQ(picked, QStringList{"helmet"});
    QTest::mouseClick(row->tickAllButton(), Qt::LeftButton);
    // gps-2 is passed on although it is ticked already; gps-3 is left out as registered and the
    // helmet as another product.
    EXPECT_EQ(tickedAll, (QStringList{"gps-1", "gps-2"})) << "the open units of the one product";
}

// With room for one unit there is nothing to gather, so even the three like computers lose their
// checkboxes and Enter goes to onPicked instead of onTickToggled.
TEST_F(ServiceOrderIntakeSaleLookupSaleTest, OneUnitAtMostPicksEveryLineByItself)
{
    auto* row = make(1);
    EXPECT_EQ(row->tickAllButton(), nullptr);
    for (auto* line : row->lineRows())
        EXPECT_FALSE(line->isCheckboxShown());
    ASSERT_TRUE(firstRow.requestFocus());
    test::tap(Qt::Key_Return);
    EXPECT_EQ(picked, QStringList{"gps-1"});
    EXPECT_TRUE(toggled.isEmpty());
    test::screenshot(&window, "service_sale_lookup_sale_single");
}
