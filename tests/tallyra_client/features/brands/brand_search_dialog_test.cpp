/*
 * Opens the brand search dialog over a real window, works it with mouse and keyboard, and checks
 * both the requests sent and the brands handed back. The dialog is a coroutine whose answer lands
 * in a local variable, so each test starts it, pumps events until rows appear, acts, and pumps
 * again until the answer is there. The backend is a recording client, and the search pause runs on
 * a virtual clock that the test moves by hand.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/brands/brand_search_dialog.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

const QString kBrandsPath = QStringLiteral("/tenants/tenant-b/brands");

// The fixture's first brand under the given uids and names, as one page of the given total.
QByteArray brandPage(const QList<std::pair<QString, QString>>& brands, int totalCount)
{
    const QJsonObject fixture = QJsonDocument::fromJson(test::fixtureAnswer("brands", "brands.json")).object();
    // The first fixture item supplies all the other fields of a brand; uid and name are then
    // overwritten per entry.
    const QJsonObject base = fixture.value("items").toArray().first().toObject();
    QJsonArray items;
    for (const auto& [uid, name] : brands) {
        QJsonObject item = base;
        item["brandUid"] = uid;
        item["name"] = name;
        items.append(item);
    }
    // The total is the caller's, not the number of items: 30 brands with a total of 31 tell the
    // list that one more is to come.
    const QJsonObject page{{"items", items},
                           {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", totalCount}}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// The window is declared last and so destroyed first, while the client, the device context and the
// clock that its widgets may use still exist. The tenant is set before any dialog opens because
// the request path is built from it.
class BrandSearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-b");
        test::runTask(context.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
    }
    void TearDown() override
    {
        // Closes a dialog that is still open, as when an ASSERT has ended the test early, while
        // the rest of the fixture is alive. The pumping then lets the closing finish.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
    }
    // Rows carry the brand uid as their object name. The result is null until the list has built
    // that row, so wait for it with pumpUntil before using it.
    GlobalListItem* row(const QString& uid) const { return window.findChild<GlobalListItem*>(uid); }
    BrandSearchView* view() const { return window.findChild<BrandSearchView*>(); }
    // Reads the selection from the cubit's state, in its order, and not from the checkboxes on
    // screen. The dialog must be open, since view() is used without a null check.
    QStringList ticked() const
    {
        QStringList out;
        for (const Brand& b : view()->cubit()->state().selectedItems)
            out << b.brandUid;
        return out;
    }
    // Keeps the requests for the brands path in the order sent, so that requests for anything else
    // do not shift first(), last() or the count.
    QList<QUrlQuery> brandQueries() const
    {
        QList<QUrlQuery> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kBrandsPath)
                out.append(QUrlQuery(s.url));
        return out;
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QWidget window;
};

// A chosen brand is listed with the caller's column but never ticked, not by a click, its box
// or Space; the submit leaves it out even after tick-all.
TEST_F(BrandSearchDialogTest, ChosenBrandsAreListedButNeverTickedAndTheSubmitLeavesThemOut)
{
    QList<std::pair<QString, QString>> first;
    // The numbers are padded to two digits, brand-01 to brand-30. Index 1, which would be
    // brand-02, then becomes brand-nord, the chosen brand, so there is no brand-02 row.
    for (int i = 1; i <= 30; ++i)
        first.append({QStringLiteral("brand-%1").arg(i, 2, 10, QChar(u'0')),
                      QStringLiteral("Brand %1").arg(i, 2, 10, QChar(u'0'))});
    first[1] = {QStringLiteral("brand-nord"), QStringLiteral("Nordlys")};
    // Two answers for one path: a full page of 30 out of 31, then the 31st brand alone.
    client->script("GET", kBrandsPath, 200, brandPage(first, 31));
    client->script("GET", kBrandsPath, 200, brandPage({{QStringLiteral("brand-31"), QStringLiteral("Brand 31")}}, 31));

    BrandExtraColumnsBuilder columns = [](QWidget*) {
        InfinitePaginationSearchColumn<Brand> column;
        column.title = QStringLiteral("Inclusion");
        column.columnConfig = columnWidth(160);
        // Rows of other brands get a plain empty widget, so finding the chip inside the brand-nord
        // row shows that the caller's builder was given that row's own brand.
        column.cellBuilder = [](QWidget*, const InfinitePaginationItemBuilderData<Brand>& d) -> QWidget* {
            if (d.item.brandUid != QLatin1String("brand-nord"))
                return new QWidget;
            auto* chip =
                new GlobalChipWidget({.dense = true, .backgroundColor = Qt::green}, QStringLiteral("Included"));
            chip->setObjectName(QStringLiteral("testInclusionChip"));
            return chip;
        };
        return QList<InfinitePaginationSearchColumn<Brand>>{column};
    };
    BrandSelectionData selection;
    // Copies the ticked brands when the builder runs, so the returned function closes with the
    // selection of that moment. The QPointer turns null if the widget is destroyed first, and the
    // call then does nothing.
    const auto closeWithTicked = [](QWidget* context, const QList<Brand>& picked) {
        QPointer<QWidget> at(context);
        return [at, picked] {
            if (at)
                closeBrandSearchDialog(at, picked);
        };
    };
    // Passes on the ticked brands unfiltered, brand-nord included, so leaving out the chosen ones
    // has to happen in the dialog's own code and not in this callback.
    selection.selectionActionsBuilder = [closeWithTicked](QWidget* context, const auto& data) {
        auto* submit = GlobalButtonPrimary::submit(closeWithTicked(context, data.state.selectedItems));
        submit->setObjectName(QStringLiteral("testBrandSubmit"));
        return QList<QWidget*>{submit};
    };
    selection.selectionShortcutsBuilder = [closeWithTicked](QWidget* context, auto&, const auto& state) {
        return ShortcutBindings{CommonShortcuts{}.submit.bind(closeWithTicked(context, state.selectedItems))};
    };
    // The outer optional tells whether the dialog has closed, the inner one is its answer: a list
    // after a submit, none after Escape.
    std::optional<std::optional<QList<Brand>>> result;
    // The coroutine reaches its captures through this lambda object, so the lambda needs a name
    // and must live until the coroutine ends. A temporary lambda would leave the references
    // dangling after the first suspension.
    auto opening = [&]() -> QCoro::Task<void> {
        auto task =
            openBrandSearchSelectDialog(&window, BrandRepository(test::coreApiOver(client)), columns,
                                        QStringLiteral("Include brands"), {QStringLiteral("brand-nord")}, selection);
        result = co_await std::move(task);
    };
    auto started = test::start(opening());
    ASSERT_TRUE(test::pumpUntil([&] { return row(QStringLiteral("brand-nord")) && row(QStringLiteral("brand-01")); }));
    ASSERT_FALSE(brandQueries().isEmpty());
    EXPECT_EQ(brandQueries().first().toString(QUrl::FullyDecoded),
              "pageNumber=1&pageSize=30&sortBy=name&sortDirection=ASC")
        << "an empty search lists every brand by name, 30 a page";
    EXPECT_NE(row(QStringLiteral("brand-nord"))->findChild<QWidget*>(QStringLiteral("testInclusionChip")), nullptr);
    EXPECT_FALSE(row(QStringLiteral("brand-nord"))->isCheckboxShown());
    EXPECT_TRUE(row(QStringLiteral("brand-01"))->isCheckboxShown());

    GlobalListItem* nord = row(QStringLiteral("brand-nord"));
    // Tries the mouse and then the keyboard on the chosen brand; either one ticking it would show
    // in ticked().
    QTest::mouseClick(nord->rowButton(), Qt::LeftButton);
    nord->rowButton()->setFocus();
    test::tap(Qt::Key_Space);
    test::pumpEvents(10);
    EXPECT_TRUE(ticked().isEmpty()) << "a chosen brand is never ticked";
    row(QStringLiteral("brand-01"))->rowButton()->setFocus();
    test::tap(Qt::Key_Space);
    QTest::mouseClick(row(QStringLiteral("brand-03"))->rowButton(), Qt::LeftButton);
    test::pumpEvents(10);
    EXPECT_EQ(ticked(), QStringList({"brand-01", "brand-03"}));
    vc->advance(300);
    test::pumpEvents(10);
    test::screenshot(window.findChild<GlobalDialog*>(QStringLiteral("brandSearchDialog")),
                     QStringLiteral("brand_search_dialog_chosen_and_ticked"));

    // Tick-all takes the chosen brand too; the submit leaves it out.
    row(QStringLiteral("brand-03"))->rowButton()->setFocus();
    test::tap(Qt::Key_A, Qt::ControlModifier);
    test::pumpEvents(10);
    // Without this check the test would also pass if tick-all skipped the chosen brand, and would
    // then prove nothing about the submit.
    EXPECT_TRUE(ticked().contains(QStringLiteral("brand-nord")));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    QStringList returned;
    // Checks single brands and not the whole list, so the result does not depend on whether the
    // 31st brand was loaded before tick-all.
    for (const Brand& b : **result)
        returned << b.brandUid;
    EXPECT_FALSE(returned.contains(QStringLiteral("brand-nord")));
    EXPECT_TRUE(returned.contains(QStringLiteral("brand-01")));
    EXPECT_TRUE(returned.contains(QStringLiteral("brand-03")));
}

// Escape closes with none; a typed name reaches the backend as typed, after the list's pause.
TEST_F(BrandSearchDialogTest, ATypedNameIsSentAsTypedAndEscapeClosesWithNone)
{
    // One answer for every request: the list looks the same before and after typing, and the typed
    // name can only be seen in the query.
    client->answer = RecordingClient::respond(200, test::fixtureAnswer("brands", "brands.json"));
    std::optional<std::optional<QList<Brand>>> result;
    auto opening = [&]() -> QCoro::Task<void> {
        auto task = openBrandSearchSelectDialog(&window, BrandRepository(test::coreApiOver(client)), {},
                                                QStringLiteral("Exclude brands"), {}, BrandSelectionData{});
        result = co_await std::move(task);
    };
    auto started2 = test::start(opening());
    ASSERT_TRUE(test::pumpUntil([&] { return row(QStringLiteral("brand-fjell")) != nullptr; }));
    // Nothing was clicked or focused by the test, so the dialog itself must have put the keyboard
    // in the search field. The typed text goes there.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr) << "the search field has the keyboard";
    test::typeText(QStringLiteral("nord l"));
    // The pause before a search runs on the virtual clock; without this step the second request
    // would not be sent. The first request is the one made on opening.
    vc->advance(1000);
    ASSERT_TRUE(test::pumpUntil([&] { return brandQueries().size() >= 2; }));
    // The space inside the name must survive, and the whole name is sent in one query, not just
    // its first letters.
    EXPECT_EQ(brandQueries().last().queryItemValue(QStringLiteral("brandName"), QUrl::FullyDecoded), "nord l");
    EXPECT_EQ(row(QStringLiteral("brand-nord"))->findChild<QLabel*>(QStringLiteral("brandName"))->text(), "Nordlys");
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->has_value());
}

} // namespace
