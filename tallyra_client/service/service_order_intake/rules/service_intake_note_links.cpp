/*
 * Cuts a note into plain and link pieces in one pass from left to right. A regular expression
 * proposes candidates, closing punctuation is trimmed off each, and QUrl decides whether the rest
 * is an address that can be opened. A refused candidate is not emitted on its own but stays in the
 * running plain text, so no character is lost or repeated.
 */
#include "service/service_order_intake/rules/service_intake_note_links.h"

#include <QRegularExpression>
#include <QUrl>

namespace tallyra {

namespace {

const QRegularExpression& webAddressCandidate()
{
    static const QRegularExpression re(
        QStringLiteral(R"((?:(?<![\p{L}\p{N}])https?://|(?<![\p{L}\p{N}.@/_\-])www\.)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

bool startsBare(const QString& text) { return text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive); }

// A closing bracket goes only while it outnumbers its openers, so "x(1))." loses the full stop and
// one bracket and ends as "x(1)". Opening brackets are never chopped, which is why their counts
// stay fixed.
QString withoutTrailingPunctuation(QString candidate)
{
    int openParens = int(candidate.count(u'('));
    int closeParens = int(candidate.count(u')'));
    int openSquares = int(candidate.count(u'['));
    int closeSquares = int(candidate.count(u']'));
    static const QString dropped = QStringLiteral(".,;:!?'\u00BB\u203A\u201D\u2019");
    while (!candidate.isEmpty()) {
        const QChar last = candidate.back();
        if (dropped.contains(last)) {
            candidate.chop(1);
        } else if (last == u')' && openParens < closeParens) {
            candidate.chop(1);
            --closeParens;
        } else if (last == u']' && openSquares < closeSquares) {
            candidate.chop(1);
            --closeSquares;
        } else {
            break;
        }
    }
    return candidate;
}

bool isBareWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString host = url.host();
    if (!startsBare(host))
        return false;
    const QStringList labels = host.split(u'.');
    if (labels.size() < 3)
        return false;
    for (const QString& label : labels)
        if (label.isEmpty())
            return false;
    return true;
}

} // namespace

bool serviceIntakeIsWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QList<ServiceIntakeNoteSegment> serviceIntakeNoteSegments(const QString& note)
{
    QList<ServiceIntakeNoteSegment> out;
    qsizetype plainFrom = 0;
    auto matches = webAddressCandidate().globalMatch(note);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        const QString cut = withoutTrailingPunctuation(m.captured(0));
        if (cut.isEmpty())
            continue;
        QString address;
        bool accepted = false;
        if (startsBare(cut)) {
            address = QStringLiteral("https://") + cut;
            accepted = isBareWebAddress(address);
        } else {
            address = cut;
            accepted = serviceIntakeIsWebAddress(address);
        }
        if (!accepted)
            continue;
        const qsizetype start = m.capturedStart(0);
        if (start > plainFrom)
            out.append({note.mid(plainFrom, start - plainFrom)});
        out.append({cut, address});
        plainFrom = start + cut.size();
    }
    if (plainFrom < note.size())
        out.append({note.mid(plainFrom)});
    return out;
}

} // namespace tallyra
