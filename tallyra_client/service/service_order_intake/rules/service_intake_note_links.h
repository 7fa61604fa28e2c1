#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tallyra {

// A piece of a question's note: plain text, or a web address with the address it opens.
struct ServiceIntakeNoteSegment {
    // Exactly as in the note.
    QString text{};
    std::optional<QString> url{};

    bool operator==(const ServiceIntakeNoteSegment&) const = default;
};

// The note cut into plain and link pieces, in order; joined, the pieces give the note back. Links
// are http and https addresses and "www." hosts of three labels or more (opened as https);
// punctuation that closes a sentence or an unmatched bracket stays out of the link.
QList<ServiceIntakeNoteSegment> serviceIntakeNoteSegments(const QString& note);

// The address only when it is an http or https address with a host.
bool serviceIntakeIsWebAddress(const QString& address);

} // namespace tallyra
