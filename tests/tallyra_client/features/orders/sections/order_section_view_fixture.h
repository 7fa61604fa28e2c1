/*
 * Gives each test a shown 1280 by 720 window with a single column, a demo device and the key
 * router. SetUp() stores the device info and time zone before any view exists; place() then adds
 * views, and find(), layers() and bannerText() read the result. TearDown() closes dialogs and
 * resets the banner while the window is still alive.
 */
#pragma once

// A window of the program's size with the banner, the device context and the key router, for the
// order view tests.

#include <gtest/gtest.h>

#include <QTimeZone>
#include <QVBoxLayout>
#include <QWidget>

#include "core/keyboard/key_router.h"
#include "core/time/date_utils.h"
#include "data/models/device_info.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"

namespace tallyra::test {

class OrderSectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-demo-1");
        // Called before the info is stored, so an override's changes reach the device context.
        customizeDevice(info);
        runTask(context.device().setDeviceInfo(info));
        setLocalTimeZone(QTimeZone("Europe/Oslo"));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        m_column = new QVBoxLayout(&window);
        m_column->setContentsMargins(20, 20, 20, 20);
        m_column->setSpacing(12);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    virtual void customizeDevice(DeviceInfo&) {}

    // Puts the view in the window's column and lays it out.
    template <class T>
    T* place(T* view)
    {
        // The window becomes the view's parent and deletes it.
        m_column->addWidget(view);
        pumpEvents(20);
        return view;
    }
    void finishColumn() { m_column->addStretch(1); }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        // Hidden widgets of the same name are passed over; null means none is visible.
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    int layers() const { return int(DialogHost::of(const_cast<QWidget*>(&window))->layers().size()); }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    void shoot(const QString& name)
    {
        // Lets pending layout and painting finish before the picture.
        pumpEvents(40);
        screenshot(&window, name);
    }

    TestDeviceContext context;
    QWidget window;

private:
    QVBoxLayout* m_column = nullptr;
};

} // namespace tallyra::test
