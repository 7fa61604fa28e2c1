#include <gtest/gtest.h>

#include "app/devtools/cubit/devtools_cubit.h"
#include "app/devtools/http_log/http_log_curl.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/devtools/http_log_item_open/http_log_item_open_dialog.h"
#include "app/devtools/http_log_item_open/json_tree_model.h"
#include "app/devtools/http_log_item_open/json_tree_view.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/user/user_manager.h"
#include "support/client_harness.h"
#include "support/run_task.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/AccountLoginResponse.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

const QString kLogE2ePassword = QStringLiteral("demo1002");
const QString kLogE2eCard = QStringLiteral("6280004711223344");

// Every text the developer tools can copy of an entry: URL, cURL, both JSON forms of both
// documents, and each node and row of their trees.
QStringList everyCopyOf(const HTTPLogEntry& entry)
{
    QStringList copies{entry.url.toString(), httpLogCurlCommand(entry)};
    for (const HttpLogValue& doc : {buildStructuredRequest(entry), buildStructuredResponse(entry)}) {
        copies << QString::fromStdString(doc.dump(1)) << QString::fromStdString(doc.dump());
        JsonViewController expanded;
        for (const JsonFlatRow& row : flattenJson(doc, expanded))
            copies << jsonCopyText(*row.value) << jsonRowText(row);
    }
    return copies;
}

// The test's log and rules as the process-wide ones while the clients are built and used.
struct InstalledDevtoolsLog {
    InstalledDevtoolsLog(HTTPLogExcludeRepository& rules, HTTPLogRepository& log)
    {
        AppRoot::self().replace<HTTPLogExcludeRepository>(&rules);
        AppRoot::self().replace<HTTPLogRepository>(&log);
    }
    ~InstalledDevtoolsLog()
    {
        AppRoot::self().replace<HTTPLogRepository>(nullptr);
        AppRoot::self().replace<HTTPLogExcludeRepository>(nullptr);
    }
};

class DevtoolsLogEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The address the clients call, as start-up gives it to the log.
        log.setBaseUrl(QStringLiteral("http://localhost:%1").arg(h.port()));
        log.setApiSpecLoader(&loadApiOperationLookup);
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
    }
    void TearDown() override
    {
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    ScopedVirtualClock vc;
    HTTPLogExcludeRepository rules;
    HTTPLogRepository log{rules};
    InstalledDevtoolsLog installed{rules, log};
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h{ClientHarness::Options{.withHttpLog = true}};
};

} // namespace

TEST_F(DevtoolsLogEndToEnd, TheDemoSignInIsLoggedWithSummariesAndNoCopyHoldsASecret)
{
    h.linkDemoDevice();
    TallyraUser ola;
    ola.username = QStringLiteral("1002");
    ola.password = kLogE2ePassword;
    TenantUser tenantUser;
    tenantUser.tenantUserUid = QStringLiteral("user-demo-2");
    ola.tenantUser = tenantUser;
    users.setUser(ola);
    runTask(h.api().deviceApi->accountLogin(kLogE2ePassword, QStringLiteral("1002")));
    try {
        runTask(h.api().coreApi->getGiftcardDetails(QStringLiteral("tenant-demo"), QStringLiteral("store-demo-1"),
                                                    kLogE2eCard));
    } catch (...) {
        // Whatever the stand-in answers, the call is in the log.
    }
    runTask(log.ensureApiSpecLoaded());
    ASSERT_TRUE(log.isApiSpecLoaded());

    auto cubit = DevtoolsCubit::create(log, rules);
    cubit->onInit();
    const QList<HTTPLogEntry> entries = cubit->state().logItems;
    cubit->close();
    const auto find = [&](const char* pathPart) -> std::optional<HTTPLogEntry> {
        for (const auto& e : entries)
            if (e.url.path().contains(QLatin1String(pathPart)))
                return e;
        return std::nullopt;
    };
    const auto link = find("/link");
    const auto signIn = find("/account");
    const auto giftcard = find("/giftcards/");
    ASSERT_TRUE(link && signIn && giftcard) << entries.size();
    for (const auto* e : {&*link, &*signIn, &*giftcard}) {
        ASSERT_TRUE(e->apiOperationDetails) << e->url.toString().toStdString();
        EXPECT_FALSE(e->apiOperationDetails->summary.isEmpty());
        EXPECT_EQ(e->displayTitle(), e->apiOperationDetails->summary);
    }

    for (const auto* e : {&*link, &*signIn, &*giftcard}) {
        SCOPED_TRACE(e->url.toString().toStdString());
        for (const QString& copy : everyCopyOf(*e)) {
            for (const QString& secret : {kLogE2ePassword, QStringLiteral("demo1001"), kLogE2eCard,
                                          QStringLiteral("DEMO-1234"), QStringLiteral("eyJ")})
                EXPECT_FALSE(copy.contains(secret)) << secret.toStdString() << " in " << copy.left(400).toStdString();
        }
    }
}
