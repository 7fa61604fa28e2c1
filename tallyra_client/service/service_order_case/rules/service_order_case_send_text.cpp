/*
 * Groups message templates by type, picks the text a customer gets in the right language, and
 * turns raw template text into snippets, labelled parts and preview HTML. Template rows become
 * type groups, and the groups become the list of texts a user may send, each with the reason it is
 * blocked, if any. The text rules share one set of patterns and one notion of a token: a variable
 * such as {{.storeName}} is shown by its label, while other text in double braces is treated as an
 * action. Email text is HTML and is reduced to words before it is shortened; SMS text is used as
 * it stands.
 */
#include "service/service_order_case/rules/service_order_case_send_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <map>

#include "core/enums/customer_enums.h"
#include "core/extensions/string_extensions.h"
#include "data/models/service/service_settings.h"
#include "data/models/template/transaction_template_response.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_quote.h"

namespace tallyra {

namespace {

// PCRE2 without Unicode properties takes "\s" for ASCII white space only; these classes add the
// no-break space and the other Unicode spaces, as a template's text may hold them.
#define SEND_TEXT_HORIZONTAL_SPACE                                                                                     \
    "\\t\\x{0B}\\x{0C}\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"              \
    "\\x{3000}\\x{FEFF}"

// The cache is keyed by the pointer and not by the characters, and the case flag counts only on
// the first call for a pointer. Pass the named constants below, and give each one the same flag at
// every call; a second flag for the same constant would be ignored.
const QRegularExpression& sendTextPattern(const char* pattern, bool caseInsensitive)
{
    // One compiled pattern per text, kept for the life of the program (the map's nodes never move).
    static std::map<const char*, QRegularExpression> patterns;
    auto found = patterns.find(pattern);
    if (found == patterns.end()) {
        found = patterns
                    .emplace(pattern,
                             QRegularExpression(QString::fromUtf8(pattern),
                                                caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                                : QRegularExpression::NoPatternOption))
                    .first;
        found->second.optimize();
    }
    return found->second;
}

constexpr const char* sendText_kVariableTokenPattern = "\\{\\{\\.[A-Za-z_][A-Za-z0-9_]*\\}\\}";
constexpr const char* sendText_kExactVariableTokenPattern = "^\\{\\{\\.[A-Za-z_][A-Za-z0-9_]*\\}\\}$";
// The variable form stands first and the general form takes whatever else is in double braces,
// over line breaks too. The lazy match ends at the nearest closing braces, so two actions in a row
// stay two tokens.
constexpr const char* sendText_kTemplateTokenPattern = "\\{\\{\\.[A-Za-z_][A-Za-z0-9_]*\\}\\}|\\{\\{[\\s\\S]*?\\}\\}";
constexpr const char* sendText_kHtmlCommentPattern = "<!--[\\s\\S]*?-->";
// The back reference makes a block end at its own closing tag: a title inside a head does not end
// the head.
constexpr const char* sendText_kHtmlHiddenBlockPattern = "<(head|style|script|title)\\b[^>]*>[\\s\\S]*?</\\1\\s*>";
constexpr const char* sendText_kHtmlHeadBlockPattern = "<(head|title)\\b[^>]*>[\\s\\S]*?</\\1\\s*>";
// The word boundary keeps short names from matching longer ones, so the entry for p does not catch
// a pre tag.
constexpr const char* sendText_kHtmlBreakingTagPattern =
    "</?(?:br|p|div|li|ul|ol|h[1-6]|tr|td|th|table|blockquote|section|article|header|footer)\\b[^>]*>";
// A letter must follow the bracket or its slash, which leaves text such as "a < b" alone.
constexpr const char* sendText_kHtmlAnyTagPattern = "</?[a-z][^>]*>";
constexpr const char* sendText_kHtmlTagPattern = "<[^>]*>";
// One group each for decimal, hexadecimal and named references, of which exactly one is filled in
// a match. The closing semicolon is required; "&amp" without it stays as written.
constexpr const char* sendText_kHtmlEntityPattern = "&(?:#(\\d+)|#x([\\da-f]+)|([a-z][a-z\\d]*));";
constexpr const char* sendText_kWhiteSpaceRunPattern = "[\\n" SEND_TEXT_HORIZONTAL_SPACE "]+";
// Takes a line break with all white space around it. White space without a line break does not
// match and is kept.
constexpr const char* sendText_kLineBreakPattern =
    "[" SEND_TEXT_HORIZONTAL_SPACE "]*\\n[\\n" SEND_TEXT_HORIZONTAL_SPACE "]*";

#undef SEND_TEXT_HORIZONTAL_SPACE

// Counted in code points, without the ellipsis that is added after a cut.
constexpr int sendText_kSnippetCodePoints = 120;

const QString sendText_kUpdatedSmsType = QStringLiteral("SMS_SERVICE_ORDER_UPDATED");
const QString sendText_kUpdatedEmailType = QStringLiteral("EMAIL_SERVICE_ORDER_UPDATED");
const QString sendText_kDocumentEmailType = QStringLiteral("EMAIL_SERVICE_DOCUMENT_SENT");

// Gives the translated label of a variable the app knows by name. The comparison is exact, so
// another spelling gives none and the caller falls back to the template's own description.
std::optional<QString> sendText_knownVariableLabel(const QString& name)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (name == u"serviceNumber")
        return l.serviceTemplateVariableServiceNumber();
    if (name == u"serviceStatus")
        return l.serviceTemplateVariableServiceStatus();
    if (name == u"customerName")
        return l.serviceTemplateVariableCustomerName();
    if (name == u"storeName")
        return l.serviceTemplateVariableStoreName();
    if (name == u"servicePortalLink")
        return l.serviceTemplateVariableServicePortalLink();
    if (name == u"quotedAmount")
        return l.serviceTemplateVariableQuotedAmount();
    if (name == u"readyDate")
        return l.serviceTemplateVariableReadyDate();
    if (name == u"serviceNote")
        return l.serviceTemplateVariableServiceNote();
    if (name == u"documentName")
        return l.serviceTemplateVariableDocumentName();
    return std::nullopt;
}

// Takes three characters off the front and two off the back: "{{.storeName}}" has 14, so 9 are
// read from position 3, giving "storeName". The token must already have the exact variable form,
// since nothing is checked here.
QString sendText_tokenVariableName(const QString& token) { return token.mid(3, token.size() - 5); }

// The character of a reference, else none (0, beyond U+10FFFF, a surrogate or too long to parse).
std::optional<QString> sendText_codePointText(const QString& digits, int base)
{
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    if (!ok || value < 1 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    const char32_t codePoint = char32_t(value);
    return QString::fromUcs4(&codePoint, 1);
}

// Names are looked up with their case, as Auml and auml are different letters. A name that is not
// in the table stays in the text as it was written.
const QHash<QString, QString>& sendText_namedEntities()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("AElig"), QStringLiteral("\u00C6")}, {QStringLiteral("Aring"), QStringLiteral("\u00C5")},
        {QStringLiteral("Auml"), QStringLiteral("\u00C4")},  {QStringLiteral("Oslash"), QStringLiteral("\u00D8")},
        {QStringLiteral("Ouml"), QStringLiteral("\u00D6")},  {QStringLiteral("Uuml"), QStringLiteral("\u00DC")},
        {QStringLiteral("aelig"), QStringLiteral("\u00E6")}, {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("apos"), QStringLiteral("'")},       {QStringLiteral("aring"), QStringLiteral("\u00E5")},
        {QStringLiteral("auml"), QStringLiteral("\u00E4")},  {QStringLiteral("eacute"), QStringLiteral("\u00E9")},
        {QStringLiteral("gt"), QStringLiteral(">")},         {QStringLiteral("hellip"), QStringLiteral("\u2026")},
        {QStringLiteral("laquo"), QStringLiteral("\u00AB")}, {QStringLiteral("ldquo"), QStringLiteral("\u201C")},
        {QStringLiteral("lsquo"), QStringLiteral("\u2018")}, {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("mdash"), QStringLiteral("\u2014")}, {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("ndash"), QStringLiteral("\u2013")}, {QStringLiteral("oslash"), QStringLiteral("\u00F8")},
        {QStringLiteral("ouml"), QStringLiteral("\u00F6")},  {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("raquo"), QStringLiteral("\u00BB")}, {QStringLiteral("rdquo"), QStringLiteral("\u201D")},
        {QStringLiteral("rsquo"), QStringLiteral("\u2019")}, {QStringLiteral("szlig"), QStringLiteral("\u00DF")},
        {QStringLiteral("uuml"), QStringLiteral("\u00FC")},
    };
    return table;
}

// Goes through the text once and does not read its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<". A reference that cannot be decoded is kept whole.
QString sendText_decodedHtmlEntities(const QString& text)
{
    QString out;
    qsizetype at = 0;
    auto it = sendTextPattern(sendText_kHtmlEntityPattern, true).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        std::optional<QString> replaced;
        // The groups need at least one character, so a length above zero tells which of the three
        // forms was matched.
        if (m.capturedLength(1) > 0)
            replaced = sendText_codePointText(m.captured(1), 10);
        else if (m.capturedLength(2) > 0)
            replaced = sendText_codePointText(m.captured(2), 16);
        else if (const auto found = sendText_namedEntities().constFind(m.captured(3));
                 found != sendText_namedEntities().constEnd())
            replaced = *found;
        out += replaced.value_or(m.captured(0));
        at = m.capturedEnd();
    }
    out += text.mid(at);
    return out;
}

// Replaces every match by what the function makes of it.
QString sendTextReplaced(const QString& text, const QRegularExpression& pattern,
                         const std::function<QString(const QRegularExpressionMatch&)>& with)
{
    QString out;
    qsizetype at = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(at, m.capturedStart() - at);
        // The replacement is not searched again; a label that itself looks like a token stays as
        // it is.
        out += with(m);
        at = m.capturedEnd();
    }
    out += text.mid(at);
    return out;
}

QString sendText_htmlElementText(const QString& text)
{
    QString out = text;
    // The ampersand must go first, or the ones brought in by the next two lines would be escaped
    // again and "<" would end as "&amp;lt;". Quotes are left alone, so the result fits between
    // tags but not inside an attribute value.
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

} // namespace

// The first entry of a type wins.
std::optional<ServiceTemplateText> ServiceTemplateTexts::of(const QString& type) const
{
    for (const ServiceTemplateTypedText& e : entries)
        if (e.type == type)
            return e.text;
    return std::nullopt;
}

QList<QString> ServiceTemplateTexts::types() const
{
    QList<QString> out;
    for (const ServiceTemplateTypedText& e : entries)
        out.append(e.type);
    return out;
}

// The order matters: the type groups are listed in it, ahead of the types that are not named here.
const QList<QString>& serviceTemplateKnownTypes()
{
    static const QList<QString> types{
        QStringLiteral("SMS_SERVICE_ORDER_CREATED"),       QStringLiteral("EMAIL_SERVICE_ORDER_CREATED"),
        QStringLiteral("SMS_SERVICE_ORDER_UPDATED"),       QStringLiteral("EMAIL_SERVICE_ORDER_UPDATED"),
        QStringLiteral("SMS_SERVICE_PORTAL_LINK_CHANGED"), QStringLiteral("EMAIL_SERVICE_PORTAL_LINK_CHANGED"),
        QStringLiteral("SMS_SERVICE_QUOTE_SENT"),          QStringLiteral("EMAIL_SERVICE_QUOTE_SENT"),
        QStringLiteral("EMAIL_SERVICE_DOCUMENT_SENT"),
    };
    return types;
}

// The channel is read from the prefix alone, so a type not in the known list has one too. A type
// with neither prefix has none, and it is then left out of the texts by language and of the
// sendable texts.
std::optional<MessageTypeENUM> serviceTemplateChannel(const QString& templateType)
{
    if (templateType.startsWith(QStringLiteral("SMS_")))
        return MessageTypeENUM::sms;
    if (templateType.startsWith(QStringLiteral("EMAIL_")))
        return MessageTypeENUM::email;
    return std::nullopt;
}

bool serviceTemplateIsKnownType(const QString& templateType)
{
    return serviceTemplateKnownTypes().contains(templateType);
}

// Makes one group per type found in the templates. Known types come first in their fixed order,
// then the others sorted by type. A type whose templates are all blank still gets a group, but
// with no languages, which later keeps it off the list of sendable texts.
QList<ServiceTemplateTypeGroup> serviceTemplateTypeGroups(const QList<TransactionTemplateResponse>& templates,
                                                          const QString& languageKey)
{
    struct Seen {
        QSet<QString> languages;
        std::optional<QString> label;
    };
    QList<QString> order;
    QHash<QString, Seen> seen;
    for (const TransactionTemplateResponse& t : templates) {
        if (!seen.contains(t.type))
            order.append(t.type);
        // The reference stays good through this turn of the loop because nothing else is inserted
        // in the hash before it ends.
        Seen& entry = seen[t.type];
        const QString name = t.name.trimmed();
        if (!t.template_.trimmed().isEmpty())
            entry.languages.insert(t.language);
        // The first name that is not blank becomes the label, whatever its language and even if
        // that template has no text.
        if (!name.isEmpty() && !entry.label)
            entry.label = name;
    }
    QList<QString> types;
    for (const QString& known : serviceTemplateKnownTypes())
        if (seen.contains(known))
            types.append(known);
    QList<QString> others;
    for (const QString& type : order)
        if (!serviceTemplateIsKnownType(type))
            others.append(type);
    // The type is compared and not the label. The sort is stable, so types that compare equal stay
    // in the order the templates gave them.
    std::stable_sort(others.begin(), others.end(),
                     [](const QString& a, const QString& b) { return StringX::compareAsName(a, b) < 0; });
    types += others;
    QList<ServiceTemplateTypeGroup> groups;
    for (const QString& type : types) {
        const Seen& entry = seen.value(type);
        ServiceTemplateTypeGroup g;
        g.type = type;
        g.label = entry.label.value_or(type);
        g.channel = serviceTemplateChannel(type);
        g.languages = entry.languages;
        // An empty key means the language is not known, and then no group counts as having it.
        g.hasLanguage = !languageKey.isEmpty() && entry.languages.contains(languageKey);
        groups.append(g);
    }
    return groups;
}

// Keeps at most one text per type for the language. Without a language key the result is empty.
ServiceTemplateTexts serviceTemplateTextsIn(const QList<TransactionTemplateResponse>& templates,
                                            const QString& languageKey)
{
    ServiceTemplateTexts out;
    if (languageKey.isEmpty())
        return out;
    for (const TransactionTemplateResponse& t : templates) {
        const std::optional<MessageTypeENUM> channel = serviceTemplateChannel(t.type);
        // Blank templates are skipped before anything is stored, so a blank one does not keep a
        // later filled one of the same type from being used.
        if (t.language != languageKey || !channel || out.of(t.type) || t.template_.trimmed().isEmpty())
            continue;
        ServiceTemplateText text;
        // A subject on an SMS template is dropped.
        text.subject = *channel == MessageTypeENUM::email ? t.subject : QString();
        text.text = t.template_;
        text.language = languageKey;
        out.entries.append({t.type, text});
    }
    return out;
}

// The tenant's texts decide which types exist, and the customer's language only replaces their
// wording. If the tenant language has types A and B and the customer's has B and C, the result is
// A in the tenant language and B in the customer's, without C. An empty tenant key therefore gives
// nothing at all.
ServiceTemplateTexts serviceTemplateTextsSentTo(const QList<TransactionTemplateResponse>& templates,
                                                const QString& customerLanguageCode, const QString& tenantLanguageKey)
{
    const ServiceTemplateTexts customer =
        serviceTemplateTextsIn(templates, serviceOrderTemplateLanguage(customerLanguageCode));
    const ServiceTemplateTexts tenant = serviceTemplateTextsIn(templates, tenantLanguageKey);
    ServiceTemplateTexts out;
    for (const ServiceTemplateTypedText& e : tenant.entries)
        out.entries.append({e.type, customer.of(e.type).value_or(e.text)});
    return out;
}

// Types with a wording of their own ignore the given name, and SMS and email share it. For the
// rest the trimmed name is used, and the type itself when there is none, so the label is empty
// only if the type is.
QString serviceTemplateTypeLabel(const QString& templateType, const std::optional<QString>& name)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (templateType == u"SMS_SERVICE_ORDER_CREATED" || templateType == u"EMAIL_SERVICE_ORDER_CREATED")
        return l.serviceTemplateTypeCreated();
    if (templateType == u"SMS_SERVICE_PORTAL_LINK_CHANGED" || templateType == u"EMAIL_SERVICE_PORTAL_LINK_CHANGED")
        return l.serviceTemplateTypePortalLinkChanged();
    if (templateType == u"SMS_SERVICE_QUOTE_SENT" || templateType == u"EMAIL_SERVICE_QUOTE_SENT")
        return l.serviceTemplateTypeQuoteSent();
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? templateType : trimmed;
}

// Lists the groups of one channel that hold a text in some language, in the order of the groups.
// The two update types and the document type are left out. A text that cannot be sent now stays in
// the list with its reason.
QList<ServiceOrderSendableText> serviceOrderSendableTexts(const QList<ServiceTemplateTypeGroup>& groups,
                                                          MessageTypeENUM channel, bool caseIsClosed)
{
    const QString quoteType =
        channel == MessageTypeENUM::sms ? kServiceOrderSmsQuoteTemplate : kServiceOrderEmailQuoteTemplate;
    QList<ServiceOrderSendableText> out;
    for (const ServiceTemplateTypeGroup& g : groups) {
        if (g.channel != channel || g.type == sendText_kDocumentEmailType || g.type == sendText_kUpdatedSmsType
            || g.type == sendText_kUpdatedEmailType || g.languages.isEmpty())
            continue;
        ServiceOrderSendableText text;
        text.group = g;
        // The language is tested first, so a quote text on a closed case that also lacks the
        // language is reported as needsLanguage.
        if (!g.hasLanguage)
            text.block = ServiceOrderSendTextBlockENUM::needsLanguage;
        else if (caseIsClosed && g.type == quoteType)
            text.block = ServiceOrderSendTextBlockENUM::quoteFinished;
        out.append(text);
    }
    return out;
}

// Label and type are both searched, so a user can also find a text by part of its type. A search
// of only white space matches everything.
bool serviceOrderSendTextMatches(const ServiceOrderSendableText& text, const QString& label, const QString& search)
{
    const QString folded = StringX::foldedForSearch(search.trimmed());
    if (folded.isEmpty())
        return true;
    return StringX::foldedForSearch(label).contains(folded)
        || StringX::foldedForSearch(text.group.type).contains(folded);
}

// Takes off one leading dot, so variable keys can be compared whether or not they are written with
// it.
QString serviceTemplateVariableName(const QString& key) { return key.startsWith(u'.') ? key.mid(1) : key; }

// Gives the same token for both spellings of a key: ".storeName" and "storeName" become
// "{{.storeName}}".
QString serviceTemplateVariableToken(const QString& key)
{
    return QStringLiteral("{{.") + serviceTemplateVariableName(key) + QStringLiteral("}}");
}

// Tries the translated label, then the description that came with the variable, then the bare
// token, so a chip has a text even for a name nobody has described.
QString serviceTemplateVariableChipLabel(const QString& name, const QList<ServiceTemplateVariable>& variables)
{
    if (const std::optional<QString> known = sendText_knownVariableLabel(name))
        return *known;
    for (const ServiceTemplateVariable& v : variables)
        if (serviceTemplateVariableName(v.key) == name) {
            const QString description = v.description.trimmed();
            if (!description.isEmpty())
                return description;
            // The first variable of that name settles it; if its description is blank, a later one
            // of the same name is not tried.
            break;
        }
    return serviceTemplateVariableToken(name);
}

// Makes one short line of a template. Tokens are replaced after the HTML is gone, so a label is
// not read as markup, and before white space is joined, so a line break in a label is flattened
// too. Without a label function the bare variable name is shown.
QString serviceTemplateSnippet(MessageTypeENUM channel, const QString& text, const ServiceTemplateLabelOf& labelOf)
{
    const QString words = channel == MessageTypeENUM::email ? serviceTemplateHtmlWords(text) : text;
    const QString labelled = sendTextReplaced(words, sendTextPattern(sendText_kVariableTokenPattern, false),
                                              [&](const QRegularExpressionMatch& m) {
                                                  const QString name = sendText_tokenVariableName(m.captured(0));
                                                  return labelOf ? labelOf(name) : name;
                                              });
    QString line = labelled;
    line.replace(sendTextPattern(sendText_kWhiteSpaceRunPattern, false), QStringLiteral(" "));
    line = line.trimmed();
    // Cutting by code points keeps a character that takes two UTF-16 units, such as an emoji, in
    // one piece. A line of 120 is returned whole; one of 130 is cut to its first 120, loses any
    // white space at the cut and gets an ellipsis.
    const QList<uint> codePoints = line.toUcs4();
    if (codePoints.size() <= sendText_kSnippetCodePoints)
        return line;
    QString cut =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), sendText_kSnippetCodePoints);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + QChar(0x2026);
}

// The order of the steps matters. Comments and hidden blocks go with their content before single
// tags are removed, or scripts and styles would be left as words. Breaking tags leave a space and
// other tags nothing, so "<p>Hi</p><p>you</p>" keeps its words apart while "<b>Hel</b>lo" becomes
// "Hello". Entities come last, so "&lt;b&gt;" ends as the visible text "<b>". Doubled spaces are
// left in, and the snippet joins them afterwards.
QString serviceTemplateHtmlWords(const QString& html)
{
    QString text = html;
    text.replace(sendTextPattern(sendText_kHtmlCommentPattern, false), QStringLiteral(" "));
    text.replace(sendTextPattern(sendText_kHtmlHiddenBlockPattern, true), QStringLiteral(" "));
    text.replace(sendTextPattern(sendText_kHtmlBreakingTagPattern, true), QStringLiteral(" "));
    text.replace(sendTextPattern(sendText_kHtmlAnyTagPattern, true), QString());
    return sendText_decodedHtmlEntities(text);
}

// Puts a text on one line without touching spaces inside a line: "Hi \r\n\r\n  there" becomes "Hi
// there", while two spaces between words stay two. The pattern needs a line feed, so carriage
// returns are turned into line feeds first.
QString serviceTemplateLineText(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(u'\r', u'\n');
    line.replace(sendTextPattern(sendText_kLineBreakPattern, false), QStringLiteral(" "));
    return line;
}

// Cuts a text into parts that follow its order, with no empty text parts. "Hi
// {{.customerName}}{{if .x}}!" gives the text "Hi ", the variable customerName, the action "{{if
// .x}}" and the text "!". A variable part holds the bare name, an action part the whole token with
// its braces. An empty text gives no parts.
QList<ServiceTemplateTextPart> serviceTemplateTextParts(const QString& text)
{
    QList<ServiceTemplateTextPart> parts;
    qsizetype at = 0;
    auto it = sendTextPattern(sendText_kTemplateTokenPattern, false).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at)
            parts.append({ServiceTemplateTextPartKindENUM::text, text.mid(at, m.capturedStart() - at)});
        const QString token = m.captured(0);
        // The form is strict: "{{ .storeName }}" with inner spaces does not pass and becomes an
        // action part.
        if (sendTextPattern(sendText_kExactVariableTokenPattern, false).match(token).hasMatch())
            parts.append({ServiceTemplateTextPartKindENUM::variable, sendText_tokenVariableName(token)});
        else
            parts.append({ServiceTemplateTextPartKindENUM::action, token});
        at = m.capturedEnd();
    }
    if (at < text.size())
        parts.append({ServiceTemplateTextPartKindENUM::text, text.mid(at)});
    return parts;
}

// Marks the tokens in the text between tags and copies the tags themselves unchanged. A token
// inside a tag, as in an href, gets no markup, because a span in an attribute value would break
// the tag.
QString serviceTemplatePreviewHtml(const QString& html, const ServiceTemplateLabelOf& chipText)
{
    QString body = html;
    // Runs before the tokens are searched, so a variable in the title is not turned into a chip.
    body.replace(sendTextPattern(sendText_kHtmlHeadBlockPattern, true), QStringLiteral(" "));
    auto marked = [&chipText](const QString& stretch) {
        QString out;
        for (const ServiceTemplateTextPart& part : serviceTemplateTextParts(stretch)) {
            switch (part.kind) {
            case ServiceTemplateTextPartKindENUM::text:
                out += part.text;
                break;
            case ServiceTemplateTextPartKindENUM::variable:
                // The label is plain text put into HTML, so it has to be escaped or a "<" in it
                // would start a tag.
                out += QStringLiteral("<span class=\"tallyra-template-variable\">")
                    + sendText_htmlElementText(chipText ? chipText(part.text) : part.text) + QStringLiteral("</span>");
                break;
            case ServiceTemplateTextPartKindENUM::action:
                out +=
                    QStringLiteral("<code class=\"tallyra-template-action\">") + part.text + QStringLiteral("</code>");
                break;
            }
        }
        return out;
    };
    QString out;
    qsizetype at = 0;
    auto it = sendTextPattern(sendText_kHtmlTagPattern, false).globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += marked(body.mid(at, m.capturedStart() - at));
        out += m.captured(0);
        at = m.capturedEnd();
    }
    // The text after the last tag is marked here; for a body without tags this is the whole of it.
    out += marked(body.mid(at));
    return out;
}

// Accepts embedded image data and web addresses. The data prefix is matched with its case, while
// the scheme is compared in lower case. A relative path such as "logo.png" has no scheme and is
// turned down, and so is an empty source, which is not a valid URL.
bool serviceTemplatePreviewLoadsImage(const QString& source)
{
    if (source.startsWith(QStringLiteral("data:image/")))
        return true;
    const QUrl url(source, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

} // namespace tallyra
