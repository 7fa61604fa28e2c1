#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <memory>

#include "core/state/async_status_x.h"
#include "widgets/async_status_view.h"
#include "widgets/working_indicator.h"

using namespace tallyra;

TEST(AsyncStatusX, MapBuildsTheViewOfTheStatusAndTheIndicatorWhileLoading)
{
    struct Case {
        AsyncStatus status;
        const char* expected; // objectName of the view, nullptr: the working indicator
    } cases[] = {
        {AsyncStatus::idle, nullptr},
        {AsyncStatus::inProgress, nullptr},
        {AsyncStatus::error, "error"},
        {AsyncStatus::complete, "complete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.status).toStdString());
        int loadingCalls = 0;
        QPointer<QLabel> fromLoading;
        auto named = [](const char* name) {
            auto* label = new QLabel;
            label->setObjectName(QString::fromLatin1(name));
            return label;
        };
        std::unique_ptr<QWidget> view(AsyncStatusX::map(
            c.status, [&] { return named("complete"); }, [&] { return named("error"); },
            [&] {
                ++loadingCalls;
                fromLoading = named("loading");
                return fromLoading.data();
            }));
        ASSERT_NE(view, nullptr);
        if (c.expected) {
            EXPECT_EQ(view->objectName(), QString::fromLatin1(c.expected));
            EXPECT_EQ(loadingCalls, 0);
            continue;
        }
        EXPECT_EQ(loadingCalls, 1);
        EXPECT_TRUE(fromLoading.isNull()) << "what the loading callback gives is dropped";
        auto* indicator = view->findChild<GlobalWorkingIndicatorWidget*>();
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->sizeHint(), QSize(50, 50));
        EXPECT_EQ(view->layout()->itemAt(0)->alignment(), Qt::AlignCenter);
    }
    int calls = 0;
    std::unique_ptr<QWidget> view(AsyncStatusX::map(
        AsyncStatus::idle, [] { return new QWidget; }, [] { return new QWidget; }, [&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_NE(view->findChild<GlobalWorkingIndicatorWidget*>(), nullptr);
}
