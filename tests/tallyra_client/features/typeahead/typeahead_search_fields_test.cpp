#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/core_api.h"
#include "widgets/banner.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

void typeaheadType(QLineEdit* line, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(line, c.toLatin1());
}

void typeaheadBackspace(QLineEdit* line) { QTest::keyClick(line, Qt::Key_Backspace); }

class TypeaheadGeneric : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        GlobalTypeAheadSearchFieldOptions o;
        o.onSearch = [this](const QString& t) { searches << t; };
        o.onSubmit = [this](const QString& t) { submits << t; };
        o.onEmptySubmit = [this] { ++emptySubmits; };
        o.onQuantityShortcut = [this](const QuantityInputShortcutAction& s) { quantities << s.actionValue(); };
        field = new GlobalTypeAheadSearchFieldWidget(std::move(o));
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        window.show();
        field->lineEdit()->setFocus();
        tallyra::test::settle();
    }
    ScopedVirtualClock clock;
    QWidget window;
    GlobalTypeAheadSearchFieldWidget* field = nullptr;
    QStringList searches, submits;
    QList<int> quantities;
    int emptySubmits = 0;
};

} // namespace

TEST_F(TypeaheadGeneric, SearchesAfterAPauseWithThreeCharacters)
{
    typeaheadType(field->lineEdit(), "ab");
    clock->advance(1000);
    EXPECT_TRUE(searches.isEmpty());
    typeaheadType(field->lineEdit(), "c");
    clock->advance(299);
    EXPECT_TRUE(searches.isEmpty());
    clock->advance(1);
    EXPECT_EQ(searches, QStringList{"abc"});
}

TEST_F(TypeaheadGeneric, ShorterTextDoesNotStopAWaitingSearch)
{
    typeaheadType(field->lineEdit(), "abc");
    clock->advance(100);
    typeaheadBackspace(field->lineEdit());
    clock->advance(300);
    EXPECT_EQ(searches, QStringList{"abc"});
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(TypeaheadGeneric, EnterCancelsTheWaitingSearchAndSubmits)
{
    typeaheadType(field->lineEdit(), " abc");
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    clock->advance(1000);
    EXPECT_TRUE(searches.isEmpty());
    EXPECT_EQ(submits, QStringList{" abc"});
    field->clear();
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(emptySubmits, 1);
}

TEST_F(TypeaheadGeneric, QuantityShortcuts)
{
    typeaheadType(field->lineEdit(), "3*");
    EXPECT_EQ(quantities, QList<int>{3});
    EXPECT_EQ(field->text(), "");
    // The same quantity again stays as text.
    typeaheadType(field->lineEdit(), "3*");
    EXPECT_EQ(quantities, QList<int>{3});
    EXPECT_EQ(field->text(), "3*");
    field->clear();
    typeaheadType(field->lineEdit(), "12*");
    EXPECT_EQ(quantities, (QList<int>{3, 12}));
    EXPECT_EQ(field->text(), "");
    typeaheadType(field->lineEdit(), "0*");
    EXPECT_EQ(quantities, (QList<int>{3, 12}));
    EXPECT_EQ(field->text(), "0*");
}

namespace {

api::Json typeaheadProductPage(bool withProduct)
{
    api::Json items = api::Json::array();
    if (withProduct) {
        api::Json p = test::loadWireFixture("catalogue", "store_product.json");
        items.push_back(p);
    }
    return api::Json{{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 1}, {"totalCount", items.size()}}}};
}

// The product field against a recording backend, with the product search and the sale faked.
class TypeaheadProduct : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        GlobalBanner::init(&window);
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        openers.openStoreProductSearchDialog =
            [this](QWidget*,
                   StoreProductSearchDialogArgs args) -> QCoro::Task<std::optional<StoreProductSearchChoice>> {
            dialogTexts << args.initialSearchText;
            co_return std::nullopt;
        };
        openers.onHandleCustomerScan = [this](QWidget*, const QString& text) -> QCoro::Task<bool> {
            scans << text;
            co_return true;
        };
        GlobalTypeAheadSearchFieldStoreProductOptions o;
        o.onProductSelected = [this](const StoreProduct& p, std::shared_ptr<const StoreProductSearchFilter> filter) {
            selected << p.name;
            filters << (filter != nullptr);
        };
        o.onQuantityChanged = [this](int q) { quantities << q; };
        field = new GlobalTypeAheadSearchFieldStoreProductWidget(ProductRepository(coreApi), std::move(o));
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        window.resize(600, 200);
        window.show();
        field->field()->lineEdit()->setFocus();
    }
    void TearDown() override
    {
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        GlobalBanner::reset();
    }
    void typeAndEnter(const QString& text)
    {
        field->field()->setText(text);
        QTest::keyClick(field->field()->lineEdit(), Qt::Key_Return);
    }
    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<api::CoreApi> coreApi =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    FeatureDialogOpeners openers;
    QWidget window;
    GlobalTypeAheadSearchFieldStoreProductWidget* field = nullptr;
    QStringList dialogTexts, scans, selected;
    QList<bool> filters;
    QList<int> quantities;
};

} // namespace

TEST_F(TypeaheadProduct, ExactMatchReportsTheProductWithoutADialog)
{
    openers.onHandleCustomerScan = nullptr;
    client->answer = RecordingClient::respond(200, QByteArray::fromStdString(typeaheadProductPage(true).dump()));
    typeAndEnter("7090001234567");
    ASSERT_TRUE(test::pumpUntil([&] { return !selected.isEmpty(); }));
    EXPECT_EQ(filters, QList<bool>{false});
    EXPECT_TRUE(dialogTexts.isEmpty());
    ASSERT_EQ(client->sent.size(), 1);
    const QString body = client->sent.first().bodyText().value_or(QString());
    EXPECT_TRUE(body.contains("\"exactMatch\":true")) << body.toStdString();
    EXPECT_TRUE(body.contains("\"hideVariants\":false")) << body.toStdString();
    EXPECT_TRUE(client->sent.first().url.query().contains("pageSize=1"));
}

TEST_F(TypeaheadProduct, NoExactMatchOpensTheSearchWithTheText)
{
    openers.onHandleCustomerScan = nullptr;
    client->answer = RecordingClient::respond(200, QByteArray::fromStdString(typeaheadProductPage(false).dump()));
    typeAndEnter("hjelm");
    ASSERT_TRUE(test::pumpUntil([&] { return !dialogTexts.isEmpty(); }));
    EXPECT_EQ(dialogTexts, QStringList{"hjelm"});
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(field->field()->text(), "");
}

TEST_F(TypeaheadProduct, FailingExactSearchShowsTheBannerAndKeepsTheText)
{
    openers.onHandleCustomerScan = nullptr;
    client->answer = RecordingClient::respond(500, R"({"code":"ErrInternal","message":"Search is down"})");
    typeAndEnter("7090001234567");
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    EXPECT_EQ(GlobalBanner::current()->text(), "Search is down");
    EXPECT_EQ(field->field()->text(), "7090001234567");
    EXPECT_TRUE(dialogTexts.isEmpty());
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(TypeaheadProduct, CustomerCodeGoesToTheSaleAndClearsTheField)
{
    typeAndEnter("CUST#10001");
    ASSERT_TRUE(test::pumpUntil([&] { return !scans.isEmpty(); }));
    test::pumpEvents(20);
    EXPECT_EQ(field->field()->text(), "");
    EXPECT_TRUE(client->sent.isEmpty());
    EXPECT_TRUE(dialogTexts.isEmpty());
}

TEST_F(TypeaheadProduct, QuantityShortcutSetsTheQuantity)
{
    typeaheadType(field->field()->lineEdit(), "4*");
    EXPECT_EQ(quantities, QList<int>{4});
}
