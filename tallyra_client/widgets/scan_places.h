#pragma once

#include "core/keyboard/scan_detector.h"

class QWidget;

namespace tallyra {

// Registers area as a place that takes whole scans (ScanPlace), in front while it is on the top
// layer of its window; scans it holds while a layer covers it come once that layer has closed.
void addScanPlace(QWidget* area, ScanPlace place);

// Tells the scan detector what is in front: the dialog host's top layer.
void useDialogHostsForScans();

} // namespace tallyra
