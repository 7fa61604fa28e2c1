#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>

#include "core/keyboard/key_router.h"
#include "core/keyboard/keyboard_state.h"
#include "core/keyboard/scan_detector.h"

namespace tallyra::test {

// Keys go through the application's router as in the app: no key held, the scan detector ready.
// Afterwards the detector is as it was, so that keys typed fast in later tests of the same program
// are not taken for a scan.
class KeyRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        m_scanDetectorWasInitialised = ScanDetector::instance().isInitialised();
        ScanDetector::instance().init();
        KeyboardState::instance().clear();
    }
    void TearDown() override
    {
        KeyboardState::instance().clear();
        ScanDetector::instance().resetForTest();
        if (!m_scanDetectorWasInitialised)
            ScanDetector::instance().uninitialiseForTest();
    }

private:
    bool m_scanDetectorWasInitialised = false;
};

// A push button that takes keyboard focus, named after its text.
inline QPushButton* focusButton(const char* name)
{
    auto* b = new QPushButton(QString::fromUtf8(name));
    b->setObjectName(QString::fromUtf8(name));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The same as a cell of a focus grid: 80 × 30 and never a default button.
inline QPushButton* focusCell(const char* name)
{
    QPushButton* b = focusButton(name);
    b->setAutoDefault(false);
    b->setFixedSize(80, 30);
    return b;
}

} // namespace tallyra::test
