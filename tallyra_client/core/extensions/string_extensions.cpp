#include "core/extensions/string_extensions.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace tallyra {

namespace {

using CharTable = QHash<char16_t, QString>;

// Keyed by single lower-case UTF-16 units, so text has to be lower-cased before the lookup. One
// letter may become two, as "ß" becomes "ss".
const CharTable& foldingTable()
{
    static const CharTable table = [] {
        CharTable t;
        auto add = [&t](const char16_t* chars, const char* folded) {
            // Walks to the zero that ends the literal; every letter in it gets the same
            // replacement.
            for (const char16_t* c = chars; *c; ++c)
                t.insert(*c, QString::fromLatin1(folded));
        };
        add(u"àáâãäåā", "a");
        add(u"æ", "ae");
        add(u"çč", "c");
        add(u"èéêë", "e");
        add(u"ìíîï", "i");
        add(u"ñ", "n");
        add(u"òóôõöø", "o");
        add(u"œ", "oe");
        add(u"ß", "ss");
        add(u"š", "s");
        add(u"ùúûü", "u");
        add(u"ýÿ", "y");
        add(u"ž", "z");
        return t;
    }();
    return table;
}

// "{", "|" and "}" follow "z", so these letters sort after it in the language's order.
const CharTable& danoNorwegianTable()
{
    static const CharTable t{{u'æ', QStringLiteral("{")},
                             {u'ä', QStringLiteral("{")},
                             {u'ø', QStringLiteral("|")},
                             {u'ö', QStringLiteral("|")},
                             {u'å', QStringLiteral("}")}};
    return t;
}

// Here "å" comes first of the three, then "ä", then "ö", whereas the Danish and Norwegian order
// puts "å" last. The letters of the neighbouring languages share the place of their counterpart:
// "æ" with "ä", "ø" with "ö".
const CharTable& swedishFinnishTable()
{
    static const CharTable t{{u'å', QStringLiteral("{")},
                             {u'ä', QStringLiteral("|")},
                             {u'æ', QStringLiteral("|")},
                             {u'ö', QStringLiteral("}")},
                             {u'ø', QStringLiteral("}")}};
    return t;
}

const CharTable& languageTable(const QString& language)
{
    // Static because the function returns a reference, which must outlive the call.
    static const CharTable none;
    // Keeps what precedes the first underscore: "nb_NO" gives "nb", and a bare "nb" stays whole.
    const QString code = language.section(QLatin1Char('_'), 0, 0);
    if (code == u"nb" || code == u"nn" || code == u"no" || code == u"da")
        return danoNorwegianTable();
    if (code == u"sv" || code == u"fi")
        return swedishFinnishTable();
    return none;
}

// Builds the text that is compared instead of the name itself. "Ærlig" becomes "{rlig" with the
// Norwegian table and "aerlig" with an empty one.
QString nameSortKey(const QString& text, const CharTable& table)
{
    const QString lower = text.toLower();
    QString key;
    key.reserve(lower.size());
    const CharTable& folding = foldingTable();
    for (QChar ch : lower) {
        const char16_t c = ch.unicode();
        // The language table must be asked first: folding alone would turn a Norwegian "å" into
        // "a" and lose its place after "z".
        if (auto it = table.constFind(c); it != table.constEnd())
            key += *it;
        else if (auto f = folding.constFind(c); f != folding.constEnd())
            key += *f;
        else
            key += ch;
    }
    // Handles accents stored as separate marks: "e" followed by U+0301 is left as "e", the same
    // key as the single letter "é".
    key.removeIf([](QChar ch) { return ch.unicode() >= 0x0300 && ch.unicode() <= 0x036F; });
    return key;
}

int sign(int v) { return (v > 0) - (v < 0); }

// Code-unit order, as the name comparison wants it (no locale collation).
int compareCodeUnits(const QString& a, const QString& b) { return sign(QString::compare(a, b, Qt::CaseSensitive)); }

const QRegularExpression& whiteSpaceRuns()
{
    // With the Unicode option "\s" also matches spaces outside ASCII, such as the no-break space.
    static const QRegularExpression re(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

std::optional<qint64> parseWhole(const QString& text)
{
    // The pattern admits ASCII digits with one optional sign and nothing else; the conversion
    // after it can then fail only on range, as for 9223372036854775808, which gives none.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> parseDouble(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The first user-perceived character (a base letter with its combining marks).
QString firstCharacter(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    // An empty text has no next boundary and the finder returns -1; left(1) then gives an empty
    // string.
    return end > 0 ? text.left(end) : text.left(1);
}

} // namespace

namespace StringX {

QString capitalize(const QString& text)
{
    if (text.isEmpty())
        return text;
    // A character outside the basic plane takes two UTF-16 units; splitting the pair would keep it
    // from being upper-cased as one character.
    const qsizetype first = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first).toLower();
}

int compareAsName(const QString& a, const QString& b, const QString& language)
{
    const CharTable& table = languageTable(language);
    // Names with equal keys fall through to their raw text, so only identical strings compare as
    // 0. "Emile" and "Émile" share the key "emile", and the plain "E" then sorts first.
    if (const int byKey = compareCodeUnits(nameSortKey(a, table), nameSortKey(b, table)))
        return byKey;
    return compareCodeUnits(a, b);
}

int compareAsName(const QString& a, const QString& b)
{
    return compareAsName(a, b, AppLocalizations::current().localeName());
}

QString foldedForSearch(const QString& text)
{
    // No language table, so Nordic letters fold to plain ones in every language: "Åse" becomes
    // "ase" and is found by typing "ase".
    static const CharTable none;
    return nameSortKey(text, none);
}

bool matchesSearchWords(const QString& text, const QString& query)
{
    const QString folded = foldedForSearch(text);
    // Words may match in any order and inside longer words: "nor cof" matches "Coffee North".
    // Spaces at either end of the query yield empty pieces, which are skipped.
    for (const QString& word : foldedForSearch(query).split(whiteSpaceRuns())) {
        if (!word.isEmpty() && !folded.contains(word))
            return false;
    }
    return true;
}

QString ifEmptyPlaceholder(const QString& text, const QString& placeholder)
{
    // Trimming serves only the test; text that is not blank comes back with its outer spaces.
    return text.trimmed().isEmpty() ? placeholder : text;
}

QString appendIf(const QString& text, bool condition, const QString& extra)
{
    return condition ? text + QLatin1Char(' ') + extra : text;
}

QString appendColonIf(const QString& text, bool condition) { return condition ? text + QLatin1Char(':') : text; }

qint64 toInt(const QString& text) { return parseWhole(text).value_or(0); }

double toDouble(const QString& text) { return tryToDouble(text).value_or(0.0); }

std::optional<double> tryToDouble(const QString& text)
{
    // Works on a copy because replace changes the string in place. "12,5" reads as 12.5, while
    // "1,234.5" turns into "1.234.5" and gives none.
    QString t = text;
    return parseDouble(t.replace(QLatin1Char(','), QLatin1Char('.')));
}

bool isNumeric(const QString& text) { return parseDouble(text).has_value(); }

QString trimAll(const QString& text)
{
    QString out = text;
    out.removeIf([](QChar c) { return c.isSpace(); });
    return out;
}

bool isEanNumberFormat(const QString& text)
{
    // anchoredPattern groups the alternatives, so both must span the whole text. Only length and
    // digits are tested, not the check digit.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{8}|[0-9]{12,13}")));
    return !text.isEmpty() && re.match(text).hasMatch();
}

std::optional<QColor> tryToColor(const QString& text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9a-fA-F]{6}")));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    // Six hex digits are certain here, so the conversion needs no check. "#FF8000" splits into
    // 255, 128 and 0.
    const uint rgb = t.mid(1).toUInt(nullptr, 16);
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QString getInitials(const QString& text)
{
    const QStringList parts = text.trimmed().split(whiteSpaceRuns(), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    // Words in the middle are skipped: "Anna Maria Berg" gives "AB", and a single word gives one
    // initial.
    QString initials = firstCharacter(parts.first());
    if (parts.size() >= 2)
        initials += firstCharacter(parts.last());
    return initials.toUpper();
}

std::optional<TimeOfDay> tryToTimeOfDay(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    const auto hour = parseWhole(parts[0]);
    const auto minute = parseWhole(parts[1]);
    // The range is tested on the 64-bit values, before they are narrowed to int below. One-digit
    // parts pass, so "7:5" is five past seven.
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return TimeOfDay{int(*hour), int(*minute)};
}

} // namespace StringX

namespace StringNullX {

bool isNullOrEmpty(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

QString ifNullOrEmptyPlaceholder(const std::optional<QString>& text, const QString& placeholder)
{
    // Blank text counts as empty here too, and the dereference is reached only when a value is
    // present.
    return isNullOrEmpty(text) ? placeholder : *text;
}

QString normalized(const std::optional<QString>& text) { return text ? text->trimmed().toLower() : QString(); }

} // namespace StringNullX

namespace StringListX {

QString joinedWithAnd(const QStringList& items, const std::function<QString(const QString&, const QString&)>& joinAnd)
{
    // No items give an empty string and one item comes back unchanged; joinAnd is not called.
    if (items.size() < 2)
        return items.join(QString());
    return joinAnd(items.mid(0, items.size() - 1).join(QStringLiteral(", ")), items.last());
}

QString joinedWithAnd(const QStringList& items, const AppLocalizations& messages)
{
    // Holding messages by reference is enough, as the joiner is called before this function
    // returns.
    return joinedWithAnd(items, [&messages](const QString& leading, const QString& last) {
        return messages.listJoinAnd(leading, last);
    });
}

QString joinedWithAnd(const QStringList& items) { return joinedWithAnd(items, AppLocalizations::current()); }

} // namespace StringListX

namespace HtmlX {

QString removeHtmlTags(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // In this order: "&amp;" first, so "&amp;lt;" ends as "<".
    static const std::pair<const char16_t*, const char16_t*> entities[] = {
        {u"&amp;", u"&"},   {u"&lt;", u"<"},     {u"&gt;", u">"},    {u"&quot;", u"\""},  {u"&#39;", u"'"},
        {u"&nbsp;", u" "},  {u"&#43;", u"+"},    {u"&apos;", u"'"},  {u"&hellip;", u"…"}, {u"&ndash;", u"-"},
        {u"&mdash;", u"—"}, {u"&lsquo;", u"'"},  {u"&rsquo;", u"'"}, {u"&ldquo;", u"\""}, {u"&rdquo;", u"\""},
        {u"&copy;", u"©"},  {u"&reg;", u"®"},    {u"&trade;", u"™"}, {u"&euro;", u"€"},   {u"&cent;", u"¢"},
        {u"&pound;", u"£"}, {u"&yen;", u"¥"},    {u"&sect;", u"§"},  {u"&bull;", u"•"},   {u"&middot;", u"·"},
        {u"&deg;", u"°"},   {u"&plusmn;", u"±"}, {u"&para;", u"¶"},  {u"&times;", u"×"},  {u"&divide;", u"÷"},
    };
    QString text = html;
    // Tags go before entities are decoded; the other way round, "&lt;b&gt;" would become "<b>" and
    // be removed instead of shown.
    text.remove(tags);
    for (const auto& [entity, replacement] : entities)
        text.replace(QString::fromUtf16(entity), QString::fromUtf16(replacement));
    return text;
}

} // namespace HtmlX

} // namespace tallyra
