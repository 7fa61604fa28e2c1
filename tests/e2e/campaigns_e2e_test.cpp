#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include "backoffice/campaigns/campaigns_page.h"
#include "backoffice/campaigns/create/campaign_create_cubit.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "backoffice/campaigns/search/campaign_search_cubit.h"
#include "backoffice/campaigns/search/campaign_search_view.h"
#include "backoffice/campaigns/selection/campaign_selection_item_list.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/navigation/main_menu.h"
#include "features/products/search/product_search_views.h"
#include "l10n/app_localizations.h"
#include "signed_in_app.h"
#include "standin/areas/campaigns.h"
#include "standin/store.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// The back-office PC of Storgata finds the demo campaigns and creates one.
class CampaignsEndToEnd : public test::SignedInAppTest {
protected:
    // Ready means three things at once: the page is visible, no dialog lies over it and its first
    // search has succeeded. Reading the rows before that would compare an unfinished list. Gives
    // null when the last poll found no page, so callers assert on the pointer.
    CampaignsPage* campaignsPage(test::ProgramRun& run)
    {
        CampaignsPage* page = nullptr;
        test::pumpUntil(
            [&] {
                page = run.window().findChild<CampaignsPage*>();
                return page && page->isVisible() && DialogHost::of(&run.window())->top() == nullptr
                    && page->searchView()->cubit()->state().status == PaginatedSearchStatus::success;
            },
            10000);
        return page;
    }
    // The names come out in the order of the list's row widgets, so a comparison with a whole
    // QStringList checks the sorting too. A row widget without a campaignName label adds nothing.
    static QStringList listedNames(CampaignsPage* page)
    {
        QStringList out;
        for (QWidget* holder : page->searchView()->list()->rowWidgets())
            for (QLabel* l : holder->findChildren<QLabel*>(QStringLiteral("campaignName")))
                out << l->text();
        return out;
    }
    // Hidden widgets of the same name are passed over, which a plain findChild would not do. The
    // default type serves callers that only ask whether something of that name is on screen; null
    // then means it is not.
    template <class T = QWidget>
    static T* shown(test::ProgramRun& run, const QString& name)
    {
        for (T* w : run.window().findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // The status chip's text of the listed campaign of that name; empty when it is not listed.
    static QString listedStatus(CampaignsPage* page, const QString& name)
    {
        // Rows that lack the name label, the chip or the chip's inner label are skipped rather
        // than dereferenced, and the first match wins. The text is the one shown to the user, so
        // it depends on the app's language: the second test switches to English before it compares
        // with "Active" and "Draft".
        for (QWidget* holder : page->searchView()->list()->rowWidgets()) {
            auto* label = holder->findChild<QLabel*>(QStringLiteral("campaignName"));
            auto* chip = holder->findChild<GlobalChipWidget*>(QStringLiteral("campaignStatus"));
            if (label && chip && label->text() == name && chip->findChild<QLabel*>())
                return chip->findChild<QLabel*>()->text();
        }
        return {};
    }
    // Gives the clickable list item of a campaign, or null when no row has that name. The row
    // widget may be the list item itself or only contain it; findChild searches descendants only,
    // so the cast of the holder has to be tried first.
    static GlobalListItem* listedRow(CampaignsPage* page, const QString& name)
    {
        for (QWidget* holder : page->searchView()->list()->rowWidgets()) {
            auto* label = holder->findChild<QLabel*>(QStringLiteral("campaignName"));
            if (label && label->text() == name)
                return qobject_cast<GlobalListItem*>(holder) ? qobject_cast<GlobalListItem*>(holder)
                                                             : holder->findChild<GlobalListItem*>();
        }
        return nullptr;
    }
    // The stand-in's row of the campaign of that name; null when there is none.
    const api::Json* storedNamed(const std::string& name)
    {
        // A row without a "name" key is read as an empty name and so passes by without an
        // exception. Callers that wait for a change call this again in each poll, which shows them
        // the row as it is at that moment.
        for (const auto& [uid, row] : standin.store().table(standin::campaign_figures::kCampaigns).rows())
            if (row.value("name", std::string()) == name)
                return &row;
        return nullptr;
    }
    // Looks only in the top layer, so a campaign dialog covered by a question or a menu layer
    // counts as not open. The data must be complete as well, because callers go straight on to
    // read state().campaign().
    static CampaignOpenDialog* openDialog(test::ProgramRun& run)
    {
        DialogLayer* top = DialogHost::of(&run.window())->top();
        auto* dialog = top ? top->findChild<CampaignOpenDialog*>() : nullptr;
        return dialog && dialog->isVisible() && dialog->cubit()->state().campaignData.isComplete() ? dialog : nullptr;
    }
    // Presses the button on top, then the entry of its menu with that label.
    static void chooseEntry(test::ProgramRun& run, const QString& button, const QString& label)
    {
        // The ASSERT macros return from this function only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE; without it a test would carry on after a button that never
        // appeared.
        GlobalButton* face = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                DialogLayer* top = DialogHost::of(&run.window())->top();
                face = top ? top->findChild<GlobalButton*>(button) : nullptr;
                return face && face->isVisible();
            },
            10000));
        QTest::mouseClick(face, Qt::LeftButton);
        GlobalButton* entry = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // The entry is sought in the whole window and not under the top layer. The button
                // just pressed is excluded, since it stays visible and could carry the same label
                // as the entry.
                for (auto* b : run.window().findChildren<GlobalButton*>())
                    if (b->isVisible() && b->text() == label && b != face)
                        entry = b;
                return entry != nullptr;
            },
            10000));
        QTest::mouseClick(entry, Qt::LeftButton);
    }
    // Escape on the campaign dialog, then the close question confirmed.
    static void closeCampaignDialog(test::ProgramRun& run)
    {
        // After a status change the rebuilt bar takes the focus back, so Escape reaches the dialog.
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // The dialog is fetched again in each poll. With no focus widget at all
                // isAncestorOf answers false, so the wait simply goes on.
                CampaignOpenDialog* dialog = openDialog(run);
                return dialog && dialog->isAncestorOf(QApplication::focusWidget());
            },
            5000));
        test::tapUncovered(Qt::Key_Escape);
        // Two layers are the campaign dialog and the close question above it. This count holds
        // only when the campaign dialog was the sole layer before Escape, so close other dialogs
        // before calling this helper.
        ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->layers().size() == 2; }, 10000));
        // Confirming the question takes both layers away, which is why the next wait is for no top
        // layer at all rather than for one layer less.
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }, 10000));
    }
    // Picks a menu entry by its zero-based position: Enter opens the menu, Down is pressed row
    // times and Enter chooses. Row 2 means two Downs and the third entry, counted from a highlight
    // that starts on the first one. The pumps between give the menu time to open before the Downs
    // and to close before the next field is used. The field is dereferenced at once, so it has to
    // be on screen already.
    template <class T>
    void chooseInMenu(GlobalDropDownButtonWidget<T>* field, int row)
    {
        field->face()->setFocus();
        test::pumpEvents(20);
        test::tap(Qt::Key_Return);
        test::pumpEvents(150);
        for (int i = 0; i < row; ++i)
            test::tap(Qt::Key_Down);
        test::tap(Qt::Key_Return);
        test::pumpEvents(150);
    }
};

TEST_F(CampaignsEndToEnd, TheMenuOpensCampaignsAndACampaignCreatedWithTheKeysIsStoredAsADraft)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    // A PC without a till opens on the main menu; the demo tenant has the campaign extension.
    AppMainMenuNavigator* menu = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (auto* m : run.window().findChildren<AppMainMenuNavigator*>())
                if (m->isVisible())
                    menu = m;
            return menu != nullptr;
        },
        10000));
    test::pumpEvents(200);
    // The click is needed only when the menu did not give its search field the focus by itself.
    // Either way the wait below makes sure that the typed word ends up in the field.
    if (!menu->searchField()->lineEdit()->hasFocus())
        QTest::mouseClick(menu->searchField()->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return menu->searchField()->lineEdit()->hasFocus(); }, 5000));
    test::typeDemoKeys(QStringLiteral("kampanjer"));
    test::pumpEvents(50);
    // Down moves from the search field to the first hit and Enter opens it.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    CampaignsPage* page = campaignsPage(run);
    // The picture is taken before the assertion, because a failing ASSERT leaves the test at once
    // and nothing would show what was on screen instead.
    if (!page)
        test::screenshot(&run.window(), QStringLiteral("e2e_campaigns_menu_failed"));
    ASSERT_TRUE(page);
    // Active and new ones, by name as the stand-in answers.
    EXPECT_EQ(listedNames(page),
              (QStringList{"Hjelmkampanje 10 %", "Høstsalg tilbehør", "Klubbpriser sommer", "Personalpriser hele året",
                           "Vårkampanje terreng"}));
    test::pumpEvents(300);
    test::screenshot(&run.window(), QStringLiteral("e2e_campaigns_page"));

    test::tap(Qt::Key_N, Qt::ControlModifier);
    GlobalTextFieldWidget* name = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (name = shown<GlobalTextFieldWidget>(run, "campaignCreateName")); }, 10000));
    // The field can be visible before it has the focus. Typing earlier would lose the first
    // letters or send them to the page behind.
    ASSERT_TRUE(test::pumpUntil([&] { return name->lineEdit()->hasFocus(); }, 5000));
    test::typeText(QStringLiteral("Sommersalg sykler"));
    // Tab leads from the name to the display name; the stored row below proves the order of the
    // two fields, with "Sommersalg" under displayName.
    test::tap(Qt::Key_Tab);
    test::typeText(QStringLiteral("Sommersalg"));
    // The positions are tied to the order of the menus: entry 0 of the type is stored as CAMPAIGN,
    // entry 2 of the discount type as ORDER_DISCOUNT. Reordering either menu changes what this
    // test creates.
    chooseInMenu(shown<GlobalDropDownButtonWidget<CampaignTypeENUM>>(run, "campaignCreateType"), 0);
    chooseInMenu(shown<GlobalDropDownButtonWidget<CampaignDiscountTypeENUM>>(run, "campaignCreateDiscountType"), 2);
    shown<GlobalTextFieldWidget>(run, "campaignCreateCode")->lineEdit()->setFocus();
    test::typeText(QStringLiteral("SOMMER"));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_campaign_create"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    // The new campaign opens in its dialog; closing it asks first.
    CampaignOpenDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            DialogLayer* top = DialogHost::of(&run.window())->top();
            dialog = top ? top->findChild<CampaignOpenDialog*>() : nullptr;
            return dialog && dialog->isVisible() && dialog->cubit()->state().campaignData.isComplete();
        },
        10000));
    EXPECT_EQ(dialog->cubit()->state().campaign().name, QStringLiteral("Sommersalg sykler"));
    EXPECT_EQ(dialog->cubit()->state().campaign().status, CampaignStatusENUM::new_);
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_campaign_created_dialog"));
    test::tapUncovered(Qt::Key_Escape);
    // The dialog was the only layer, so a second one is the close question. Ctrl+Enter sent before
    // it exists would go to the campaign dialog instead.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->layers().size() == 2; }, 10000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }, 10000));

    // Back on the page, which searched again: the new draft is listed.
    ASSERT_TRUE(test::pumpUntil([&] { return listedNames(page).contains(QStringLiteral("Sommersalg sykler")); }, 10000))
        << listedNames(page).join(", ").toStdString();
    const api::Json* stored = nullptr;
    for (const auto& [uid, row] : standin.store().table(standin::campaign_figures::kCampaigns).rows())
        if (row.value("name", std::string()) == "Sommersalg sykler")
            stored = &row;
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->at("status"), "NEW");
    EXPECT_EQ(stored->at("displayName"), "Sommersalg");
    EXPECT_EQ(stored->at("type"), "CAMPAIGN");
    EXPECT_EQ(stored->at("discountType"), "ORDER_DISCOUNT");
    EXPECT_EQ(stored->at("campaignCode"), "SOMMER");
    // No store was picked in the form, yet the campaign carries exactly one, the demo store.
    ASSERT_EQ(stored->at("stores").size(), 1);
    EXPECT_EQ(stored->at("stores")[0].at("storeUid"), "store-demo-1");
    // Without a chosen customer group the key is left out altogether; an empty or null value under
    // it would fail here.
    EXPECT_FALSE(stored->contains("customerGroup"));
    // 30 days and a bit: today 00:00 to the end of the day 30 days on.
    const auto from = api::DateTime::parse(stored->at("validFrom").get<std::string>());
    const auto to = api::DateTime::parse(stored->at("validTo").get<std::string>());
    ASSERT_TRUE(from && to);
    // Microseconds divided by those of one hour, rounded down. From 1 June 00:00 to 1 July
    // 23:59:59 gives 30 * 24 + 23 = 743 hours, between the bounds 720 and 768. A change to or from
    // summer time inside the period moves it to 742 or 744, which the bounds still allow.
    const qint64 hours = (to->micros() - from->micros()) / 3'600'000'000LL;
    EXPECT_GE(hours, 30 * 24);
    EXPECT_LT(hours, 32 * 24);
    // On the store's clock (Oslo).
    const QTimeZone storeZone("Europe/Oslo");
    // The hours are read after conversion to Oslo time. The same instants in UTC lie one or two
    // hours earlier, depending on the season, so comparing unconverted values would fail.
    EXPECT_EQ(to->toQDateTime().toTimeZone(storeZone).time().hour(), 23);
    EXPECT_EQ(to->toQDateTime().toTimeZone(storeZone).time().minute(), 59);
    EXPECT_EQ(from->toQDateTime().toTimeZone(storeZone).time().hour(), 0);
}

// The whole road in English, two hours east of UTC: the "Campaigns" row of the main menu, Ctrl+N,
// the form by keys, a product included through the new campaign's dialog, activation with
// Ctrl+Enter, the list's "Active", and deactivation from the row opened again.
TEST_F(CampaignsEndToEnd, ACampaignMadeOnThePageIsFilledActivatedAndDeactivatedInTheBackend)
{
    // In this notation the sign is turned round: "UTC-2" is a clock two hours ahead of UTC. It is
    // set before the program starts and, being declared before run, is undone only after the
    // program has been destroyed.
    test::ScopedProcessTimeZone east{"UTC-2"};
    CampaignCreateInitialValidity::forget();
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(signInWithTheKeyboard(run, QStringLiteral("office01")));
    // Switched after the sign-in and before any text is compared. The menu row, the chips and the
    // banner are all matched by their English words below.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    test::pumpEvents(50);
    // Taken after the language change, so the labels handed to chooseEntry are in the same
    // language as the menus they are looked for in.
    const AppLocalizations& l = AppLocalizations::current();

    // A click on the menu's "Campaigns" row.
    MainMenuRowWidget* row = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            for (auto* r : run.window().findChildren<MainMenuRowWidget*>())
                if (r->isVisible() && r->title() == QStringLiteral("Campaigns"))
                    row = r;
            return row != nullptr;
        },
        10000));
    QTest::mouseClick(row, Qt::LeftButton);
    CampaignsPage* page = campaignsPage(run);
    ASSERT_TRUE(page);
    // "Create new" takes the focus once the list has its first answer.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // There may be no focus widget at all while the page is being built, hence the check
            // before its name is read.
            return QApplication::focusWidget()
                && QApplication::focusWidget()->objectName() == QStringLiteral("campaignCreateNew");
        },
        5000));

    // Ctrl+N and the form by keys: name, display name, type Campaign, discount Qualified products.
    test::tap(Qt::Key_N, Qt::ControlModifier);
    GlobalTextFieldWidget* name = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (name = shown<GlobalTextFieldWidget>(run, "campaignCreateName")); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return name->lineEdit()->hasFocus(); }, 5000));
    test::typeText(QStringLiteral("Autumn helmets"));
    test::tap(Qt::Key_Tab);
    test::typeText(QStringLiteral("Helmets"));
    chooseInMenu(shown<GlobalDropDownButtonWidget<CampaignTypeENUM>>(run, "campaignCreateType"), 0);
    // Entry 1 of the discount menu is stored as QUALIFIED_PRODUCT, a discount that needs products.
    // That is what makes the activation unavailable until one is included.
    chooseInMenu(shown<GlobalDropDownButtonWidget<CampaignDiscountTypeENUM>>(run, "campaignCreateDiscountType"), 1);
    test::tap(Qt::Key_Return, Qt::ControlModifier);

    CampaignOpenDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (dialog = openDialog(run)) != nullptr; }, 10000));
    const api::Json* stored = storedNamed("Autumn helmets");
    ASSERT_NE(stored, nullptr);
    const QString uid = QString::fromStdString(stored->at("campaignUid").get<std::string>());
    EXPECT_EQ(dialog->cubit()->state().campaign().campaignUid, uid);
    EXPECT_EQ(stored->at("status"), "NEW");
    EXPECT_EQ(stored->at("discountType"), "QUALIFIED_PRODUCT");
    // Today 00:00 on the store's clock (Oslo), not this PC's two hours east, to the end of the day 30
    // days on, sent in UTC.
    const QTimeZone storeZone("Europe/Oslo");
    const QDateTime storeNow = QDateTime::currentDateTimeUtc().toTimeZone(storeZone);
    const QDate today = storeNow.date();
    // 2,592,000 seconds are 30 days of 24 hours, added to the present moment and only then cut to
    // a date. At 14:00 on 10 March this gives 15:00 on 9 April, summer time having begun, so the
    // last day is 9 April. At 23:30 it gives 00:30 on 10 April and the last day is 10 April, where
    // addDays(30) would say 9 April.
    const QDate last = storeNow.addSecs(2'592'000).date();
    const std::string validFrom = stored->at("validFrom").get<std::string>();
    const std::string validTo = stored->at("validTo").get<std::string>();
    const auto from = api::DateTime::parse(validFrom);
    const auto to = api::DateTime::parse(validTo);
    ASSERT_TRUE(from && to);
    // The strings themselves have to be in UTC, not merely name the right instant with some
    // offset.
    EXPECT_TRUE(from->isUtc() && to->isUtc()) << validFrom << " " << validTo;
    // Both sides are brought to UTC before they are compared. For 10 March the expected start is 9
    // March 23:00 UTC; a start at midnight on this PC's clock would be 22:00 UTC and fail.
    EXPECT_EQ(from->toQDateTime().toUTC(), QDateTime(today, QTime(0, 0), storeZone).toUTC()) << validFrom;
    EXPECT_EQ(to->toQDateTime().toUTC(), QDateTime(last, QTime(23, 59, 59), storeZone).toUTC()) << validTo;
    // The dialog shows them on the store's clock.
    auto* shownFrom = dialog->findChild<QLabel*>(QStringLiteral("campaignInfoValidFrom"));
    ASSERT_NE(shownFrom, nullptr);
    EXPECT_EQ(shownFrom->text(), today.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 00:00"));
    // Nothing to activate yet.
    ASSERT_NE(dialog->activateButton(), nullptr);
    EXPECT_FALSE(dialog->activateButton()->isEnabled());

    // Include, Products: the first row that can be ticked, Space, Ctrl+Enter.
    ASSERT_NO_FATAL_FAILURE(chooseEntry(run, QStringLiteral("campaignIncludeMenu"), l.products()));
    ProductSearchView* search = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            search = run.window().findChild<ProductSearchView*>();
            // Several rows show that the product search has answered; the view alone is there
            // before its results.
            return search && search->isVisible() && search->list()->rowWidgets().size() >= 3;
        },
        10000));
    QString picked;
    // Rows without a checkbox cannot be included and are passed over. The object name of a product
    // row is its product uid, which lets the test compare it with the stored productUid further
    // down.
    for (GlobalListItem* item : search->findChildren<GlobalListItem*>())
        if (picked.isEmpty() && item->isCheckboxShown() && !item->objectName().isEmpty())
            picked = item->objectName();
    ASSERT_FALSE(picked.isEmpty());
    ASSERT_TRUE(test::focusOnRow<GlobalListItem>(search, picked));
    test::tap(Qt::Key_Space);
    test::pumpEvents(20);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            const api::Json* c = storedNamed("Autumn helmets");
            return c && c->at("selection").at("include").at("products").size() == 1;
        },
        10000));
    EXPECT_EQ(storedNamed("Autumn helmets")->at("selection").at("include").at("products")[0].at("productUid"),
              picked.toStdString());
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* list = dialog->findChild<CampaignSelectionItemListWidget*>();
            return list && list->isVisible() && list->rows().size() == 1 && dialog->activateButton()
                && dialog->activateButton()->isEnabled()
                && !dialog->cubit()->state().productCreateSelectionState.isInProgress();
        },
        10000));
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_campaign_road_included"));

    // Ctrl+Enter opens the activation, Ctrl+Enter confirms it with the period untouched.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The same keys open the activation and confirm it, so the second press has to wait for the
    // body to be there.
    ASSERT_TRUE(test::pumpUntil([&] { return shown(run, "campaignActivateBody") != nullptr; }, 10000));
    test::screenshot(&run.window(), QStringLiteral("e2e_campaign_road_activation"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return storedNamed("Autumn helmets")->at("status") == "ACTIVE"; }, 10000));
    // Compared as text with the strings saved after creation: confirming without touching the
    // period must send back exactly the same instants in the same form.
    EXPECT_EQ(storedNamed("Autumn helmets")->at("validFrom"), validFrom);
    EXPECT_EQ(storedNamed("Autumn helmets")->at("validTo"), validTo);
    ASSERT_TRUE(test::pumpUntil([&] { return shown(run, "campaignActivateBody") == nullptr; }, 10000));
    // The button for changing the status stands in the bar only after the dialog has taken over
    // the new status. Closing before that would race with the rebuilding of the bar.
    ASSERT_TRUE(test::pumpUntil([&] { return shown(run, "campaignChangeStatus") != nullptr; }, 10000));

    // Back on the page the list shows it active.
    ASSERT_NO_FATAL_FAILURE(closeCampaignDialog(run));
    ASSERT_TRUE(
        test::pumpUntil([&] { return listedStatus(page, QStringLiteral("Autumn helmets")) == "Active"; }, 10000))
        << listedStatus(page, QStringLiteral("Autumn helmets")).toStdString();
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_campaign_road_listed_active"));

    // The row opened again: "Change status", "Deactivate campaign", confirmed.
    GlobalListItem* listed = listedRow(page, QStringLiteral("Autumn helmets"));
    ASSERT_NE(listed, nullptr);
    QTest::mouseClick(listed->rowButton(), Qt::LeftButton);
    // The variable is set again because the dialog it pointed to was closed above.
    ASSERT_TRUE(test::pumpUntil([&] { return (dialog = openDialog(run)) != nullptr; }, 10000));
    EXPECT_EQ(dialog->cubit()->state().campaign().status, CampaignStatusENUM::active);
    ASSERT_NO_FATAL_FAILURE(
        chooseEntry(run, QStringLiteral("campaignChangeStatus"), l.campaignDeactivateButtonLabel()));
    ASSERT_TRUE(test::pumpUntil([&] { return shown(run, "confirmDialogBody") != nullptr; }, 10000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Deactivating puts the campaign back to NEW, the status it was created with; the banner and
    // the list call it Draft.
    ASSERT_TRUE(test::pumpUntil([&] { return storedNamed("Autumn helmets")->at("status") == "NEW"; }, 10000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return GlobalBanner::current()
                && GlobalBanner::current()->text() == QStringLiteral("Status of campaign was updated to Draft");
        },
        10000));
    // Deactivation changes the status only: the included product stays, so the campaign could be
    // activated again as it is.
    EXPECT_EQ(storedNamed("Autumn helmets")->at("selection").at("include").at("products").size(), 1);
    ASSERT_TRUE(test::pumpUntil([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }, 5000));
    test::pumpEvents(50);
    test::screenshot(&run.window(), QStringLiteral("e2e_campaign_road_deactivated"));
    ASSERT_NO_FATAL_FAILURE(closeCampaignDialog(run));
    ASSERT_TRUE(
        test::pumpUntil([&] { return listedStatus(page, QStringLiteral("Autumn helmets")) == "Draft"; }, 10000));
}

} // namespace
