// The start-up check over the opener sets: after the app's composition every slot through which
// one area reaches another's screens is filled, and an empty one is named.

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/main/opener_slot_check.h"
#include "core/time/clock.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"
#include "support/root_context_fixture.h"

using namespace tallyra;

TEST(OpenerSlotCheck, TheCompositionFillsEverySlot)
{
    ScopedVirtualClock clock;
    test::TestDeviceContext device;
    test::TestRootContext context{device};
    const QList<OpenerSlotState> all = openerSlots(context.root());
    EXPECT_GT(all.size(), 100);
    const QStringList empty = emptyOpenerSlots(context.root());
    EXPECT_TRUE(empty.isEmpty()) << "nobody filled:\n  " << empty.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_NO_THROW(checkOpenerSlots(context.root(), true));
}

TEST(OpenerSlotCheck, AnEmptySlotStopsAStrictStartByNameAndIsOnlyLoggedOtherwise)
{
    ScopedVirtualClock clock;
    test::TestDeviceContext device;
    test::TestRootContext context{device};
    ServiceOrderIntakeOpeners& intake = openerSet<ServiceOrderIntakeOpeners>();
    const auto kept = intake.customerCases.function();
    intake.customerCases = {};
    EXPECT_TRUE(emptyOpenerSlots(context.root()).contains(QStringLiteral("ServiceOrderIntakeOpeners::customerCases")));
    std::string what;
    try {
        checkOpenerSlots(context.root(), true);
    } catch (const std::logic_error& e) {
        what = e.what();
    }
    EXPECT_NE(what.find("ServiceOrderIntakeOpeners::customerCases"), std::string::npos) << what;
    EXPECT_NO_THROW(checkOpenerSlots(context.root(), false));
    intake.customerCases = kept;
}
