/*
 * Turns the reference format a product asks for into a typed rule and checks typed text against
 * it. parseReference recognises three keywords and three character classes, with or without
 * lengths, and keeps other text as a custom pattern; validateReference picks its check from the
 * type in that result. Each character class stands here twice, once as text to recognise and once
 * as the expression to match, so a change to one needs the same change in the other.
 */
#include "features/orders/order_item_reference_util.h"

#include <QRegularExpression>

#include "core/text/validation.h"

namespace tallyra {

namespace {

struct CharacterClassFormat {
    OrderItemReferenceTypeEnum type;
    QString plain;            // the format without lengths, e.g. ^\d+$
    QRegularExpression sized; // the format with a {N}, {N,} or {N,M} group
};

const std::vector<CharacterClassFormat>& characterClassFormats()
{
    static const std::vector<CharacterClassFormat> formats{
        {OrderItemReferenceTypeEnum::numbersOnly, QStringLiteral("^\\d+$"),
         QRegularExpression(QStringLiteral("^\\^\\\\d\\{(\\d+)(?:,(\\d*))?\\}\\$$"))},
        {OrderItemReferenceTypeEnum::lettersOnly, QStringLiteral("^[a-zA-Z\\s]+$"),
         QRegularExpression(QStringLiteral("^\\^\\[a-zA-Z\\\\s\\]\\{(\\d+)(?:,(\\d*))?\\}\\$$"))},
        {OrderItemReferenceTypeEnum::alphanumeric, QStringLiteral("^[a-zA-Z0-9]+$"),
         QRegularExpression(QStringLiteral("^\\^\\[a-zA-Z0-9\\]\\{(\\d+)(?:,(\\d*))?\\}\\$$"))},
    };
    return formats;
}

const QRegularExpression& wholeTextPattern(OrderItemReferenceTypeEnum type)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    static const QRegularExpression letters(QStringLiteral("^[a-zA-Z\\s]+$"));
    static const QRegularExpression alnum(QStringLiteral("^[a-zA-Z0-9]+$"));
    switch (type) {
    case OrderItemReferenceTypeEnum::numbersOnly:
        return digits;
    case OrderItemReferenceTypeEnum::lettersOnly:
        return letters;
    default:
        return alnum;
    }
}

// A number too large for int gives no value, so parseReference then stores no bound instead of a
// wrong one.
std::optional<int> lengthOf(const QString& digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

QString toString(OrderItemReferenceTypeEnum type)
{
    static const char* const names[] = {"none",        "phone",       "email",        "notEmpty",
                                        "numbersOnly", "lettersOnly", "alphanumeric", "custom"};
    // Indexed by the enum value, so the names have to stay in the order of the enum.
    return QStringLiteral("OrderItemReferenceTypeEnum.") + QLatin1String(names[int(type)]);
}

ParsedOrderItemReference OrderItemReferenceUtil::parseReference(const QString& format)
{
    using T = OrderItemReferenceTypeEnum;
    if (format.isEmpty())
        return {T::none, {}, {}, {}};
    const QString text = format.trimmed();
    if (text == QLatin1String("phone"))
        return {T::phone, {}, {}, {}};
    if (text == QLatin1String("email"))
        return {T::email, {}, {}, {}};
    if (text == QLatin1String("not_empty"))
        return {T::notEmpty, {}, {}, {}};
    for (const auto& f : characterClassFormats()) {
        if (text == f.plain)
            return {f.type, {}, {}, {}};
        const auto m = f.sized.match(text);
        if (m.hasMatch()) {
            const auto min = lengthOf(m.captured(1));
            std::optional<int> max;
            // {5} has no second group and means exactly 5; {5,} captures it empty and leaves the
            // maximum open; {2,5} gives 2 to 5.
            if (!m.hasCaptured(2))
                max = min;
            else if (!m.captured(2).isEmpty())
                max = lengthOf(m.captured(2));
            return {f.type, min, max, {}};
        }
    }
    return {T::custom, {}, {}, text};
}

bool OrderItemReferenceUtil::validateReference(const QString& text, const ParsedOrderItemReference& reference)
{
    using T = OrderItemReferenceTypeEnum;
    if (reference.type == T::none)
        return true;
    // From here an empty text fails for the remaining types, a custom one without a pattern
    // included.
    if (text.isEmpty())
        return false;
    switch (reference.type) {
    case T::none:
        return true;
    case T::phone:
        return !text.trimmed().isEmpty();
    case T::email:
        return Validator::isEmail(text);
    case T::notEmpty:
        return !validation_rules::ensureNotEmpty(text.trimmed()).has_value();
    case T::numbersOnly:
    case T::lettersOnly:
    case T::alphanumeric: {
        if (!wholeTextPattern(reference.type).match(text).hasMatch())
            return false;
        const int length = int(text.size());
        // Without a minimum one character is enough; both bounds are inclusive, so {2,5} takes 2
        // and 5 characters.
        return length >= reference.minLength.value_or(1) && (!reference.maxLength || length <= *reference.maxLength);
    }
    case T::custom: {
        if (!reference.pattern)
            return true;
        const QRegularExpression re(*reference.pattern);
        // An expression that does not compile rejects the text. match looks for a hit at any
        // position, so a custom pattern has to carry its own ^ and $ to cover the whole text.
        return re.isValid() && re.match(text).hasMatch();
    }
    }
    return false;
}

} // namespace tallyra
