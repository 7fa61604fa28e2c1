#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "backoffice/pricelists/open/pricelist_open_dialog.h"
#include "backoffice/pricelists/pricelists_page.h"
#include "backoffice/pricelists/search/pricelist_search_cubit.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "l10n/app_localizations.h"
#include "standin/areas/prices.h"
#include "standin/demo_catalogue.h"
#include "standin/server.h"
#include "standin/store.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/text_field.h"

using namespace tallyra;
namespace price_figures = tallyra::standin::price_figures;

namespace {

// Turns each character into a key code by its offset, so 'o' becomes Key_A + 14, which is Key_O.
// Only digits and the letters a to z fit this arithmetic; a space or punctuation mark would give
// an unrelated key. Case is dropped, as a key code carries none.
void typePricelistKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// Two catalogue products that can be bought, without variants, by SKU.
struct PricelistE2eProduct {
    QString uid;
    QString sku;
};

// Takes the first matches in the catalogue's own order and may return fewer than asked, so the
// caller has to check the size. The count is compared only after an append: with 0 it never
// matches, and the result is every plain product.
QList<PricelistE2eProduct> plainProducts(int count)
{
    QList<PricelistE2eProduct> out;
    for (const auto& [uid, row] : standin::demoCatalogue().products) {
        // The defaults decide for rows that lack a field: no product type or no purchase flag
        // rules the product out, while a missing variant list counts as having no variants.
        if (row.value("productType", std::string()) != "STOCK" || !row.value("allowPurchase", false)
            || !row.value("variantProductUids", nlohmann::json::array()).empty())
            continue;
        out.append({uid, QString::fromStdString(row.value("sku", std::string()))});
        if (out.size() == count)
            break;
    }
    return out;
}

// The back-office PC at Storgata, signed in as Kari, on the whole program against the stand-in.
class PricelistsEndToEnd : public test::StandinClientTest {
protected:
    // Null while another page is current or the login view is not built yet, which lets the
    // sign-in poll it until the keyboard form can take keys.
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Needs a data folder with no linked PC, since it expects onboarding as the first page. A
    // failing ASSERT returns from this function only, so the test must call it inside
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // The QPointer turns null when the page is destroyed, so the wait below can accept either
        // the success view or a page that has already gone.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typePricelistKeys(QStringLiteral("office01"));
        test::tap(Qt::Key_Return);
        typePricelistKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typePricelistKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        // Enter is sent only while onboarding still exists; otherwise it would land on whatever
        // page came next.
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        typePricelistKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typePricelistKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        // The authenticated page can be current before its start-up loading is done, so both are
        // awaited before the menu is used.
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    static QList<nlohmann::ordered_json> storedPrices(standin::StandinServer& server, const QString& pricelistUid)
    {
        QList<nlohmann::ordered_json> out;
        for (const auto& [uid, row] : server.store().table(price_figures::kPrices).rows())
            if (row.value("pricelistUid", std::string()) == pricelistUid.toStdString())
                out.append(row);
        return out;
    }
    template <class T = QWidget>
    static T* onTop(QWidget* window, const QString& name)
    {
        // Only the topmost layer is searched, so a widget of the same name in a dialog underneath
        // is not found. Null also means that no dialog is open or that the widget is hidden, which
        // is why callers use it both to await a widget and to await its disappearance. The window
        // must already have a dialog host.
        DialogLayer* top = DialogHost::of(window)->top();
        if (!top)
            return nullptr;
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // "Add product", then its entry of that label.
    static void chooseAddEntry(QWidget* window, const QString& label)
    {
        ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "pricelistAddProduct") != nullptr; }, 10000));
        QTest::mouseClick(onTop(window, "pricelistAddProduct"), Qt::LeftButton);
        GlobalButton* entry = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // The entry is looked for in the whole window, not just the top dialog. The add
                // button itself is excluded by object name, so it cannot be taken for an entry
                // with the same label.
                for (auto* b : window->findChildren<GlobalButton*>())
                    if (b->isVisible() && b->text() == label && b->objectName() != QLatin1String("pricelistAddProduct"))
                        entry = b;
                return entry != nullptr;
            },
            10000));
        QTest::mouseClick(entry, Qt::LeftButton);
    }
    // A text field of the topmost dialog has the keyboard.
    static bool typingInTop(QWidget* window)
    {
        DialogLayer* top = DialogHost::of(window)->top();
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Two layers means the pricelist dialog plus one opened from it. Without that count, a
        // focused text field in the pricelist dialog itself would pass before the scan or search
        // dialog had opened.
        return top && DialogHost::of(window)->layers().size() == 2 && edit && top->isAncestorOf(edit);
    }
    static QList<GlobalListItemNumberFieldWidget*> priceFields(QWidget* window)
    {
        QList<GlobalListItemNumberFieldWidget*> out;
        DialogLayer* top = DialogHost::of(window)->top();
        if (!top)
            return out;
        for (auto* f : top->findChildren<GlobalListItemNumberFieldWidget*>(QStringLiteral("pricelistPriceNewPrice")))
            if (f->isVisible())
                out << f;
        return out;
    }
    static void replaceText(QLineEdit* edit, const QString& text)
    {
        // The key taps name no target, so the field must have the focus first. Selecting
        // everything lets one Backspace clear the old text.
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        test::tap(Qt::Key_Backspace);
        test::typeText(text);
        test::pumpEvents(20);
    }
    // Types the price into the add product dialog and adds it; waits until it is stored.
    void addWithPrice(QWidget* window, const QString& price, const QString& pricelistUid, qsizetype stored)
    {
        // The stored argument is the total number of prices expected in the pricelist after this
        // add, not the increase: 1 for the first product, 2 for the second.
        ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "pricelistAddProductPrice") != nullptr; }, 10000));
        auto* field = onTop(window, "pricelistAddProductPrice")->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        replaceText(field, price);
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return storedPrices(standin, pricelistUid).size() == stored; }, 10000));
        // Storing and closing are separate events; the next step needs the price dialog gone so
        // that the dialog beneath it is on top again.
        ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "pricelistAddProductPrice") == nullptr; }, 10000));
    }

    // The program run is a local of the test body and is destroyed before this member, so its data
    // folder lasts as long as the run.
    QTemporaryDir dir;
};

} // namespace

TEST_F(PricelistsEndToEnd, AStoreManagerCreatesAPricelistAddsTwoProductsEditsTheirPricesAndSeesThemAgain)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    const AppLocalizations& l = AppLocalizations::current();

    // The menu: Products, then its Price-lists row.
    const auto rowTitled = [&](const QString& title) -> MainMenuRowWidget* {
        // Looks only at the current level of a visible menu, so the Price-lists row is found once
        // the Products level has opened.
        for (auto* navigator : window->findChildren<AppMainMenuNavigator*>())
            if (MainMenuLevelView* level = navigator->isVisible() ? navigator->currentLevel() : nullptr)
                for (auto* r : level->rows())
                    if (r->title() == title && r->isVisible())
                        return r;
        return nullptr;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return rowTitled(l.products()) != nullptr; }, 5000));
    rowTitled(l.products())->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Right);
    ASSERT_TRUE(test::pumpUntil([&] { return rowTitled(l.pricelists()) != nullptr; }, 5000));
    test::pumpEvents(50);
    rowTitled(l.pricelists())->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return window->findChild<PricelistsPage*>() != nullptr; }, 10000));
    EXPECT_EQ(run.root().lookup<AppPageCubit>().activePageValue(), AppPageENUM::productsPricelists);
    auto* page = window->findChild<PricelistsPage*>();
    // Three pricelists are the starting point; the list must show four after the new one is saved.
    ASSERT_TRUE(
        test::pumpUntil([&] { return page->searchView()->cubit()->state().result.allItems.size() == 3; }, 10000));

    // Create: "Create new", a name, Ctrl+Enter; the new pricelist opens at once.
    ASSERT_TRUE(test::pumpUntil([&] { return page->createNewButton() && page->createNewButton()->isVisible(); }));
    QTest::mouseClick(page->createNewButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "pricelistCreateName") != nullptr; }, 10000));
    test::typeText(QStringLiteral("Autumn prices"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    PricelistOpenDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            dialog = onTop<PricelistOpenDialog>(window, "pricelistOpenDialog");
            return dialog && dialog->cubit()->state().data.isComplete();
        },
        10000));
    // Copied out now because this dialog is closed later, while the uid is still needed to read
    // the stored prices and to reopen the pricelist.
    const QString pricelistUid = dialog->cubit()->pricelistUid();
    const auto* stored = standin.store().table(price_figures::kPricelists).find(pricelistUid);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->at("name"), "Autumn prices");

    const QList<PricelistE2eProduct> products = plainProducts(2);
    ASSERT_EQ(products.size(), 2);

    // By scan: the SKU in the scan dialog, then a price.
    ASSERT_NO_FATAL_FAILURE(chooseAddEntry(window, l.scan()));
    ASSERT_TRUE(test::pumpUntil([&] { return typingInTop(window); }, 10000));
    test::typeText(products[0].sku);
    test::tap(Qt::Key_Return);

    ASSERT_NO_FATAL_FAILURE(addWithPrice(window, QStringLiteral("199"), pricelistUid, 1));

    // By search: the SKU in the catalogue search, the row's add action, then a price.
    ASSERT_NO_FATAL_FAILURE(chooseAddEntry(window, l.search()));
    ASSERT_TRUE(test::pumpUntil([&] { return typingInTop(window); }, 10000));
    // The scanned product is marked as added; adding it again from here is refused.
    auto* searchField = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    test::typeText(products[0].sku);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "pricelistAlreadyAddedChip") != nullptr; }, 10000));
    test::pumpEvents(50);
    test::screenshot(window, QStringLiteral("e2e_pricelist_search_already_added"));
    QTest::mouseClick(onTop(window, "pricelistSearchAdd"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return GlobalBanner::current()
                && GlobalBanner::current()->text() == l.pricelistProductAlreadyAddedWarningBannerText();
        },
        10000));
    // Still two layers: the refused product did not open a price dialog over the search.
    EXPECT_EQ(DialogHost::of(window)->layers().size(), 2);
    replaceText(searchField, products[1].sku);
    // The first product's row may still be showing just after the new text is typed. Waiting for
    // an add action without the "already added" chip keeps the click from hitting that old row.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return onTop(window, "pricelistSearchAdd") && !onTop(window, "pricelistAlreadyAddedChip"); }, 10000));
    QTest::mouseClick(onTop(window, "pricelistSearchAdd"), Qt::LeftButton);
    // A price of zero is accepted and stored as a price of its own, so the count rises to 2.
    ASSERT_NO_FATAL_FAILURE(addWithPrice(window, QStringLiteral("0"), pricelistUid, 2));
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().size() == 1; }, 10000));

    // Both rows in the table; two new prices; Save and close.
    ASSERT_TRUE(test::pumpUntil([&] { return priceFields(window).size() == 2; }, 10000));
    replaceText(priceFields(window).at(0)->lineEdit(), QStringLiteral("249,5"));
    replaceText(priceFields(window).at(1)->lineEdit(), QStringLiteral("75"));
    test::screenshot(window, QStringLiteral("e2e_pricelist_edited"));
    QTest::mouseClick(onTop(window, "pricelistSaveAndClose"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().isEmpty(); }, 10000));
    QList<qint64> amounts;
    for (const auto& row : storedPrices(standin, pricelistUid))
        amounts << row.at("price").get<qint64>();
    std::sort(amounts.begin(), amounts.end());
    // Prices are stored in hundredths: "249,5" becomes 24950 and "75" becomes 7500. Sorting first
    // keeps the check independent of row order, and exact equality shows that the initial 199 and
    // 0 were replaced.
    EXPECT_EQ(amounts, (QList<qint64>{7500, 24950}));

    // The list has the new pricelist; opening it shows the saved prices.
    ASSERT_TRUE(
        test::pumpUntil([&] { return page->searchView()->cubit()->state().result.allItems.size() == 4; }, 10000));
    page->onOpenPricelist(pricelistUid);
    ASSERT_TRUE(test::pumpUntil([&] { return priceFields(window).size() == 2; }, 10000));
    QStringList shown;
    for (auto* f : priceFields(window))
        shown << f->text();
    // This is a text sort, so "249,5" comes before "75" because '2' precedes '7'.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"249,5", "75"}));

    // A price deleted meanwhile: the save is refused with its message and the dialog stays.
    dialog = onTop<PricelistOpenDialog>(window, "pricelistOpenDialog");
    // Save and close ended the earlier dialog, so the reopened one has to be looked up again.
    ASSERT_NE(dialog, nullptr);
    replaceText(priceFields(window).at(0)->lineEdit(), QStringLiteral("300"));
    // The first form entry is taken to be the row of the first price field, the one just edited;
    // the last check on unsaved changes depends on that match.
    const QString edited = dialog->cubit()->state().pricesFormData.entries().at(0).first;
    ASSERT_TRUE(standin.store().table(price_figures::kPrices).remove(edited));
    QTest::mouseClick(onTop(window, "pricelistSaveAndClose"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Accepts a save under way or a banner already up, as a quick refusal could otherwise
            // slip between two polls.
            return dialog->cubit()->state().savePricesState.isIdle() == false || GlobalBanner::current() != nullptr;
        },
        10000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return GlobalBanner::current()
                && GlobalBanner::current()->text() == QStringLiteral("Price %1 was not found").arg(edited);
        },
        10000));
    EXPECT_EQ(DialogHost::of(window)->layers().size(), 1);
    // The refused edit is still held as a change, so the typed price is not lost.
    EXPECT_TRUE(dialog->cubit()->state().priceHasChanges(edited));
}
