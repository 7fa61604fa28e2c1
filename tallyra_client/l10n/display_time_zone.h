#pragma once

#include <QTimeZone>

namespace tallyra {

// The zone on whose clock the date formatting reads a moment that has no zone of its own (UTC or
// an offset): the store's, once it is known. An invalid zone is the PC's own.
QTimeZone displayTimeZone();
void setDisplayTimeZone(const QTimeZone& zone);

} // namespace tallyra
