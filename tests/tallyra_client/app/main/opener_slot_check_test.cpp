// The start-up check over the opener sets: after the app's composition every slot through which
// one area reaches another's screens is filled, and an empty one is named, whichever layer's list
// names it.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

#include "app/main/opener_slot_check.h"
#include "backoffice/report/history_report_openers.h"
#include "core/root/opener_slot.h"
#include "core/time/clock.h"
#include "data/repository/root_repositories.h"
#include "features/navigation/app_menu_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"
#include "service/shipments/service_shipments_page.h"
#include "support/root_context_fixture.h"

using namespace tallyra;

namespace {

// What a slot holds: an opener slot's function, or the std::function itself.
template <class Slot>
auto heldBy(const Slot& slot)
{
    // The test is made at compile time for each slot type, so a type without function() still
    // compiles. Either branch returns by value, which gives the caller a copy that survives the
    // slot being set to null.
    if constexpr (requires { slot.function(); })
        return slot.function();
    else
        return slot;
}

// One slot of one layer's list: empties it and gives the way to fill it again.
struct EmptiedSlot {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* layer;
    // The name the check must report, compared letter for letter with its answer.
    const char* name;
    // Emptying and refilling are two steps: the call empties the slot and returns the function
    // that puts the old content back. The root is passed for slots that live in one of its
    // objects; slotOf ignores it.
    std::function<std::function<void()>(TallyraSalesApp& root)> empty;
};

template <class Set, class Slot>
EmptiedSlot slotOf(const char* layer, const char* name, Slot Set::*member)
{
    // The lambdas hold the member pointer, not the slot's address, so the set is looked up anew
    // both when emptying and when refilling.
    return {layer, name, [member](TallyraSalesApp&) -> std::function<void()> {
                Slot& slot = openerSet<Set>().*member;
                // Must be copied before the next line clears the slot, or there would be nothing
                // left to put back.
                auto kept = heldBy(slot);
                slot = nullptr;
                return [member, kept] { openerSet<Set>().*member = kept; };
            }};
}

class OpenerSlotCheckOfEachLayer : public ::testing::TestWithParam<EmptiedSlot> {};

// GoogleTest finds this by its name and prints the slot's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const EmptiedSlot& slot, std::ostream* out) { *out << slot.name; }

} // namespace

TEST(OpenerSlotCheck, TheCompositionFillsEverySlot)
{
    ScopedVirtualClock clock;
    test::TestDeviceContext device;
    test::TestRootContext context{device};
    const QList<OpenerSlotState> all = openerSlots(context.root());
    // An empty list of slots would also have no empty slots, so the size is checked first to give
    // the next expectation a meaning.
    EXPECT_GT(all.size(), 100);
    const QStringList empty = emptyOpenerSlots(context.root());
    EXPECT_TRUE(empty.isEmpty()) << "nobody filled:\n  " << empty.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_NO_THROW(checkOpenerSlots(context.root(), true));
}

TEST_P(OpenerSlotCheckOfEachLayer, AnEmptySlotStopsAStrictStartByNameAndIsOnlyLoggedOtherwise)
{
    const EmptiedSlot& c = GetParam();
    ScopedVirtualClock clock;
    test::TestDeviceContext device;
    test::TestRootContext context{device};
    // Emptied only after the context is built, because the composition is what fills the slots.
    const std::function<void()> fillAgain = c.empty(context.root());
    const QString name = QString::fromLatin1(c.name);
    // Equality with a list of one shows both that the emptied slot is found and that no other slot
    // is reported with it.
    EXPECT_EQ(emptyOpenerSlots(context.root()), QStringList{name});
    // Stays empty when nothing is thrown, so the search for the name below then fails the test. An
    // exception that is not a logic_error is not caught here and fails it too.
    std::string what;
    try {
        checkOpenerSlots(context.root(), true);
    } catch (const std::logic_error& e) {
        what = e.what();
    }
    EXPECT_NE(what.find(c.name), std::string::npos) << what;
    EXPECT_NO_THROW(checkOpenerSlots(context.root(), false));
    fillAgain();
    // Shows that the refill worked, so the emptied slot is not left behind for a later test.
    EXPECT_TRUE(emptyOpenerSlots(context.root()).isEmpty());
}

// One slot stands for each layer's list, so a list that drops out of the check fails under its own
// layer's name.
INSTANTIATE_TEST_SUITE_P(
    Layers, OpenerSlotCheckOfEachLayer,
    ::testing::Values(slotOf<EmptySlotNotice>("core", "EmptySlotNotice::show", &EmptySlotNotice::show),
                      slotOf<RootRepositories>("data", "RootRepositories::held", &RootRepositories::held),
                      slotOf<FeatureDialogOpeners>("features", "FeatureDialogOpeners::openProductInfoDialog",
                                                   &FeatureDialogOpeners::openProductInfoDialog),
                      EmptiedSlot{"features_menu", "AppMenuTargets::pages[AppPageENUM.campaigns]",
                                  [](TallyraSalesApp& root) -> std::function<void()> {
                                      // This slot is an entry of a map inside a root object, not a
                                      // member of an opener set, so slotOf cannot describe it.
                                      // take() removes the entry and hands back its builder in one
                                      // step.
                                      AppMenuTargets& targets = root.lookup<AppMenuTargets>();
                                      const AppMenuViewBuilder kept = targets.pages.take(AppPageENUM::campaigns);
                                      // Holds a reference into the root, so it has to be called
                                      // while the test's context is still alive.
                                      return [&targets, kept] { targets.pages.insert(AppPageENUM::campaigns, kept); };
                                  }},
                      slotOf<HistoryReportOpeners>("backoffice", "HistoryReportOpeners::openRmaOrder",
                                                   &HistoryReportOpeners::openRmaOrder),
                      slotOf<ServiceOrderIntakeOpeners>("service", "ServiceOrderIntakeOpeners::customerCases",
                                                        &ServiceOrderIntakeOpeners::customerCases),
                      slotOf<ServiceShipmentsPageRegistration>("service_plain",
                                                               "ServiceShipmentsPageRegistration::services",
                                                               &ServiceShipmentsPageRegistration::services)),
    [](const ::testing::TestParamInfo<EmptiedSlot>& i) { return std::string(i.param.layer); });
