/*
 * Drives the external order search panel with real key presses and mouse clicks, while a recording
 * client plays back scripted HTTP answers. Both tests begin with make(), which builds a cubit and
 * a panel that share one state, so a step can be checked in the request body, in the cubit and in
 * the widgets. A search goes the same way each time: the answer is scripted, a key or click sends
 * the request, pumpUntil waits for the cubit to settle, and the layouts are settled before widgets
 * are read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_external_lookup_panel.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_stores.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_search_box.h"
#include "service/service_order_intake/state/service_order_intake_external_lookup_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/list/list_item.h"
#include "widgets/multiselect_dropdown.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace external_panel_tests {

const QString kPanelSearch = QStringLiteral("/tenants/tenant-1/orders/search/external");

// Builds one page of search answers from named fixture entries, kept in the order given, so a test
// can match a result by its index. Without a total the count is the number of entries; three
// entries with a total of 30 make a page that holds less than was found, which the panel shows as
// "Showing 3 of 30 purchases".
QByteArray panelPage(std::initializer_list<const char*> orders, std::optional<qint64> total = {})
{
    const api::Json all = test::loadWireFixture("service_sale_lookup", "external_orders.json");
    api::Json items = api::Json::array();
    for (const char* order : orders)
        items.push_back(all.at(order));
    api::Json page = {{"items", items},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 25}, {"totalCount", total.value_or(orders.size())}}}};
    return QByteArray::fromStdString(page.dump());
}

// The panel in a window of the sale lookup dialog's width, over a holder on the recording client;
// what it picks is kept.
class ServiceOrderIntakeExternalLookupPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The expected texts below are English, so the language is fixed here and not left to the
        // machine.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        window.resize(960, 640);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
    }
    void TearDown() override
    {
        // The cubit stays null until make() has run, hence the guard. It is closed here, before
        // the fixture's members, the window with its panel among them, are destroyed.
        if (cubit)
            cubit->close();
    }
    // The user belongs to st-bergen, which stands second in the stores list, so the dropdown test
    // can tell "own store first" from "order as given". Anything a test wants in the inputs must
    // be set before this call.
    void make(bool withCustomer)
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("st-bergen");
        ServiceOrderIntakeExternalLookupInputs inputs{user, OrderRepository(api)};
        inputs.stores = stores;
        if (withCustomer) {
            Customer ingrid;
            ingrid.customerUid = QStringLiteral("cust-1");
            ingrid.displayName = QStringLiteral("Ingrid Solberg");
            inputs.customer = ingrid;
        }
        // The fixture and the panel hold the same cubit, so a test can read its state, or change
        // it as onShopsChanged() does below, and see the panel follow.
        cubit = std::make_shared<ServiceOrderIntakeExternalLookupCubit>(std::move(inputs));
        // The callback keeps just the line's uid, in the order of picking. The panel does not
        // close or clear anything in the fixture when a line is picked.
        panel = new ServiceOrderIntakeExternalLookupPanelWidget(
            {cubit, stores, user.storeUid, QTimeZone("Europe/Oslo"),
             [this](const ServiceIntakeSaleLine& line) { picked.append(line.orderItemUid); }});
        // Adding the panel to the window's layout makes the window its parent and owner, so the
        // raw pointer is not deleted by the fixture.
        column->addWidget(panel);
        // A widget has keyboard focus only in an active window, so the focus checks and the typed
        // keys depend on this step.
        test::showActive(&window);
        test::settleLayouts();
    }
    QLineEdit* box() const { return panel->searchBox()->lineEdit(); }
    GlobalButton* searchButton() const { return panel->searchBox()->button(); }
    // A missing label and an empty one both give an empty string. The expected texts are all
    // non-empty, so a label that is not there still fails the comparison.
    QString shownText(const char* name) const
    {
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    // Gives the body of the latest request alone, or a null value when nothing was sent.
    api::Json lastBody() const
    {
        return client->sent.isEmpty() ? api::Json() : api::Json::parse(client->sent.last().bodyText()->toStdString());
    }

    // The last field of a store tells whether it is active: st-old has false and appears as
    // "Gamlebyen (Inactive)" in the dropdown.
    QList<ServiceStore> stores = {ServiceStore{"st-oslo", "Oslo sentrum", "org-1", true},
                                  ServiceStore{"st-bergen", "Bergen", "org-1", true},
                                  ServiceStore{"st-old", "Gamlebyen", "org-1", false}};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderIntakeExternalLookupCubit> cubit;
    QWidget window;
    QVBoxLayout* column = nullptr;
    ServiceOrderIntakeExternalLookupPanelWidget* panel = nullptr;
    QStringList picked;
};

TEST_F(ServiceOrderIntakeExternalLookupPanelTest, TypingAndEnterSearchAndArrowDownAndEnterPickALine)
{
    make(false);
    EXPECT_EQ(panel->customerFilter(), nullptr) << "no customer, no customer filter";
    // Focus can arrive after make() has returned, so it is waited for. The keys tapped below go to
    // whatever holds the focus.
    ASSERT_TRUE(test::pumpUntil([&] { return box()->hasFocus(); })) << "the box takes the focus when shown";
    // With neither a text nor a customer there is nothing to search by. The other test shows the
    // customer filter alone enabling this button.
    EXPECT_FALSE(searchButton()->isEnabled());
    EXPECT_EQ(shownText("ServiceExternalLookupPrompt"), "Type an order number, the customer's name or a product");
    EXPECT_EQ(box()->placeholderText(), "Order number, customer or product");
    auto* stores = panel->storesChoice()->dropdown();
    ASSERT_EQ(stores->itemCount(), 3);
    // The list was given as Oslo, Bergen, Gamlebyen. Bergen moves to index 0 as the user's store
    // and the inactive store stands last.
    EXPECT_EQ(stores->itemLabelAt(0), "Bergen") << "the user's store first";
    EXPECT_EQ(stores->itemLabelAt(2), "Gamlebyen (Inactive)");
    test::screenshot(&window, "service_external_lookup_prompt");

    test::tap(Qt::Key_Return);
    EXPECT_TRUE(client->sent.isEmpty()) << "Enter with an empty box does nothing";
    test::typeText(QStringLiteral("web"));
    EXPECT_EQ(cubit->state().text, "web");
    EXPECT_TRUE(searchButton()->isEnabled());
    client->script("POST", kPanelSearch, 200, panelPage({"withStoreName", "withoutStoreName", "unknownStore"}, 30));
    test::tap(Qt::Key_Return);
    // Waiting for completion, not just for any answer, makes a failed search run into the timeout
    // here.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().search.isComplete(); }));
    test::settleLayouts();
    // The whole body is compared, so an extra empty store or customer list in the request would
    // fail too.
    EXPECT_EQ(lastBody(), (api::Json{{"query", "web"}})) << "no store chosen sends no stores";
    EXPECT_EQ(box()->selectedText(), "web") << "the box keeps the focus with its text selected";

    const auto sales = panel->results()->sales();
    ASSERT_EQ(sales.size(), 3);
    EXPECT_EQ(shownText("ServiceExternalLookupHeading"), "Found in the external order system");
    EXPECT_EQ(sales[0]->titleText(), "External order WEB-1001 · Receipt K-77");
    // The three subtitles cover different store parts: "Nettbutikk Oslo" is not in the fixture's
    // stores, "Bergen" is, and the last purchase shows the customer alone.
    EXPECT_EQ(sales[0]->subtitleText(), "Kari Berg · Nettbutikk Oslo");
    EXPECT_EQ(sales[0]->dayText(), "14.08.2025");
    EXPECT_EQ(sales[1]->subtitleText(), "Per Utenbys · Bergen");
    ASSERT_EQ(sales[1]->lineRows().size(), 2);
    EXPECT_EQ(sales[1]->chipTexts(0), QStringList{"Not in the catalogue"});
    EXPECT_EQ(sales[2]->subtitleText(), "Ingrid Solberg");
    EXPECT_EQ(shownText("ServiceExternalLookupShowing"), "Showing 3 of 30 purchases");
    for (auto* sale : sales)
        for (auto* row : sale->lineRows())
            EXPECT_FALSE(row->isCheckboxShown()) << "every line is picked at once";
    test::screenshot(&window, "service_external_lookup_results");

    test::tap(Qt::Key_Down);
    EXPECT_TRUE(panel->firstRowFocus()->hasFocus()) << "Arrow Down goes to the first row";
    // The first Down left the box for the first row, so this one moves on to the second row.
    test::tap(Qt::Key_Down);
    test::screenshot(&window, "service_external_lookup_row_focused");
    test::tap(Qt::Key_Return);
    EXPECT_EQ(picked, QStringList{"ext-2-1"}) << "Enter on the second row picks its line";

    // A click works after a pick by keyboard: the second uid is appended behind the first.
    QTest::mouseClick(sales[2]->lineRows()[0]->rowButton(), Qt::LeftButton);
    EXPECT_EQ(picked, (QStringList{"ext-2-1", "ext-3-1"}));
}

TEST_F(ServiceOrderIntakeExternalLookupPanelTest, TheCustomerFilterSearchesThatCustomersOrdersAndFailuresShow)
{
    make(true);
    ASSERT_NE(panel->customerFilter(), nullptr);
    EXPECT_EQ(panel->customerFilter()->label()->text(), "Customer: Ingrid Solberg");
    EXPECT_FALSE(searchButton()->isEnabled());
    // One click must reach both sides, the cubit's state and the value the checkbox shows.
    QTest::mouseClick(panel->customerFilter()->box(), Qt::LeftButton);
    EXPECT_TRUE(cubit->state().isCustomerApplied);
    EXPECT_TRUE(panel->customerFilter()->value());
    ASSERT_TRUE(searchButton()->isEnabled()) << "an empty text searches all of the customer's orders";

    client->script("POST", kPanelSearch, 500, R"({"code":"ErrExternal","message":"The order system did not answer"})");
    QTest::mouseClick(searchButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().search.isError(); }));
    test::settleLayouts();
    // The box is empty, so the body holds the customer alone and no query key.
    EXPECT_EQ(lastBody(), (api::Json{{"customerUids", {"cust-1"}}}));
    auto* failure = panel->findChild<ServiceOrderIntakeCautionLineWidget*>("ServiceExternalLookupFailure");
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->textLabel()->text().contains("did not answer")) << failure->textLabel()->text().toStdString();
    EXPECT_TRUE(box()->isEnabled()) << "the box stays usable";
    test::screenshot(&window, "service_external_lookup_failed");

    // The stores are changed through the cubit and not the dropdown, which proves that the
    // dropdown follows the state.
    cubit->onShopsChanged({"st-oslo"});
    test::settleLayouts();
    EXPECT_EQ(panel->storesChoice()->selectedUids(), QList<QString>{"st-oslo"})
        << "the choice shows the state's stores";
    EXPECT_EQ(panel->storesChoice()->dropdown()->selectionLabels(), QStringList{"Oslo sentrum"});
    EXPECT_TRUE(panel->storesChoice()->isVisible());
    // The clicks above went to the filter and the button, so the focus is put back before typing.
    box()->setFocus();
    test::typeText(QStringLiteral("WEB-9"));
    client->script("POST", kPanelSearch, 200, panelPage({}));
    test::tap(Qt::Key_Return);
    // The state was an error until now, so this wait cannot be met by the previous answer.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().search.isComplete(); }));
    test::settleLayouts();
    // Text, stores and customer are sent together; the customer filter is still on from the click
    // above.
    EXPECT_EQ(lastBody(), (api::Json{{"query", "WEB-9"}, {"storeUids", {"st-oslo"}}, {"customerUids", {"cust-1"}}}));
    // The empty answer brings the no-match widget and takes the earlier failure line away.
    EXPECT_NE(panel->findChild<QWidget*>("ServiceExternalLookupNoMatch"), nullptr);
    EXPECT_EQ(panel->findChild<QWidget*>("ServiceExternalLookupFailure"), nullptr);
    test::screenshot(&window, "service_external_lookup_no_match");
}

} // namespace external_panel_tests
