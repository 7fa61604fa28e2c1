/*
 * Checks how suggested products are grouped by a case's job types, then drives the widget that
 * shows those groups and the row for a product outside the catalogue. The grouping tests are pure
 * function calls on lists. The widget tests use a real active window, because they depend on focus
 * and key presses, and a recording client that answers the catalogue search with scripted pages.
 * An answer has to be scripted before setGroups() starts the read, and events have to be pumped
 * before its result shows in the widget.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "data/models/service/service_order.h"
#include "service/service_order_case/parts/service_order_case_not_catalogue_row.h"
#include "service/service_order_case/parts/service_order_case_parts_cubit.h"
#include "service/service_order_case/parts/service_order_case_suggested_products.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/list/list_item.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_suggested_products_tests {

// The tenant in this path has to match the user's tenantUid set in SetUp(), or the scripted
// answers would not fit the request sent.
const QString kSuggestCatalogue = QStringLiteral("/tenants/tenant-1/products/search");

// Each pair is a product uid and its note; an empty note is allowed, and an empty list gives a job
// type that suggests nothing.
ServiceJobType jobType(const char* uid, const char* name, QList<std::pair<const char*, const char*>> products)
{
    ServiceJobType t;
    t.serviceJobTypeUid = QString::fromLatin1(uid);
    t.name = QString::fromUtf8(name);
    for (const auto& [productUid, note] : products)
        t.suggestedProducts.append({QString::fromLatin1(productUid), QString::fromUtf8(note)});
    return t;
}

// Starts from the wire fixture so that the remaining fields have a realistic shape, and overwrites
// just the two values the tests look at.
api::Json catalogueProduct(const char* uid, const char* name)
{
    api::Json p = loadWireFixture("products", "product.json");
    p["productUid"] = uid;
    p["name"] = name;
    return p;
}

} // namespace service_order_case_suggested_products_tests

using namespace service_order_case_suggested_products_tests;

// Walks the references in the case's order and gives a product to the first group that claims it.
// Brakes takes p-pads and p-cable; the unknown and the empty job type give nothing; the drivetrain
// loses p-pads and keeps p-chain and p-cassette; the repeated brakes and the last type have
// nothing left. Six references therefore end as two groups.
TEST(ServiceOrderCaseSuggestionGroups, EachProductStandsUnderTheFirstJobTypeThatSuggestsIt)
{
    const QList<ServiceJobType> types = {
        jobType("job-brakes", "Brake service", {{"p-pads", "Front and rear"}, {"p-cable", ""}}),
        jobType("job-drive", "Drivetrain", {{"p-chain", "Measure first"}, {"p-pads", ""}}),
        jobType("job-empty", "Wash", {}),
        // The later of two with one uid counts.
        jobType("job-drive", "Drivetrain (new)", {{"p-chain", "Measure first"}, {"p-pads", ""}, {"p-cassette", ""}}),
        jobType("job-only-taken", "Pads again", {{"p-pads", ""}}),
    };
    const QList<ServiceJobTypeRef> refs = {{"job-brakes", ""},     {"job-unknown", "Gone"}, {"job-empty", ""},
                                           {"job-drive", "Gears"}, {"job-brakes", "Again"}, {"job-only-taken", ""}};
    const QList<ServiceOrderCaseSuggestionGroup> groups = serviceOrderCaseSuggestionGroups(refs, types);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).serviceJobTypeUid, "job-brakes");
    // An empty name in the reference falls back to the job type's own name, while a name in the
    // reference wins, so the second label is "Gears" and not "Drivetrain (new)".
    EXPECT_EQ(groups.at(0).label, "Brake service");
    EXPECT_EQ(groups.at(0).products.size(), 2);
    EXPECT_EQ(groups.at(1).label, "Gears");
    ASSERT_EQ(groups.at(1).products.size(), 2);
    EXPECT_EQ(groups.at(1).products.at(0).productUid, "p-chain");
    EXPECT_EQ(groups.at(1).products.at(1).productUid, "p-cassette");
    // The uids come out flat in group order, each once, since the grouping has already dropped
    // repeats.
    EXPECT_EQ(serviceOrderCaseSuggestedProductUids(groups),
              (QList<QString>{"p-pads", "p-cable", "p-chain", "p-cassette"}));
    // Job types not read: no groups.
    ServiceOrder serviceOrder;
    serviceOrder.serviceJobTypes = refs;
    EXPECT_TRUE(
        serviceOrderCaseSuggestionGroupsOf(serviceOrder, AsyncData<QList<ServiceJobType>>::inProgress()).isEmpty());
    // With the job types read, the wrapper has to give the same groups as the direct call with the
    // order's references.
    EXPECT_EQ(serviceOrderCaseSuggestionGroupsOf(serviceOrder, AsyncData<QList<ServiceJobType>>::complete(types)),
              groups);
}

// Holds an active window with a focusable fallback field above the column that receives the widget
// under test, plus a parts cubit over the recording client.
class ServiceOrderCaseSuggestedProductsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        fallback = new QLineEdit;
        column->addWidget(fallback);
        host = new QWidget;
        hostColumn = new QVBoxLayout(host);
        column->addWidget(host);
        column->addStretch(1);
        window.resize(520, 420);
        // The window has to be shown and active before a test sets focus or taps keys, since Qt
        // gives keyboard focus to widgets of the active window.
        showActive(&window);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        auto api = coreApiOver(client);
        // The first argument is a coroutine that finishes at once, so whatever awaits it goes
        // straight on without a request.
        parts = std::make_shared<ServiceOrderCasePartsCubit>(
            []() -> QCoro::Task<void> { co_return; }, ProductRepository(api), ServiceRepository(api),
            WarehouseRepository(api), QStringLiteral("store-1"), QStringLiteral("so-1"), user);
    }

    QWidget window;
    QWidget* host = nullptr;
    QVBoxLayout* hostColumn = nullptr;
    QLineEdit* fallback = nullptr;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCasePartsCubit> parts;
    // Filled by the add callback, in the order the products were chosen.
    QList<QString> added;
};

TEST_F(ServiceOrderCaseSuggestedProductsTest,
       SettledGroupsShowTheirFoundProductsAndSayWhatIsMissingAndARowAddsItsProduct)
{
    // Holding the answer keeps the read in progress long enough to check the state before any
    // product is known.
    client->holdNext("POST", kSuggestCatalogue);
    client->script("POST", kSuggestCatalogue, 200,
                   QByteArray::fromStdString(onePage(api::Json::array({catalogueProduct("p-pads", "Brake pads B01S"),
                                                                       catalogueProduct("p-chain", "Chain KMC X11")}))
                                                 .dump()));
    // The callback records the uid and reports success; the fallback field is handed over as
    // another place for focus.
    auto* view = new ServiceOrderCaseSuggestedProductsWidget(
        parts,
        [this](QString productUid) -> QCoro::Task<bool> {
            added.append(productUid);
            co_return true;
        },
        fallback);
    hostColumn->addWidget(view);
    const QList<ServiceJobType> types = {
        jobType("job-brakes", "Brake service", {{"p-pads", "  Front and rear  "}, {"p-gone", ""}}),
        jobType("job-drive", "Drivetrain", {{"p-chain", "Measure first"}}),
    };
    // Three products are asked for, but the scripted page holds two: p-gone is not in it and so
    // gets no row further down.
    view->setGroups(serviceOrderCaseSuggestionGroups({{"job-brakes", ""}, {"job-drive", ""}}, types));
    pumpEvents(10);
    // Still reading: nothing shown, no room taken.
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(view->shownGroups().isEmpty());
    client->releaseOldest("POST", kSuggestCatalogue);
    // Both groups appear although the first has lost one of its two products, since one found
    // product is enough to show a group.
    ASSERT_TRUE(pumpUntil([&] { return view->shownGroups().size() == 2; }));
    settle();
    EXPECT_TRUE(view->isVisible());
    // Rows are looked up by job type uid and product uid joined with a slash.
    ASSERT_NE(view->row("job-brakes/p-pads"), nullptr);
    EXPECT_EQ(view->row("job-brakes/p-gone"), nullptr);
    ASSERT_NE(view->row("job-drive/p-chain"), nullptr);
    screenshot(&window, "service_order_case_suggested_products");

    // Setting equal groups again reads nothing more.
    view->setGroups(view->groups());
    // This counts every request of the test so far, so it also proves that the three uids went out
    // in one search.
    EXPECT_EQ(client->sent.size(), 1);

    view->row("job-drive/p-chain")->setFocus();
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return added.size() == 1; }));
    EXPECT_EQ(added.first(), "p-chain");
    // Focus has to be back on the row once the add has finished, so that the keyboard user keeps
    // their place; it may take a few event rounds, hence the wait.
    EXPECT_TRUE(pumpUntil([&] { return view->row("job-drive/p-chain")->hasFocus(); }));
}

// The row's action belongs to Ctrl+Return while the row has focus. The counter tells a callback
// that ran twice from one that ran once, which a flag could not.
TEST_F(ServiceOrderCaseSuggestedProductsTest, TheNotCatalogueRowRunsItsCallbackOnceOnItsSelectKeyAndNotOnAPress)
{
    int chosen = 0;
    auto* row = new ServiceOrderCaseNotCatalogueProductRowWidget([&] { ++chosen; });
    hostColumn->addWidget(row);
    settle();
    // A press on the row outside its action does nothing.
    QTest::mouseClick(row->item()->rowButton(), Qt::LeftButton, {}, QPoint(20, 10));
    pumpEvents(10);
    EXPECT_EQ(chosen, 0);
    // Focus is set explicitly so that the key check does not depend on where the mouse press left
    // it.
    row->item()->rowButton()->setFocus();
    pumpEvents(5);
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(10);
    EXPECT_EQ(chosen, 1);
    screenshot(&window, "service_order_case_not_catalogue_row");
}
