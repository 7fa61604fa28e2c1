#pragma once

#include "core/keyboard/scan_detector.h"

namespace tallyra::test {

// The scan detector in front of every key event for the scope, from its start state; afterwards
// back in its start state and, when it was not in front of the key events before, out of them
// again, so that keys typed in later tests are not taken for a scan.
class ScopedScanDetector {
public:
    ScopedScanDetector() : m_wasInitialised(ScanDetector::instance().isInitialised())
    {
        ScanDetector::instance().init();
        ScanDetector::instance().resetForTest();
    }
    ~ScopedScanDetector()
    {
        ScanDetector::instance().resetForTest();
        if (!m_wasInitialised)
            ScanDetector::instance().uninitialiseForTest();
    }
    ScopedScanDetector(const ScopedScanDetector&) = delete;
    ScopedScanDetector& operator=(const ScopedScanDetector&) = delete;

private:
    bool m_wasInitialised;
};

} // namespace tallyra::test
