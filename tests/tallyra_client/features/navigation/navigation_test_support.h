#pragma once
// The device context, menu targets and handlings of the main menu tests.

#include <QLabel>
#include <QStringList>
#include <memory>

#include "data/models/device_info.h"
#include "data/models/handling/handling.h"
#include "data/models/tenant.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_page_cubit.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/run_task.h"

namespace tallyra::test {

struct MenuDeviceSetup {
    bool till = false;
    bool campaign = true;
    bool service = true;
    // The device's TOUCH_MODE setting; none for no setting.
    std::optional<QString> touchMode{};
};

inline DeviceInfo menuDeviceInfo(const MenuDeviceSetup& setup)
{
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-menu");
    info.tenantInfo.name = QStringLiteral("Demo Sport AS");
    info.storeInfo.storeUid = QStringLiteral("store-menu");
    info.storeInfo.name = QStringLiteral("Storgata");
    if (setup.till)
        info.tillInfo.tillUid = QStringLiteral("till-menu");
    auto extension = [](ExtensionCodeENUM code) {
        TenantExtension e;
        e.active = true;
        e.extensionCode = code;
        return e;
    };
    if (setup.campaign)
        info.tenantInfo.extensions.append(extension(ExtensionCodeENUM::campaign));
    if (setup.service)
        info.tenantInfo.extensions.append(extension(ExtensionCodeENUM::serviceWorkshop));
    if (setup.touchMode) {
        GeneralParameterResponse s;
        s.key = QStringLiteral("TOUCH_MODE");
        s.value = *setup.touchMode;
        info.settings.append(s);
    }
    return info;
}

inline Handling menuHandling(const QString& name, bool active = true)
{
    Handling h;
    h.handlingUid = QStringLiteral("handling-") + name;
    h.name = name;
    h.active = active;
    return h;
}

// Every row's target, each recording what it was asked in calls.
inline AppMenuTargets fullMenuTargets(std::shared_ptr<QStringList> calls)
{
    AppMenuTargets t;
    const QList<AppPageENUM> pages = {
        AppPageENUM::sale,
        AppPageENUM::orderHandlingSoldNotDelivered,
        AppPageENUM::orderHandlingDeliveries,
        AppPageENUM::orderHandlingPickups,
        AppPageENUM::productsProducts,
        AppPageENUM::productsPricelists,
        AppPageENUM::purchaseAndReceivementPurchases,
        AppPageENUM::purchaseAndReceivementReceivement,
        AppPageENUM::purchaseAndReceivementCustomerReservations,
        AppPageENUM::purchaseAndReceivementInternalPurchase,
        AppPageENUM::purchaseAndReceivementRmaOrders,
        AppPageENUM::purchaseAndReceivementSuppliers,
        AppPageENUM::customersCustomers,
        AppPageENUM::customersCustomerGroups,
        AppPageENUM::campaigns,
        AppPageENUM::serviceOverview,
        AppPageENUM::service,
        AppPageENUM::serviceShipments,
    };
    for (AppPageENUM page : pages) {
        t.pages.insert(page, [page](QWidget*) -> QWidget* {
            auto* view = new QLabel(toString(page));
            view->setObjectName(QStringLiteral("testPage"));
            return view;
        });
    }
    const QList<std::pair<AppMenuAction, QString>> buttons = {
        {AppMenuAction::customerOrders, QStringLiteral("customerOrders")},
        {AppMenuAction::messages, QStringLiteral("messages")},
        {AppMenuAction::customerContacts, QStringLiteral("customerContacts")},
        {AppMenuAction::quickTotalsSales, QStringLiteral("quickTotalsSales")},
        {AppMenuAction::quickTotalsOrderIntake, QStringLiteral("quickTotalsOrderIntake")},
        {AppMenuAction::warehouseHistory, QStringLiteral("warehouseHistory")},
        {AppMenuAction::serialHistory, QStringLiteral("serialHistory")},
        {AppMenuAction::zReport, QStringLiteral("zReport")},
        {AppMenuAction::cashControlReport, QStringLiteral("cashControlReport")},
        {AppMenuAction::myPage, QStringLiteral("myPage")},
        {AppMenuAction::settings, QStringLiteral("settings")},
        {AppMenuAction::logOut, QStringLiteral("logOut")},
    };
    for (const auto& [action, name] : buttons) {
        const QString label = name;
        t.buttons.insert(action, [calls, label](QWidget*) { calls->append(label); });
    }
    t.openOrderSearchWithHandling = [calls](QWidget*, const Handling& h) {
        calls->append(QStringLiteral("handling:") + h.name);
    };
    t.changeThemeToDefault = [calls] { calls->append(QStringLiteral("theme")); };
    return t;
}

// The device and user contexts of a menu test, in English, with the device information given.
class MenuTestContext {
public:
    explicit MenuTestContext(const MenuDeviceSetup& setup = {})
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        DeviceOnboardingData r =
            TestDeviceContext::registration(QStringLiteral("menu"), QStringLiteral("Demo Sport AS"),
                                            QStringLiteral("Storgata"), QStringLiteral("Kasse 1"), QStringLiteral("1"));
        m_context.store({r}, r.onboardingUid);
        runTask(m_context.device().setDeviceInfo(menuDeviceInfo(setup)));
        TallyraUser user;
        user.username = QStringLiteral("1001");
        m_context.user().setUser(user);
    }
    ~MenuTestContext() { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }

    void setDeviceInfo(const MenuDeviceSetup& setup)
    {
        runTask(m_context.device().setDeviceInfo(menuDeviceInfo(setup)));
    }
    TestDeviceContext& context() { return m_context; }
    DeviceManager& device() { return m_context.device(); }

private:
    TestDeviceContext m_context;
};

// Handling answers of the page controller's backend, counted.
struct FakeHandlingAnswers {
    int calls = 0;
    QList<Handling> handlings;
    std::exception_ptr failure;

    AppPageBackend backend()
    {
        AppPageBackend b;
        b.listHandlings = [this](QString) -> QCoro::Task<HandlingListResponse> {
            ++calls;
            if (failure)
                std::rethrow_exception(failure);
            HandlingListResponse r;
            r.items = handlings;
            co_return r;
        };
        return b;
    }
};

} // namespace tallyra::test
