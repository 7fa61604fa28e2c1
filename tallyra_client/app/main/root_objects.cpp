/*
 * Tells the root how to make the objects it hands out, from repositories and cubits to menu
 * targets, routes and reactions to sign-in. A provide call only stores a factory; the factory
 * fetches what it depends on with lookup when it runs. Callbacks that may be called much later
 * hold a QPointer to the root or a shared cubit. The area setups at the end fill a shared list
 * that the menu targets' factory reads, so they must run before anything looks up those targets or
 * an object built on them, such as AppPageCubit or AppNavigation.
 */
#include "app/root/tallyra_sales_app.h"

#include <QPointer>
#include <QTimer>

#include "features/openers/feature_dialog_openers.h"

#include "app/app_bar/app_bar_widget.h"
#include "app/auth/auth_cubit.h"
#include "app/authenticated/authenticated_app.h"
#include "app/auto_logout/auto_logout_cubit.h"
#include "app/confirm_password/confirm_password_dialog.h"
#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/crash_reporter/crash_reporter.h"
#include "app/devtools/devtools_dialog.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/life_cycle/app_cubit.h"
#include "app/log_out/log_out_cubit.h"
#include "app/log_out/log_out_user.h"
#include "app/login/cubit/login_cubit.h"
#include "app/login/view/login_page.h"
#include "app/main/app_settings_root.h"
#include "app/main/area_setup.h"
#include "app/onboarding/onboarding_cubit.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/app_routes.h"
#include "app/select_onboarding/registration_check.h"
#include "app/select_onboarding/select_onboarding_dialog.h"
#include "app/splash/splash_page.h"
#include "core/root/opener_slot.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/device/device_manager.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/device_info.h"
#include "data/models/tenant.h"
#include "data/repository/accounting_repository.h"
#include "data/repository/asset_repository.h"
#include "data/repository/auth_repository.h"
#include "data/repository/config_repository.h"
#include "data/repository/consent_repository.h"
#include "data/repository/country_repository.h"
#include "data/repository/currency_repository.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/ehf_repository.h"
#include "data/repository/extension_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/notification_repository.h"
#include "data/repository/onboarding_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/reasons_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/reports_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/store_repository.h"
#include "data/repository/template_repository.h"
#include "data/repository/tenant_repository.h"
#include "data/repository/till_repository.h"
#include "data/user/user_manager.h"
#include "features/customers/search/customer_search_dialogs.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/receipts/unfinished_receipt_tasks.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/leave_order_actions.h"
#include "features/setup/customer_menu_targets.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "widgets/banner.h"

namespace tallyra {

namespace {
// After the page that follows a sign-in has come up.
constexpr int kSavedOrderNoticeDelayMs = 500;
// A repository of the holder, which owns it for the whole run.
template <class Repository>
void provideHeld(TallyraSalesApp& root, Repository& (RepositoryHolder::*get)())
{
    // The factory keeps only the pointer to the getter and takes the holder from the root it is
    // given, so no repository is touched at registration.
    root.provide<Repository>([get](TallyraSalesApp& r) {
        // The deleter does nothing, because the holder owns the repository. An ordinary shared_ptr
        // here would delete it a second time. The pointer does not prolong the repository's life
        // either, so the holder has to outlive its users.
        return std::shared_ptr<Repository>(&(r.repositories().*get)(), [](Repository*) {});
    });
}
} // namespace

void registerRootObjects(TallyraSalesApp& root)
{
    // A call of an empty opener slot tells the user on the window's banner.
    openerSet<EmptySlotNotice>().show = [](const QString& text) { GlobalBanner::showWarningBanner(text); };
    // The repositories that the areas' screens read at each opening, while the root lives.
    QPointer<TallyraSalesApp> rootGuard(&root);
    // The answer is null once the root is gone, so a screen has to test it at each opening rather
    // than keep an earlier pointer.
    openerSet<RootRepositories>().held = [rootGuard]() -> RepositoryHolder* {
        return rootGuard ? &rootGuard->repositories() : nullptr;
    };
    // The repositories, owned by the holder.
    provideHeld(root, &RepositoryHolder::onboardingRepository);
    // The type that lookup asks for is deduced from the getter's return type: authRepository
    // registers what lookup<AuthRepository>() finds.
    provideHeld(root, &RepositoryHolder::authRepository);
    // The factories of the auth, login, onboarding and registration check objects and of AppCubit
    // all look this one up.
    provideHeld(root, &RepositoryHolder::deviceRepository);
    provideHeld(root, &RepositoryHolder::accountingRepository);
    provideHeld(root, &RepositoryHolder::assetRepository);
    provideHeld(root, &RepositoryHolder::configRepository);
    provideHeld(root, &RepositoryHolder::consentRepository);
    provideHeld(root, &RepositoryHolder::countryRepository);
    provideHeld(root, &RepositoryHolder::currencyRepository);
    provideHeld(root, &RepositoryHolder::customerContactRepository);
    provideHeld(root, &RepositoryHolder::customerGroupRepository);
    provideHeld(root, &RepositoryHolder::customerRepository);
    provideHeld(root, &RepositoryHolder::ehfRepository);
    provideHeld(root, &RepositoryHolder::extensionRepository);
    provideHeld(root, &RepositoryHolder::notificationRepository);
    provideHeld(root, &RepositoryHolder::printerRepository);
    provideHeld(root, &RepositoryHolder::reasonsRepository);
    provideHeld(root, &RepositoryHolder::storeRepository);
    provideHeld(root, &RepositoryHolder::templateRepository);
    provideHeld(root, &RepositoryHolder::tenantRepository);
    provideHeld(root, &RepositoryHolder::tillRepository);
    provideHeld(root, &RepositoryHolder::orderRepository);
    provideHeld(root, &RepositoryHolder::deliveryRepository);
    provideHeld(root, &RepositoryHolder::receiptRepository);
    provideHeld(root, &RepositoryHolder::productRepository);
    provideHeld(root, &RepositoryHolder::handlingRepository);
    // This is a separate type from HandlingRepository, and the sale's backend takes both.
    provideHeld(root, &RepositoryHolder::orderHandlingRepository);
    // Store reports.
    provideHeld(root, &RepositoryHolder::reportsRepository);

    // The cubits are registered with a second function that closes them. Backends and contexts
    // have no such step.
    root.provide<AuthCubit>(
        [](TallyraSalesApp& r) {
            AuthBackend backend = AuthBackend::of(r.lookup<DeviceRepository>(), r.lookup<ExtensionRepository>());
            // The hook is set before the backend is moved into the cubit; after the move this
            // local no longer holds it.
            backend.forgetLoggedRequests = [] { HTTPLogRepository::instance().clearForLogOut(); };
            return AuthCubit::create(std::move(backend));
        },
        [](AuthCubit& cubit) { cubit.close(); });

    root.provide<TillCubit>(
        [](TallyraSalesApp& r) {
            return TillCubit::create(TillBackend::of(r.lookup<TillRepository>(), r.lookup<CurrencyRepository>()),
                                     [](std::exception_ptr error, const QVariantMap& context) {
                                         // The reporter takes plain texts, so each value is
                                         // converted: a number 7 under "till" becomes the text
                                         // "7". A value that QVariant cannot turn into a string,
                                         // such as a nested map, arrives as an empty text with its
                                         // key kept.
                                         QMap<QString, QString> texts;
                                         for (auto it = context.begin(); it != context.end(); ++it)
                                             texts.insert(it.key(), it.value().toString());
                                         // The stack trace is taken in this callback, so it shows
                                         // where the error was reported, which need not be where
                                         // it was thrown. The exception itself travels in the
                                         // exception_ptr.
                                         CrashReporter::instance().captureExceptionWithContext(error, texts,
                                                                                               currentStackTrace());
                                     });
        },
        [](TillCubit& cubit) { cubit.close(); });
    // The open sale: one engine for the whole run, started after each sign-in.
    root.provide<SaleCubit>(
        [](TallyraSalesApp& r) {
            return SaleCubit::create(SaleBackend::of(
                r.lookup<OrderRepository>(), r.lookup<CustomerRepository>(), r.lookup<CustomerContactRepository>(),
                r.lookup<DeliveryRepository>(), r.lookup<ReceiptRepository>(), r.lookup<ProductRepository>(),
                r.lookup<HandlingRepository>(), r.lookup<OrderHandlingRepository>()));
        },
        [](SaleCubit& cubit) { cubit.close(); });
    // The onboarding page comes back to the till views; the sale installs its park-or-confirm.
    root.provide<TillContext>([](TallyraSalesApp& r) {
        auto context = std::make_shared<TillContext>();
        // shared_from_this hands out a pointer to a base type, hence the cast. It is not checked
        // at run time, but the object came from lookup<TillCubit>(), so the type is right. The
        // context then shares ownership of the cubit instead of holding a bare reference.
        context->cubit = std::static_pointer_cast<TillCubit>(r.lookup<TillCubit>().shared_from_this());
        // This is a second backend beside the cubit's own, built over the same two repositories,
        // so both work on the same repository objects.
        context->backend = TillBackend::of(r.lookup<TillRepository>(), r.lookup<CurrencyRepository>());
        context->actions.openOnboarding = [](QWidget* at) -> QCoro::Task<void> {
            auto page = OnboardingPage::open(at);
            co_await std::move(page);
        };
        // Looking the sale up here means that a TillContext cannot be built without a SaleCubit.
        // The action below keeps its own share, so the cubit object stays alive as long as the
        // action does.
        auto sale = std::static_pointer_cast<SaleCubit>(r.lookup<SaleCubit>().shared_from_this());
        context->actions.parkOrConfirmOrder = [sale](QWidget* at) -> QCoro::Task<void> {
            auto parking = onParkOrConfirmOrder(at, sale);
            co_await std::move(parking);
        };
        return context;
    });
    root.provide<LoginBackend>([](TallyraSalesApp& r) {
        return std::make_shared<LoginBackend>(
            LoginBackend::of(r.lookup<AuthCubit>(), r.lookup<AuthRepository>(), r.lookup<DeviceRepository>()));
    });
    root.provide<ConfirmPasswordBackend>([](TallyraSalesApp& r) {
        auto backend = std::make_shared<ConfirmPasswordBackend>(ConfirmPasswordBackend::of(
            r.lookup<AuthCubit>(), r.lookup<AuthRepository>(), r.lookup<TenantRepository>()));
        // A PIN found locked signs out through the log-out, which saves the open order first.
        QPointer<TallyraSalesApp> guard(&r);
        // The log-out sequence is looked up when the sign-out happens, not when this backend is
        // built. Building the backend therefore does not depend on the log-out objects, which are
        // registered further down.
        backend->signOut = [guard]() -> QCoro::Task<void> {
            if (!guard)
                co_return;
            // The local shared pointer lives in the coroutine's frame and keeps the sequence alive
            // across the await, even if the root goes away meanwhile. The guard is not read again
            // after it.
            auto sequence = guard->lookup<LogOutSequence>().shared_from_this();
            auto signingOut = sequence->onSignOutWithoutAsking();
            co_await std::move(signingOut);
        };
        return backend;
    });
    root.provide<OnboardingBackend>([](TallyraSalesApp& r) {
        return std::make_shared<OnboardingBackend>(
            OnboardingBackend::of(r.lookup<OnboardingRepository>(), r.lookup<DeviceRepository>()));
    });
    root.provide<RegistrationCheckBackend>([](TallyraSalesApp& r) {
        return std::make_shared<RegistrationCheckBackend>(
            RegistrationCheckBackend::of(r.lookup<DeviceRepository>(), r.lookup<AuthRepository>()));
    });
    // What the rows of the main menu open: the code that builds a page or dialog registers it here.
    auto menus = std::make_shared<QList<MenuTargetsSetup>>();
    // The factory shares the list itself, which is still empty at this point. Setups added further
    // down are seen as long as they are in the list before this factory runs; one added later
    // would not be called by that run.
    root.provide<AppMenuTargets>([menus](TallyraSalesApp& r) {
        auto targets = std::make_shared<AppMenuTargets>();
        targets->changeThemeToDefault = [] { ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault); };
        QPointer<TallyraSalesApp> guard(&r);
        // The menu can outlast the root, so the row does nothing when the guard is empty.
        // Otherwise it takes the same sequence as the logout intent.
        targets->buttons.insert(AppMenuAction::logOut, [guard](QWidget* context) {
            if (guard)
                spawn(guard->lookup<LogOutSequence>().onLogoutUser(context), QStringLiteral("AppMenu.logOut"));
        });
        // Each area's rows (its setup, below).
        for (const MenuTargetsSetup& setup : *menus)
            setup(*targets);
        return targets;
    });
    root.provide<AppPageCubit>(
        [](TallyraSalesApp& r) {
            auto menu = std::make_shared<AppMenuItems>();
            // The targets are in place before the cubit receives the menu. This lookup is also
            // what ties the page controller to the area setups: they must have been collected by
            // now.
            menu->targets() = r.lookup<AppMenuTargets>();
            return AppPageCubit::create(AppPageBackend::of(r.lookup<HandlingRepository>()), menu);
        },
        [](AppPageCubit& cubit) { cubit.close(); });
    // The menu tree of the run, held by the page controller.
    root.provide<AppMenuItems>([](TallyraSalesApp& r) { return r.lookup<AppPageCubit>().menu(); });
    root.provide<AppNavigation>([](TallyraSalesApp& r) {
        AppPageCubit& pages = r.lookup<AppPageCubit>();
        auto cubit = std::static_pointer_cast<AppPageCubit>(pages.shared_from_this());
        // The page controller holds the menu and the menu holds this callback. A strong pointer in
        // the callback would close that ring, and none of the three would ever be freed.
        std::weak_ptr<AppPageCubit> weak = cubit;
        pages.menu()->setOnTouchModeToggled([weak] {
            // After the controller is gone the lock fails and a toggle has no effect.
            if (auto c = weak.lock())
                c->onActivePageChanged(std::nullopt);
        });
        auto navigation = std::make_shared<AppNavigation>(cubit);
        // A phone number typed into the menu search: the customer search, already searching for it.
        QPointer<TallyraSalesApp> guard(&r);
        // The title and the search text are taken by value, so they live in the coroutine's frame
        // and do not depend on the caller's strings once the coroutine suspends.
        navigation->openCustomerSearch = [guard](QWidget* context, QString title,
                                                 QString initialSearchText) -> QCoro::Task<void> {
            if (!guard)
                co_return;
            CustomerSearchDialogArgs args;
            args.title = std::move(title);
            args.initialSearchText = std::move(initialSearchText);
            // The customer context is built from the root before the await. Nothing after it uses
            // the guard, so the root may go away while the dialog is open.
            auto searching = openCustomerSearchDialog(context, customerFeatureContext(*guard), std::move(args));
            co_await std::move(searching);
        };
        return navigation;
    });
    root.provide<LogOutCubit>(
        [](TallyraSalesApp& r) {
            QPointer<TallyraSalesApp> guard(&r);
            auto sale = [guard]() -> std::shared_ptr<SaleCubit> {
                // Null means that there is no sale to look at: the root is gone, or no SaleCubit
                // has been made yet. The isMade test stands before the lookup so that a log-out in
                // that state asks for no cubit.
                if (!guard || !guard->isMade<SaleCubit>())
                    return nullptr;
                return std::static_pointer_cast<SaleCubit>(guard->lookup<SaleCubit>().shared_from_this());
            };
            // The backend gets the function, not a cubit, so the question of whether a sale exists
            // is answered when the function is called. A sale made after this point is still
            // found.
            return LogOutCubit::create(LogOutBackend::of(r.lookup<OrderRepository>(), std::move(sale)));
        },
        [](LogOutCubit& cubit) { cubit.close(); });
    // Every sign-out of the app goes through it.
    root.provide<LogOutSequence>([](TallyraSalesApp& r) {
        auto cubit = std::static_pointer_cast<LogOutCubit>(r.lookup<LogOutCubit>().shared_from_this());
        // The sequence shares ownership of its cubit and takes its other steps from the root.
        return LogOutSequence::create(std::move(cubit), LogOutSequenceActions::of(r));
    });
    root.provide<AutoLogoutCubit>([](TallyraSalesApp&) { return AutoLogoutCubit::create(); },
                                  [](AutoLogoutCubit& cubit) { cubit.close(); });
    // The ticks of boxes being unpacked, kept for the whole run and through sign-outs.
    root.provide<ServiceShipmentTicksCubit>([](TallyraSalesApp&) { return ServiceShipmentTicksCubit::create(); },
                                            [](ServiceShipmentTicksCubit& cubit) { cubit.close(); });
    root.provide<AppCubit>([](TallyraSalesApp& r) { return AppCubit::create(r.lookup<DeviceRepository>()); },
                           [](AppCubit& cubit) { cubit.close(); });
    root.provide<AppRoutes>([](TallyraSalesApp&) {
        auto routes = std::make_shared<AppRoutes>();
        // Routes hold builders, not widgets: each call makes a new page, and the bare pointer
        // passes to whoever asked for it.
        routes->setSplash([](TallyraSalesApp& r) { return new SplashPage(r); });
        routes->setPage(AppRoutes::onboarding(), [](TallyraSalesApp& r) { return new OnboardingPage(r); });
        routes->setPage(AppRoutes::login(), [](TallyraSalesApp& r) { return new LoginPage(r); });
        routes->setPage(AppRoutes::authenticated(), [](TallyraSalesApp& r) -> QWidget* {
            // Both cubits are fetched when the page is built, and the start function below keeps a
            // share of each. It can therefore run later without going back to the root.
            auto till = std::static_pointer_cast<TillCubit>(r.lookup<TillCubit>().shared_from_this());
            auto sale = std::static_pointer_cast<SaleCubit>(r.lookup<SaleCubit>().shared_from_this());
            return new AuthenticatedApp(
                r.lookup<AppNavigation>(),
                [till, sale] {
                    // The two are started one after the other and neither is awaited here, so the
                    // sale's start must not count on the till having been fetched already.
                    spawn(till->onFetchTill(), QStringLiteral("AuthenticatedApp.till"));
                    spawn(sale->onInit(), QStringLiteral("AuthenticatedApp.sale"));
                },
                nullptr, makeAppBar(r));
        });
        return routes;
    });
    root.provide<AppIntents>([](TallyraSalesApp& r) {
        auto intents = std::make_shared<AppIntents>();
        QPointer<TallyraSalesApp> guard(&r);
        // The intents that need the log-out sequence test the guard first and do nothing without a
        // root. The two further down open dialogs that take nothing from the root, so they have no
        // guard.
        intents->logout = [guard](QWidget* context) {
            if (guard)
                spawn(guard->lookup<LogOutSequence>().onLogoutUser(context), QStringLiteral("LogoutIntent"));
        };
        intents->logoutToRegistration = [guard](QWidget* context, const QString& onboardingUid) {
            // The same log-out as above, with the onboarding uid as an extra argument. The uid is
            // wrapped explicitly in an optional, while the plain log-out leaves the argument out.
            if (guard)
                spawn(guard->lookup<LogOutSequence>().onLogoutUser(context, std::optional<QString>(onboardingUid)),
                      QStringLiteral("LogoutToRegistration"));
        };
        intents->selectOnboarding = [](QWidget* context) {
            spawn(SelectOnboardingDialog::open(context), QStringLiteral("SelectOnboardingIntent"));
        };
        intents->openDevtools = [](QWidget* context) {
            spawn(openDevtoolsDialog(context), QStringLiteral("OpenDevtoolsIntent"));
        };
        return intents;
    });
    root.provide<AuthStatusReactions>([](TallyraSalesApp&) {
        auto reactions = std::make_shared<AuthStatusReactions>();
        // The lists are filled in a fixed order, with the timer reset first. A reaction added
        // here, between the existing ones, changes their order.
        reactions->onAuthenticated.append([](TallyraSalesApp& r) { r.lookup<AutoLogoutCubit>().onResetTimer(); });
        // An order saved by a sign-out nobody asked for: where it went, once the new page is up.
        reactions->onAuthenticated.append([](TallyraSalesApp& r) {
            // The notice is taken at sign-in and copied into the timer's function, so the banner
            // shows this text whatever happens to the sequence during the delay.
            const QString notice = r.lookup<LogOutSequence>().takeSavedOrderNotice();
            // With no notice no timer is started. The root is the timer's context object, so Qt
            // drops the call if the root is destroyed before the delay ends.
            if (!notice.isEmpty())
                QTimer::singleShot(kSavedOrderNoticeDelayMs, &r, [notice] { GlobalBanner::showInfoBanner(notice); });
        });
        // Receipts this PC settled whose tasks a program that ended early did not see done.
        reactions->onAuthenticated.append([](TallyraSalesApp& r) {
            QPointer<TallyraSalesApp> guard(&r);
            QTimer::singleShot(kSavedOrderNoticeDelayMs, &r, [guard] {
                // The state is tested again because it can change during the delay. With a sign-in
                // at 0 ms and a sign-out at 300 ms, the timer fires at 500 ms, finds no user and
                // offers nothing.
                if (!guard || !UserManager::instance().hasUser())
                    return;
                // The widget is read when the timer fires, not at sign-in, since the page on
                // screen may have been replaced in between. A QPointer becomes null if that widget
                // is deleted later.
                QPointer<QWidget> context = DeviceManager::instance().globalBuildContext();
                // The receipt repository is also looked up only now, after the guard has been
                // tested, so nothing is held from the root during the delay.
                spawn(offerUnfinishedReceiptTasks(
                          context, UnfinishedReceiptTasksBackend::of(guard->lookup<ReceiptRepository>())),
                      QStringLiteral("UnfinishedReceiptTasks"));
            });
        });
        // The page controller is reset rather than made anew, so the objects that share it, such
        // as AppNavigation, stay valid for the next sign-in.
        reactions->onUnauthenticated.append([](TallyraSalesApp& r) { r.lookup<AppPageCubit>().onReset(); });
        return reactions;
    });
    root.provide<AppLanguageSource>([](TallyraSalesApp&) {
        auto source = std::make_shared<AppLanguageSource>();
        // The language is fixed to "nb", the code of Norwegian Bokmål, and does not follow the
        // system's locale.
        source->languageCode = [] { return QStringLiteral("nb"); };
        return source;
    });
    // Each area fills the opener sets of its screens and adds its rows of the main menu, before the
    // settings build the menu targets.
    setupFeatures(root, *menus);
    // Each setup gets the same list. The factory above calls the collected entries in list order,
    // after the theme action and the log-out row are in place.
    setupBackoffice(root, *menus);
    setupService(root, *menus);
    setupSale(root, *menus);
    // The service inbox's unread count, after the auto-logout's reset and before the settings.
    registerServiceInboxObjects(root);
    // The settings, the app bar's dialogs and my page.
    registerAppSettingsObjects(root);
    // ---- Sale: adding products
    openerSet<FeatureDialogOpeners>().onConfirmPassword = [](QWidget* context, bool isCredit) {
        // The slot passes the coroutine on as it is, so the caller awaits the password dialog
        // directly and receives its result.
        return onConfirmPassword(context, isCredit);
    };
    // ----
}

} // namespace tallyra
