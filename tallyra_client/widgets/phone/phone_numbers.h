#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <optional>

namespace tallyra {

// A phone number as the phone field holds it: a country (ISO 3166 code in upper case) and the
// national significant number (digits).
struct PhoneNumberValue {
    QString isoCode;
    QString nsn;
    bool operator==(const PhoneNumberValue&) const = default;
};

// Reading, checking and naming phone numbers and their countries, from the phone-number parser's
// numbering data, ICU's country names and the colour emoji font's flags.
namespace PhoneNumbers {

// Whether the parser knows the country (the code exactly, upper case).
bool isKnownCountry(const QString& isoCode);
// The calling code of a country ("47" for NO), empty for an unknown one.
QString callingCode(const QString& isoCode);
// "+", the calling code and the national number, for a number with digits.
QString internationalText(const PhoneNumberValue& number);
// A number written with "+" and its calling code; none when the parser does not read it.
std::optional<PhoneNumberValue> parseInternational(const QString& text);
// A number written as the country writes it (a trunk prefix is dropped); none when the parser
// does not read it.
std::optional<PhoneNumberValue> parseNational(const QString& text, const QString& isoCode);
// Whether the number is a valid one of its country.
bool isValid(const PhoneNumberValue& number);
// A stored number (international, "+4791234567", or national digits of the home country) as a
// person reads it: a valid number of the home country in its national form ("912 34 567"), a valid
// foreign one in international form ("+46 70 123 45 67"); any other text as it is.
QString displayText(const QString& stored, const QString& homeIsoCode);
// The country's name in the language of the app's message catalogue.
QString countryName(const QString& isoCode);
// The flag: the pair of regional indicator letters of the code.
QString flagText(const QString& isoCode);
// The flag drawn with the colour emoji font, size pixels square; the code in letters when the
// font is missing.
QPixmap flagPixmap(const QString& isoCode, int size);

} // namespace PhoneNumbers

} // namespace tallyra
