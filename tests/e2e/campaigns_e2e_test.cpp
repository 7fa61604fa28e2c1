#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "backoffice/campaigns/campaigns_page.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/search/campaign_search_cubit.h"
#include "backoffice/campaigns/search/campaign_search_view.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "signed_in_app.h"
#include "standin/areas/campaigns.h"
#include "standin/store.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// The back-office PC of Storgata finds the demo campaigns and creates one.
class CampaignsEndToEnd : public test::SignedInAppTest {
protected:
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
    static QStringList listedNames(CampaignsPage* page)
    {
        QStringList out;
        for (QWidget* holder : page->searchView()->list()->rowWidgets())
            for (QLabel* l : holder->findChildren<QLabel*>(QStringLiteral("campaignName")))
                out << l->text();
        return out;
    }
    template <class T = QWidget>
    static T* shown(test::ProgramRun& run, const QString& name)
    {
        for (T* w : run.window().findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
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
    if (!menu->searchField()->lineEdit()->hasFocus())
        QTest::mouseClick(menu->searchField()->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return menu->searchField()->lineEdit()->hasFocus(); }, 5000));
    test::typeDemoKeys(QStringLiteral("kampanjer"));
    test::pumpEvents(50);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    CampaignsPage* page = campaignsPage(run);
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
    ASSERT_TRUE(test::pumpUntil([&] { return name->lineEdit()->hasFocus(); }, 5000));
    test::typeText(QStringLiteral("Sommersalg sykler"));
    test::tap(Qt::Key_Tab);
    test::typeText(QStringLiteral("Sommersalg"));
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
    test::tap(Qt::Key_Escape);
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
    ASSERT_EQ(stored->at("stores").size(), 1);
    EXPECT_EQ(stored->at("stores")[0].at("storeUid"), "store-demo-1");
    EXPECT_FALSE(stored->contains("customerGroup"));
    // 30 days and a bit: today 00:00 to the end of the day 30 days on.
    const auto from = api::DateTime::parse(stored->at("validFrom").get<std::string>());
    const auto to = api::DateTime::parse(stored->at("validTo").get<std::string>());
    ASSERT_TRUE(from && to);
    const qint64 hours = (to->micros() - from->micros()) / 3'600'000'000LL;
    EXPECT_GE(hours, 30 * 24);
    EXPECT_LT(hours, 32 * 24);
    EXPECT_EQ(to->toLocal().hour(), 23);
    EXPECT_EQ(to->toLocal().minute(), 59);
    EXPECT_EQ(from->toLocal().hour(), 0);
}

} // namespace
