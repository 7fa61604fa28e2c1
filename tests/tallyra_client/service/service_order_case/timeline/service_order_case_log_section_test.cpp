/*
 * Takes the log section of a service order case through loading, failure, a first result and a
 * larger second result. A single state value is changed step by step and handed over with
 * setState, so each step starts from the views the previous one left, and the order of the steps
 * matters.
 */
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "l10n/localization_scope.h"
#include "service/service_order_case/state/service_order_case_state.h"
#include "service/service_order_case/timeline/service_order_case_log_section.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"

using namespace tallyra;
using namespace tallyra::test;

TEST(ServiceOrderCaseLogSection, WorkingThenFailedWithTryAgainThenTheLogKeptAcrossReads)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // Created without a parent; adding it to the window's layout hands it to the window, which
    // deletes it.
    auto* section = new ServiceOrderCaseLogSectionWidget(nullptr, {});
    column->addWidget(section);
    column->addStretch(1);
    window.resize(700, 400);
    showActive(&window);

    ServiceOrderCaseState s;
    // The order itself is complete from the start, so the state of the events decides what the
    // section shows.
    s.serviceOrder = AsyncData<ServiceOrder>::complete(ServiceOrder{});
    s.events = AsyncData<QList<ServiceEvent>>::inProgress();
    section->setState(s);
    ASSERT_NE(section->workingView(), nullptr);
    EXPECT_EQ(section->timeline(), nullptr);

    s.events = AsyncData<QList<ServiceEvent>>::failed(QStringLiteral("The log could not be read"));
    // The events have failed while a new read is already running, which is why the button is
    // expected both to be there and to be working.
    s.reread = AsyncState<>::inProgress();
    section->setState(s);
    pumpEvents(10);
    EXPECT_EQ(section->workingView(), nullptr);
    ASSERT_NE(section->errorView(), nullptr);
    auto* line = section->errorView()->findChild<ServiceOrderIntakeCautionLineWidget*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->textLabel()->text(), QStringLiteral("The log could not be read"));
    ASSERT_NE(section->retryButton(), nullptr);
    EXPECT_EQ(section->retryButton()->text(), QStringLiteral("Try again"));
    EXPECT_TRUE(section->retryButton()->isWorking());

    ServiceEvent e;
    e.serviceEventUid = QStringLiteral("ev-1");
    e.eventType = ServiceEventTypeENUM::note;
    e.visibility = VisibilityENUM::internal;
    s.events = AsyncData<QList<ServiceEvent>>::complete({e});
    s.reread = AsyncState<>::complete();
    section->setState(s);
    pumpEvents(10);
    EXPECT_EQ(section->errorView(), nullptr);
    // Kept for the comparison at the end.
    ServiceOrderCaseTimelineWidget* timeline = section->timeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->allRows().size(), 1);
    // No note or message action yet: no buttons above the log.
    EXPECT_EQ(section->log()->noteButton(), nullptr);
    EXPECT_EQ(section->log()->messageButton(), nullptr);
    // A reread with more entries keeps the same log.
    ServiceEvent later = e;
    later.serviceEventUid = QStringLiteral("ev-2");
    s.events = AsyncData<QList<ServiceEvent>>::complete({later, e});
    section->setState(s);
    // The pointers are compared, not the contents: a new widget with the same rows would lose what
    // the old one held, such as its filter.
    EXPECT_EQ(section->timeline(), timeline);
    EXPECT_EQ(timeline->allRows().size(), 2);
}
