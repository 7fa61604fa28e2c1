/*
 * Converts phone numbers between stored, typed and displayed text, and names and draws their
 * countries. Number questions go through parser(), which loads the parser module on first use and
 * keeps the outcome for the process. A missing parser makes isKnownCountry false, so functions
 * that pass that check first can use parser() without testing for null. Country names come from
 * ICU and flags are drawn by Qt, so neither needs the module.
 */
#include "widgets/phone/phone_numbers.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "l10n/app_localizations.h"
#include "widgets/module_beside.h"
#include "widgets/phone/phone_number_parser.h"

namespace tallyra::PhoneNumbers {

namespace {

Q_LOGGING_CATEGORY(lcPhoneNumbers, "tallyra.phone", QtInfoMsg)

// The parser module lies beside this library (the build puts them in one folder).
const PhoneNumberParser* loadParser()
{
    const auto entry = reinterpret_cast<PhoneNumberParserEntry>(
        moduleEntryBeside(reinterpret_cast<const void*>(&loadParser), TALLYRA_PHONE_PARSER_FILE,
                          kPhoneNumberParserEntry, lcPhoneNumbers(), "phone-number parser"));
    return entry ? entry() : nullptr;
}

// Loaded on the first phone number read; none when it cannot be, and every number then reads as
// none and every country as unknown.
const PhoneNumberParser* parser()
{
    // Initialised once, even when several threads arrive together. A failed load is kept as null
    // too, so it is not tried again until the program restarts.
    static const PhoneNumberParser* const loaded = loadParser();
    return loaded;
}

std::string latin1(const QString& text) { return text.toStdString(); }

QString digitsOf(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit())
            out.append(c);
    return out;
}

} // namespace

bool isKnownCountry(const QString& isoCode)
{
    const PhoneNumberParser* p = parser();
    return p != nullptr && p->isKnownRegion(isoCode);
}

QString callingCode(const QString& isoCode)
{
    if (!isKnownCountry(isoCode))
        return {};
    return QString::number(parser()->callingCode(isoCode));
}

QString internationalText(const PhoneNumberValue& number)
{
    // Needs a known country: callingCode is empty for others, which would leave "+" directly
    // before the national digits.
    return QLatin1Char('+') + callingCode(number.isoCode) + number.nsn;
}

std::optional<PhoneNumberValue> parseInternational(const QString& text)
{
    const PhoneNumberParser* p = parser();
    if (p == nullptr)
        return std::nullopt;
    return p->parse(text, QString());
}

std::optional<PhoneNumberValue> parseNational(const QString& text, const QString& isoCode)
{
    // The country check also keeps an empty code from the parser, which would take it as a request
    // to read international text.
    if (!isKnownCountry(isoCode) || digitsOf(text).isEmpty())
        return std::nullopt;
    return parser()->parse(text, isoCode);
}

bool isValid(const PhoneNumberValue& number)
{
    if (number.nsn.isEmpty() || !isKnownCountry(number.isoCode))
        return false;
    return parser()->isValid(number);
}

QString displayText(const QString& stored, const QString& homeIsoCode)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return stored;
    const std::optional<PhoneNumberValue> number =
        text.startsWith(u'+') ? parseInternational(text) : parseNational(text, homeIsoCode);
    // Returns the text as stored, untrimmed. Past this point the number is valid, so the parser is
    // known to be loaded.
    if (!number || !isValid(*number))
        return stored;
    // Compares calling codes, not countries: with US as home, a Canadian number is also shown in
    // national form. An unknown home has an empty code, which matches no valid number, so the
    // result is international.
    const bool home = callingCode(number->isoCode) == callingCode(homeIsoCode);
    const QString shown = parser()->format(*number, home);
    return shown.isEmpty() ? stored : shown;
}

QString countryName(const QString& isoCode)
{
    const std::string language = AppLocalizations::current().localeName().toStdString();
    const icu::Locale country("", latin1(isoCode).c_str());
    icu::UnicodeString name;
    country.getDisplayCountry(icu::Locale(language.c_str()), name);
    // ICU's buffer need not end in a null, so the length goes with it.
    const QString out = QString::fromUtf16(reinterpret_cast<const char16_t*>(name.getBuffer()), name.length());
    return out.isEmpty() ? isoCode : out;
}

QString flagText(const QString& isoCode)
{
    QString out;
    for (const QChar c : isoCode.toUpper())
        if (c >= u'A' && c <= u'Z') {
            // For "NO", N is 13 letters after A and gives 0x1F1F3, O is 14 after and gives
            // 0x1F1F4; a flag font draws the pair as one flag.
            const char32_t indicator = 0x1F1E6 + (c.unicode() - u'A');
            out.append(QString::fromUcs4(&indicator, 1));
        }
    return out;
}

QPixmap flagPixmap(const QString& isoCode, int size)
{
    static const QString emojiFamily = QStringLiteral("Noto Color Emoji");
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Allocated in device pixels but drawn in logical ones: size 20 at ratio 2 makes a 40 by 40
    // pixmap whose coordinates still run to 20.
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
