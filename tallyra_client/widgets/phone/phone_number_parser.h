#pragma once

#include <QString>
#include <optional>

#include "widgets/phone/phone_numbers.h"

namespace tallyra {

// The phone-number parser (libphonenumber with protobuf and abseil, 2 MB resident) behind the
// phone numbers' functions. It is a module of its own that the widgets load on the first phone
// number read, so a program that shows none never loads it.
class PhoneNumberParser {
public:
    virtual ~PhoneNumberParser() = default;
    // Whether the parser knows the region (the code exactly, upper case).
    virtual bool isKnownRegion(const QString& isoCode) const = 0;
    // The calling code of a known region.
    virtual int callingCode(const QString& isoCode) const = 0;
    // The number read as the region writes it, or with "+" and its calling code when isoCode is
    // empty; none when the parser does not read it.
    virtual std::optional<PhoneNumberValue> parse(const QString& text, const QString& isoCode) const = 0;
    // Whether the number, written with "+", reads as exactly these digits and is valid in the region.
    virtual bool isValid(const PhoneNumberValue& number) const = 0;
    // The number written for a person: as its country writes it (national) or with "+", the calling
    // code and the country's grouping (international).
    virtual QString format(const PhoneNumberValue& number, bool national) const = 0;
};

// The module's one entry, an extern "C" function of this name: its parser, made on the first call
// and kept for the process.
inline constexpr char kPhoneNumberParserEntry[] = "tallyra_phone_number_parser";
using PhoneNumberParserEntry = const PhoneNumberParser* (*)();

} // namespace tallyra
