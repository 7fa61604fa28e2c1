#include "core/text/validation.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <stdexcept>

#include "core/money/price.h"
#include "tallyra_api/api_helper.h"

namespace tallyra {

using Key = ValidationMessage::Key;

namespace {

bool matches(const QString& pattern, const QString& text)
{
    const QRegularExpression re(pattern);
    return re.match(text).hasMatch();
}

ValidationMessage message(Key key, QString argument = {}) { return ValidationMessage::of(key, std::move(argument)); }

// A number shown as money in a message: whole units with the display grouping.
QString moneyText(const Decimal& units)
{
    return Price::fromHundredths(exact::divRoundHalfAway(units.scaled(), exact::pow10(Decimal::scale - 2)))
        .displayableRaw();
}

} // namespace

bool Validator::isEmail(const std::optional<QString>& text)
{
    if (!text)
        return false;
    static const QRegularExpression pattern(QStringLiteral(
        R"([a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)"));
    return pattern.match(text->toLower()).hasMatch();
}

bool Validator::isPhoneNumberCandidate(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    static const QRegularExpression separators(QStringLiteral("[\\s\\-()]"));
    t.remove(separators);
    return matches(QStringLiteral("^\\d+$"), t) || matches(QStringLiteral("^\\+\\d+$"), t);
}

namespace validation_rules {

bool isEmpty(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

ValidationResult ensureNotEmpty(const std::optional<QString>& text)
{
    if (isEmpty(text))
        return message(Key::fieldIsRequired);
    return std::nullopt;
}

ValidationResult ensureNumber(const QString& text)
{
    if (!matches(QStringLiteral("^[+-]?\\d+$"), text.trimmed()))
        return message(Key::invalidNumber);
    return std::nullopt;
}

ValidationResult ensureValidEmail(const QString& text)
{
    if (!Validator::isEmail(text))
        return message(Key::invalidEmailAddress);
    return std::nullopt;
}

ValidationResult ensurePercentage(const std::optional<QString>& text, bool required)
{
    if (isEmpty(text))
        return required ? ValidationResult(message(Key::fieldIsRequired)) : std::nullopt;
    QString work = *text;
    work.replace(u',', u'.');
    work = withoutAmountGrouping(work);
    work.remove(u'%');
    const auto value = Decimal::parse(work);
    if (!value)
        return message(Key::invalidPercentage);
    if (*value > Decimal::fromInt(100))
        return message(Key::percentageMustBeAtMost, QStringLiteral("100"));
    return std::nullopt;
}

ValidationResult ensurePercentageIsConverted(const QString& text)
{
    QString work = text;
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    work.remove(whiteSpace);
    if (work.endsWith(u'%'))
        return message(Key::pressEnterToConvertPercentage);
    return std::nullopt;
}

ValidationResult ensureNorwegianCashLimit(const QString& text, bool isCash, bool isNorwegianTenant)
{
    if (!isNorwegianTenant || !isCash || isEmpty(text))
        return std::nullopt;
    qint64 hundredths = 0;
    try {
        hundredths = api::parseStringToApiDecimalValue(text);
    } catch (const std::invalid_argument&) {
        return std::nullopt; // not an amount: the amount check reports it
    }
    if (hundredths > norwegianCashLimit)
        return message(Key::cashPaymentExceedsNorwegianLimit);
    return std::nullopt;
}

ValidationResult ensureAmount(const std::optional<QString>& text, const AmountValidationOptions& o)
{
    if (o.required && isEmpty(text))
        return message(Key::fieldIsRequired);

    auto notANumber = [&]() -> ValidationResult {
        if (o.defaultErrorText)
            return message(Key::custom, *o.defaultErrorText);
        return message(Key::invalidAmount);
    };

    QString work = text.value_or(QString());
    work.replace(u',', u'.');
    work = withoutAmountGrouping(work);
    const bool endsWithPercent = work.endsWith(u'%');
    const bool startsWithMultiply = work.startsWith(u'*');

    bool asPercentage = false;
    if (o.allowPercentageCharacter && endsWithPercent) {
        work.remove(u'%');
        asPercentage = true;
    } else if (o.allowMultiplyCharacter && startsWithMultiply) {
        const QString rest = work.mid(1);
        if (rest.isEmpty() || Decimal::parse(rest))
            return std::nullopt;
        return notANumber();
    }

    const auto value = Decimal::parse(work);
    if (!value)
        return notANumber();

    auto check = [&]() -> ValidationResult {
        const Decimal zero;
        if (asPercentage) {
            if (*value > Decimal::fromInt(100))
                return message(Key::percentageMustBeAtMost, QStringLiteral("100"));
            return std::nullopt;
        }
        if (!o.allowDecimal && work.contains(u'.'))
            return message(Key::amountMustBeInteger);
        if (!o.allowNegative && *value < zero)
            return message(Key::amountMustExceedZero);
        if (o.forceNegative && *value > zero)
            return message(Key::amountCannotExceedZero);
        if (!o.allowZero && value->isZero()) {
            if (o.zeroErrorText)
                return message(Key::custom, *o.zeroErrorText);
            return message(o.forceNegative ? Key::amountCannotExceedZero : Key::amountMustExceedZero);
        }
        if (o.minAmount && (o.forceNegative ? *value > *o.minAmount : *value < *o.minAmount))
            return message(Key::amountMustBeAtLeast, moneyText(*o.minAmount));
        if (o.maxAmount && (o.forceNegative ? *value < *o.maxAmount : *value > *o.maxAmount))
            return message(Key::amountMustBeAtMost, moneyText(*o.maxAmount));
        return std::nullopt;
    };
    const ValidationResult result = check();
    if (result && o.defaultErrorText)
        return message(Key::custom, *o.defaultErrorText);
    return result;
}

ValidationResult ensureQuantity(const std::optional<QString>& text, bool allowZero, const QuantityValidationOptions& o)
{
    if (isEmpty(text))
        return message(Key::fieldIsRequired);
    if (o.allowMultiplyCharacter && text->startsWith(u'*'))
        return std::nullopt;
    QString work = *text;
    work.replace(u',', u'.');
    work = withoutAmountGrouping(work);
    const auto value = Decimal::parse(work);
    if (!value)
        return message(Key::invalidNumber);
    if (!allowZero && value->isZero())
        return message(Key::cantBeZero);
    if (!o.allowNegative && value->isNegative())
        return message(Key::mustExceedZero);
    if (o.minQuantity && *value < Decimal::fromInt(*o.minQuantity))
        return message(Key::quantityMustBeAtLeast, QString::number(*o.minQuantity));
    if (o.maxQuantity && *value > Decimal::fromInt(*o.maxQuantity))
        return message(Key::quantityMustBeAtMost, QString::number(*o.maxQuantity));
    return std::nullopt;
}

bool passesLuhn(const QString& digits)
{
    if (!matches(QStringLiteral("^\\d+$"), digits))
        return false;
    int sum = 0;
    bool doubleIt = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits[i].unicode() - u'0';
        if (doubleIt) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubleIt = !doubleIt;
    }
    return sum % 10 == 0;
}

bool passesModulus11(const QString& text)
{
    QString digits = text;
    digits.remove(u'.');
    digits.remove(u' ');
    if (digits.size() != 11 || !matches(QStringLiteral("^\\d{11}$"), digits))
        return false;
    static constexpr int weights[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += (digits[i].unicode() - u'0') * weights[i];
    const int r = sum % 11;
    const int control = r == 0 ? 0 : 11 - r;
    return control == digits[10].unicode() - u'0';
}

ValidationResult ensureValidModulus10(const QString& text)
{
    if (!passesLuhn(text))
        return message(Key::invalidChecksum);
    return std::nullopt;
}

ValidationResult ensureValidModulus11(const QString& text)
{
    if (!passesModulus11(text))
        return message(Key::invalidChecksum);
    return std::nullopt;
}

ValidationResult ensureDate(const std::optional<QString>& text, std::optional<QDate> earliest,
                            std::optional<QDate> latest, bool required,
                            const std::function<std::optional<QDate>(const QString&)>& parseDate,
                            const std::function<QString(QDate)>& formatDate)
{
    if (isEmpty(text))
        return required ? ValidationResult(message(Key::fieldIsRequired)) : std::nullopt;
    const auto day = parseDate(*text);
    if (!day)
        return message(Key::invalidDate);
    if (earliest) {
        if (*day == *earliest)
            return std::nullopt;
        if (*day < *earliest)
            return message(Key::dateCanEarliestBe, formatDate(*earliest));
    }
    if (latest && *day > *latest)
        return message(Key::dateCanLatestBe, formatDate(*latest));
    return std::nullopt;
}

} // namespace validation_rules

QString generateSuggestedPassword()
{
    QRandomGenerator* random = QRandomGenerator::system();
    auto draw = [&](const QString& from) { return from[int(random->bounded(quint32(from.size())))]; };
    static const QString capitals = QStringLiteral("BDFGHJMNRT");
    static const QString consonants = QStringLiteral("bcdfghjkmnprstvwxz");
    static const QString vowels = QStringLiteral("aeiou");
    static const QString digits = QStringLiteral("23456789");

    const int digitGroup = int(random->bounded(3u));
    const bool digitFirst = random->bounded(2u) == 1;
    int capitalGroup;
    if (digitFirst) {
        capitalGroup = int(random->bounded(2u));
        if (capitalGroup >= digitGroup)
            ++capitalGroup;
    } else {
        capitalGroup = int(random->bounded(3u));
    }

    QStringList groups;
    for (int g = 0; g < 3; ++g) {
        QString letters;
        letters += g == capitalGroup ? draw(capitals) : draw(consonants);
        letters += draw(vowels);
        letters += draw(consonants);
        if (g == digitGroup)
            letters = digitFirst ? draw(digits) + letters : letters + draw(digits);
        else
            letters += draw(vowels);
        groups << letters;
    }
    return groups.join(u'-');
}

QString obfuscateString(const QString& text)
{
    if (text.size() < 2)
        return text;
    const qsizetype masked = (text.size() + 1) / 2;
    return QString(masked, u'*') + text.mid(masked);
}

} // namespace tallyra
