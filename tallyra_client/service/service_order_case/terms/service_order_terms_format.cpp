/*
 * Turns the plain text of service terms into paragraph and list blocks whose lines are styled
 * spans. parseServiceOrderTermsText splits the text into lines and groups them into blocks, and
 * each line goes through lineSpans, which cuts it into tokens, pairs the asterisk runs from right
 * to left and then walks the tokens recursively. Asterisk runs that find no partner stay in the
 * text as typed. Nothing is kept between calls.
 */
#include "service/service_order_case/terms/service_order_terms_format.h"

#include <QRegularExpression>
#include <array>
#include <optional>

namespace tallyra {

namespace {

// Either an unbroken run of asterisks or the text between two runs; runLength stays 0 for text,
// which keeps it out of the pairing.
struct Token {
    QString text;
    int runLength = 0;
    bool canOpen = false;
    bool canClose = false;
};

QString withoutLeadingSpaces(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && serviceOrderTermsIsSpace(text.at(i)))
        ++i;
    return text.mid(i);
}

bool isBlank(const QString& line) { return withoutLeadingSpaces(line).isEmpty(); }

std::optional<QString> bulletItem(const QString& line)
{
    const QString stripped = withoutLeadingSpaces(line);
    for (const QString& mark : {QStringLiteral("-"), QStringLiteral("\u2022")}) {
        if (!stripped.startsWith(mark))
            continue;
        const QString rest = stripped.mid(mark.size());
        const QString item = withoutLeadingSpaces(rest);
        // The size comparison demands white space after the mark: "- fee" leaves " fee" against
        // "fee" and is an item, while "-5" or a lone "-" becomes paragraph text.
        if (!item.isEmpty() && item.size() < rest.size())
            return item;
        return std::nullopt;
    }
    return std::nullopt;
}

QList<Token> tokensOf(const QString& line)
{
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        const qsizetype start = i;
        if (line.at(i) == u'*') {
            while (i < n && line.at(i) == u'*')
                ++i;
            Token t;
            t.text = line.mid(start, i - start);
            t.runLength = int(i - start);
            // In "2 * 3" the run can neither open nor close and stays literal; in "a*b*c" both
            // runs could do either.
            t.canOpen = i < n && !serviceOrderTermsIsSpace(line.at(i));
            t.canClose = start > 0 && !serviceOrderTermsIsSpace(line.at(start - 1));
            tokens.append(t);
        } else {
            while (i < n && line.at(i) != u'*')
                ++i;
            tokens.append(Token{line.mid(start, i - start)});
        }
    }
    return tokens;
}

bool pairs(const Token& t) { return t.runLength >= 1 && t.runLength <= 3; }

void addSpan(ServiceOrderTermsLine& spans, const QString& text, bool bold, bool italic)
{
    if (text.isEmpty())
        return;
    if (!spans.isEmpty() && spans.last().bold == bold && spans.last().italic == italic) {
        spans.last().text += text;
        return;
    }
    spans.append(ServiceOrderTermsSpan{text, bold, italic});
}

void collectSpans(const QList<Token>& tokens, const QList<qsizetype>& closers, qsizetype start, qsizetype end,
                  bool bold, bool italic, ServiceOrderTermsLine& spans)
{
    qsizetype i = start;
    while (i < end) {
        const Token& t = tokens.at(i);
        const qsizetype closer = closers.at(i);
        // A partner beyond end would cross the enclosing pair, so it is refused: "*a **b* c**"
        // gives an italic "a **b" and a plain " c**". Runs of equal length cannot nest either,
        // which limits the recursion to three levels of pairs.
        if (pairs(t) && t.canOpen && closer > i && closer < end) {
            collectSpans(tokens, closers, i + 1, closer, bold || t.runLength >= 2, italic || t.runLength != 2, spans);
            i = closer + 1;
            continue;
        }
        addSpan(spans, t.text, bold, italic);
        ++i;
    }
}

ServiceOrderTermsLine lineSpans(const QString& line)
{
    const QList<Token> tokens = tokensOf(line);
    QList<qsizetype> closers(tokens.size(), -1);
    std::array<qsizetype, 4> lastCloser{-1, -1, -1, -1};
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        const Token& t = tokens.at(i);
        if (!pairs(t))
            continue;
        // Stored before this run registers itself, so a run is never its own partner and gets the
        // nearest later one of its length.
        closers[i] = lastCloser[t.runLength];
        if (t.canClose)
            lastCloser[t.runLength] = i;
    }
    ServiceOrderTermsLine spans;
    collectSpans(tokens, closers, 0, tokens.size(), false, false, spans);
    return spans;
}

} // namespace

bool serviceOrderTermsIsSpace(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x00A0); }

QList<ServiceOrderTermsBlock> parseServiceOrderTermsText(const QString& text)
{
    // "\r\n" must become a single line feed; two would put a blank line after every line and split
    // each paragraph.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n?"));
    QString normalised = text;
    normalised.replace(lineEnd, QStringLiteral("\n"));

    QList<ServiceOrderTermsBlock> blocks;
    enum class Open { none, paragraph, list } open = Open::none;
    for (const QString& line : normalised.split(u'\n')) {
        if (isBlank(line)) {
            open = Open::none;
            continue;
        }
        if (const std::optional<QString> item = bulletItem(line)) {
            if (open != Open::list) {
                blocks.append(ServiceOrderTermsBlock{ServiceOrderTermsBlockKindENUM::list, {}});
                open = Open::list;
            }
            blocks.last().lines.append(lineSpans(*item));
            continue;
        }
        if (open != Open::paragraph) {
            blocks.append(ServiceOrderTermsBlock{ServiceOrderTermsBlockKindENUM::paragraph, {}});
            open = Open::paragraph;
        }
        blocks.last().lines.append(lineSpans(line));
    }
    return blocks;
}

} // namespace tallyra
