#pragma once

class QLayout;
class QWidget;

namespace tallyra {

// Puts next in old's place in layout (or in a layout nested in it). The layout's item for old is
// deleted, and old is hidden and deleted once control is back in the event loop (it may be the
// sender of the call that swaps it), whether layout held it or not. False when layout did not
// hold old: next is then left where it was.
bool swapLayoutWidget(QLayout* layout, QWidget* old, QWidget* next);

} // namespace tallyra
