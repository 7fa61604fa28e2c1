#pragma once
// A window with the dialog host, the banner and the key router for the till view tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "features/till/cubit/till_cubit.h"
#include "features/till/till_context.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "till_test_support.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

namespace tallyra::test {

class TillViewsTest : public ::testing::Test {
protected:
    explicit TillViewsTest(DeviceInfo info = tillDeviceInfo()) : device(std::move(info)) {}

    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        cubit->close();
    }

    TillContext context()
    {
        TillContext c{cubit, ops.backend(), {}};
        c.actions.openOnboarding = [this](QWidget*) -> QCoro::Task<void> {
            actionsRun << QStringLiteral("onboarding");
            co_return;
        };
        c.actions.parkOrConfirmOrder = [this](QWidget*) -> QCoro::Task<void> {
            actionsRun << QStringLiteral("park");
            co_return;
        };
        return c;
    }

    void readTill(TillCashReport report)
    {
        ops.fetchAnswer = [report] { return FakeTillOperations::Answer{report}; };
        runTask(cubit->onFetchTill());
    }

    template <class T = QWidget>
    T* find(const QString& name) const
    {
        return window.findChild<T*>(name);
    }
    DialogLayer* top() const { return DialogHost::of(&window)->top(); }
    int layerCount() const { return int(DialogHost::of(&window)->layers().size()); }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    void focusEditor(const QString& fieldName) { find<GlobalTextFieldWidget>(fieldName)->editor()->setFocus(); }
    QString focusedName() const
    {
        QWidget* f = QApplication::focusWidget();
        for (QWidget* w = f; w; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))
                && !w->objectName().startsWith(QLatin1String("tallyra"))
                && w->objectName() != QLatin1String("fieldEditor"))
                return w->objectName();
        return QString();
    }
    void shoot(const QString& name)
    {
        pumpEvents(30);
        screenshot(&window, name);
    }

    ScopedVirtualClock clock;
    TillDeviceContext device;
    FakeTillOperations ops;
    QStringList actionsRun;
    std::shared_ptr<TillCubit> cubit = TillCubit::create(ops.backend());
    QWidget window;
};

} // namespace tallyra::test
