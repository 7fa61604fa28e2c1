/*
 * Turns a decimal byte count held as text into a localized size. The text is validated and parsed,
 * scaled to a unit in integer arithmetic, and only then formatted by ICU and placed in the
 * localized message for that unit.
 */
#include "core/files/file_size.h"

#include <QRegularExpression>
#include <memory>

#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include "l10n/l10n.h"

namespace tallyra {

namespace {

// The locale's decimal pattern with at most one decimal (the value is already rounded).
QString formatNumber(double value, const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(icu::Locale(locale.toUtf8().constData()), status));
    // Without an ICU format the number is written plainly: 2.0 as "2", 1.5 as "1.5".
    if (U_FAILURE(status) || !format)
        return QString::number(value, 'f', value == double(qint64(value)) ? 0 : 1);
    format->setMaximumFractionDigits(1);
    icu::UnicodeString out;
    format->format(value, out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace

std::optional<QString> formatFileSize(const QString& byteCount, const AppLocalizations& messages, const QString& locale)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    const QString text = byteCount.trimmed();
    // Digits only, so a sign is refused and the count below is never negative.
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 bytes = text.toLongLong(&ok);
    // More digits than 64 bits can hold also give none.
    if (!ok)
        return std::nullopt;
    if (bytes < 1000)
        return messages.fileSizeBytes(formatNumber(double(bytes), locale));

    // Tenths of the unit, rounded half up, in exact integers: units of 1000, not 1024.
    auto tenths = [bytes](__int128 unit) { return (__int128(bytes) * 10 + unit / 2) / unit; };
    int unitIndex = 0; // kB, MB, GB
    __int128 unit = 1000;
    // Compares the rounded value, so "1000 kB" never appears: 999950 bytes round to 10000 tenths
    // of a kB and move on to 1 MB, while 999949 give 9999 and stay at 999.9 kB. GB is the last
    // unit, however large the number.
    while (tenths(unit) >= 10000 && unitIndex < 2) {
        unit *= 1000;
        ++unitIndex;
    }
    const QString number = formatNumber(double(tenths(unit)) / 10.0, locale);
    switch (unitIndex) {
    case 0:
        return messages.fileSizeKilobytes(number);
    case 1:
        return messages.fileSizeMegabytes(number);
    default:
        return messages.fileSizeGigabytes(number);
    }
}

std::optional<QString> formatFileSize(const QString& byteCount)
{
    return formatFileSize(byteCount, AppLocalizations::current(), intlLocale());
}

} // namespace tallyra
