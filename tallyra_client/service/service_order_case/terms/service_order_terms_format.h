#pragma once

// The tenant's small markup for service terms: blank lines separate blocks, lines that begin with
// "-" or "•" and white space are list items, and one to three asterisks around a run mark italic,
// bold and bold italic within one line. Pure; nothing in it fails.

#include <QList>
#include <QString>

namespace tallyra {

enum class ServiceOrderTermsBlockKindENUM { paragraph, list };

struct ServiceOrderTermsSpan {
    QString text;
    bool bold = false;
    bool italic = false;

    bool operator==(const ServiceOrderTermsSpan&) const = default;
};

using ServiceOrderTermsLine = QList<ServiceOrderTermsSpan>;

struct ServiceOrderTermsBlock {
    ServiceOrderTermsBlockKindENUM kind = ServiceOrderTermsBlockKindENUM::paragraph;
    // A paragraph's source lines, or a list's items.
    QList<ServiceOrderTermsLine> lines;

    bool operator==(const ServiceOrderTermsBlock&) const = default;
};

// White space of the markup: space, tab and the no-break space, nothing else.
bool serviceOrderTermsIsSpace(QChar c);

QList<ServiceOrderTermsBlock> parseServiceOrderTermsText(const QString& text);

} // namespace tallyra
