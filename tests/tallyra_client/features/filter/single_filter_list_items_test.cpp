/*
 * Drives the single-value filter entries in a real window and reads back which parts are present,
 * whether the entry is expanded and what it reports. Reports land in two string lists of the
 * fixture, one for opened info dialogs and one for changes, so comparing a whole list checks both
 * the content and the number of calls. The search behind the select button ends with whatever
 * `pick` holds at that moment, so a test steers it by setting that member before the click.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "features/filter/single_filter_list_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/expansion_panel.h"
#include "widgets/info_views.h"
#include "widgets/small_views.h"

using namespace tallyra;

namespace {

Customer singleFilterCustomer()
{
    Customer c;
    c.customerUid = QStringLiteral("cust-1");
    c.displayName = QStringLiteral("Ingrid Solberg");
    return c;
}

Product singleFilterProduct(const QString& thumbnail = QString())
{
    Product p;
    p.productUid = QStringLiteral("product-demo-1");
    // Too long for a window 420 wide, which the check of the cut name relies on.
    p.name = QStringLiteral("Sykkelhjelm Pro med MIPS-beskyttelse og integrert baklys, størrelse M/L");
    p.coverImage.thumbnailUrl = thumbnail;
    return p;
}

// A filter dialog's side: it keeps the value and passes it back after each change.
class SingleFilterEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key router and the openers are reached through shared instances, so both are put in
        // place before an entry is built or clicked.
        KeyRouter::instance().install();
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        // Both openers write to the same list; the uid tells them apart, cust-1 for the customer
        // and product-demo-1 for the product.
        openers.openCustomerInfoDialog = [this](QWidget*, const QString& uid) { infoOpened << uid; };
        openers.openProductInfoDialog = [this](QWidget*, const QString& uid) { infoOpened << uid; };
    }
    // The registered pointer leads to a member of this fixture, so it is taken out before the
    // fixture is destroyed.
    void TearDown() override { AppRoot::self().replace<FeatureDialogOpeners>(nullptr); }

    // Call it once per test: it puts a new layout on the window, and a widget holds only one. On
    // return the entry is laid out and shown, so clicks and focus work.
    SingleCustomerFilterListItem* customerEntry(std::optional<Customer> selected)
    {
        // The count is kept in step with the value: 1 with one, 0 without. A cleared value is
        // logged as the word none, which tells it from no report at all.
        auto* entry = new SingleCustomerFilterListItem(
            {.activeCount = selected ? 1 : 0,
             .title = QStringLiteral("Customer"),
             .selected = selected,
             .onChanged =
                 [this](const std::optional<Customer>& c) { changes << (c ? c->displayName : QStringLiteral("none")); },
             .onSelect = [this](QWidget*) -> QCoro::Task<std::optional<Customer>> { co_return pick; }});
        auto* column = new QVBoxLayout(&window);
        column->addWidget(entry);
        window.resize(420, 260);
        window.show();
        tallyra::test::settle();
        return entry;
    }

    FeatureDialogOpeners openers;
    QWidget window;
    QStringList infoOpened, changes;
    // Empty stands for a search that was closed without a choice.
    std::optional<Customer> pick;
};

} // namespace

TEST_F(SingleFilterEntries, WithAValueStartsExpandedAndShowsItWithClear)
{
    auto* entry = customerEntry(singleFilterCustomer());
    EXPECT_TRUE(entry->isExpanded());
    ASSERT_NE(entry->chosenNameLabel(), nullptr);
    // The name is read from the tooltip because the label's own text may be cut, as the product
    // entry below shows.
    EXPECT_EQ(entry->chosenNameLabel()->toolTip(), "Ingrid Solberg");
    EXPECT_NE(entry->clearButton(), nullptr);
    EXPECT_EQ(entry->selectButton(), nullptr);
    QTest::mouseClick(entry->chosenArea(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(infoOpened, QStringList{"cust-1"});
}

TEST_F(SingleFilterEntries, WithoutAValueStartsCollapsed)
{
    auto* entry = customerEntry(std::nullopt);
    EXPECT_FALSE(entry->isExpanded());
    EXPECT_NE(entry->selectButton(), nullptr);
    // A count of 0 gives no bubble at all, not one that reads 0.
    EXPECT_EQ(entry->header()->bubble(), nullptr);
}

TEST_F(SingleFilterEntries, ClosedSearchChangesNothingAChoiceExpandsAndReports)
{
    auto* entry = customerEntry(std::nullopt);
    entry->selectButton()->click();
    // Nothing is expected to happen, so there is no condition to wait for; the events are pumped
    // for a fixed span instead.
    test::pumpEvents(20);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(entry->isExpanded());
    pick = singleFilterCustomer();
    entry->selectButton()->click();
    ASSERT_TRUE(test::pumpUntil([&] { return !changes.isEmpty(); }));
    EXPECT_EQ(changes, QStringList{"Ingrid Solberg"});
    // The entry opens by itself after a choice; setSelected is not called here.
    EXPECT_TRUE(entry->isExpanded());
}

TEST_F(SingleFilterEntries, ClearReportsNoneOnceAndTheCountGoes)
{
    auto* entry = customerEntry(singleFilterCustomer());
    ASSERT_NE(entry->header()->bubble(), nullptr);
    QTest::mouseClick(entry->clearButton(), Qt::LeftButton);
    EXPECT_EQ(changes, QStringList{"none"});
    // Plays the dialog's part by hand: the empty value and the count 0 are passed back, and only
    // then is the bubble checked. The entry stays open, now with the select button in it.
    entry->setSelected(std::nullopt, 0);
    EXPECT_EQ(entry->header()->bubble(), nullptr);
    EXPECT_TRUE(entry->isExpanded());
    EXPECT_NE(entry->selectButton(), nullptr);
}

TEST_F(SingleFilterEntries, ClearButtonOutlineFollowsFocus)
{
    auto* entry = customerEntry(singleFilterCustomer());
    entry->clearButton()->setFocus();
    tallyra::test::settle();
    EXPECT_TRUE(entry->clearIconHasFocus());
    test::screenshot(&window, QStringLiteral("single_customer_filter_clear_focused"));
    // The header row belongs to the same entry, so the outline must follow the button's own focus
    // and not that of the entry as a whole.
    entry->header()->row()->setFocus();
    tallyra::test::settle();
    EXPECT_FALSE(entry->clearIconHasFocus());
}

TEST_F(SingleFilterEntries, ProductWithoutThumbnailShowsThePlaceholderAtFiftySix)
{
    // Neither onChanged nor onSelect is given, as this test makes no change and no choice.
    auto* entry = new SingleProductFilterListItem(
        {.activeCount = 1, .title = QStringLiteral("Product"), .selected = singleFilterProduct()});
    auto* column = new QVBoxLayout(&window);
    column->addWidget(entry);
    window.resize(420, 220);
    window.show();
    tallyra::test::settle();
    auto* image = entry->findChild<GlobalImageWidget*>(QStringLiteral("singleFilterImage"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->status(), GlobalImageWidget::Status::empty);
    // The size stays 56 by 56 although there is no picture to take it from.
    EXPECT_EQ(image->sizeHint(), QSize(56, 56));
    // The long name is cut on one line.
    EXPECT_TRUE(entry->chosenNameLabel()->text().endsWith(QChar(0x2026)));
    QTest::mouseClick(entry->chosenArea(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(infoOpened, QStringList{"product-demo-1"});
    test::screenshot(&window, QStringLiteral("single_product_filter"));
}
