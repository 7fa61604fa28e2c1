#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "core/ui/focus_node.h"
#include "features/navigation/app_page_cubit.h"
#include "features/sale/product_group_browser/product_group_browser_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "l10n/localization_scope.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_table.h"
#include "pages/sale/keyboard/order_table_input_row.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "standin/server.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;

namespace {

// Digits and letters as a keyboard (or a scanner) types them, one key each.
void typeSaleKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

class KeyboardSaleEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        port = standin.listen(0);
        qputenv("TALLYRA_BACKEND", QStringLiteral("http://localhost:%1/vx").arg(port).toUtf8());
    }
    void TearDown() override { qunsetenv("TALLYRA_BACKEND"); }

    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    void linkAndSignIn(test::ProgramRun& run)
    {
        auto* onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typeSaleKeys(QStringLiteral("demo1234"));
        test::tap(Qt::Key_Return);
        typeSaleKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeSaleKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return onboarding->view()->successView() != nullptr; }, 10000));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        typeSaleKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeSaleKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
    }
    std::optional<api::OrderResponseSchema> storedOrder(const QString& uid)
    {
        return standin.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
    }

    QTemporaryDir dir;
    standin::StandinServer standin;
    quint16 port = 0;
};

} // namespace

TEST_F(KeyboardSaleEndToEnd, ASellerScansTwoProductsAndChangesAQuantityByKeysOnly)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000));
    // The demo till lands on the sale page with the Sale tab focused.
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_page"));
    test::tap(Qt::Key_Return);

    // The PIN gate, unless the sign-in PIN is still fresh.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return OpenSaleDialog::currentView() != nullptr || DialogHost::of(&run.window())->top() != nullptr; },
        10000));
    if (!OpenSaleDialog::currentView()) {
        typeSaleKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return OpenSaleDialog::currentView() != nullptr; }, 10000));
    }
    OpenSaleView* view = OpenSaleDialog::currentView();
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));

    // Two scanner bursts: the visor, then the helmet light.
    for (const QString& ean : {QStringLiteral("7090020000770"), QStringLiteral("7090020000886")}) {
        const qsizetype before = sale.state().getOrderLines().size();
        typeSaleKeys(ean);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return sale.state().getOrderLines().size() == before + 1; }, 15000))
            << ean.toStdString();
        ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
    }
    const QString uid = sale.state().order.data->orderUid;
    ASSERT_FALSE(uid.isEmpty());
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_two_lines"));

    // Down to the first line, Left to its quantity, 3 and Enter.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Left);
    test::tap(Qt::Key_Left);
    test::pumpEvents(20);
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_3);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto& lines = sale.state().getOrderLines();
            return !lines.isEmpty() && lines.first().orderItem.quantityOrdered == 300;
        },
        10000));
    const auto stored = storedOrder(uid);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->items.size(), 2);
    EXPECT_EQ(stored->orderState, api::OrderOrderStateENUM::open);
    // Three visors and a light: 3 x 249,00 + 399,00.
    EXPECT_EQ(sale.state().order.data->orderTotals.grandTotal, 3 * 24900 + 39900);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_quantity_changed"));

    // Ctrl+P parks the order: the stand-in holds it parked, the sale is free for the next
    // customer, the open sale closes and the banner names the order.
    const QString number = sale.state().order.data->orderNumber;
    test::tap(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const auto parked = storedOrder(uid);
            return parked && parked->orderState == api::OrderOrderStateENUM::parked;
        },
        10000));
    ASSERT_TRUE(test::pumpUntil([&] { return !sale.state().order.data && !OpenSaleDialog::currentView(); }, 10000));
    ASSERT_TRUE(GlobalBanner::current());
    EXPECT_EQ(GlobalBanner::current()->text(), AppLocalizations::current().orderParked(number));
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_sale_parked"));
}

TEST_F(KeyboardSaleEndToEnd, CtrlBBrowsesTheGroupsAndATileTapAddsTheProduct)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000));
    test::pumpEvents(100);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return OpenSaleDialog::currentView() != nullptr || DialogHost::of(&run.window())->top() != nullptr; },
        10000));
    if (!OpenSaleDialog::currentView()) {
        typeSaleKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return OpenSaleDialog::currentView() != nullptr; }, 10000));
    }
    OpenSaleView* view = OpenSaleDialog::currentView();
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));

    test::tap(Qt::Key_B, Qt::ControlModifier);
    ProductGroupBrowserView* browser = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        browser = run.window().findChild<ProductGroupBrowserView*>();
        return browser && !browser->tiles().isEmpty();
    }, 10000));
    auto tapTile = [&](const QString& name) {
        for (GlobalWrapItem* t : browser->tiles())
            if (auto* text = t->body()->findChild<WrapTileTextView*>(); text && text->text() == name) {
                QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
                return true;
            }
        return false;
    };
    const auto names = [&] {
        QStringList out;
        for (GlobalWrapItem* t : browser->tiles())
            if (auto* text = t->body()->findChild<WrapTileTextView*>())
                out << text->text();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"Klær", "Sykkeldeler", "Sykler", "Tilbehør", "Verksted"}));
    ASSERT_TRUE(tapTile(QStringLiteral("Tilbehør")));
    ASSERT_TRUE(test::pumpUntil([&] { return names().contains(QStringLiteral("Hjelmer")); }, 5000));
    ASSERT_TRUE(tapTile(QStringLiteral("Hjelmer")));
    ASSERT_TRUE(test::pumpUntil([&] { return names().contains(QStringLiteral("Visirer")); }, 5000));
    ASSERT_TRUE(tapTile(QStringLiteral("Visirer")));
    ASSERT_TRUE(test::pumpUntil([&] { return !browser->tiles().isEmpty(); }, 10000));
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_product_group_browser"));

    const QString product = names().first();
    const qsizetype before = sale.state().getOrderLines().size();
    ASSERT_TRUE(tapTile(product));
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().getOrderLines().size() == before + 1; }, 15000))
        << product.toStdString();
    QPointer<ProductGroupBrowserView> shown(browser);
    EXPECT_TRUE(test::pumpUntil([&] { return !shown || !shown->isVisible(); }, 5000))
        << "the browser closes after the addition";
    EXPECT_EQ(OpenSaleDialog::currentView(), view);
}
