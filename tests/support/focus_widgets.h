#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>
#include <optional>

#include "core/keyboard/key_router.h"
#include "core/keyboard/keyboard_state.h"
#include "core/keyboard/scan_detector.h"
#include "support/scoped_scan_detector.h"

namespace tallyra::test {

// Keys go through the application's router as in the app: no key held, a fresh scan detector
// ready. Afterwards the run's detector is back as it was, so that keys typed fast in later tests of
// the same program are not taken for a scan.
class KeyRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        m_scans.emplace();
        KeyboardState::instance().clear();
    }
    void TearDown() override
    {
        KeyboardState::instance().clear();
        m_scans.reset();
    }

private:
    std::optional<ScopedScanDetector> m_scans;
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
