#include <gtest/gtest.h>

#include "app/api_clients.h"
#include "app/main/tallyra_sales_app.h"
#include "core/time/clock.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "support/device_context_fixture.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/core_device_api.h"

using namespace tallyra;

namespace {

// Two app-wide objects of the test: the second needs the first.
struct FirstRootObject {
    int madeAs;
};
struct SecondRootObject {
    FirstRootObject* first;
    int madeAs;
};

std::unique_ptr<TallyraSalesApp> makeTestRoot(test::TestDeviceContext& context)
{
    auto config = std::make_shared<const api::ApiConfig>(context.devicePtr());
    ApiClients clients = ApiClients::build(*config, false);
    return std::make_unique<TallyraSalesApp>(clients.corePublicApi, clients.deviceApi, clients.coreApi, config);
}

} // namespace

TEST(RootContext, LookupMakesOnceAndKeeps)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    auto root = makeTestRoot(context);
    DeviceRepository& first = root->lookup<DeviceRepository>();
    EXPECT_EQ(&first, &root->lookup<DeviceRepository>());
    EXPECT_EQ(&first, &root->repositories().deviceRepository()) << "the holder's, made with the device API";
    EXPECT_EQ(&root->lookup<const api::ApiConfig>(), root->apiConfig().get());
    EXPECT_THROW(root->lookup<int>(), RootLookupException);
}

TEST(RootContext, WhatIsNeededIsMadeFirstAndClosedLast)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    QStringList events;
    {
        auto root = makeTestRoot(context);
        int made = 0;
        root->provide<FirstRootObject>(
            [&](TallyraSalesApp&) {
                events << QStringLiteral("make first");
                return std::make_shared<FirstRootObject>(FirstRootObject{++made});
            },
            [&](FirstRootObject&) { events << QStringLiteral("close first"); });
        root->provide<SecondRootObject>(
            [&](TallyraSalesApp& r) {
                events << QStringLiteral("make second");
                FirstRootObject* first = &r.lookup<FirstRootObject>();
                return std::make_shared<SecondRootObject>(SecondRootObject{first, ++made});
            },
            [&](SecondRootObject&) { events << QStringLiteral("close second"); });
        EXPECT_FALSE(root->isMade<FirstRootObject>());
        SecondRootObject& second = root->lookup<SecondRootObject>();
        EXPECT_EQ(second.first->madeAs, 1) << "the first was made while the second was";
        EXPECT_EQ(second.madeAs, 2);
        EXPECT_EQ(&root->lookup<FirstRootObject>(), second.first);
    }
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("make second"), QStringLiteral("make first"), QStringLiteral("close second"),
                           QStringLiteral("close first")}));
}

TEST(RootContext, FoundThroughTheWindow)
{
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    auto root = makeTestRoot(context);
    QWidget window;
    auto* inner = new QWidget(new QWidget(&window));
    EXPECT_EQ(TallyraSalesApp::of(inner), nullptr);
    root->attachTo(&window);
    EXPECT_EQ(TallyraSalesApp::of(inner), root.get());
}
