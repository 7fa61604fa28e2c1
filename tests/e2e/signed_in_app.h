#pragma once
// The program signed in as a PC of the stand-in's demo: linked with its device code, then the demo
// user with the keyboard or Ola Hansen on the touch pad; and the places the end-to-end tests reach
// from there (the sale page, the open sale with a line, the main menu, the dialog on top).

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "app/auth/auth_cubit.h"
#include "app/login/view/login_device_users_widget.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "core/ui/focus_node.h"
#include "features/customers/search/customer_search_view.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "sale_pin_gate.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra::test {

inline void typeDemoKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

class SignedInAppTest : public StandinClientTest {
protected:
    LoginPage* loginPage(ProgramRun& run)
    {
        return run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
    }
    void link(ProgramRun& run, const QString& code)
    {
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typeDemoKeys(code);
        tap(Qt::Key_Return);
        typeDemoKeys(QStringLiteral("1001"));
        tap(Qt::Key_Return);
        typeDemoKeys(QStringLiteral("1234"));
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        if (onboarding)
            tap(Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return loginPage(run) && loginPage(run)->view(); }, 10000));
    }
    void signedInAt(ProgramRun& run)
    {
        ASSERT_TRUE(pumpUntil([&] { return run.auth().state().status == AuthStatus::authenticated; }, 10000))
            << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
        ASSERT_TRUE(pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        ASSERT_TRUE(pumpUntil([&] { return run.root().lookup<SaleCubit>().state().initState.isComplete(); }, 10000));
    }
    void signInWithTheKeyboard(ProgramRun& run, const QString& code)
    {
        ASSERT_NO_FATAL_FAILURE(link(run, code));
        ASSERT_TRUE(pumpUntil([&] { return loginPage(run)->view()->body()->keyboardForm() != nullptr; }, 10000));
        typeDemoKeys(QStringLiteral("1001"));
        tap(Qt::Key_Return);
        typeDemoKeys(QStringLiteral("1234"));
        tap(Qt::Key_Return);
        ASSERT_NO_FATAL_FAILURE(signedInAt(run));
    }
    void signInOnThePad(ProgramRun& run)
    {
        ASSERT_NO_FATAL_FAILURE(link(run, QStringLiteral("touch001")));
        LoginDeviceUsersWidget* users = nullptr;
        ASSERT_TRUE(pumpUntil(
            [&] {
                users = loginPage(run)->view()->body()->deviceUsers();
                return users && !users->userButtons().isEmpty();
            },
            10000));
        pumpEvents(100);
        DeviceUserButtonWidget* ola = nullptr;
        for (auto* b : users->userButtons())
            if (b->label() == u"Ola Hansen")
                ola = b;
        ASSERT_TRUE(ola);
        QTest::mouseClick(ola, Qt::LeftButton);
        LoginDeviceUserView* pad = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            auto* top = DialogHost::of(&run.window())->top();
            pad = top ? top->findChild<LoginDeviceUserView*>() : nullptr;
            return pad != nullptr;
        }));
        for (int d : {2, 3, 4, 5})
            QTest::mouseClick(pad->numpad()->digitKey(d), Qt::LeftButton);
        QTest::mouseClick(pad->signInButton(), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(signedInAt(run));
    }
    // The keyboard till signed in, on the sale page.
    SaleKeyboardModeView* salePage(ProgramRun& run)
    {
        signInWithTheKeyboard(run, QStringLiteral("demo1234"));
        if (::testing::Test::HasFatalFailure()
            || !pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000))
            return nullptr;
        pumpEvents(100);
        return run.window().findChild<SaleKeyboardModeView*>();
    }
    // Enter on Sale: the open sale, its product search focused.
    OpenSaleView* openSale(ProgramRun& run)
    {
        if (!salePage(run))
            return nullptr;
        tap(Qt::Key_Return);
        if (!passSalePinGate(run.window()))
            return nullptr;
        OpenSaleView* view = OpenSaleDialog::currentView();
        if (!pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000))
            return nullptr;
        return view;
    }
    // The open sale with one scanned line, its product search focused.
    OpenSaleView* saleWithALine(ProgramRun& run)
    {
        OpenSaleView* view = openSale(run);
        if (!view)
            return nullptr;
        SaleCubit& sale = run.root().lookup<SaleCubit>();
        typeDemoKeys(QStringLiteral("7090020000770"));
        tap(Qt::Key_Return);
        // The first line asks for the PIN again when the sale took more than its ten seconds to open.
        if (!untilDoneAnsweringThePin(
                run.window(), [&] { return sale.state().getOrderLines().size() == 1; }, 15000))
            return nullptr;
        return view;
    }
    // The main menu over the sale page, its search focused.
    AppMainMenuNavigator* mainMenu(ProgramRun& run)
    {
        tap(Qt::Key_Escape);
        AppMainMenuNavigator* menu = nullptr;
        pumpUntil(
            [&] {
                auto* top = DialogHost::of(&run.window())->top();
                menu = top ? top->findChild<AppMainMenuNavigator*>() : nullptr;
                return menu && menu->searchField()->lineEdit()->hasFocus();
            },
            5000);
        return menu;
    }
    template <class View>
    View* topDialogView(ProgramRun& run, int ms = 10000)
    {
        View* view = nullptr;
        pumpUntil(
            [&] {
                auto* top = DialogHost::of(&run.window())->top();
                view = top ? top->findChild<View*>() : nullptr;
                return view != nullptr;
            },
            ms);
        return view;
    }
    // A label, a painted list cell or a customer row shown under in holds the text.
    static bool showsLabel(QWidget* in, const QString& text)
    {
        for (QLabel* label : in->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(text))
                return true;
        for (ListPaintedCell* cell : in->findChildren<ListPaintedCell*>())
            for (const ListCellLine& line : cell->lines())
                for (const ListCellPart& part : line.parts)
                    if (cell->isVisible() && part.text.contains(text))
                        return true;
        for (CustomerRowCellsWidget* cells : in->findChildren<CustomerRowCellsWidget*>())
            if (cells->isVisible() && cells->texts().join(u'|').contains(text))
                return true;
        return false;
    }

    QTemporaryDir dir;
};

} // namespace tallyra::test
