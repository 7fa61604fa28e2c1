/*
 * Filters what is typed into text fields and explains refused edits. formatEdit passes each edit
 * through a list of formatters; one refuses by handing back the old value, and is then asked for
 * the reason. The number formatters share checkNumberInput for the characters and regroupAmount
 * for limits, grouping and caret, while numberRefusal repeats those checks to find the message, so
 * a change to one side needs the same change on the other. A last function turns a typed
 * percentage into an amount of a base.
 */
#include "core/input_formatters/input_formatters.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/money/decimal.h"
#include "core/money/price.h"
#include "core/text/form_validator.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

bool matches(const QRegularExpression& re, const QString& text) { return re.match(text).hasMatch(); }

const QRegularExpression& signedNumberChars()
{
    // Checks characters only: empty text, a lone "-" and several commas all match, and
    // checkNumberInput sorts out the commas. The two code points are no-break spaces, accepted
    // beside the plain space as group separators.
    static const QRegularExpression re(QStringLiteral("^-?[\\d, \\x{00A0}\\x{202F}]*$"));
    return re;
}

const QRegularExpression& wholeNumber()
{
    static const QRegularExpression re(QStringLiteral("^-?\\d+$"));
    return re;
}

// Largest whole amount that may be typed.
const Decimal& maxTypedAmount()
{
    static const Decimal max = Decimal::fromInt(9'999'999'999'999);
    return max;
}

// Shows whole amounts grouped by three and places the caret.
TextEditValue regroupAmount(const TextEditValue& oldValue, const TextEditValue& newValue, const QString& checked,
                            bool isPercentage)
{
    const QString plain = withoutAmountGrouping(checked);
    QString asNumber = plain;
    asNumber.replace(u',', u'.');
    // Unfinished input that has no number form yet skips the limit, so the user can go on typing.
    if (Decimal::hasNumberForm(asNumber)) {
        const auto number = Decimal::parse(asNumber);
        if (!number || number->abs() > maxTypedAmount())
            return oldValue;
    }

    QString shown = checked;
    // Only whole numbers are rewritten. A text with decimals, a percent sign or a multiply sign is
    // shown as it was checked, so a comma just typed is not lost.
    if (matches(wholeNumber(), plain)) {
        const Decimal number = *Decimal::parse(plain);
        if (isPercentage && number > Decimal::fromInt(100))
            return oldValue;
        // The division leaves two of the decimal places: 1234 becomes 123400 hundredths.
        shown = Price::fromHundredths(number.scaled() / exact::pow10(Decimal::scale - 2)).displayableRaw();
    }

    const int shownLength = int(shown.size());
    int caret = shownLength;
    // A caret inside the text keeps its distance from the end, because regrouping changes the
    // length on its left. With "12345", the caret at 2 and six characters shown, it lands on 6 + 2
    // - 5 = 3. The clamp covers text that shrinks, as when leading zeros vanish.
    if (oldValue.caret() != int(oldValue.text.size()))
        caret = std::max(0, shownLength + newValue.caret() - int(newValue.text.size()));
    return TextEditValue::withCaret(shown, caret);
}

} // namespace

TextEditValue applyFormatters(const TextInputFormatterList& formatters, const TextEditValue& oldValue,
                              const TextEditValue& newValue)
{
    return formatEdit(formatters, oldValue, newValue).shown;
}

FormattedEdit formatEdit(const TextInputFormatterList& formatters, const TextEditValue& oldValue,
                         const TextEditValue& newValue)
{
    TextEditValue value = newValue;
    // No value means that nothing was refused; an empty string means refused without a reason. The
    // first refusal is the one kept.
    std::optional<QString> refusal;
    for (const auto& f : formatters) {
        const TextEditValue before = value;
        // Each formatter sees the same old value but the result of the one before it, so their
        // order in the list matters.
        value = f->formatEditUpdate(oldValue, before);
        // Kept the old text for a new one: this formatter refused the edit.
        if (!refusal && value.text == oldValue.text && before.text != oldValue.text)
            refusal = f->refusalText(oldValue, before).value_or(QString());
    }
    return {value, refusal};
}

namespace {

QString validationText(ValidationMessage::Key key, const QString& argument = {})
{
    return FormValidator::text(ValidationMessage::of(key, argument)).value_or(QString());
}

// Why a number formatter refuses a text, in the order its checks run.
std::optional<QString> numberRefusal(const QString& input, const NumberInputOptions& options, bool forceNegative)
{
    // Decimal points become commas first, as in checkNumberInput, so both forms get the same
    // answer.
    QString text = input;
    text.replace(u'.', u',');
    if (!options.allowDecimal && text.contains(u','))
        return validationText(ValidationMessage::Key::amountMustBeInteger);
    std::optional<QString> checked = checkNumberInput(input, options);
    if (!checked) {
        // Only the decimals are too many: the rest is a number.
        const qsizetype comma = text.lastIndexOf(u',');
        // "12,345" has three decimals; cutting 6 - 2 - 3 = 1 character leaves "12,34". If that
        // passes, the surplus decimals were the only problem and get their own message.
        if (comma >= 0 && text.count(u',') == 1 && text.size() - comma - 1 >= 3) {
            QString shorter = text;
            shorter.chop(text.size() - comma - 3);
            if (checkNumberInput(shorter, options))
                return AppLocalizations::current().amountAtMostTwoDecimals();
        }
        return validationText(ValidationMessage::Key::invalidNumber);
    }
    // Mirrors the sign that NumberNegativeInputFormatter adds, so the limits below judge the
    // number it would have shown.
    if (forceNegative && !checked->isEmpty() && !checked->startsWith(u'-'))
        checked->prepend(u'-');
    const QString plain = withoutAmountGrouping(*checked);
    QString asNumber = plain;
    asNumber.replace(u',', u'.');
    if (Decimal::hasNumberForm(asNumber)) {
        const auto number = Decimal::parse(asNumber);
        if (!number || number->abs() > maxTypedAmount())
            return validationText(
                ValidationMessage::Key::amountMustBeAtMost,
                Price::fromHundredths(maxTypedAmount().scaled() / exact::pow10(Decimal::scale - 2)).displayableRaw());
        if (options.isPercentage && *number > Decimal::fromInt(100))
            return validationText(ValidationMessage::Key::percentageMustBeAtMost, QStringLiteral("100"));
    }
    return std::nullopt;
}

} // namespace

TextEditValue IntegerInputFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                      const TextEditValue& newValue) const
{
    // The empty text matches as well, so the field can be cleared.
    static const QRegularExpression digits(QStringLiteral("^\\d*$"));
    return matches(digits, newValue.text) ? newValue : oldValue;
}

std::optional<QString> IntegerInputFormatter::refusalText(const TextEditValue&, const TextEditValue&) const
{
    return AppLocalizations::current().inputOnlyDigits();
}

TextEditValue UppercaseInputFormatter::formatEditUpdate(const TextEditValue&, const TextEditValue& newValue) const
{
    return {newValue.text.toUpper(), newValue.selectionBase, newValue.selectionExtent};
}

TextEditValue LowercaseInputFormatter::formatEditUpdate(const TextEditValue&, const TextEditValue& newValue) const
{
    return {newValue.text.toLower(), newValue.selectionBase, newValue.selectionExtent};
}

TextEditValue PercentageInputFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                         const TextEditValue& newValue) const
{
    static const QRegularExpression allowed(QStringLiteral("^[\\d,\\.]*$"));
    QString text = newValue.text;
    text.replace(u'.', u',');
    if (!matches(allowed, text))
        return oldValue;
    // A second separator typed at the end is dropped instead of refused: "12,." turns into "12,,"
    // and then "12,".
    if (text.endsWith(QStringLiteral(",,")))
        text.chop(1);
    return TextEditValue::caretAtEnd(text);
}

std::optional<QString> PercentageInputFormatter::refusalText(const TextEditValue&, const TextEditValue&) const
{
    return validationText(ValidationMessage::Key::invalidPercentage);
}

std::optional<QString> checkNumberInput(const QString& input, const NumberInputOptions& options)
{
    QString text = input;
    text.replace(u'.', u',');
    if (!options.allowDecimal && text.contains(u','))
        return std::nullopt;

    // Both markers are looked up before anything is cut. They are taken off for the number check
    // and put back at the end, so "*1.5" returns as "*1,5". When an option is off, its marker
    // stays in the text and fails the character check.
    const bool endsWithPercent = text.endsWith(u'%');
    const bool startsWithMultiply = text.startsWith(u'*');
    bool percentRemoved = false;
    bool multiplyRemoved = false;
    bool valid;

    if (options.allowPercentageCharacter && endsWithPercent) {
        text.chop(1);
        percentRemoved = true;
        // A percent sign needs something in front of it, while a lone "*" is accepted as the start
        // of an input.
        if (text.isEmpty())
            return std::nullopt;
        valid = matches(signedNumberChars(), text);
    } else {
        valid = matches(signedNumberChars(), text);
    }
    if (options.allowMultiplyCharacter && startsWithMultiply) {
        text.remove(0, 1);
        multiplyRemoved = true;
        // Replaces the earlier verdict, which failed because of the "*" itself.
        valid = matches(signedNumberChars(), text);
    }

    // A comma is always the decimal separator, with at most two characters after it: "1," and
    // "1,25" pass, "1,234" and "1,2,3" do not.
    const QStringList parts = text.split(u',');
    if (!valid || text == QStringLiteral(",") || text == QStringLiteral("-,") || parts.size() > 2
        || (parts.size() == 2 && parts[1].size() >= 3))
        return std::nullopt;

    if (percentRemoved)
        text += u'%';
    if (multiplyRemoved)
        text.prepend(u'*');
    return text;
}

TextEditValue NumberInputFormatter::formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const
{
    auto checked = checkNumberInput(newValue.text, m_options);
    if (!checked)
        return oldValue;
    // Typing "-" and then "0" would otherwise leave a negative zero.
    if (*checked == QStringLiteral("-0"))
        *checked = QStringLiteral("0");
    return regroupAmount(oldValue, newValue, *checked, m_options.isPercentage);
}

std::optional<QString> NumberInputFormatter::refusalText(const TextEditValue&, const TextEditValue& newValue) const
{
    return numberRefusal(newValue.text, m_options, false);
}

TextEditValue NumberNegativeInputFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                             const TextEditValue& newValue) const
{
    auto checked = checkNumberInput(newValue.text, m_options);
    if (!checked)
        return oldValue;
    // The sign goes on first and the special cases follow: "5" becomes "-5", "0" becomes "-0" and
    // then "0", and a lone "-" empties the field, so deleting the last digit leaves no stray sign.
    if (!checked->isEmpty() && !checked->startsWith(u'-'))
        checked->prepend(u'-');
    if (*checked == QStringLiteral("-"))
        checked->clear();
    else if (*checked == QStringLiteral("-0"))
        *checked = QStringLiteral("0");
    return regroupAmount(oldValue, newValue, *checked, m_options.isPercentage);
}

std::optional<QString> NumberNegativeInputFormatter::refusalText(const TextEditValue&,
                                                                 const TextEditValue& newValue) const
{
    return numberRefusal(newValue.text, m_options, true);
}

std::optional<QString> percentageInputToAmountString(const QString& text, std::int64_t baseHundredths, bool round)
{
    // The last character is dropped unseen, so the caller has to pass a text ending in its percent
    // sign; "12,5%" is parsed as "12.5". What does not parse counts as zero percent.
    QString percentText = text.chopped(text.isEmpty() ? 0 : 1);
    percentText.replace(u',', u'.');
    const Decimal percent = Decimal::parse(percentText).value_or(Decimal());
    if (percent.abs() > Decimal::fromInt(100))
        return std::nullopt;

    // The calculation runs on the magnitude and the minus is put back in the text at the end.
    // "10%" takes that share of the base, whereas "-10%" takes the base less 10 percent.
    const bool negativeBase = baseHundredths < 0;
    const Price base = Price::fromHundredths(exact::i128(exact::magnitude(baseHundredths)));
    Price result = percent.isNegative() ? base.subtractPercentage(percent.abs()) : base.percentageOf(percent);
    if (round)
        result = result.round();
    const QString amount = result.displayableRaw();
    return negativeBase ? u'-' + amount : amount;
}

} // namespace tallyra
