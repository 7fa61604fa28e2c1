/*
 * Gives the customer view tests their window, tenant, fake answers and lookup helpers. SetUp
 * installs the key router, stores a default tenant and shows the window; a test that needs another
 * tenant calls useTenant again before it opens a dialog. The context from dialogs() carries two
 * sources: the fake backend for customer operations, and two repositories that share one CoreApi,
 * whose requests end in CustomerListsClient. The helpers then read the state back from the window,
 * its dialog layers, the banner and the keyboard focus. TearDown closes what is still open before
 * the banner is reset.
 */
#pragma once
// A window with the dialog host, the banner and the key router for the customer form views, the
// device of the test with the extensions and settings it asks for, the fake form backend, and
// country and customer group lists answered from fixed pages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <memory>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "customer_edit_fakes.h"
#include "data/models/tallyra_user.h"
#include "data/repository/country_repository.h"
#include "data/repository/customer_group_repository.h"
#include "features/customers/edit/customer_edit_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "tallyra_api/core_api.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

namespace tallyra::test {

// Answers the country list and the customer group list; records every other request and answers
// it with an empty object.
class CustomerListsClient : public api::HttpClient {
public:
    // Paths without host or query, in the order the requests came, whichever of the four methods
    // was used.
    QStringList asked;

    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        asked << url.path();
        // Matched by the end of the path, so whatever precedes it does not matter. A path that
        // goes on after the word, such as one with a uid, falls through to the empty object.
        if (url.path().endsWith(QLatin1String("/countries")))
            co_return RecordingClient::respond(
                200,
                R"({"items":[)" + country("NO", "Norway", "+47") + "," + country("SE", "Sweden", "+46") + ","
                    + country("DK", "Denmark", "+45") + R"(],"paging":{"pageNumber":1,"pageSize":50,"totalCount":3}})");
        if (url.path().endsWith(QLatin1String("/customer-groups")))
            co_return RecordingClient::respond(200,
                                               R"({"items":[)" + group("grp-1", "Bedrift") + ","
                                                   + group("grp-2", "Klubb")
                                                   + R"(],"paging":{"pageNumber":1,"pageSize":50,"totalCount":2}})");
        co_return RecordingClient::respond(200, "{}");
    }
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders, api::HttpBody,
                                        api::HttpRequestAbortContext) override
    {
        asked << url.path();
        co_return RecordingClient::respond(200, "{}");
    }
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        asked << url.path();
        co_return RecordingClient::respond(200, "{}");
    }
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        asked << url.path();
        co_return RecordingClient::respond(200, "{}");
    }

private:
    // %1 occurs twice, so NO gives both the code "NO" and the uid "country-NO". The three values
    // are filled in by one arg() call, so a percent sign in a value is not taken for a
    // placeholder.
    static QByteArray country(const char* code, const char* name, const char* prefix)
    {
        return QStringLiteral(R"({"code":"%1","countryUid":"country-%1","createdAt":"2024-01-02T10:00:00Z",)"
                              R"("currency":"NOK","lastModifiedAt":"2024-01-02T10:00:00Z","name":"%2",)"
                              R"("phonePrefix":"%3","languageCode":"nb"})")
            .arg(QLatin1String(code), QLatin1String(name), QLatin1String(prefix))
            .toUtf8();
    }
    static QByteArray group(const char* uid, const char* name)
    {
        return QStringLiteral(
                   R"({"customerGroupUid":"%1","name":"%2","createdBy":"u","createdAt":"2024-01-02T10:00:00Z",)"
                   R"("lastModifiedBy":"u","lastModifiedAt":"2024-01-02T10:00:00Z"})")
            .arg(QLatin1String(uid), QLatin1String(name))
            .toUtf8();
    }
};

// Tests fill this with designated initializers, which must follow the order of declaration:
// extensions before role, for instance. What a test leaves out stays at an admin with no
// extensions, no enforced check and no required field.
struct CustomerViewsTenant {
    QList<ExtensionCodeENUM> extensions{};
    bool enforcePhoneCheck = false;
    bool enforceVatCheck = false;
    TenantRoleENUM role = TenantRoleENUM::admin;
    QList<QString> requiredCompanyDepartmentFields{};
};

class CustomerViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        useTenant({});
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // A test that stops at a failed ASSERT leaves its dialogs open, so they are closed here too.
    // The events are pumped while the window and the banner still stand, to let the closing
    // finish.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }

    // Replaces the whole device info and user instead of adding to them: the info starts from
    // customerEditDevice() each time, so a second call drops the extensions and settings of the
    // first. The country is NO, which is why the tests can type phone numbers without a prefix.
    void useTenant(const CustomerViewsTenant& tenant)
    {
        DeviceInfo info = customerEditDevice();
        info.tenantInfo.countryCode = QStringLiteral("NO");
        for (ExtensionCodeENUM code : tenant.extensions) {
            TenantExtension e;
            e.name = QStringLiteral("Extension");
            e.active = true;
            e.extensionCode = code;
            info.tenantInfo.extensions << e;
        }
        info.tenantInfo.settings.duplicateCheckCustomerPhoneNumber = tenant.enforcePhoneCheck;
        info.tenantInfo.settings.duplicateCheckCustomerVatNumber = tenant.enforceVatCheck;
        info.tenantInfo.settings.requiredCompanyDepartmentFields = tenant.requiredCompanyDepartmentFields;
        // Run to its end here, so a dialog opened after this call meets the new tenant.
        runTask(device.device().setDeviceInfo(info));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-c");
        TenantUser tenantUser;
        tenantUser.tenantUserUid = QStringLiteral("user-c");
        tenantUser.tenantRole = tenant.role;
        user.tenantUser = tenantUser;
        device.user().setUser(user);
    }

    // The context points at the fixture's own repositories, so it must not be used after the test
    // object is gone. Without a sale the dialogs get a null pointer.
    CustomerDialogsContext dialogs(std::shared_ptr<SaleCubit> sale = nullptr)
    {
        return {ops.backend(), {&countries, &groups}, std::move(sale)};
    }

    // The shown one: a closed dialog's widgets may wait for their deletion.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        // isVisibleTo asks whether the widget would show if the window did, so hidden pages are
        // skipped as well. Gives nullptr when nothing matches, which the tests use to prove that a
        // widget is absent.
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    GlobalTextFieldWidget* field(const QString& name) const { return find<GlobalTextFieldWidget>(name); }
    int layerCount() const { return int(DialogHost::of(&window)->layers().size()); }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // The focus sits on an inner widget, so this climbs to the nearest ancestor with a telling
    // name. A focused "fieldEditor" inside "customerFirstName" gives "customerFirstName"; the
    // result is empty when no ancestor qualifies.
    QString focusedName() const
    {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))
                && !w->objectName().startsWith(QLatin1String("tallyra"))
                && w->objectName() != QLatin1String("fieldEditor"))
                return w->objectName();
        return QString();
    }
    bool overlayShown() const { return GlobalLoadingOverlayWidget::of(&window)->isLoading(); }
    void shoot(const QString& name)
    {
        pumpEvents(40);
        screenshot(&window, name);
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The api needs the lists client, the repositories need the api, and the window comes
    // last so that its dialogs go before the repositories they point to.
    ScopedVirtualClock clock;
    TestDeviceContext device;
    FakeCustomerEditOps ops;
    std::shared_ptr<CustomerListsClient> lists = std::make_shared<CustomerListsClient>();
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), lists);
    CountryRepository countries{api};
    CustomerGroupRepository groups{api};
    QWidget window;
};

} // namespace tallyra::test
