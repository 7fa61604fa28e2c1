/*
 * Drives ServiceOrdersAssigneeSearchCubit through a recording client and a virtual clock, so that
 * the typing delay and the order of answers are fixed by the test. A test queues an answer, hands
 * the cubit a text or an opening, moves the clock and pumps events until the state has the answer.
 * It then compares the state with the requests the client recorded. The answer has to be queued
 * before the step that sends the request. The last test needs none of this and checks how names
 * are taken from listed cases.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "core/time/clock.h"
#include "data/models/service/service_order.h"
#include "service/service_orders/filter/service_orders_assignee_search_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/wire_fixtures.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_assignee_search_tests {

const QString kAssignees = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/assignees");

QByteArray assignees(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_orders", "assignees.json").at(key).dump());
}

class ServiceOrdersAssigneeSearchCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        cubit = ServiceOrdersAssigneeSearchCubit::create(ServiceRepository(api), user);
        // Connected after creation, so published holds just the states announced from here on, not
        // those of the constructor.
        connect();
    }
    void TearDown() override { cubit->close(); }
    void connect()
    {
        QObject::connect(cubit.get(), &CubitBase::changed, [this] { published.append(cubit->state()); });
    }
    // The query texts of the searches sent, "" for one without a query.
    QList<QString> queriesSent() const
    {
        QList<QString> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kAssignees)
                out.append(QUrlQuery(s.url).queryItemValue("query"));
        return out;
    }
    // Moving the clock makes waiting timers due; the pump then lets their work and the client's
    // answers run.
    void advance(int ms)
    {
        clock->advance(ms);
        test::pumpEvents(10);
    }
    bool settled() const { return !cubit->state().isSearching(); }

    // Declared first, so virtual time is in place before the cubit member is filled and is put
    // back after that member is destroyed.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrdersAssigneeSearchCubit> cubit;
    QList<ServiceOrdersAssigneeSearchState> published;
};

// Each text restarts the wait. The texts come at 0, 100 and 300 ms, so at 549 ms nothing has been
// sent although the first is long past its delay, and at 550 ms a single search goes out. The
// steps of 249 and 1 pin the delay to 250 ms and do not follow kDebounceMs.
TEST_F(ServiceOrdersAssigneeSearchCubitTest, TypingWaitsForAQuietSpellAndClearingSearchesAtOnce)
{
    client->script("GET", kAssignees, 200, assignees("olaPage"));
    cubit->onQueryChanged("o");
    advance(100);
    cubit->onQueryChanged("ol");
    advance(200);
    cubit->onQueryChanged(" ola ");
    advance(249);
    EXPECT_TRUE(queriesSent().isEmpty());
    EXPECT_EQ(cubit->state().query, "ola");
    advance(1);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().assignees.isComplete(); }));
    EXPECT_EQ(queriesSent(), QList<QString>{"ola"});
    ASSERT_EQ(cubit->state().assignees.data->size(), 2);
    EXPECT_EQ(cubit->state().assigneeNames.value("tu-olav"), "Olav Berg");

    // Deleting the text reads the empty query without waiting.
    client->script("GET", kAssignees, 200, assignees("allPage"));
    cubit->onQueryChanged("");
    // The count belongs in the condition: settled() alone also holds when no search has begun.
    ASSERT_TRUE(test::pumpUntil([&] { return queriesSent().size() == 2 && settled(); }));
    EXPECT_EQ(queriesSent().last(), "");
    // queryItemValue gives "" both for an empty item and for none, so the item's absence is
    // checked separately.
    EXPECT_FALSE(QUrlQuery(client->sent.last().url).hasQueryItem("query"));
    // Names found earlier stay; a newer name of the same uid replaces the older one.
    EXPECT_EQ(cubit->state().assigneeNames.value("tu-olav"), "Olav Berg");
    EXPECT_EQ(cubit->state().assigneeNames.value("tu-kari"), "Kari Holm");
    EXPECT_EQ(QUrlQuery(client->sent.last().url).queryItemValue("pageSize"), "100");
}

// The text is trimmed before it is compared, so "  ola\t" equals the current "ola": no state is
// published and no timer leads to a second request.
TEST_F(ServiceOrdersAssigneeSearchCubitTest, TheSameTextWithSpacesPublishesNothing)
{
    client->script("GET", kAssignees, 200, assignees("olaPage"));
    cubit->onQueryChanged("ola");
    advance(ServiceOrdersAssigneeSearchCubit::kDebounceMs);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().assignees.isComplete(); }));
    const qsizetype before = published.size();
    cubit->onQueryChanged("  ola\t");
    advance(ServiceOrdersAssigneeSearchCubit::kDebounceMs + 10);
    EXPECT_EQ(published.size(), before);
    EXPECT_EQ(queriesSent().size(), 1);
}

// Opening does not wait for the typing delay, so the clock is never moved here. The first opening
// reads because nothing was read yet, the second because the last read failed, and the third finds
// an answer and sends nothing.
TEST_F(ServiceOrdersAssigneeSearchCubitTest, OpeningSearchesAfterAFailureOrAtFirstButNotAfterAnAnswer)
{
    client->script("GET", kAssignees, 500, assignees("failure"));
    cubit->onListOpened();
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().assignees.isError(); }));
    EXPECT_EQ(queriesSent().size(), 1);
    EXPECT_FALSE(cubit->state().assignees.error.value_or(QString()).isEmpty());

    client->script("GET", kAssignees, 200, assignees("allPage"));
    cubit->onListOpened();
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().assignees.isComplete(); }));
    EXPECT_EQ(queriesSent().size(), 2);

    cubit->onListOpened();
    test::pumpEvents(20);
    EXPECT_EQ(queriesSent().size(), 2);
    // A retry reads again whatever the state.
    client->script("GET", kAssignees, 200, assignees("allPage"));
    cubit->onSearchRetried();
    ASSERT_TRUE(test::pumpUntil([&] { return queriesSent().size() == 3 && settled(); }));
}

TEST_F(ServiceOrdersAssigneeSearchCubitTest, AnOlderAnswerArrivingLastIsDropped)
{
    // "ol" is on the wire when "ola" is typed; "ola" answers first.
    client->holdNext("GET", kAssignees);
    client->script("GET", kAssignees, 200, assignees("olPage"));
    cubit->onQueryChanged("ol");
    advance(ServiceOrdersAssigneeSearchCubit::kDebounceMs);
    ASSERT_TRUE(test::pumpUntil([&] { return queriesSent().size() == 1; }));
    client->script("GET", kAssignees, 200, assignees("olaPage"));
    cubit->onQueryChanged("ola");
    advance(ServiceOrdersAssigneeSearchCubit::kDebounceMs);
    // The answer to "ol" is still held, so a complete state can only come from "ola".
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().assignees.isComplete(); }));
    EXPECT_EQ(cubit->state().assignees.data->size(), 2);
    client->releaseOldest("GET", kAssignees);
    test::pumpEvents(50);
    EXPECT_EQ(cubit->state().query, "ola");
    ASSERT_EQ(cubit->state().assignees.data->size(), 2);
    // Its names are not learned either.
    EXPECT_EQ(cubit->state().assigneeNames.value("tu-ola"), "Ola Nordmann");
}

// Five cases give two names: "Kari" wins over the later "Kari Holm" for tu-1, the case without a
// uid is skipped, and tu-2 is left out because its name is empty.
TEST(ServiceOrdersAssigneeNames, TheFirstListedCaseNamesAnAssignee)
{
    const auto caseOf = [](const char* uid, const char* name) {
        ServiceOrder c;
        c.assignedUserUid = QString::fromUtf8(uid);
        c.assignedUserDisplayName = QString::fromUtf8(name);
        return c;
    };
    const QMap<QString, QString> names =
        assigneeNamesOf({caseOf("tu-1", "Kari"), caseOf("tu-1", "Kari Holm"), caseOf("", "Nobody"), caseOf("tu-2", ""),
                         caseOf("tu-3", "Per")});
    EXPECT_EQ(names, (QMap<QString, QString>{{"tu-1", "Kari"}, {"tu-3", "Per"}}));
}

} // namespace service_orders_assignee_search_tests
