/*
 * Masks secrets and personal data in URLs, headers and bodies before they reach the HTTP log. Key
 * names are judged in one place, isSensitiveKey, which splits a key into words and checks them
 * against the tables below. A body goes one of two ways: decoded JSON is rebuilt by sanitizeJson,
 * while redactBodyText runs a chain of pattern passes over raw text, which may be cut short or not
 * be JSON at all. Both ways apply similar rules, so a change to one usually needs its counterpart
 * in the other. The inCustomer flag travels down the recursion and widens what counts as personal.
 */
#include "app/devtools/http_log/sanitize_body.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrlQuery>
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tallyra_api/wire/secrets.h"

namespace tallyra {

namespace {

// Header names and most of their values come again in every logged call: the log holds one copy of
// each, from a pool of bounded size (a text that changes with each call, as a date does, fills
// the pool's room once and is then kept as it comes).
constexpr qsizetype kPooledHeaderTexts = 512;
// A longer text is returned as it comes and takes no room in the pool.
constexpr qsizetype kPooledHeaderTextChars = 160;

// Returns the pool's copy of an equal text, so that repeated headers share one string buffer
// through Qt's implicit sharing. The pool belongs to the thread, so no lock is needed, and nothing
// is ever removed from it.
QString pooledHeaderText(const QString& text)
{
    thread_local QSet<QString> pool;
    if (const auto it = pool.constFind(text); it != pool.cend())
        return *it;
    if (pool.size() < kPooledHeaderTexts && text.size() <= kPooledHeaderTextChars)
        pool.insert(text);
    return text;
}

using Json = nlohmann::ordered_json;

// Carries its own quotes, because it replaces a whole JSON value in text: 12 in {"pin":12} becomes
// a string and the text still parses. Form text, URLs and decoded values take kRedactionMask
// without quotes.
const QString kJsonMask = QStringLiteral("\"******\"");

// Compares whole words and minds case, so callers pass text already in lower case, and the table
// entries must be lower case too.
template <std::size_t N>
bool isIn(const QString& word, const std::array<const char16_t*, N>& table)
{
    for (const auto* entry : table) {
        if (word == QStringView(entry))
            return true;
    }
    return false;
}

// Each entry is compared with a single word of the key, not with a part of one: "cardPan" has the
// word "pan" and matches, "company" does not.
constexpr std::array<const char16_t*, 10> kSecretWords{u"password",   u"passwd", u"token", u"secret", u"pin",
                                                       u"identifier", u"cvc",    u"cvv",   u"pan",    u"iban"};
// Compared with all words of the key joined together, for names whose single words are harmless:
// "giftCardNumber" becomes "giftcardnumber" and matches, while "cardNumberType" becomes
// "cardnumbertype" and does not.
constexpr std::array<const char16_t*, 23> kSecretJoined{
    u"cardnumber", u"legacycardnumber", u"giftcardnumber", u"usercode", u"devicecode", u"activationcode", u"userpin",
    u"newpin", u"oldpin", u"apikey", u"devicelinkcode", u"linkcode", u"authorizationcode", u"accountnumber",
    u"bankaccountnumber", u"cardexpirydate", u"cardexpiry",
    // Gift card line properties of an order line.
    u"tallyragiftcardnumber", u"payexgiftcardnumber", u"payexgiftcardcvc",
    // The activation code of a digital product on an order line.
    u"digitalactivationcode",
    // A terms signing session's address signs for the customer; a signature is their handwriting.
    u"signingurl", u"signature"};
// Catches words run together without a capital or separator: "accesstoken" is one word to wordsOf,
// yet ends in "token".
constexpr std::array<const char16_t*, 4> kSecretEndings{u"token", u"password", u"passwd", u"secret"};
// Personal in customer context alone, since a plain "name" elsewhere may belong to anything.
constexpr std::array<const char16_t*, 5> kCustomerNames{u"name", u"fullname", u"displayname", u"firstname",
                                                        u"lastname"};
constexpr std::array<const char16_t*, 7> kPersonalJoined{
    u"firstname", u"lastname", u"phonenumber", u"mobilenumber", u"mobilephone", u"customermobile", u"customerphone"};
constexpr std::array<const char16_t*, 4> kPersonalWords{u"phone", u"phones", u"mobile", u"mobiles"};
// A personal key whose last word is one of these refers to the data or describes it, and stays
// readable: "addressUid", "phoneType". The exemption does not reach secret keys.
constexpr std::array<const char16_t*, 8> kReferenceLastWords{u"uid",  u"uids",  u"id",   u"ids",
                                                             u"type", u"types", u"kind", u"count"};
constexpr std::array<const char16_t*, 6> kCustomerContextWords{u"customer",   u"customers", u"recipient",
                                                               u"recipients", u"contact",   u"contacts"};
constexpr std::array<const char16_t*, 5> kMaskedHeaders{u"authorization", u"proxy-authorization", u"cookie",
                                                        u"set-cookie", u"x-api-key"};
// The path segment after one of these is masked; the marker itself stays so that the endpoint can
// still be recognised.
constexpr std::array<const char16_t*, 3> kMarkerSegments{u"giftcards", u"device", u"storecredits"};
constexpr std::array<const char16_t*, 3> kPortalMarkerSegments{u"serviceorders", u"documents", u"signing"};

// Splits where a capital follows a lower-case letter or digit, and at spaces, underscores, hyphens
// and dots, then lowers the case. "giftCardNumber" and "gift_card-number" both give gift, card,
// number. A run of capitals is not split, so "APIKey" gives the single word "apikey"; the joined
// tables cover such names. A key made of separators alone gives an empty list.
QStringList wordsOf(QStringView key)
{
    static const QRegularExpression camel(QStringLiteral("([a-z0-9])([A-Z])"));
    static const QRegularExpression separators(QStringLiteral(R"([\s_\-.]+)"));
    QString spaced = key.toString();
    spaced.replace(camel, QStringLiteral("\\1 \\2"));
    return spaced.toLower().split(separators, Qt::SkipEmptyParts);
}

bool isCustomerContextKey(QStringView key)
{
    for (const auto& word : wordsOf(key)) {
        if (isIn(word, kCustomerContextWords))
            return true;
    }
    return false;
}

bool isSecretsKey(QStringView key) { return wordsOf(key).join(QString()) == u"secrets"; }

// The secret's key when the keys fit a record whose secret is masked by its shape: the object
// holds the secret's key and at least one other key, and no key that the record lacks.
std::optional<QString> secretKeyOfShape(const QStringList& keys)
{
    // A lone key says too little about the object to tell a record by its shape.
    if (keys.size() < 2)
        return std::nullopt;
    for (const auto& shape : api::secretRecordShapes()) {
        const QString secretKey = QString::fromUtf8(shape.secretKey.data(), qsizetype(shape.secretKey.size()));
        if (!keys.contains(secretKey))
            continue;
        // Keys of the shape may be absent from the object, but a single key from outside the shape
        // rules it out.
        const bool fits = std::all_of(keys.begin(), keys.end(), [&](const QString& key) {
            const std::string utf8 = key.toStdString();
            return std::find(shape.keys.begin(), shape.keys.end(), std::string_view(utf8)) != shape.keys.end();
        });
        if (fits)
            return secretKey;
    }
    return std::nullopt;
}

// Inside secrets the rule is turned round: a value is masked unless its key is known to be
// harmless, which means createdAt or a key whose last word is uid. The sensitivity check comes
// first, so "tokenUid" is still masked. A value without a key, such as an array element, is masked
// as well.
bool keepsInSecrets(const std::optional<QString>& key)
{
    if (!key || isSensitiveKey(*key, false))
        return false;
    const QStringList words = wordsOf(*key);
    return words.join(QString()) == u"createdat" || (!words.isEmpty() && words.last() == u"uid");
}

// Bearer tokens and JSON web tokens, wherever they appear.
// The text with each match that replace gives a text for put in that text's place; the text
// itself when replace gives none.
template <class Replace>
QString replaceMatches(const QString& text, const QRegularExpression& pattern, Replace replace)
{
    QString out;
    qsizetype copied = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const std::optional<QString> replacement = replace(match);
        if (!replacement)
            continue;
        // Text between the previous replacement and this match is copied unchanged, including
        // matches that were passed over.
        out += text.mid(copied, match.capturedStart(0) - copied);
        out += *replacement;
        copied = match.capturedEnd(0);
    }
    // Each pattern used here takes at least one character, so copied is still 0 exactly when
    // nothing was replaced.
    if (copied == 0)
        return text;
    out += text.mid(copied);
    return out;
}

QString maskTokens(QString text)
{
    static const QRegularExpression bearer(QStringLiteral(R"((\b[Bb]earer\s+)[A-Za-z0-9._~+/=\-]+)"));
    static const QRegularExpression jwt(
        QStringLiteral(R"(eyJ[A-Za-z0-9_\-]{4,}\.[A-Za-z0-9_\-]{4,}\.[A-Za-z0-9_\-]*)"));
    // A cheap test that spares most texts the two patterns; "earer" covers both spellings that the
    // bearer pattern accepts.
    if (!text.contains(u"eyJ") && !text.contains(u"earer"))
        return text;
    // The scheme word is kept, so "Bearer abc.def" becomes "Bearer ******". A web token after it
    // is already gone when the next pattern runs.
    text.replace(bearer, QStringLiteral("\\1") + kRedactionMask);
    text.replace(jwt, kRedactionMask);
    return text;
}

// Position after the string that opens at i.
qsizetype stringEnd(const QString& text, qsizetype i)
{
    // The character after a backslash is skipped, so an escaped quote does not end the string: for
    // "a\"b" starting at 0 the result is 6. A string without a closing quote runs to the end of
    // the text, and the final return also covers a backslash as last character, which takes j past
    // the end.
    qsizetype j = i + 1;
    while (j < text.size()) {
        const QChar c = text[j];
        if (c == u'\\') {
            j += 2;
            continue;
        }
        if (c == u'"')
            return j + 1;
        ++j;
    }
    return text.size();
}

// Position after the JSON value that starts at i.
qsizetype valueEnd(const QString& text, qsizetype i)
{
    if (i >= text.size())
        return text.size();
    // Strings are skipped whole so that brackets inside them do not count: from 0 in {"a":"}"},1
    // the result is 9, right after the outer brace. Both bracket kinds share one depth counter. A
    // container that is cut short reaches to the end of the text, so its remainder is treated as
    // part of the value.
    const QChar first = text[i];
    if (first == u'"')
        return stringEnd(text, i);
    if (first == u'[' || first == u'{') {
        int depth = 0;
        qsizetype j = i;
        while (j < text.size()) {
            const QChar c = text[j];
            if (c == u'"') {
                j = stringEnd(text, j);
                continue;
            }
            if (c == u'[' || c == u'{') {
                ++depth;
            } else if (c == u']' || c == u'}') {
                if (depth == 1)
                    return j + 1;
                --depth;
            }
            ++j;
        }
        return text.size();
    }
    qsizetype j = i;
    while (j < text.size()) {
        const QChar c = text[j];
        if (c == u',' || c == u']' || c == u'}' || c == u' ' || c == u'\n' || c == u'\r' || c == u'\t')
            return j;
        ++j;
    }
    return text.size();
}

// Inside secrets: every value masked unless its key keeps it; nulls stay.
QString redactSecretLeaves(const QString& text)
{
    static const QRegularExpression scalar(QStringLiteral(R"(-?[0-9][0-9.eE+\-]*|true|false)"));
    QString out;
    out.reserve(text.size());
    // The key that the next scalar belongs to. It is cleared after a value and at each opening
    // bracket or comma, so array elements have no key and are masked.
    std::optional<QString> currentKey;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'"') {
            const qsizetype end = stringEnd(text, i);
            // A string is a key when a colon follows it, possibly after whitespace; otherwise it
            // is a value.
            qsizetype k = end;
            while (k < text.size() && (text[k] == u' ' || text[k] == u'\n' || text[k] == u'\r' || text[k] == u'\t'))
                ++k;
            const QString literal = text.mid(i, end - i);
            if (k < text.size() && text[k] == u':') {
                out += literal;
                currentKey = literal.mid(
                    1, literal.size() >= 2 && literal.endsWith(u'"') ? literal.size() - 2 : literal.size() - 1);
            } else {
                out += keepsInSecrets(currentKey) ? literal : kJsonMask;
                currentKey.reset();
            }
            i = end;
            continue;
        }
        // A null starts with none of these characters, so it is copied letter by letter and stays:
        // {"pin":12,"x":null} becomes {"pin":"******","x":null}.
        if (c == u'-' || c == u't' || c == u'f' || c.isDigit()) {
            const auto match =
                scalar.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch()) {
                out += keepsInSecrets(currentKey) ? match.captured(0) : kJsonMask;
                currentKey.reset();
                i += match.capturedLength(0);
                continue;
            }
        }
        out += c;
        if (c == u'[' || c == u'{' || c == u',')
            currentKey.reset();
        ++i;
    }
    return out;
}

// Group 1 is the key as written, with escapes not decoded, and the match ends where the value
// starts. The possessive quantifiers keep a long string with no closing quote from causing heavy
// backtracking.
const QRegularExpression& keyOpener()
{
    static const QRegularExpression re(QStringLiteral(R"re("((?:[^"\\]++|\\.)*+)"\s*:\s*)re"));
    return re;
}

// Finds each secrets key, measures its value with valueEnd and masks the leaves inside, leaving
// the structure readable.
QString redactSecretsRegions(const QString& text)
{
    QString out;
    qsizetype copied = 0;
    auto it = keyOpener().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        // A match before copied lies inside a region already rewritten; handling it again would
        // put that text out twice.
        if (match.capturedStart(0) < copied || !isSecretsKey(match.captured(1)))
            continue;
        const qsizetype start = match.capturedEnd(0);
        const qsizetype end = valueEnd(text, start);
        out += text.mid(copied, start - copied);
        out += redactSecretLeaves(text.mid(start, end - start));
        copied = end;
    }
    if (copied == 0)
        return text;
    out += text.mid(copied);
    return out;
}

// Text counterpart of isSecretShaped. The pattern takes objects without nested braces, and accepts
// the end of the text in place of the closing brace, so a record cut short is still masked.
QString redactSecretObjects(const QString& text)
{
    static const QRegularExpression flat(QStringLiteral(R"(\{[^{}]*(?:\}|$))"));
    return replaceMatches(text, flat, [](const QRegularExpressionMatch& match) -> std::optional<QString> {
        const QString object = match.captured(0);
        const bool shaped = object.contains(u"\"value\"")
            && (object.contains(u"\"secretUid\"")
                || (object.contains(u"\"label\"") && object.contains(u"\"serviceFormFieldUid\"")));
        if (!shaped)
            return std::nullopt;
        return redactSecretLeaves(object);
    });
}

// Flat objects shaped like a record whose secret is masked by its shape: that value masked.
QString redactSecretRecordShapes(const QString& text)
{
    static const QRegularExpression flat(QStringLiteral(R"(\{[^{}]*(?:\}|$))"));
    return replaceMatches(text, flat, [](const QRegularExpressionMatch& match) -> std::optional<QString> {
        const QString object = match.captured(0);
        QStringList keys;
        auto opened = keyOpener().globalMatch(object);
        while (opened.hasNext())
            keys.append(opened.next().captured(1));
        const auto secretKey = secretKeyOfShape(keys);
        if (!secretKey)
            return std::nullopt;
        // The key is escaped because it becomes part of a pattern. Other members of the record
        // stay readable, a null stays null, and a string cut off by the end of the text is masked
        // too.
        const QRegularExpression pair(
            QStringLiteral("(\"") + QRegularExpression::escape(*secretKey)
            + QStringLiteral(R"re("\s*:\s*)("(?:[^"\\]++|\\.)*+(?:"|$)|-?[0-9][0-9.eE+\-]*|true|false))re"));
        QString masked = object;
        masked.replace(pair, QStringLiteral("\\1") + kJsonMask);
        return masked;
    });
}

// Handles keys whose value is an object or array; scalars are left to redactSensitivePairs. A
// sensitive key loses its whole container to the mask, while a customer key has its container sent
// through redactBodyText again with inCustomer set. That flag closes the second branch, so the
// recursion goes one level deep.
QString redactSensitiveContainers(const QString& text, bool inCustomer)
{
    QString out;
    qsizetype copied = 0;
    bool replaced = false;
    auto it = keyOpener().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const qsizetype start = match.capturedEnd(0);
        // Skips keys inside a container already dealt with, and a text that ends right after the
        // colon, where reading text[start] would be out of range.
        if (match.capturedStart(0) < copied || start >= text.size())
            continue;
        if (text[start] != u'{' && text[start] != u'[')
            continue;
        const QString key = match.captured(1);
        qsizetype end = 0;
        if (isSensitiveKey(key, inCustomer)) {
            end = valueEnd(text, start);
            out += text.mid(copied, start - copied) + kJsonMask;
        } else if (!inCustomer && isCustomerContextKey(key)) {
            end = valueEnd(text, start);
            out += text.mid(copied, start - copied) + redactBodyText(text.mid(start, end - start), true);
        } else {
            continue;
        }
        copied = end;
        replaced = true;
    }
    if (!replaced)
        return text;
    out += text.mid(copied);
    return out;
}

// Here the telling word is a value, not a key: {"name":"apiKey","value":7} becomes
// {"name":"apiKey","value":"******"}. An object typed PASSWORD has its value masked whatever its
// name.
QString redactFlatObjectsNamingASecret(const QString& text)
{
    static const QRegularExpression flat(QStringLiteral(R"(\{[^{}]*\})"));
    static const QRegularExpression naming(
        QStringLiteral(R"re("(?:key|name|parameter)"\s*:\s*"((?:[^"\\]++|\\.)*+)")re"));
    static const QRegularExpression valuePair(
        QStringLiteral(R"re(("value"\s*:\s*)("(?:[^"\\]++|\\.)*+"|-?[0-9][0-9.eE+\-]*|true|false))re"));
    static const QRegularExpression passwordType(QStringLiteral(R"re("type"\s*:\s*"PASSWORD")re"));
    return replaceMatches(text, flat, [](const QRegularExpressionMatch& match) -> std::optional<QString> {
        const QString object = match.captured(0);
        bool namesSecret = object.contains(passwordType);
        auto names = naming.globalMatch(object);
        while (names.hasNext() && !namesSecret) {
            const QString named = names.next().captured(1);
            // A settlement parameter's "REFERENCE" is a gift card or store credit number.
            namesSecret = isSensitiveKey(named, false) || named == u"REFERENCE";
        }
        if (!namesSecret)
            return std::nullopt;
        QString masked = object;
        masked.replace(valuePair, QStringLiteral("\\1") + kJsonMask);
        return masked;
    });
}

// Masks strings, numbers and booleans under a sensitive key, and leaves null. A string cut off by
// the end of the text counts as a value. Pairs masked by an earlier pass come out the same.
QString redactSensitivePairs(const QString& text, bool inCustomer)
{
    static const QRegularExpression pair(QStringLiteral(
        R"re("((?:[^"\\]++|\\.)*+)"(\s*:\s*)("(?:[^"\\]++|\\.)*+(?:"|$)|-?[0-9][0-9.eE+\-]*|true|false))re"));
    return replaceMatches(text, pair, [inCustomer](const QRegularExpressionMatch& match) -> std::optional<QString> {
        if (!isSensitiveKey(match.captured(1), inCustomer))
            return std::nullopt;
        return u'"' + match.captured(1) + u'"' + match.captured(2) + kJsonMask;
    });
}

// Turns a=1&pin=1234 into a=1&pin=******. Group 1 holds the separator before the name and has to
// be put back, as it is part of the match.
QString redactFormPairs(const QString& text, bool inCustomer)
{
    static const QRegularExpression pair(QStringLiteral(R"re((^|[&?;\s])([A-Za-z0-9_.\-]+)=([^&\s"]*))re"));
    return replaceMatches(text, pair, [inCustomer](const QRegularExpressionMatch& match) -> std::optional<QString> {
        if (!isSensitiveKey(match.captured(2), inCustomer))
            return std::nullopt;
        return match.captured(1) + match.captured(2) + u'=' + kRedactionMask;
    });
}

// Decoded counterpart of redactSecretLeaves: containers are rebuilt with their keys in order, so
// the log still shows which secrets exist, and each scalar other than null is masked unless
// keepsInSecrets spares it.
Json sanitizeSecrets(const Json& value, const std::optional<QString>& key)
{
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = sanitizeSecrets(it.value(), QString::fromStdString(it.key()));
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        // Elements get no key, so a list is masked even when it stands under a key that would keep
        // a scalar.
        for (const auto& element : value)
            out.push_back(sanitizeSecrets(element, std::nullopt));
        return out;
    }
    if (value.is_null())
        return value;
    return keepsInSecrets(key) ? value : Json(kRedactionMask.toStdString());
}

// Must stay in step with the key test in redactSecretObjects, which looks for the same names in
// text.
bool isSecretShaped(const Json& object)
{
    return object.contains("value")
        && (object.contains("secretUid") || (object.contains("label") && object.contains("serviceFormFieldUid")));
}

// A general parameter whose value is a password.
bool isPasswordParameter(const Json& object)
{
    const auto type = object.find("type");
    // The type check comes before the read because get throws when the value is not a string.
    return type != object.end() && type->is_string() && type->get<std::string>() == "PASSWORD";
}

// True for an object that names a secret in one member and holds it in "value", as
// {"name":"pin","value":"1"} does. The key "value" alone would not give it away.
bool isSecretPair(const Json& object)
{
    if (!object.contains("value"))
        return false;
    if (isPasswordParameter(object))
        return true;
    for (const char* nameKey : {"key", "name", "parameter"}) {
        const auto it = object.find(nameKey);
        if (it != object.end() && it->is_string()
            && isSensitiveKey(QString::fromStdString(it->get<std::string>()), false))
            return true;
    }
    return false;
}

// Drops the leading slash so that the first entry is a real segment; a trailing slash leaves an
// empty last entry: "/a/b/" gives a, b and "". Segments come decoded, and redactUrl encodes them
// again.
QStringList pathSegmentsOf(const QUrl& url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    if (path.isEmpty())
        return {};
    return path.split(u'/');
}

// Leaves the asterisk unencoded so that the mask reads as ****** in the URL. Turning %20 into + is
// unambiguous because a literal plus is already %2B: "a b+c" gives "a+b%2Bc".
QString encodeQueryComponent(const QString& text)
{
    QByteArray encoded = QUrl::toPercentEncoding(text, "*");
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

} // namespace

bool isSensitiveKey(QStringView key, bool inCustomer)
{
    // The wire names are matched against the key as written, before it is split and lowered.
    if (const std::string utf8 = key.toUtf8().toStdString(); api::isSecretWireKey(utf8))
        return true;
    const QStringList words = wordsOf(key);
    const QString joined = words.join(QString());
    for (const auto& word : words) {
        if (isIn(word, kSecretWords))
            return true;
    }
    if (isIn(joined, kSecretJoined))
        return true;
    // The secret checks all return before the reference exemption at the end, so "tokenType" is
    // sensitive although it ends in "type".
    for (const auto& word : words) {
        for (const auto* ending : kSecretEndings) {
            if (word.endsWith(QStringView(ending)))
                return true;
        }
    }
    if (inCustomer && isIn(joined, kCustomerNames))
        return true;
    // Guards words.last() below for a key that is empty or made of separators alone.
    if (words.isEmpty())
        return false;
    // "email" may stand anywhere in the joined key, and a word that merely starts with "address"
    // counts, which takes in "addresses" and "addressline".
    bool personal = joined.contains(u"email") || isIn(joined, kPersonalJoined);
    for (const auto& word : words) {
        if (word.startsWith(u"address") || isIn(word, kPersonalWords))
            personal = true;
    }
    // "billingAddress" is personal, while "billingAddressUid" passes this check because its last
    // word is a reference.
    return personal && !isIn(words.last(), kReferenceLastWords);
}

QUrl redactUrl(const QUrl& url)
{
    QStringList segments = pathSegmentsOf(url);
    bool portal = false;
    for (const auto& segment : segments) {
        if (segment.compare(u"portal", Qt::CaseInsensitive) == 0)
            portal = true;
    }
    bool pathChanged = false;
    // Stops one short of the end, since a marker in last place has no segment after it to mask.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        const QString lower = segments[i].toLower();
        if (segments[i] == kRedactionMask)
            continue;
        if (isIn(lower, kMarkerSegments) || (portal && isIn(lower, kPortalMarkerSegments))) {
            segments[i + 1] = kRedactionMask;
            pathChanged = true;
        }
    }
    for (auto& segment : segments) {
        const QString masked = maskTokens(segment);
        if (masked != segment) {
            segment = masked;
            pathChanged = true;
        }
    }

    QUrl out = url;
    // An unchanged path keeps its original encoding. Otherwise each decoded segment is encoded on
    // its own before joining, so that a character such as ? inside one cannot end the path.
    if (pathChanged) {
        QStringList encoded;
        for (const auto& segment : segments)
            encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(segment, "*")));
        out.setPath(QStringLiteral("/") + encoded.join(u'/'), QUrl::TolerantMode);
    }

    // Grouping puts repeated names side by side: a=1&b=2&a=3 becomes a=1&a=3&b=2.
    const QUrlQuery query(url);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    if (!items.isEmpty()) {
        // Parameters grouped by name in the order of their first appearance.
        QList<std::pair<QString, QStringList>> grouped;
        for (const auto& [name, value] : items) {
            auto it = std::find_if(grouped.begin(), grouped.end(), [&](const auto& g) { return g.first == name; });
            if (it == grouped.end())
                grouped.append({name, {value}});
            else
                it->second.append(value);
        }
        QStringList pairs;
        for (auto& [name, values] : grouped) {
            // Several values of a sensitive name shrink to one mask, so their number is not shown
            // either.
            if (isSensitiveKey(name, false))
                values = QStringList{kRedactionMask};
            for (const auto& value : values)
                pairs.append(encodeQueryComponent(name) + u'=' + encodeQueryComponent(maskTokens(value)));
        }
        out.setQuery(pairs.join(u'&'), QUrl::TolerantMode);
    }
    if (!out.password().isEmpty())
        out.setPassword(kRedactionMask);
    return out;
}

api::HttpHeaders redactHeaders(const api::HttpHeaders& headers)
{
    api::HttpHeaders out;
    for (const auto& [name, value] : headers) {
        // A value that is not masked as a whole still goes through maskTokens, for a token under a
        // header name that says nothing of it.
        const bool masked = isIn(name.toLower(), kMaskedHeaders) || isSensitiveKey(name, false);
        out.set(pooledHeaderText(name), masked ? kRedactionMask : pooledHeaderText(maskTokens(value)));
    }
    return out;
}

// The order matters. Secrets regions and records go first, while their keys and braces are intact.
// Containers go before pairs, because the pair pass sees scalars alone; a container replaced by a
// string also leaves its parent flat, within reach of the flat-object pass. Form pairs and tokens
// come last and catch what has no JSON structure. Each pass works on the output of the one before.
QString redactBodyText(const QString& text, bool inCustomer)
{
    QString out = redactSecretsRegions(text);
    out = redactSecretObjects(out);
    out = redactSecretRecordShapes(out);
    out = redactSensitiveContainers(out, inCustomer);
    out = redactFlatObjectsNamingASecret(out);
    out = redactSensitivePairs(out, inCustomer);
    out = redactFormPairs(out, inCustomer);
    return maskTokens(out);
}

HttpLogValue sanitizeJson(const HttpLogValue& value, bool inCustomer)
{
    if (value.is_object()) {
        // The whole record goes to the stricter rule, where everything but the keys spared by
        // keepsInSecrets is masked.
        if (isSecretShaped(value))
            return sanitizeSecrets(value, std::nullopt);
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (isSecretsKey(key))
                out[it.key()] = sanitizeSecrets(it.value(), std::nullopt);
            else if (isSensitiveKey(key, inCustomer))
                out[it.key()] = kRedactionMask.toStdString();
            else
                out[it.key()] = sanitizeJson(it.value(), inCustomer || isCustomerContextKey(key));
        }
        // Runs after the loop so that it overrides the copy of "value" already made there.
        if (isSecretPair(value))
            out["value"] = kRedactionMask.toStdString();
        QStringList keys;
        for (auto it = value.begin(); it != value.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        // Looks at the input, not at out, so a null secret is told from a masked one. The key is
        // sure to exist, since secretKeyOfShape returns one of the keys given; the const
        // operator[] needs that.
        if (const auto secretKey = secretKeyOfShape(keys); secretKey && !value[secretKey->toStdString()].is_null())
            out[secretKey->toStdString()] = kRedactionMask.toStdString();
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& element : value)
            out.push_back(sanitizeJson(element, inCustomer));
        return out;
    }
    // Free strings are searched for tokens; numbers, booleans and null fall through unchanged.
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        const QString masked = maskTokens(text);
        return masked == text ? value : Json(masked.toStdString());
    }
    return value;
}

// Looks at the last three segments, so any prefix before them is allowed: ".../device/token" has
// device next to last, ".../device/abc/link" has it third from last. The method counts for
// serviceorders alone.
bool urlCarriesCredentials(Method method, const QUrl& url)
{
    QStringList segments = pathSegmentsOf(url);
    // A trailing slash leaves an empty last segment, which would shift the positions compared
    // below.
    if (!segments.isEmpty() && segments.last().isEmpty())
        segments.removeLast();
    if (segments.isEmpty())
        return false;
    const QString last = segments.last().toLower();
    const QString beforeLast = segments.size() >= 2 ? segments[segments.size() - 2].toLower() : QString();
    const QString third = segments.size() >= 3 ? segments[segments.size() - 3].toLower() : QString();
    return last == u"account" || (beforeLast == u"device" && last == u"token")
        || (third == u"device" && last == u"link") || (method == Method::POST && last == u"serviceorders");
}

// Matches by prefix, so "customers" and "customer-groups" both count.
bool urlIsAboutCustomers(const QUrl& url)
{
    for (const auto& segment : pathSegmentsOf(url)) {
        if (segment.toLower().startsWith(u"customer"))
            return true;
    }
    return false;
}

bool urlCarriesSecretValues(const QUrl& url)
{
    // A segment has to equal "secrets" as a whole; a longer name containing it does not count.
    return url.path().toLower().split(u'/').contains(QStringLiteral("secrets"));
}

QString bodyTooLargePlaceholder(qint64 characters)
{
    return QStringLiteral("<body too large to log: %1 characters>").arg(characters);
}

QString binaryBodyPlaceholder(qint64 bytes) { return QStringLiteral("<binary: %1 bytes>").arg(bytes); }

// A placeholder is stored as an ordinary JSON string and told by its wording alone, such as
// "<binary: 12 bytes>". The start and end tested here must change together with the two functions
// above.
bool isOmittedBodyPlaceholder(const HttpLogValue& value)
{
    if (!value.is_string())
        return false;
    const QString text = QString::fromStdString(value.get<std::string>());
    return (text.startsWith(u"<body too large to log: ") && text.endsWith(u" characters>"))
        || (text.startsWith(u"<binary: ") && text.endsWith(u" bytes>"));
}

bool isBinaryBodyPlaceholder(const HttpLogValue& value)
{
    return isOmittedBodyPlaceholder(value) && QString::fromStdString(value.get<std::string>()).startsWith(u"<binary: ");
}

bool containsRedactedValue(const HttpLogValue& value)
{
    // The string must be the mask and nothing else: "Bearer ******" does not count.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()) == kRedactionMask;
    if (value.is_object() || value.is_array()) {
        // Iterating a JSON object yields its values, so keys are not examined.
        for (const auto& element : value) {
            if (containsRedactedValue(element))
                return true;
        }
    }
    return false;
}

} // namespace tallyra
