/*
 * Drives the campaign search cubit over a recording client and checks its filter choices, the
 * request it sends and how it reads an answer. The fixture sets a tenant and a fixed time zone,
 * then hands out cubits whose requests end up in the shared client. Two parameterized suites build
 * on it, one replaying filter taps and one comparing JSON bodies. Plain fixture tests cover the
 * result of a first page and the filter reset. Answers are scripted before the fetch that consumes
 * them.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

#include "backoffice/campaigns/search/campaign_search_cubit.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace campaign_search_tests {

// The tenant segment has to equal the tenantUid given in SetUp, otherwise neither the scripted
// answer nor the path check would match.
const QString kSearchPath = QStringLiteral("/tenants/tenant-s/campaigns/search");

using Status = CampaignStatusENUM;
using Type = CampaignTypeENUM;
using Discount = CampaignDiscountTypeENUM;

// As a vector: Qt 6.4's QList == compares an emptied list with a never-allocated one through
// memcmp of a null pointer, which the sanitizer build stops at.
template <class T>
std::vector<T> asVector(const QList<T>& list)
{
    // The braces pick the iterator-range constructor because an iterator does not convert to the
    // enums used here. For a T that an iterator converts to, they would build a two-element vector
    // instead.
    return {list.begin(), list.end()};
}

class CampaignSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-s");
        test::runTask(context.device().setDeviceInfo(info));
    }

    std::shared_ptr<CampaignInfinitePaginationCubit> cubit()
    {
        return CampaignInfinitePaginationCubit::create(CampaignRepository(test::coreApiOver(client)),
                                                       CampaignSearchFilter::active());
    }

    // A request without a body reads as an empty string. The index must exist, so check the size
    // of sent before calling this.
    QString sentBody(qsizetype i = 0) const { return client->sent.at(i).bodyText().value_or(QString()); }

    // Oslo in winter: local is UTC+1.
    test::ScopedProcessTimeZone zone{"CET-1"};
    // Members are built in this order and destroyed in reverse, so the zone is in force before the
    // context exists and until after it is gone.
    test::TestDeviceContext context;
    // Shared with the API layer under the cubit, which lets a test script answers and read
    // requests through the same object.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// One tap of the filter dialog.
struct Tap {
    enum Kind { status, type, discount } kind;
    // Holds a value of whichever enum kind names; the test casts it back accordingly, so the two
    // must be set together.
    int value;
};

// The three lists are the complete choices expected after the last tap, in order. The name becomes
// part of the test name, so it must be unique in the suite and made of letters and digits.
struct ToggleCase {
    const char* name;
    QList<Tap> taps;
    QList<Type> types;
    QList<Discount> discounts;
    QList<Status> statuses;
};

class CampaignSearchToggleTest : public CampaignSearchTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(CampaignSearchToggleTest, TapsLeaveTheChoicesOfTheirKind)
{
    auto c = cubit();
    for (const Tap& t : GetParam().taps) {
        if (t.kind == Tap::status)
            c->onToggleCampaignStatusFilter(Status(t.value));
        else if (t.kind == Tap::type)
            c->onToggleCampaignTypeFilter(Type(t.value));
        else
            c->onToggleCampaignDiscountTypeFilter(Discount(t.value));
    }
    const CampaignSearchFilter& f = c->state().filter;
    // Vector equality respects order, so this also pins where a newly ticked value lands.
    EXPECT_EQ(asVector(f.campaignTypes.value), asVector(GetParam().types));
    EXPECT_EQ(asVector(f.discountTypes.value), asVector(GetParam().discounts));
    EXPECT_EQ(asVector(f.statuses.value), asVector(GetParam().statuses));
    // Every criterion stays offered.
    EXPECT_TRUE(f.campaignTypes.show && f.discountTypes.show && f.statuses.show && f.validDateRange.show);
    c->close();
}

// Statuses accumulate while types and discounts hold at most one value. Tapping closed turns
// [active, new_] into [active, new_, closed], and tapping active then leaves [new_, closed]. The
// first case reports as Filters/CampaignSearchToggleTest.TapsLeaveTheChoicesOfTheirKind/Initial.
INSTANTIATE_TEST_SUITE_P(
    Filters, CampaignSearchToggleTest,
    ::testing::Values(
        ToggleCase{"Initial", {}, {}, {}, {Status::active, Status::new_}},
        ToggleCase{"ClosedIsAppended",
                   {{Tap::status, int(Status::closed)}},
                   {},
                   {},
                   {Status::active, Status::new_, Status::closed}},
        ToggleCase{"UntickingKeepsTheOthersInOrder",
                   {{Tap::status, int(Status::closed)}, {Tap::status, int(Status::active)}},
                   {},
                   {},
                   {Status::new_, Status::closed}},
        ToggleCase{
            "BothStatusesOff", {{Tap::status, int(Status::active)}, {Tap::status, int(Status::new_)}}, {}, {}, {}},
        ToggleCase{"ATypeReplacesTheOther",
                   {{Tap::type, int(Type::campaign)}, {Tap::type, int(Type::pricelist)}},
                   {Type::pricelist},
                   {},
                   {Status::active, Status::new_}},
        ToggleCase{
            "TheChosenTypeAgainClearsIt",
            {{Tap::type, int(Type::campaign)}, {Tap::type, int(Type::pricelist)}, {Tap::type, int(Type::pricelist)}},
            {},
            {},
            {Status::active, Status::new_}},
        ToggleCase{"ADiscountTypeIsOneToo",
                   {{Tap::discount, int(Discount::orderDiscount)}, {Tap::discount, int(Discount::cheapestProduct)}},
                   {},
                   {Discount::cheapestProduct},
                   {Status::active, Status::new_}},
        ToggleCase{"TheChosenDiscountAgainClearsIt",
                   {{Tap::discount, int(Discount::orderDiscount)}, {Tap::discount, int(Discount::orderDiscount)}},
                   {},
                   {},
                   {Status::active, Status::new_}}),
    [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

struct RequestCase {
    const char* name;
    // A function and not a finished filter, because googletest builds the parameters before any
    // fixture exists. Called from the test body, it computes local dates under the fixture's zone;
    // a stored value would use the zone of the machine.
    std::function<CampaignSearchFilter()> filter;
    const char* query;
    const char* body;
};

class CampaignSearchRequestTest : public CampaignSearchTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(CampaignSearchRequestTest, TheFilterGoesOutAsTheSearchBody)
{
    client->script("POST", kSearchPath, 200, test::fixtureAnswer("campaigns", "search_total_above_rows.json"));
    auto c =
        CampaignInfinitePaginationCubit::create(CampaignRepository(test::coreApiOver(client)), GetParam().filter());
    test::runTask(c->fetchQuery(3, QString::fromUtf8(GetParam().query), HttpRequestAbortContext()));
    // Fatal on mismatch, since the following lines index sent[0].
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].method, "POST");
    EXPECT_EQ(client->sent[0].url.path(), kSearchPath);
    // The page asked for goes nowhere: the search has no paging and no sort.
    EXPECT_FALSE(client->sent[0].url.hasQuery());
    // Parsing and writing again removes differences in spacing and key order, as QJsonObject keeps
    // its keys sorted. Array order survives, so ["ACTIVE","NEW"] and ["NEW","ACTIVE"] still
    // differ. Text that is not a JSON object becomes {}, which equals none of the expected bodies.
    const auto canonical = [](const QByteArray& text) {
        return QString::fromUtf8(QJsonDocument(QJsonDocument::fromJson(text).object()).toJson(QJsonDocument::Compact));
    };
    EXPECT_EQ(canonical(sentBody().toUtf8()), canonical(GetParam().body));
    c->close();
}

DateRange campaignJanuaryRange()
{
    DateRange r;
    r.type = DateRangeIntervalTypeENUM::custom;
    // Midnight on 6 January at UTC+1 is 23:00 UTC on the 5th, and 23:59:59 on the 12th is 22:59:59
    // UTC. Those are the validFrom and validTo expected below, so call this while the fixture's
    // zone is active.
    r.start = QDateTime(QDate(2025, 1, 6), QTime(0, 0), localTimeZone());
    r.end = QDateTime(QDate(2025, 1, 12), QTime(23, 59, 59), localTimeZone());
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CampaignSearchRequestTest,
    ::testing::Values(
        RequestCase{"ActiveAndNew", [] { return CampaignSearchFilter::active(); }, "",
                    R"({"query":"","statuses":["ACTIVE","NEW"]})"},
        RequestCase{"NoStatusSearchesAll",
                    [] { return CampaignSearchFilter::active().copyWith(std::nullopt, std::nullopt, QList<Status>{}); },
                    // The wire writes no status list as an empty one, which the backend reads as every status.
                    "helmet", R"({"query":"helmet","statuses":[]})"},
        RequestCase{"TypesAndRange",
                    [] {
                        // The chosen type and discount are expected as single strings although the
                        // filter keeps lists, while statuses stay an array. The custom interval
                        // type has no counterpart in the body.
                        return CampaignSearchFilter::active().copyWith(
                            QList<Type>{Type::pricelist}, QList<Discount>{Discount::orderDiscount},
                            QList<Status>{Status::closed}, Wrapped<DateRange>{campaignJanuaryRange()});
                    },
                    "ho",
                    R"({"query":"ho","discountType":"ORDER_DISCOUNT","type":"PRICELIST",)"
                    R"("validFrom":"2025-01-05T23:00:00.000Z","validTo":"2025-01-12T22:59:59.000Z",)"
                    R"("statuses":["CLOSED"]})"},
        RequestCase{"AClearedRangeSendsNeither",
                    [] {
                        // For the range, nullopt means "leave as it is" and an empty Wrapped means
                        // "clear". The first copy sets January and the second removes it, so the
                        // body matches that of the untouched filter.
                        return CampaignSearchFilter::active()
                            .copyWith(std::nullopt, std::nullopt, std::nullopt,
                                      Wrapped<DateRange>{campaignJanuaryRange()})
                            .copyWith(std::nullopt, std::nullopt, std::nullopt, Wrapped<DateRange>{});
                    },
                    "", R"({"query":"","statuses":["ACTIVE","NEW"]})"}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST_F(CampaignSearchTest, AnAnswerWhoseTotalExceedsItsRowsIsTheWholeResult)
{
    client->script("POST", kSearchPath, 200, test::fixtureAnswer("campaigns", "search_total_above_rows.json"));
    auto c = cubit();
    test::runTask(c->onFetchFirstPage());
    const auto& s = c->state();
    ASSERT_EQ(s.status, PaginatedSearchStatus::success);
    // Fatal, because the next line reads the first row.
    ASSERT_EQ(s.result.allItems.size(), 2);
    EXPECT_EQ(s.result.allItems[0].campaignUid, "cmp-1");
    EXPECT_TRUE(s.result.isLastPage);
    EXPECT_FALSE(s.canSearchNextResultsPage(s.result.nextPageNumber));
    // The count expected is that of the rows received, which together with the last-page flag
    // rules out a further fetch.
    EXPECT_EQ(s.totalCount, 2);
    EXPECT_EQ(client->sent.size(), 1);
    c->close();
}

// Before the reset the statuses are down to [new_], a type is chosen and a range is set. Comparing
// the whole filter with a fresh active() catches a criterion that the reset leaves behind.
TEST_F(CampaignSearchTest, ResetBringsBackActiveAndNew)
{
    auto c = cubit();
    c->onToggleCampaignStatusFilter(Status::active);
    c->onToggleCampaignTypeFilter(Type::campaign);
    c->onValidDateRangeFilterChanged(campaignJanuaryRange());
    c->onFilterReset();
    EXPECT_TRUE(c->state().filter == CampaignSearchFilter::active());
    EXPECT_EQ(c->state().sortBy, "createdAt");
    c->close();
}

} // namespace campaign_search_tests
