/*
 * Opens a service order case over scripted answers and gives tests a window in which dialogs can
 * be shown, clicked and searched. A test changes the setup values first, then calls openCase(),
 * which scripts the three reads, starts the cubit and pumps events until the state has landed. The
 * same setup feeds the request path, the user and the answer bodies, so a later change has no
 * effect until the case is read again. Lookups go through the widget tree, and sent requests are
 * read back from the recording client.
 */
#pragma once

// An open case for the quote and message dialogs: the case, its customer and the service
// settings as the case's controller reads them, over a recording client; a window with the app's
// key router, dialog host and banner.

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"

namespace tallyra::test {

// The defaults describe a running case without a quote, whose customer can be reached by both
// e-mail and mobile.
struct QuoteCaseSetup {
    const char* serviceState = "IN_PROGRESS";
    const char* quoteState = "NONE";
    // Without a value the case carries a JSON null, which differs from a price of 0.
    std::optional<qint64> quotedPrice{};
    const char* email = "ingrid.solberg@example.no";
    const char* mobile = "+4791234567";
    const char* customerName = "Ingrid Haugen";
    // Used for both the request path and the user's store. The case body is not changed by it and
    // keeps what the fixture says.
    const char* storeUid = "store-oslo";
    bool paused = false;
    // The settings read is held until released.
    bool holdSettings = false;
};

class QuoteCaseHarness : public ::testing::Test {
public:
    // Holds a %1 for the store, so requests are matched through casePath() and not with this
    // string itself.
    static inline const QString kCasePath = QStringLiteral("/tenants/tenant-1/stores/%1/serviceorders/so-7001");
    static inline const QString kCustomerPath = QStringLiteral("/tenants/tenant-1/customers/cust-77");
    static inline const QString kSettingsPath = QStringLiteral("/tenants/tenant-1/serviceorders/settings");
    static inline const QString kTemplatesPath = QStringLiteral("/tenants/tenant-1/templates");

protected:
    // The page takes strong focus and is focused last, so dialogs open from a widget that really
    // holds the keyboard.
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto* column = new QVBoxLayout(&window);
        page = new QWidget;
        page->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(page);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        page->setFocus();
    }
    // Dialogs are closed and their events pumped while the cubit and window still exist, so that
    // closing work does not run against destroyed objects. The banner is reset before the window
    // it was set up on goes away.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        if (caseCubit)
            caseCubit->close();
    }
    QString casePath() const { return kCasePath.arg(QString::fromLatin1(setup.storeUid)); }
    static QByteArray jsonBody(const nlohmann::ordered_json& json) { return QByteArray::fromStdString(json.dump()); }
    nlohmann::ordered_json caseJson() const
    {
        auto c = loadWireFixture("service_models", "case.json");
        c["serviceState"] = setup.serviceState;
        c["quoteState"] = setup.quoteState;
        c["quotedPrice"] = setup.quotedPrice ? nlohmann::ordered_json(*setup.quotedPrice) : nlohmann::ordered_json();
        c["customerName"] = setup.customerName;
        return c;
    }
    // Scripts one read of the case with its customer and settings.
    void scriptCaseRead()
    {
        client->script("GET", casePath(), 200, jsonBody(caseJson()));
        auto customer = loadWireFixture("customers", "customer_person.json");
        // The uid is set to the one in kCustomerPath so that path and body agree.
        customer["customerUid"] = "cust-77";
        customer["email"] = setup.email;
        customer["mobile"] = setup.mobile;
        client->script("GET", kCustomerPath, 200, jsonBody(customer));
        auto settings = loadWireFixture("service_orders", "options.json").at("settings");
        settings["serviceMessagesPaused"] = setup.paused;
        client->script("GET", kSettingsPath, 200, jsonBody(settings));
    }
    // The case controller with its opening read landed (but for a held settings read).
    void openCase()
    {
        // Reads setup at this moment. To open a second case, close the cubit first: the pointer is
        // simply replaced here, and TearDown() closes just the last one.
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QString::fromLatin1(setup.storeUid);
        auto api = coreApiOver(client);
        caseCubit = std::make_shared<ServiceOrderCaseCubit>(ServiceRepository(api), CustomerRepository(api),
                                                            OrderRepository(api), ProductRepository(api), false,
                                                            QStringLiteral("so-7001"), user.storeUid, user);
        scriptCaseRead();
        // The hold has to be in place before onInit() starts, or the settings answer could land
        // first.
        if (setup.holdSettings)
            client->hold("GET", kSettingsPath);
        spawn(caseCubit->onInit(), QStringLiteral("test"));
        // The case itself must have been read, while customer and settings need just be finished,
        // even with an error. Held settings are left out of the wait, which would otherwise time
        // out. A failed assertion leaves this helper but not the calling test.
        ASSERT_TRUE(pumpUntil([&] {
            const auto& s = caseCubit->state();
            return s.serviceOrder.isComplete() && !s.customer.isInProgress()
                && (setup.holdSettings || !s.serviceSettings.isInProgress());
        }));
        settle();
    }
    // Returns the first visible widget of the type at any depth, or null. Hidden ones are skipped,
    // so a dialog that is closed but not yet deleted does not count.
    template <class T>
    T* shown() const
    {
        for (T* w : window.findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Compares the path without the query and returns the matches in the order sent.
    QList<RecordingClient::Sent> sentTo(const QString& method, const QString& path) const
    {
        QList<RecordingClient::Sent> found;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path)
                found.append(s);
        return found;
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }
    // Finds the dialog content by object name, so renaming that widget would make this report
    // false.
    bool confirmShown() const
    {
        auto* content = window.findChild<QWidget*>(QStringLiteral("confirmDialogContent"));
        return content && content->isVisible();
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    TestDeviceContext device;
    QuoteCaseSetup setup;
    QWidget window;
    QWidget* page = nullptr;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Null until openCase() has run.
    std::shared_ptr<ServiceOrderCaseCubit> caseCubit;
};

} // namespace tallyra::test
