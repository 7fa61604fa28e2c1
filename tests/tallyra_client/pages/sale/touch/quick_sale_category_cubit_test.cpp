// The quick-sale tiles' controller with a fake category read: the store's category, a child and
// back, sorting, failures and answers that arrive after a newer load.

#include <gtest/gtest.h>

#include <QHash>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/root/app_root.h"
#include "core/state/completer.h"
#include "data/user/user_manager.h"
#include "pages/sale/touch/quick_sale_category_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "tallyra_client/features/orders/search/order_search_test_support.h"
#include "tallyra_client/pages/sale/touch/touch_sale_test_support.h"

using namespace tallyra;

namespace {

class QuickSaleRefusal final : public std::runtime_error, public UserFacingFailure {
public:
    explicit QuickSaleRefusal(const char* text) : std::runtime_error(text) {}
    std::optional<QString> userMessage() const override { return QString::fromUtf8(what()); }
};

struct CategoryAsk {
    QString categoryUid;
    QString storeUid;
    QString tenantUid;
};

class QuickSaleCategoryCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useOrderSearchDevice(device, false);
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-user");
        users.setUser(user);
        AppRoot::self().replace<UserManager>(&users);
        // Unsorted on purpose: the controller sorts by name, upper case before lower case.
        tree.insert(
            QStringLiteral("cat-store"),
            test::touchCategory("cat-store", "Hurtigsalg", "cat-root",
                                {test::touchChild("cat-tools", "Verktøy"), test::touchChild("cat-bells", "Bjeller"),
                                 test::touchChild("cat-small", "apparel")},
                                {test::touchProduct("p-tube", "Slange 28\""), test::touchProduct("p-bell", "Bell"),
                                 test::touchProduct("p-light", "bakelys")}));
        tree.insert(QStringLiteral("cat-root"), test::touchCategory("cat-root", "Alle", ""));
        tree.insert(QStringLiteral("cat-tools"), test::touchCategory("cat-tools", "Verktøy", "cat-store"));
        tree.insert(QStringLiteral("cat-bells"), test::touchCategory("cat-bells", "Bjeller", "cat-store"));
    }
    void TearDown() override
    {
        if (cubit)
            cubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
    }
    void start()
    {
        cubit = QuickSaleCategoryCubit::create(
            [this](QString uid, QString storeUid, QString tenantUid) -> QCoro::Task<Category> {
                asks.append({uid, storeUid, tenantUid});
                if (hold.contains(uid)) {
                    Completer<bool> gate = hold.value(uid);
                    co_await gate;
                }
                if (!tree.contains(uid))
                    throw QuickSaleRefusal("Kategorien finnes ikke");
                co_return tree.value(uid);
            },
            QStringLiteral("cat-store"));
        test::pumpEvents(5);
    }
    QString shownUid() const
    {
        const auto& c = cubit->state().category;
        return c.data ? c.data->categoryUid : QString();
    }

    test::TestDeviceContext device;
    UserManager users;
    QHash<QString, Category> tree;
    QHash<QString, Completer<bool>> hold;
    QList<CategoryAsk> asks;
    std::shared_ptr<QuickSaleCategoryCubit> cubit;
};

TEST_F(QuickSaleCategoryCubitTest, LoadsTheStoresCategorySortedThenAChildAndBackUp)
{
    start();
    ASSERT_EQ(asks.size(), 1);
    EXPECT_EQ(asks.at(0).categoryUid, "cat-store");
    EXPECT_EQ(asks.at(0).storeUid, "store-own");
    EXPECT_EQ(asks.at(0).tenantUid, "tenant-user");
    ASSERT_TRUE(cubit->state().category.isComplete());
    const Category& shown = *cubit->state().category.data;
    QStringList children;
    for (const ChildCategory& c : shown.categories)
        children.append(c.name);
    QStringList products;
    for (const StoreProduct& p : shown.products)
        products.append(p.name);
    EXPECT_EQ(children, (QStringList{"Bjeller", "Verktøy", "apparel"}));
    EXPECT_EQ(products, (QStringList{"Bell", "Slange 28\"", "bakelys"}));

    cubit->onCategorySelected(shown.categories.at(1));
    test::pumpEvents(5);
    EXPECT_EQ(shownUid(), "cat-tools");

    cubit->onGoBack();
    test::pumpEvents(5);
    EXPECT_EQ(shownUid(), "cat-store");

    // The store's own category has a parent: back leaves it for that one.
    cubit->onGoBack();
    test::pumpEvents(5);
    EXPECT_EQ(shownUid(), "cat-root");
    ASSERT_EQ(asks.size(), 4);

    // At the top there is nothing to go back to.
    cubit->onGoBack();
    test::pumpEvents(5);
    EXPECT_EQ(asks.size(), 4);
    EXPECT_EQ(shownUid(), "cat-root");

    // Init goes back to the store's category from anywhere.
    cubit->onInit();
    test::pumpEvents(5);
    EXPECT_EQ(shownUid(), "cat-store");
}

TEST_F(QuickSaleCategoryCubitTest, AFailedLoadIsAnErrorWithItsTextAndRetryStartsAtTheStoresCategory)
{
    start();
    cubit->onCategorySelected(test::touchChild("cat-gone", "Borte"));
    test::pumpEvents(5);
    ASSERT_TRUE(cubit->state().category.isError());
    EXPECT_TRUE(cubit->state().category.error->contains("Kategorien finnes ikke"))
        << cubit->state().category.error->toStdString();

    // Nothing known to go back from.
    cubit->onGoBack();
    test::pumpEvents(5);
    EXPECT_EQ(asks.size(), 2);

    cubit->onInit();
    test::pumpEvents(5);
    EXPECT_EQ(shownUid(), "cat-store");
}

TEST_F(QuickSaleCategoryCubitTest, OnlyTheNewestLoadIsShownAndNothingAfterClose)
{
    start();
    hold.insert(QStringLiteral("cat-tools"), Completer<bool>());
    cubit->onCategorySelected(test::touchChild("cat-tools", "Verktøy"));
    cubit->onCategorySelected(test::touchChild("cat-bells", "Bjeller"));
    test::pumpEvents(5);
    EXPECT_EQ(shownUid(), "cat-bells");
    hold.value(QStringLiteral("cat-tools")).complete(true);
    test::pumpEvents(5);
    EXPECT_EQ(shownUid(), "cat-bells") << "the slower, older answer is dropped";

    hold.insert(QStringLiteral("cat-store"), Completer<bool>());
    cubit->onInit();
    test::pumpEvents(5);
    cubit->close();
    hold.value(QStringLiteral("cat-store")).complete(true);
    test::pumpEvents(5);
    EXPECT_TRUE(cubit->state().category.isInProgress()) << "an answer after close is not published";
}

} // namespace
