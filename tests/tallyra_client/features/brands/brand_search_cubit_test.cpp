/*
 * Calls the cubit's fetchQuery without any view and compares the request it causes with the
 * expected path and query. A recording client gives every request the same two-brand fixture, so
 * the cases differ in their query alone.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "features/brands/brand_search_cubit.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

class BrandSearchCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-b");
        // The tenant must be stored before the first fetch, as the expected path takes tenant-b
        // from the device info; fetchQuery gets no tenant.
        test::runTask(context.device().setDeviceInfo(info));
        client->answer = RecordingClient::respond(200, test::fixtureAnswer("brands", "brands.json"));
    }

    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(BrandSearchCubitTest, PagesOfThirtyByNameWithTheNameAsTyped)
{
    auto cubit = BrandInfinitePaginationCubit::create(BrandRepository(test::coreApiOver(client)));
    struct Case {
        int page;
        std::optional<QString> text;
        const char* query;
    };
    // A null QString and no text at all both leave brandName out, while " Nord " keeps its outer
    // spaces. The queries are compared as whole strings, so the parameter order counts too.
    const Case cases[] = {
        {1, QString(), "pageNumber=1&pageSize=30&sortBy=name&sortDirection=ASC"},
        {2, std::nullopt, "pageNumber=2&pageSize=30&sortBy=name&sortDirection=ASC"},
        {1, QString(" Nord "), "brandName= Nord &pageNumber=1&pageSize=30&sortBy=name&sortDirection=ASC"},
    };
    for (const Case& c : cases) {
        const BrandListResponse page = test::runTask(cubit->fetchQuery(c.page, c.text, {}));
        EXPECT_EQ(page.items.size(), 2);
        EXPECT_EQ(client->sent.last().url.path(), "/tenants/tenant-b/brands");
        EXPECT_EQ(QUrlQuery(client->sent.last().url).toString(QUrl::FullyDecoded), c.query)
            << c.text.value_or("none").toStdString();
    }
}

} // namespace
