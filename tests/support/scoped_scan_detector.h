#pragma once

#include "core/keyboard/scan_detector.h"
#include "core/root/app_root.h"

namespace tallyra::test {

// A fresh scan detector in its start state, in front of every key event for the scope, given in
// place of the run's; afterwards the run's is back as it was, so that keys typed in later tests
// are not taken for a scan.
class ScopedScanDetector {
public:
    ScopedScanDetector() { m_detector.init(); }
    ScopedScanDetector(const ScopedScanDetector&) = delete;
    ScopedScanDetector& operator=(const ScopedScanDetector&) = delete;

    ScanDetector& detector() { return m_detector; }

private:
    ScanDetector m_detector;
    ScopedPart<ScanDetector> m_given{&m_detector};
};

} // namespace tallyra::test
