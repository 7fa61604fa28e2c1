#pragma once

#include <QByteArray>
#include <QStringList>

namespace tallyra::standin {

// A one-page A4 PDF with the lines in Helvetica, top down. Characters outside Latin-1 print as "?".
QByteArray simplePdf(const QStringList& lines);

} // namespace tallyra::standin
