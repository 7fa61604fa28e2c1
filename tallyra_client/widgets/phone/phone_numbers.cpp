#include "widgets/phone/phone_numbers.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <set>

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "l10n/app_localizations.h"

namespace tallyra::PhoneNumbers {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

PhoneNumberUtil& util() { return *PhoneNumberUtil::GetInstance(); }

std::string latin1(const QString& text) { return text.toStdString(); }

QString digitsOf(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit())
            out.append(c);
    return out;
}

PhoneNumberValue valueOf(const PhoneNumber& number, const QString& preferredIso)
{
    std::string nsn;
    util().GetNationalSignificantNumber(number, &nsn);
    QString iso = preferredIso;
    if (iso.isEmpty() || util().GetCountryCodeForRegion(latin1(iso)) != number.country_code()) {
        std::string region;
        util().GetRegionCodeForNumber(number, &region);
        if (region.empty() || region == "ZZ")
            util().GetRegionCodeForCountryCode(number.country_code(), &region);
        iso = QString::fromStdString(region);
    }
    return {iso, QString::fromStdString(nsn)};
}

} // namespace

bool isKnownCountry(const QString& isoCode)
{
    static const std::set<std::string> regions = [] {
        std::set<std::string> out;
        util().GetSupportedRegions(&out);
        return out;
    }();
    return regions.count(latin1(isoCode)) > 0;
}

QString callingCode(const QString& isoCode)
{
    if (!isKnownCountry(isoCode))
        return {};
    return QString::number(util().GetCountryCodeForRegion(latin1(isoCode)));
}

QString internationalText(const PhoneNumberValue& number)
{
    return QLatin1Char('+') + callingCode(number.isoCode) + number.nsn;
}

std::optional<PhoneNumberValue> parseInternational(const QString& text)
{
    PhoneNumber number;
    if (util().Parse(latin1(text), "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    return valueOf(number, QString());
}

std::optional<PhoneNumberValue> parseNational(const QString& text, const QString& isoCode)
{
    if (!isKnownCountry(isoCode) || digitsOf(text).isEmpty())
        return std::nullopt;
    PhoneNumber number;
    if (util().Parse(latin1(text), latin1(isoCode), &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    return valueOf(number, isoCode);
}

bool isValid(const PhoneNumberValue& number)
{
    if (number.nsn.isEmpty() || !isKnownCountry(number.isoCode))
        return false;
    PhoneNumber parsed;
    if (util().Parse(latin1(internationalText(number)), "ZZ", &parsed) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    // The digits must be the number as held, not a shorter one the parser made of them.
    std::string nsn;
    util().GetNationalSignificantNumber(parsed, &nsn);
    return QString::fromStdString(nsn) == number.nsn && util().IsValidNumberForRegion(parsed, latin1(number.isoCode));
}

QString countryName(const QString& isoCode)
{
    const std::string language = AppLocalizations::current().localeName().toStdString();
    const icu::Locale country("", latin1(isoCode).c_str());
    icu::UnicodeString name;
    country.getDisplayCountry(icu::Locale(language.c_str()), name);
    const QString out = QString::fromUtf16(reinterpret_cast<const char16_t*>(name.getBuffer()), name.length());
    return out.isEmpty() ? isoCode : out;
}

QString flagText(const QString& isoCode)
{
    QString out;
    for (const QChar c : isoCode.toUpper())
        if (c >= u'A' && c <= u'Z') {
            const char32_t indicator = 0x1F1E6 + (c.unicode() - u'A');
            out.append(QString::fromUcs4(&indicator, 1));
        }
    return out;
}

QPixmap flagPixmap(const QString& isoCode, int size)
{
    static const QString emojiFamily = QStringLiteral("Noto Color Emoji");
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (QFontDatabase::families().contains(emojiFamily)) {
        QFont font(emojiFamily);
        font.setPixelSize(int(size * 0.8));
        p.setFont(font);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, flagText(isoCode));
    } else {
        QFont font;
        font.setPixelSize(int(size * 0.4));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, isoCode);
    }
    return pixmap;
}

} // namespace tallyra::PhoneNumbers
