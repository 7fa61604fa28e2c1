/*
 * Checks two currency dropdowns: one over a list handed to it, and one that loads the list for the
 * signed-in user's tenant when first shown. Both are opened and used from the keyboard, with the
 * focus delay of the menu run on a virtual clock. The tests compare the text on the face, the rows
 * and search field of the menu, the callbacks made and the requests sent to a recording client.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "data/models/tallyra_user.h"
#include "data/repository/currency_repository.h"
#include "data/user/user_manager.h"
#include "features/currencies/currency_dropdown.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

const QString kCurrenciesPath = QStringLiteral("/tenants/tenant-u/currencies");

// The window is declared after the user manager and the client, so it and its dropdowns are
// destroyed before them. The layout belongs to the window, and the column pointer does not own it.
class CurrencyDropdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-u");
        users.setUser(user);
        // Puts the fixture's own manager in the app root, which is where a widget that is given no
        // tenant can find the user. The user is set first, so the tenant is there from the start.
        AppRoot::self().replace<UserManager>(&users);
        client->answer = RecordingClient::respond(200, test::fixtureAnswer("currencies", "currencies.json"));
        window.resize(500, 400);
        column = new QVBoxLayout(&window);
        column->setAlignment(Qt::AlignTop);
    }
    // The app root outlives the fixture, so its pointer must be reset before the manager is
    // destroyed, or the next test would find a dangling one.
    void TearDown() override { AppRoot::self().replace<UserManager>(nullptr); }

    // Each call sends a request of its own, which currencyCalls() counts as well, so do not mix
    // the two in one test. A count above the fixture's length gives just what there is.
    QList<CurrencyDetails> currencies(int count)
    {
        return test::runTask(CurrencyRepository(test::coreApiOver(client)).listCurrencies("tenant-u"))
            .items.mid(0, count);
    }
    int currencyCalls() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.url.path() == kCurrenciesPath ? 1 : 0;
        return n;
    }

    ScopedVirtualClock vc;
    UserManager users;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QWidget window;
    QVBoxLayout* column = nullptr;
};

// The face shows the first currency of the code, else the empty text; the menu searches from five
// currencies on; a choice from the keyboard reaches onChanged.
TEST_F(CurrencyDropdownTest, TheCodeChoosesTheCurrencyAndFiveCurrenciesGetTheSearch)
{
    struct Case {
        const char* name;
        int count;
        std::optional<QString> code;
        QString face;
        bool search;
    };
    // Four currencies get no search and five do, so the cases sit on both sides of the limit. GBP
    // is not among the first four, so its face falls back to the empty text, just as with no code.
    const Case cases[] = {
        {"a code of the list", 4, QStringLiteral("SEK"), QStringLiteral("SEK"), false},
        {"a code not in the list", 4, QStringLiteral("GBP"), QStringLiteral("Default currency (NOK)"), false},
        {"no code", 5, std::nullopt, QStringLiteral("Default currency (NOK)"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QString> changed;
        auto* dropdown = new CurrencyDropdownWidget(
            {.emptyValueText = QStringLiteral("Default currency (NOK)"),
             .currencies = currencies(c.count),
             .selectedCurrencyCode = c.code,
             .onChanged = [&changed](const CurrencyDetails& chosen) { changed = chosen.currencyCode; }});
        column->addWidget(dropdown);
        test::showActive(&window);
        EXPECT_EQ(dropdown->face()->shownText(), c.face);
        EXPECT_EQ(dropdown->hasSearch(), c.search);
        dropdown->face()->setFocus();
        test::tap(Qt::Key_Return);
        // The delay does not pass by itself under the virtual clock, so the test moves it on
        // before using the menu.
        vc->advance(GlobalDropDownButtonBase::kFocusDelayMs);
        test::pumpEvents(10);
        ASSERT_NE(dropdown->menu(), nullptr);
        EXPECT_EQ(dropdown->menu()->searchField() != nullptr, c.search);
        if (c.search) {
            EXPECT_EQ(dropdown->menu()->searchField()->placeholderText(), "Search for currency");
            test::screenshot(&window, QStringLiteral("currency_dropdown_with_search"));
        }
        // Row numbers follow the currency list from 0 and leave out the empty choice and the
        // search field, so row 1 is the second currency, the one compared below.
        dropdown->menu()->row(1)->setFocus();
        test::tap(Qt::Key_Return);
        test::pumpEvents(10);
        // If onChanged was not called, changed is still none and the comparison fails.
        EXPECT_EQ(changed, currencies(c.count).at(1).currencyCode);
        // The window is shared by all cases, so each one removes its dropdown before the next is
        // added.
        delete dropdown;
    }
}

// The loading dropdown asks for the user's tenant's currencies once, when first shown.
TEST_F(CurrencyDropdownTest, TheLoadingDropdownAsksOnceWhenFirstShown)
{
    CurrencyRepository repository(test::coreApiOver(client));
    auto* dropdown = new FutureCurrencyDropdownWidget({.repository = &repository,
                                                       .emptyValueText = QStringLiteral("Default currency (NOK)"),
                                                       .selectedCurrencyCode = QStringLiteral("USD")});
    // A child hidden explicitly stays hidden when its window is shown. Without this the dropdown
    // would appear with the window and load at once.
    dropdown->hide();
    column->addWidget(dropdown);
    test::showActive(&window);
    // Gives a request that was sent too early the time to reach the client, so that the count of 0
    // means something.
    test::pumpEvents(10);
    EXPECT_EQ(currencyCalls(), 0) << "not before it shows";
    dropdown->show();
    // The inner field is null until the currencies have arrived.
    ASSERT_TRUE(test::pumpUntil([&] { return dropdown->field() != nullptr; }));
    EXPECT_EQ(currencyCalls(), 1);
    EXPECT_EQ(dropdown->field()->face()->shownText(), "USD");
    EXPECT_EQ(dropdown->field()->listCount(), 5);
    // A second showing must use the currencies already loaded, so the count stays at 1.
    dropdown->hide();
    dropdown->show();
    test::pumpEvents(10);
    EXPECT_EQ(currencyCalls(), 1) << "the answer is kept";
}

// The empty choice: the loading dropdown reports it as none (the supplier form clears its
// currency with it); the dropdown over a given list keeps reporting only currencies.
TEST_F(CurrencyDropdownTest, TheEmptyChoiceIsReportedByTheLoadingDropdownOnly)
{
    CurrencyRepository repository(test::coreApiOver(client));
    struct Case {
        const char* name;
        bool loading;
        // The calls of onChanged expected after the empty choice.
        int calls;
    };
    const Case cases[] = {{"the loading dropdown", true, 1}, {"the dropdown over a list", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // Starts with a real currency, so that none at the end can only have come from the
        // callback.
        std::optional<CurrencyDetails> last = currencies(1).at(0);
        QWidget* shown = nullptr;
        // The steps below work on the base class and so serve both dropdowns. When loading, field
        // is the inner dropdown and shown the outer widget; over a list both are the same one. It
        // is shown that gets deleted.
        GlobalDropDownButtonBase* field = nullptr;
        if (c.loading) {
            auto* dropdown =
                new FutureCurrencyDropdownWidget({.repository = &repository,
                                                  .emptyValueText = QStringLiteral("Default currency (NOK)"),
                                                  .selectedCurrencyCode = QStringLiteral("SEK"),
                                                  .onChanged = [&](const std::optional<CurrencyDetails>& chosen) {
                                                      ++calls;
                                                      last = chosen;
                                                  }});
            column->addWidget(dropdown);
            test::showActive(&window);
            ASSERT_TRUE(test::pumpUntil([&] { return dropdown->field() != nullptr; }));
            field = dropdown->field();
            shown = dropdown;
        } else {
            // This callback takes a currency and not an optional, so it has no way to report the
            // empty choice; it must not be called at all.
            auto* dropdown = new CurrencyDropdownWidget({.emptyValueText = QStringLiteral("Default currency (NOK)"),
                                                         .currencies = currencies(4),
                                                         .selectedCurrencyCode = QStringLiteral("SEK"),
                                                         .onChanged = [&](const CurrencyDetails&) { ++calls; }});
            column->addWidget(dropdown);
            test::showActive(&window);
            field = dropdown;
            shown = dropdown;
        }
        field->focusTarget()->setFocus();
        test::tap(Qt::Key_Return);
        vc->advance(GlobalDropDownButtonBase::kFocusDelayMs);
        test::pumpEvents(10);
        ASSERT_NE(field->menu(), nullptr);
        ASSERT_NE(field->menu()->blankRow(), nullptr) << "the menu has the empty choice";
        EXPECT_EQ(static_cast<QAbstractButton*>(field->menu()->blankRow())->text(), "Default currency (NOK)");
        field->menu()->blankRow()->setFocus();
        test::tap(Qt::Key_Return);
        test::pumpEvents(10);
        EXPECT_EQ(calls, c.calls);
        if (c.loading) {
            EXPECT_FALSE(last.has_value()) << "none for the empty choice";
        }
        // The face changes from SEK to the empty text in both cases, even where no callback was
        // made.
        EXPECT_EQ(field->face()->shownText(), "Default currency (NOK)");
        delete shown;
    }
}

} // namespace
