/*
 * Checks the tiles beside a service case at three levels: the tile data computed from a case and
 * its state, the drawn tile widget, and the actions that change the customer or the product. Cases
 * start from one JSON fixture that a test edits before it is parsed, so the wire format and the
 * mapping to the model are covered too. Tile presses are recorded by name. The action tests run a
 * case cubit over a recording client with fake dialogs, then compare the questions asked, the PUT
 * requests sent and the banner shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/service_order_case_tiles.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/ui_functions/service_order_case_unit_actions.h"
#include "service/service_order_case/widgets/service_order_case_tile.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/view_audit.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_order_case_tiles_tests {

// The ready phone case of store-1: Ingrid Haugen, an internal sale line, an insurance claim with
// a deductible of 1 500,00.
api::Json tilesCaseJson() { return loadWireFixture("service_order_case", "case_dialog.json").at("ownReady"); }

// Goes through the same schema parser and mapping as a backend answer. Tests therefore change
// fields by their wire names and never build the model by hand.
ServiceOrder tilesCase(const api::Json& json)
{
    return ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(json));
}

// With the default arguments the case can be edited from store-1. A true readOnly or another store
// uid takes that away, and linkedSale stays unset until a test gives it a value.
ServiceOrderCaseState tilesState(const ServiceOrder& c, bool readOnly = false, const QString& storeUid = "store-1")
{
    ServiceOrderCaseState s;
    s.storeUid = storeUid;
    s.readOnly = readOnly;
    s.serviceOrder = AsyncData<ServiceOrder>::complete(c);
    return s;
}

// Records which actions ran, in order. The functions from actions() point back to this object, so
// it must outlive the tiles built from them and must not be moved.
struct TileRuns {
    QStringList ran;
    ServiceOrderCaseTileActions actions()
    {
        ServiceOrderCaseTileActions a;
        // Builds a recorder for one name. The inner function copies only the pointer, which is
        // enough because the callers pass string literals, and those live as long as the program.
        const auto note = [this](const char* name) { return [this, name] { ran << QString::fromLatin1(name); }; };
        a.openCustomer = note("openCustomer");
        a.changeCustomer = note("changeCustomer");
        a.openCustomerCases = note("openCustomerCases");
        a.openTrips = note("openTrips");
        a.moveCase = note("moveCase");
        a.openLinkedSale = note("openLinkedSale");
        a.openProduct = note("openProduct");
        a.changeProduct = note("changeProduct");
        a.findSale = note("findSale");
        a.removeSale = note("removeSale");
        a.useSaleCustomer = note("useSaleCustomer");
        a.openDetails = note("openDetails");
        return a;
    }
};

QStringList tileLineTexts(const ServiceOrderCaseTile& tile)
{
    QStringList out;
    for (const auto& line : tile.lines)
        out << line.text;
    return out;
}

QStringList tileOptionLabels(const ServiceOrderCaseTile& tile)
{
    QStringList out;
    for (const auto& option : tile.actions)
        out << option.label;
    return out;
}

// The result points into the list that was passed in, so that list must be kept in a variable for
// as long as the pointer is used. The first match wins, and null means no such tile.
const ServiceOrderCaseTile* tileTitled(const QList<ServiceOrderCaseTile>& tiles, const QString& title)
{
    for (const auto& tile : tiles)
        if (tile.title == title)
            return &tile;
    return nullptr;
}

class ServiceOrderCaseTilesTest : public ::testing::Test {
protected:
    void SetUp() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    QList<ServiceOrderCaseTile> tiles(const ServiceOrderCaseState& s)
    {
        // Reads the case out of the state, so the state must hold a completed one. UTC keeps dates
        // in the tiles from depending on the zone of the machine.
        return serviceOrderCaseTiles(*s.serviceOrder.data, s, runs.actions(), QTimeZone::utc());
    }
    TileRuns runs;
};

TEST_F(ServiceOrderCaseTilesTest, TheRailHoldsCustomerUnitDetailsAndInsuranceInThatOrder)
{
    const QList<ServiceOrderCaseTile> all = tiles(tilesState(tilesCase(tilesCaseJson())));
    QStringList titles;
    for (const auto& tile : all)
        titles << tile.title;
    // One store does its own work and the unit is there: no stores tile.
    EXPECT_EQ(titles, (QStringList{"Customer", "Unit", "Details", "Insurance"}));
}

TEST_F(ServiceOrderCaseTilesTest, ACaseWithoutCustomerOffersOnlyTheChangeAndNoLink)
{
    api::Json json = tilesCaseJson();
    // Uid and name are both cleared. With the uid left in place the case would still have a
    // customer, as the blank name test shows.
    json["customerUid"] = "";
    json["customerName"] = "";
    ServiceOrderCaseTile editable = tiles(tilesState(tilesCase(json))).at(0);
    EXPECT_EQ(tileLineTexts(editable), QStringList{"No customer"});
    EXPECT_FALSE(editable.lines.at(0).onPressed) << "no customer, no link";
    EXPECT_EQ(tileOptionLabels(editable), QStringList{"Change customer"});
    // The one option runs at once when the tile is pressed.
    serviceOrderCaseTilePressAction(editable, nullptr)();
    EXPECT_EQ(runs.ran, QStringList{"changeCustomer"});

    // The same case in a read-only state. With the change gone no option is left, so the press
    // action must itself be empty.
    ServiceOrderCaseTile readOnly = tiles(tilesState(tilesCase(json), true)).at(0);
    EXPECT_TRUE(readOnly.actions.isEmpty());
    EXPECT_FALSE(serviceOrderCaseTilePressAction(readOnly, nullptr)) << "nothing to press";
}

TEST_F(ServiceOrderCaseTilesTest, ABlankNameIsShownAsTheCustomerWithNoNameAsALink)
{
    api::Json json = tilesCaseJson();
    // Only blanks, while the customer uid stays. The tile must show a replacement text and keep
    // its link, because the customer can still be opened.
    json["customerName"] = "   ";
    ServiceOrderCaseTile tile = tiles(tilesState(tilesCase(json))).at(0);
    ASSERT_FALSE(tile.lines.isEmpty());
    EXPECT_EQ(tile.lines.at(0).text, QStringLiteral("Customer with no name on record"));
    ASSERT_TRUE(tile.lines.at(0).onPressed);
    tile.lines.at(0).onPressed();
    EXPECT_EQ(runs.ran, QStringList{"openCustomer"});
    EXPECT_EQ(tileOptionLabels(tile),
              (QStringList{"Show customer", "Change customer", "This customer's service orders"}));
}

// Another store's case, a read-only dialog and a closed case lose every change option.
struct ReadOnlyCase {
    // Becomes the last part of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char* name;
    bool readOnly;
    const char* storeUid;
    const char* state;
};

class ServiceOrderCaseTilesReadOnlyTest : public ServiceOrderCaseTilesTest,
                                          public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ServiceOrderCaseTilesReadOnlyTest, LosesTheChangeOptions)
{
    const ReadOnlyCase& p = GetParam();
    api::Json json = tilesCaseJson();
    json["serviceState"] = p.state;
    // Puts an external order number beside the sale line already on the case. Even so, no option
    // to find or remove a sale may appear in these cases.
    json["externalSalesOrderNumber"] = "WEB-77";
    const QList<ServiceOrderCaseTile> all = tiles(tilesState(tilesCase(json), p.readOnly, p.storeUid));
    EXPECT_EQ(tileOptionLabels(all.at(0)), (QStringList{"Show customer", "This customer's service orders"}));
    const ServiceOrderCaseTile* unit = tileTitled(all, "Unit");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(tileOptionLabels(*unit), QStringList{"Show product"});
    // The one left runs at once.
    serviceOrderCaseTilePressAction(*unit, nullptr)();
    EXPECT_EQ(runs.ran, QStringList{"openProduct"});
}

// Each row has a single reason for being locked, and its other values are those of an editable
// case. A failing row therefore points straight at the rule that broke.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceOrderCaseTilesReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"readOnlyDialog", true, "store-1", "READY_FOR_PICKUP"},
                                           ReadOnlyCase{"otherStore", false, "store-9", "READY_FOR_PICKUP"},
                                           ReadOnlyCase{"complete", false, "store-1", "COMPLETE"},
                                           ReadOnlyCase{"cancelled", false, "store-1", "CANCELLED"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceOrderCaseTilesTest, AnExternalSaleShowsItsNumberAndOffersFindAnotherAndRemoveButNoShowSale)
{
    api::Json json = tilesCaseJson();
    // The internal sale line and order are cleared so that only the external number is left to
    // identify the sale. There is then no sale to open, which is why Show sale is not among the
    // options.
    json["orderProductLineUid"] = "";
    json["orderUid"] = "";
    // The blanks at both ends must be gone in the line the tile shows, External order WEB-4711.
    json["externalSalesOrderNumber"] = " WEB-4711 ";
    const ServiceOrderCaseTile* unit = nullptr;
    // Kept in a variable because unit points into it.
    const QList<ServiceOrderCaseTile> all = tiles(tilesState(tilesCase(json)));
    unit = tileTitled(all, "Unit");
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(tileLineTexts(*unit).contains("External order WEB-4711"));
    EXPECT_EQ(tileOptionLabels(*unit),
              (QStringList{"Show product", "Change the product", "Find another sale", "Remove the sale"}));
}

TEST_F(ServiceOrderCaseTilesTest, AnInternalSaleNotReadYetShowsNoLineUntilItsReadFails)
{
    ServiceOrderCaseState s = tilesState(tilesCase(tilesCaseJson()));
    s.linkedSale = AsyncData<Order>::inProgress();
    // The temporary list lives to the end of this statement, and the texts are copied out of it
    // before then.
    const QStringList reading = tileLineTexts(*tileTitled(tiles(s), "Unit"));
    for (const QString& text : reading)
        EXPECT_FALSE(text.contains("sale", Qt::CaseInsensitive)) << text.toStdString();

    s.linkedSale = AsyncData<Order>::failed(QStringLiteral("The order could not be read"));
    // Copies the whole tile, since the list it comes from is gone after this statement and the
    // loop below still reads its lines.
    const ServiceOrderCaseTile failed = *tileTitled(tiles(s), "Unit");
    ASSERT_TRUE(tileLineTexts(failed).contains("The order could not be read"));
    // The check above made sure the error line is there, so this loop is certain to reach the
    // colour check.
    for (const auto& line : failed.lines) {
        if (line.text == "The order could not be read") {
            EXPECT_EQ(line.color, std::optional<QColor>(destructiveRed()));
        }
    }
    EXPECT_FALSE(tileOptionLabels(failed).contains("Show sale"));
}

TEST_F(ServiceOrderCaseTilesTest, ADeductibleOfNoughtIsHiddenAndOneOf150000ReadsAsMoney)
{
    api::Json json = tilesCaseJson();
    const ServiceOrderCaseTile* insurance = nullptr;
    const QList<ServiceOrderCaseTile> shown = tiles(tilesState(tilesCase(json)));
    insurance = tileTitled(shown, "Insurance");
    ASSERT_NE(insurance, nullptr);
    EXPECT_EQ(tileLineTexts(*insurance),
              (QStringList{"Claim number: CLM-2024-77", tallyra::test::shownAmounts("Deductible: 1 500,00")}));

    // With a zero deductible its line is left out and the claim number stays, so the tile itself
    // remains.
    json["deductible"] = 0;
    // A second list under its own name: insurance is pointed at the new tile, and the earlier list
    // is left untouched.
    const QList<ServiceOrderCaseTile> nought = tiles(tilesState(tilesCase(json)));
    insurance = tileTitled(nought, "Insurance");
    ASSERT_NE(insurance, nullptr);
    EXPECT_EQ(tileLineTexts(*insurance), QStringList{"Claim number: CLM-2024-77"});
    // The insurance tile opens the details.
    serviceOrderCaseTilePressAction(*insurance, nullptr)();
    EXPECT_EQ(runs.ran, QStringList{"openDetails"});
}

TEST_F(ServiceOrderCaseTilesTest, AnEmptyDetailsTileShowsTheEmptyMarkAndStillOpens)
{
    api::Json json = tilesCaseJson();
    // Clears the fields one by one until nothing is left to show. An unknown coverage and a
    // missing estimate must count as empty too, or a line would remain.
    json["serviceTypeName"] = "";
    json["coverage"] = "UNKNOWN";
    json["serviceJobTypes"] = api::Json::array();
    json["externalServiceNumber"] = "";
    json["readyAtEstimate"] = nullptr;
    const QList<ServiceOrderCaseTile> all = tiles(tilesState(tilesCase(json)));
    const ServiceOrderCaseTile* details = tileTitled(all, "Details");
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->lines.isEmpty());
    // Neither lines nor other content is left, yet the press action below must still work, as this
    // is the way in to fill the details.
    EXPECT_FALSE(details->content);
    serviceOrderCaseTilePressAction(*details, nullptr)();
    EXPECT_EQ(runs.ran, QStringList{"openDetails"});
}

// The tiles drawn: one option runs at once, two open the menu beside the tile.
class ServiceOrderCaseTileWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        window.resize(640, 480);
    }
    void TearDown() override
    {
        // Closes what a test left open, such as a menu, while the window still exists. The events
        // pumped after it let the closing finish.
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
    }
    QWidget window;
    TileRuns runs;
};

TEST_F(ServiceOrderCaseTileWidgetTest, PressingATileWithTwoOptionsOpensItsMenu)
{
    const ServiceOrder c = tilesCase(tilesCaseJson());
    const QList<ServiceOrderCaseTile> all = serviceOrderCaseTiles(c, tilesState(c), runs.actions(), QTimeZone::utc());
    // Tile 0 is the customer tile, whose three options are too many to run at once, so a press
    // must open a menu.
    auto* tile = new ServiceOrderCaseTileWidget(all.at(0), nullptr);
    tile->setFixedWidth(280);
    window.layout()->addWidget(tile);
    qobject_cast<QVBoxLayout*>(window.layout())->addStretch(1);
    showActive(&window);
    settleLayouts();
    // The tile is opened from the keyboard. The box must have the focus before Return is sent,
    // because the key goes to the focused widget.
    tile->box()->setFocus(Qt::OtherFocusReason);
    tap(Qt::Key_Return);
    // The menu appears through the event loop, so the test waits for one of its entries by object
    // name and does not look just once.
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<QWidget*>("optionsEntry2") != nullptr; }));
    // Opening the menu must not run any option yet.
    EXPECT_TRUE(runs.ran.isEmpty());
    screenshot(&window, QStringLiteral("service-case-tile-menu"));
    // The first entry is the current one when the menu opens, so one step down lands on Change
    // customer, the second of the three.
    tap(Qt::Key_Down);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return !runs.ran.isEmpty(); }));
    EXPECT_EQ(runs.ran, QStringList{"changeCustomer"});
}

TEST_F(ServiceOrderCaseTileWidgetTest, EveryLineOfATileReadsOnItInBothThemes)
{
    // A unit tile with each kind of line: the product, a link, a secondary note, a warning and an error.
    ServiceOrderCaseTile tile;
    tile.title = QStringLiteral("Unit");
    // Each line is given as a text, an action and a colour, and what is left out keeps its
    // default. Only the sale line has an action, which makes it a link.
    tile.lines = {{QStringLiteral("Trek FX 3 Disc")},
                  {QStringLiteral("Sale 80003"), [] {}},
                  {QStringLiteral("Payment only"), {}, ThemeManager::instance().palette().textMedium},
                  {QStringLiteral("Returned · Credited"), {}, cautionAmber()},
                  {QStringLiteral("The sale could not be read"), {}, destructiveRed()}};
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        SCOPED_TRACE(toString(setting).toStdString());
        // Set before the sheet takes its background from the palette and before the tile is built,
        // so that both are drawn in the theme of this pass.
        ScopedTheme theme(setting);
        QWidget sheet;
        // Without this a plain child-less background would not be certain to carry the theme's
        // colour, and the readability check works on the picture of the sheet.
        sheet.setAutoFillBackground(true);
        QPalette p = sheet.palette();
        p.setColor(QPalette::Window, ThemeManager::instance().palette().background);
        sheet.setPalette(p);
        auto* column = new QVBoxLayout(&sheet);
        auto* widget = new ServiceOrderCaseTileWidget(tile, nullptr);
        widget->setFixedWidth(300);
        column->addWidget(widget);
        column->addStretch(1);
        sheet.resize(340, 240);
        showActive(&sheet);
        settleLayouts();
        screenshot(&sheet,
                   QStringLiteral("service_case_tile_lines_%1")
                       .arg(setting == RetailThemeSetting::vikmoClassic ? QStringLiteral("chain")
                                                                        : QStringLiteral("default")));
        // The check looks at the drawn pixels of the sheet. An empty list means that no text was
        // found too faint against what lies behind it.
        const QImage shot = sheet.grab().toImage();
        EXPECT_EQ(unreadableTexts(&sheet, shot), QStringList{});
    }
}

// ---- The actions, against a case controller over a scripted backend.

const QString kTilesCasePath = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/case-dialog-1");

// Turns an edited case back into the bytes a backend would send.
QByteArray tilesBody(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

// Sets just the uid, which the search excludes by, and the name, which goes into the question and
// the banner.
Customer tilesCustomer(const char* uid, const char* name)
{
    Customer c;
    c.customerUid = QString::fromLatin1(uid);
    c.displayName = QString::fromUtf8(name);
    return c;
}

// Runs the actions against a cubit whose requests are answered from a script. A test calls load()
// first, sets pickable, picked or confirms, scripts the answers it needs and then runs one action
// with fakes().
class ServiceOrderCaseUnitActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        // The client's general answer is a 404. Tests script the particular GET and PUT requests
        // that are meant to succeed.
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
    }
    void TearDown() override
    {
        // The cubit is null until load() has run. It is closed first, before the dialogs and the
        // banner it may still affect are taken down.
        if (cubit)
            cubit->close();
        DialogHost::of(&window)->closeAll();
        pumpEvents(10);
        GlobalBanner::clearBanner();
        // The banner is shared by the whole process and was set up on this window, so it is reset
        // before the window is destroyed and the next test sets up its own.
        GlobalBanner::reset();
    }
    // The GET must be scripted before onInit, which reads the case. The four repositories share
    // one client, so its sent list holds the requests of all of them in order.
    void load(const api::Json& json)
    {
        client->script("GET", kTilesCasePath, 200, tilesBody(json));
        auto api = coreApiOver(client);
        cubit = std::make_shared<ServiceOrderCaseCubit>(
            ServiceRepository(api), CustomerRepository(api), OrderRepository(api), ProductRepository(api), false,
            QStringLiteral("case-dialog-1"), QStringLiteral("store-1"), user);
        runTask(cubit->onInit());
    }
    // The fakes: the picked customer or product, the answer of each confirmation.
    ServiceOrderCaseUnitActions fakes()
    {
        ServiceOrderCaseUnitActions a;
        a.dialogs.selectCustomer = [this](QWidget*,
                                          SelectCustomerDialogArgs args) -> QCoro::Task<std::optional<Customer>> {
            // Records the arguments, then hands out the first pickable customer that is not
            // excluded. With cust-1 and cust-2 pickable and cust-1 excluded it gives cust-2, and
            // with nobody left it gives no customer.
            searched.append(args);
            std::optional<Customer> out;
            for (const Customer& c : pickable)
                if (!args.excludedCustomerUids.contains(c.customerUid)) {
                    out = c;
                    break;
                }
            co_return out;
        };
        a.dialogs.confirm = [this](QWidget*, GlobalConfirmDialogType,
                                   GlobalConfirmDialogOptions options) -> QCoro::Task<std::optional<bool>> {
            // The question is recorded whatever the answer will be, so a test can check that it
            // was asked even when it is declined.
            asked.append(options.title);
            askedWidth = options.width;
            if (options.bodyText)
                askedBodies.append(*options.bodyText);
            // The options carry this widget as a bare pointer. The fake never puts it in a dialog
            // that would take it over, so it deletes it here, and deleting null does nothing.
            delete options.bodyContent;
            // Answers from a local copy, so confirms keeps its value for a later question in the
            // same test.
            const std::optional<bool> answer = confirms;
            co_return answer;
        };
        a.dialogs.pickProduct = [this](QWidget*, std::shared_ptr<ServiceOrderCaseCubit>,
                                       bool offersNotCatalogue) -> QCoro::Task<std::optional<QString>> {
            offeredNotCatalogue = offersNotCatalogue;
            // A copy: this compiler moves a member named in co_return.
            const std::optional<QString> choice = picked;
            co_return choice;
        };
        return a;
    }
    // Picks out the PUT requests in the order they were sent. Reads are left out, so loading the
    // case does not count as a write.
    QList<RecordingClient::Sent> writes() const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == "PUT")
                out.append(s);
        return out;
    }
    // No banner gives an empty text, which lets a test check for its absence without handling
    // null.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    QWidget window;
    TallyraUser user;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrderCaseCubit> cubit;
    QList<Customer> pickable;
    QList<SelectCustomerDialogArgs> searched;
    QStringList asked;
    QStringList askedBodies;
    std::optional<int> askedWidth;
    // Questions are accepted unless a test says otherwise, so a test about cancelling must set
    // this to false.
    std::optional<bool> confirms = true;
    // An empty optional is no choice at all, an empty string inside it is the row for a product
    // outside the catalogue, and other texts are product uids.
    std::optional<QString> picked;
    std::optional<bool> offeredNotCatalogue;
};

TEST_F(ServiceOrderCaseUnitActionsTest, TheCurrentCustomerCannotBePickedAndAnotherIsConfirmedThenWritten)
{
    api::Json json = tilesCaseJson();
    json["termsAccepted"] = true;
    load(json);
    // The search leaves the case's customer out: the fake hands out the first one it may.
    pickable = {tilesCustomer("cust-1", "Ingrid Haugen"), tilesCustomer("cust-2", "Lars Eriksen")};
    // The backend's answer to the change. It drops the acceptance of the terms, and that
    // difference from the loaded case is what brings up the banner checked at the end.
    api::Json answered = json;
    answered["customerUid"] = "cust-2";
    answered["customerName"] = "Lars Eriksen";
    answered["termsAccepted"] = false;
    client->script("PUT", kTilesCasePath, 200, tilesBody(answered));
    // The read is scripted again with the changed case, so that a re-read after the write does not
    // bring the old customer back.
    client->script("GET", kTilesCasePath, 200, tilesBody(answered));
    runTask(onChangeServiceOrderCaseCustomer(&window, cubit, fakes()));
    ASSERT_EQ(searched.size(), 1);
    EXPECT_EQ(searched.first().excludedCustomerUids, QStringList{"cust-1"});
    EXPECT_EQ(searched.first().dialogTitle, std::optional<QString>("Change customer"));
    EXPECT_FALSE(searched.first().updatesOpenSale);
    EXPECT_EQ(asked, QStringList{"Change the customer?"});
    EXPECT_EQ(askedWidth, std::optional<int>(480));
    EXPECT_EQ(askedBodies,
              QStringList{"The case will be registered to Lars Eriksen. Sales orders already created keep "
                          "their customer."});
    ASSERT_EQ(writes().size(), 1);
    // The body holds the changed field alone, so a write cannot overwrite other fields of the case
    // with older values.
    EXPECT_EQ(writes().first().bodyText(), std::optional<QString>(R"({"customerUid":"cust-2"})"));
    // The acceptance went with the customer.
    EXPECT_EQ(bannerText(),
              QStringLiteral("Lars Eriksen must accept the terms. The earlier acceptance no longer "
                             "applies."));
}

TEST_F(ServiceOrderCaseUnitActionsTest, TheTermsWarningShowsOnlyWhenTheAnswerLostTheAcceptance)
{
    api::Json json = tilesCaseJson();
    json["termsAccepted"] = true;
    load(json);
    // A name of blanks only. The question and the portal link offer must both use the replacement
    // text for it.
    pickable = {tilesCustomer("cust-2", "  ")};
    // Copied with termsAccepted still true, unlike in the test before, so a successful change must
    // leave the banner empty.
    api::Json answered = json;
    answered["customerUid"] = "cust-2";
    client->script("PUT", kTilesCasePath, 200, tilesBody(answered));
    client->script("GET", kTilesCasePath, 200, tilesBody(answered));
    bool offered = false;
    ServiceOrderCaseUnitActions actions = fakes();
    // The portal link's place: given here, it hears the shown name and the uid.
    actions.offerPortalLink = [&offered](QWidget*, QString name, QString uid) -> QCoro::Task<void> {
        // True only when both values are right, so the one flag shows that the offer was made and
        // that it got the right name and uid.
        offered = name == "Customer with no name on record" && uid == "cust-2";
        co_return;
    };
    runTask(onChangeServiceOrderCaseCustomer(&window, cubit, actions));
    EXPECT_EQ(askedBodies,
              QStringList{"The case will be registered to Customer with no name on record. Sales orders "
                          "already created keep their customer."});
    EXPECT_EQ(writes().size(), 1);
    EXPECT_EQ(bannerText(), QString()) << "the terms are still accepted";
    EXPECT_TRUE(offered);
}

TEST_F(ServiceOrderCaseUnitActionsTest, ThePortalLinkOfferIsEmptyUntilGivenAndACancelWritesNothing)
{
    EXPECT_FALSE(ServiceOrderCaseUnitActions{}.offerPortalLink);
    load(tilesCaseJson());
    pickable = {tilesCustomer("cust-2", "Lars Eriksen")};
    // The customer is picked but the question is declined. One question and no PUT show that the
    // write waits for the answer.
    confirms = false;
    runTask(onChangeServiceOrderCaseCustomer(&window, cubit, fakes()));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(ServiceOrderCaseUnitActionsTest, ASaleCustomerEqualToTheCasesDoesNothing)
{
    api::Json json = tilesCaseJson();
    // Without the sale line the sale is known only by its external number, so there is no sale
    // customer to read.
    json["orderProductLineUid"] = "";
    json["externalSalesOrderNumber"] = "WEB-1";
    load(json);
    // No customer of the sale other than the case's own: nothing to take over.
    runTask(onUseServiceOrderCaseSaleCustomer(&window, cubit, fakes()));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(ServiceOrderCaseUnitActionsTest, TheSameProductDoesNothingAndTheNotCatalogueRowWritesAnEmptyProductUnasked)
{
    api::Json json = tilesCaseJson();
    // With no sale line the product is not bound to a sale. That is why the row outside the
    // catalogue is offered and a change needs no question.
    json["orderProductLineUid"] = "";
    json["orderUid"] = "";
    load(json);
    // The uid of the product the case already has. Picking it again must end without a request.
    picked = QStringLiteral("p-phone");
    runTask(onChangeServiceOrderCaseProduct(&window, cubit, fakes()));
    EXPECT_EQ(offeredNotCatalogue, std::optional<bool>(true));
    EXPECT_TRUE(writes().isEmpty());

    // An optional that holds an empty string, which is a choice, and not an empty optional. It
    // must reach the backend as an empty productUid.
    picked = QString();
    api::Json answered = json;
    answered["productUid"] = "";
    client->script("PUT", kTilesCasePath, 200, tilesBody(answered));
    client->script("GET", kTilesCasePath, 200, tilesBody(answered));
    runTask(onChangeServiceOrderCaseProduct(&window, cubit, fakes()));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes().first().bodyText(), std::optional<QString>(R"({"productUid":""})"));
}

TEST_F(ServiceOrderCaseUnitActionsTest, AnotherProductWithAnInternalLinkAsksThenSendsProductAndEmptyLineInOneUpdate)
{
    const api::Json json = tilesCaseJson();
    load(json);
    picked = QStringLiteral("p-tablet");
    // Declines first, then accepts with the same pick. The first run must leave the case as it
    // was, since the second starts from it without loading again.
    confirms = false;
    runTask(onChangeServiceOrderCaseProduct(&window, cubit, fakes()));
    EXPECT_EQ(offeredNotCatalogue, std::optional<bool>(false)) << "the sale line holds the product";
    EXPECT_EQ(asked, QStringList{"Disconnect the sale?"});
    EXPECT_TRUE(writes().isEmpty());

    confirms = true;
    api::Json answered = json;
    // The answer has the new product and no sale, matching the single PUT. Sending both fields
    // together means the case is never stored with the new product on the old sale line.
    answered["productUid"] = "p-tablet";
    answered["orderProductLineUid"] = "";
    answered["orderUid"] = "";
    client->script("PUT", kTilesCasePath, 200, tilesBody(answered));
    client->script("GET", kTilesCasePath, 200, tilesBody(answered));
    runTask(onChangeServiceOrderCaseProduct(&window, cubit, fakes()));
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes().first().bodyText(),
              std::optional<QString>(R"({"orderProductLineUid":"","productUid":"p-tablet"})"));
}

TEST_F(ServiceOrderCaseUnitActionsTest, TheDisconnectQuestionNamesTheReasonAndCancelsWithEscape)
{
    load(tilesCaseJson());
    ServiceOrderCaseUnitActions actions = fakes();
    // The app's own confirmation dialog.
    actions.dialogs.confirm = ServiceOrderCaseUnitDialogs::standard().confirm;
    picked = QStringLiteral("p-tablet");
    // Started and left running, because the action cannot finish until the dialog is answered
    // further down. The arguments are taken by value, so the coroutine keeps its own copies while
    // it waits.
    auto running = test::start(
        [](QWidget* w, std::shared_ptr<ServiceOrderCaseCubit> c, ServiceOrderCaseUnitActions a) -> QCoro::Task<void> {
            auto changing = onChangeServiceOrderCaseProduct(w, std::move(c), std::move(a));
            co_await std::move(changing);
        }(&window, cubit, actions));
    ASSERT_TRUE(pumpUntil([&] { return DialogHost::of(&window)->top() != nullptr; }));
    pumpEvents(20);
    // Collects the labels of the topmost dialog only, so texts elsewhere in the window cannot
    // satisfy the checks.
    QStringList texts;
    for (QLabel* label : DialogHost::of(&window)->top()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Disconnect the sale?")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("• The case would name a product the sale line does not carry.")))
        << texts.join(" | ").toStdString();
    screenshot(&window, QStringLiteral("service-case-disconnect-confirm"));
    tap(Qt::Key_Escape);
    // Waits for the action itself to end. A closed dialog alone would not show that the waiting
    // coroutine was resumed.
    ASSERT_TRUE(pumpUntil([&] { return running.done(); }));
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(ServiceOrderCaseUnitActionsTest, ARefusedWriteShowsItsTextAndTheOverlayGoes)
{
    load(tilesCaseJson());
    pickable = {tilesCustomer("cust-2", "Lars Eriksen")};
    // The write is refused with a code and a message. The message must reach the banner word for
    // word, as an error.
    client->script("PUT", kTilesCasePath, 422, R"({"code":"ErrCustomerNotFound","message":"No customer cust-2"})");
    runTask(onChangeServiceOrderCaseCustomer(&window, cubit, fakes()));
    EXPECT_EQ(bannerText(), QStringLiteral("No customer cust-2"));
    EXPECT_EQ(GlobalBanner::current()->type(), BannerType::error);
}

TEST_F(ServiceOrderCaseUnitActionsTest, NoUnitHistoryWithBlankSerials)
{
    api::Json json = tilesCaseJson();
    // One serial number field whose value is only blanks. It exists on the form but must count as
    // no serial.
    json["formValues"] = api::Json::array({{{"serviceFormFieldUid", "f-serial"},
                                            {"fieldKey", "serial"},
                                            {"label", "Serial number"},
                                            {"fieldType", "TEXT"},
                                            {"systemKind", "SERIAL_NUMBER"},
                                            {"sensitive", false},
                                            {"value", "   "},
                                            {"values", api::Json::array()},
                                            {"redacted", false}}});
    load(json);
    int opened = 0;
    ServiceOrderCaseUnitActions actions = fakes();
    // Counts the openings in place of showing a dialog, so a call that slips through shows up as a
    // number.
    actions.dialogs.serialHistory = [&opened](QWidget*, QString,
                                              std::optional<SerialTimelineProduct>) -> QCoro::Task<bool> {
        ++opened;
        co_return false;
    };
    EXPECT_FALSE(serviceOrderCaseOffersUnitHistory(cubit, actions));
    // Called directly although the offer is false: the action has to check for a serial by itself
    // and not rely on its caller.
    runTask(onOpenServiceOrderCaseUnitHistory(&window, cubit, actions));
    EXPECT_EQ(opened, 0);
}

} // namespace service_order_case_tiles_tests
