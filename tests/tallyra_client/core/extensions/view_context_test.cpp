#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include "core/extensions/view_context_extensions.h"
#include "core/theme/app_theme.h"
#include "support/pump.h"

using namespace tallyra;

TEST(ViewContext, ColorAndTextThemeFollowTheCurrentSetting)
{
    ThemeManager& themes = ThemeManager::instance();
    const RetailThemeSetting before = themes.setting();
    QLabel view("x");
    EXPECT_EQ(BuildContextX::colorTheme(&view).primary, themes.palette().primary);

    int repaints = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&repaints);
    view.installEventFilter(&counter);
    view.show();
    tallyra::test::settle();
    const TextTheme text = BuildContextX::textTheme(&view);
    EXPECT_EQ(text, themes.theme().textTheme);
    repaints = 0;

    const RetailThemeSetting other = before == RetailThemeSetting::tallyraDefault ? RetailThemeSetting::vikmoClassic
                                                                                  : RetailThemeSetting::tallyraDefault;
    themes.apply(other);
    tallyra::test::settle();
    EXPECT_GT(repaints, 0) << "a listening view is drawn again";
    EXPECT_EQ(BuildContextX::colorTheme(&view, false).primary, ColorTheme::of(other).primary);
    themes.apply(before);
}
