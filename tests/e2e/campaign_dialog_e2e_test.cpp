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
#include "app/root/tallyra_sales_app.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "backoffice/campaigns/selection/campaign_select_products_button.h"
#include "backoffice/campaigns/selection/campaign_selection_item_list.h"
#include "core/state/spawn.h"
#include "data/repository/repository_holder.h"
#include "features/navigation/app_page_cubit.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "standin/areas/campaigns.h"
#include "standin/server.h"
#include "standin/store.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "support/uncovered_keys.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
namespace campaign_figures = tallyra::standin::campaign_figures;

namespace {

const QString kDemoDraft = QStringLiteral("campaign-demo-spring");

// Turns a character into a key code by its distance from '0' or 'a': the 'o' of "office01" is 14
// past 'a' and becomes Key_A + 14, which is Key_O. The sum only fits ASCII letters and digits, so
// keep other characters out of the text. Case is lost, as letters are lowered first.
void typeCampaignKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// The back-office PC at Storgata, signed in as Kari, with the whole program against the stand-in.
class CampaignDialogEndToEnd : public test::StandinClientTest {
protected:
    // Gives null until the login page is current and has its view, so it can be polled while pages
    // change.
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Keys go to whatever has the focus, so each wait here must end before the next typing starts.
    // The asserts return from this method only; callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // A QPointer turns null when the page is deleted. The wait below counts that as success,
        // and the last Return is pressed only if the page is still there.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typeCampaignKeys(QStringLiteral("office01"));
        test::tap(Qt::Key_Return);
        typeCampaignKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeCampaignKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        typeCampaignKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeCampaignKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        // The signed-in page can be current before its start-up work is done, so the page cubit's
        // init state is waited for too.
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    // Returns a reference, so an unknown uid needs an object that outlives the call: the static
    // null value. It is not an object, which storedText uses to tell that the row is absent.
    const nlohmann::ordered_json& stored(const QString& uid)
    {
        static const nlohmann::ordered_json none;
        const auto* row = standin.store().table(campaign_figures::kCampaigns).find(uid);
        return row ? *row : none;
    }
    // A missing row or key gives an empty string, so this can be polled at any time. The key must
    // name a text field, since get<std::string> throws on other JSON types.
    std::string storedText(const QString& uid, const char* key)
    {
        const auto& row = stored(uid);
        return row.is_object() && row.contains(key) ? row.at(key).get<std::string>() : std::string();
    }
    // Looks only in the top layer of the dialog host. A widget in a dialog underneath is therefore
    // not found, and a null result can mean that its dialog is covered, closed or not yet open.
    // The waits for a sub-dialog to open and to go both rest on this.
    template <class T = QWidget>
    static T* onTop(QWidget* window, const QString& name)
    {
        DialogLayer* top = DialogHost::of(window)->top();
        if (!top)
            return nullptr;
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Presses the button, then the entry of its menu with that label.
    static void chooseEntry(QWidget* window, const QString& button, const QString& label)
    {
        // The button may appear only after the dialog has rebuilt itself, so it is waited for and
        // then looked up again for the click.
        ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, button) != nullptr; }, 10000));
        QTest::mouseClick(onTop(window, button), Qt::LeftButton);
        GlobalButton* entry = nullptr;
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // The entry is searched in the whole window, as the menu need not be part of the
                // top dialog layer. The pressed button is left out by its object name in case it
                // carries the same label. If several buttons match, the last one found is clicked.
                for (auto* b : window->findChildren<GlobalButton*>())
                    if (b->isVisible() && b->text() == label && b->objectName() != button)
                        entry = b;
                return entry != nullptr;
            },
            10000));
        QTest::mouseClick(entry, Qt::LeftButton);
    }
    static bool bannerShows(const QString& text)
    {
        return GlobalBanner::current() && GlobalBanner::current()->text() == text;
    }

    // Holds the program's data for one test. The run is a local of the test body and so ends
    // before this member removes the directory.
    QTemporaryDir dir;
};

} // namespace

TEST_F(CampaignDialogEndToEnd, ADraftIsRenamedActivatedAndDeactivatedInTheBackend)
{
    test::ProgramRun run(dir.filePath(QStringLiteral("data")));
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    QWidget* window = &run.window();
    // Kari reads Norwegian; the texts below are checked in English.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    test::pumpEvents(20);
    const AppLocalizations& l = AppLocalizations::current();
    // Copied before any change, to be compared after activation.
    const std::string validFrom = storedText(kDemoDraft, "validFrom");
    const std::string validTo = storedText(kDemoDraft, "validTo");
    ASSERT_EQ(storedText(kDemoDraft, "status"), "NEW");

    RepositoryHolder& r = run.root().repositories();
    CampaignOpenRepositories repositories{r.campaignRepository(),      r.productGroupRepository(),
                                          r.storeRepository(),         r.brandRepository(),
                                          r.customerGroupRepository(), {r.priceRepository(), r.productRepository()}};
    // The lambda captures nothing and takes all it needs as parameters. These are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension. The task is done only when the dialog has closed, which the end of the test
    // waits for.
    auto closing = test::start([](QWidget* at, CampaignOpenRepositories repos) -> QCoro::Task<void> {
        auto opening = CampaignOpenDialog::open(at, std::move(repos), kDemoDraft);
        co_await std::move(opening);
    }(window, repositories));
    CampaignOpenDialog* dialog = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            dialog = onTop<CampaignOpenDialog>(window, "campaignOpenDialog");
            return dialog && dialog->cubit()->state().campaignData.isComplete();
        },
        10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "campaignInfoRow") != nullptr; }, 10000));
    // The draft's selection: two products, a brand and a group included, a product and a group
    // excluded; its pickers beside it.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* list = window->findChild<CampaignSelectionItemListWidget*>();
            return list && list->isVisible() && list->rows().size() == 6;
        },
        10000));
    EXPECT_EQ(dialog->findChildren<CampaignSelectProductsButtonWidget*>().size(), 2);
    test::pumpEvents(50);
    test::screenshot(window, QStringLiteral("e2e_campaign_dialog_draft"));

    // The name: "Edit name" in the options, a new name, Ctrl+Enter; the backend holds it.
    ASSERT_NO_FATAL_FAILURE(chooseEntry(window, "campaignOptions", l.campaignEditNameButtonLabel()));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "campaignEditName") != nullptr; }, 10000));
    auto* name = onTop<GlobalTextFieldWidget>(window, "campaignEditName");
    ASSERT_TRUE(test::holdsTheKeys(name->lineEdit())) << "the name has the keys as its dialog opens";
    // The old name is selected and deleted first; otherwise the typed text would be added to it.
    name->lineEdit()->selectAll();
    test::tap(Qt::Key_Backspace);
    test::typeText(QStringLiteral("Spring trails"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The store is checked first and the closing second: the edit dialog goes only after the
    // answer, and until then the next Ctrl+Enter would land in it.
    ASSERT_TRUE(test::pumpUntil([&] { return storedText(kDemoDraft, "name") == "Spring trails"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "campaignEditName") == nullptr; }, 10000));
    EXPECT_TRUE(bannerShows(l.campaignNameUpdatedSuccessBannerText()));
    // Only the name was edited; the display name is a field of its own and must keep its value.
    EXPECT_EQ(storedText(kDemoDraft, "displayName"), "Vårkampanje");

    // Activation: Ctrl+Enter opens it, Ctrl+Enter again with the period untouched.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "campaignActivateBody") != nullptr; }, 10000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return storedText(kDemoDraft, "status") == "ACTIVE"; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "campaignActivateBody") == nullptr; }, 10000));
    EXPECT_TRUE(bannerShows(l.campaignActivatedSuccessBannerText()));
    // No dates were sent, so the backend kept its own.
    EXPECT_EQ(storedText(kDemoDraft, "validFrom"), validFrom);
    EXPECT_EQ(storedText(kDemoDraft, "validTo"), validTo);
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "campaignChangeStatus") != nullptr; }, 10000));
    test::pumpEvents(50);
    test::screenshot(window, QStringLiteral("e2e_campaign_dialog_active"));

    // Deactivation: "Change status", its one entry, confirmed.
    ASSERT_NO_FATAL_FAILURE(chooseEntry(window, "campaignChangeStatus", l.campaignDeactivateButtonLabel()));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "confirmDialogBody") != nullptr; }, 10000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // A deactivated campaign goes back to "NEW", the same status the draft began with.
    ASSERT_TRUE(test::pumpUntil([&] { return storedText(kDemoDraft, "status") == "NEW"; }, 10000));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return bannerShows(l.campaignStatusUpdatedSuccessBannerText(l.campaignStatusNewLabel())); }, 10000));
    // Pins the wording itself, since the check above takes both sides from the same localization:
    // the stored "NEW" is shown to the user as "Draft".
    EXPECT_EQ(l.campaignStatusUpdatedSuccessBannerText(l.campaignStatusNewLabel()),
              QStringLiteral("Status of campaign was updated to Draft"));
    ASSERT_TRUE(test::pumpUntil([&] { return onTop(window, "campaignActivate") != nullptr; }, 10000));

    // Closing asks first.
    test::tapUncovered(Qt::Key_Escape);
    // Two layers are the campaign dialog and the question on top of it. Ctrl+Enter then answers
    // the question, and the opening task finishes.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(window)->layers().size() == 2; }, 10000));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return closing.done(); }, 10000));
    EXPECT_EQ(storedText(kDemoDraft, "name"), "Spring trails");
}
