/*
 * Types into the two typeahead search fields in a real window and checks where the Enter key
 * leads. An exact hit reaches the field's callback, which notes it in a local list. Other texts
 * end in a dialog opener, which the fixture replaces by a lambda that records the call and returns
 * no choice. Both outcomes arrive asynchronously, so a test presses Enter and then pumps events
 * until one of the two records changes. The fixture places its own objects in AppRoot before the
 * test body runs and clears those slots afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/customer/customer.h"
#include "data/models/product/store_product.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;

namespace {

class TypeaheadEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        // Returning nullopt stands for a dialog that ended without a customer, so this path adds
        // nothing to a test's chosen list. The lambda writes to the fixture through this and may
        // run only while the fixture lives.
        openers.onOpenSelectCustomerDialog =
            [this](QWidget*, SelectCustomerDialogArgs args) -> QCoro::Task<std::optional<Customer>> {
            dialogTexts << args.initialSearchText;
            co_return std::nullopt;
        };
        openers.openStoreProductSearchDialog =
            [this](QWidget*, StoreProductSearchDialogArgs) -> QCoro::Task<std::optional<StoreProductSearchChoice>> {
            ++productDialogs;
            co_return std::nullopt;
        };
        h.linkDemoDevice();
        TallyraUser ola;
        ola.username = "1002";
        ola.password = "demo1002";
        ola.tenantUid = "tenant-demo";
        ola.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-2";
        ola.tenantUser = tenantUser;
        users.setUser(ola);
    }
    // AppRoot was given the addresses of this fixture's members, so the slots are emptied, in
    // reverse order, before those members are destroyed.
    void TearDown() override
    {
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    FeatureDialogOpeners openers;
    ClientHarness h;
    // Initialised from h's API clients, so it has to stay declared below h: members are built in
    // declaration order.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QStringList dialogTexts;
    int productDialogs = 0;
};

} // namespace

TEST_F(TypeaheadEndToEnd, EnterOnASeededCustomersEmailReportsTheCustomer)
{
    // Declared before the window, so the list the callback refers to outlives the field, which the
    // window deletes as its child.
    QStringList chosen;
    QWidget window;
    auto* field = new GlobalTypeaheadSearchFieldCustomerWidget(
        repositories.customerRepository(), {.onCustomerSelected = [&](const Customer& c) { chosen << c.displayName; }});
    auto* column = new QVBoxLayout(&window);
    column->addWidget(field);
    window.show();
    QLineEdit* line = field->field()->lineEdit();
    line->setFocus();
    // Case does not matter for an e-mail address.
    line->setText(QStringLiteral("Ingrid.Solberg@epost.example"));
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !chosen.isEmpty(); }, 10000));
    EXPECT_EQ(chosen, QStringList{"Ingrid Solberg"});
    EXPECT_TRUE(dialogTexts.isEmpty());
    // The text stays after an exact match.
    EXPECT_EQ(line->text(), "Ingrid.Solberg@epost.example");

    // A text that is no exact match opens the customer search with it.
    line->setText(QStringLiteral("solberg"));
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !dialogTexts.isEmpty(); }, 10000));
    EXPECT_EQ(dialogTexts, QStringList{"solberg"});
    // Still the one customer of the first search: the second text went to the dialog and reported
    // nobody.
    EXPECT_EQ(chosen.size(), 1);
}

TEST_F(TypeaheadEndToEnd, EnterOnASeededProductsEanReportsTheProduct)
{
    QStringList chosen;
    QWidget window;
    auto* field = new GlobalTypeAheadSearchFieldStoreProductWidget(
        repositories.productRepository(),
        {.onProductSelected = [&](const StoreProduct& p, std::shared_ptr<const StoreProductSearchFilter>) {
            chosen << p.productUid + " " + p.name;
        }});
    auto* column = new QVBoxLayout(&window);
    column->addWidget(field);
    window.show();
    QLineEdit* line = field->field()->lineEdit();
    line->setFocus();
    // The demo helmet's EAN-13.
    line->setText(QStringLiteral("7041000000075"));
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !chosen.isEmpty(); }, 10000));
    EXPECT_EQ(chosen, QStringList{"product-demo-1 Sykkelhjelm Pro"});
    EXPECT_EQ(productDialogs, 0);

    // An EAN no product has opens the product search instead.
    line->setText(QStringLiteral("7041999999999"));
    QTest::keyClick(line, Qt::Key_Return);
    // The counter was 0 after the first search, so 1 means that this search opened the dialog.
    ASSERT_TRUE(test::pumpUntil([&] { return productDialogs == 1; }, 10000));
    EXPECT_EQ(chosen.size(), 1);
}
