// Built as a module of its own (phone.build.cmake), not into the widgets layer: the only unit that
// links the phone-number parser.
#include "widgets/phone/phone_number_parser.h"

#include <set>
#include <string>

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

namespace tallyra {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

PhoneNumberUtil& util() { return *PhoneNumberUtil::GetInstance(); }

// Gives UTF-8, the encoding the parser reads. Region codes and plain digits are ASCII, so their
// bytes are the same in Latin-1.
std::string latin1(const QString& text) { return text.toStdString(); }

class LibPhoneNumberParser final : public PhoneNumberParser {
public:
    LibPhoneNumberParser() { util().GetSupportedRegions(&m_regions); }

    bool isKnownRegion(const QString& isoCode) const override { return m_regions.count(latin1(isoCode)) > 0; }

    int callingCode(const QString& isoCode) const override { return util().GetCountryCodeForRegion(latin1(isoCode)); }

    std::optional<PhoneNumberValue> parse(const QString& text, const QString& isoCode) const override
    {
        PhoneNumber number;
        // "ZZ" is the parser's unknown region. With it only text that carries "+" and a calling
        // code can be read, since no country's own rules can fill the code in.
        const std::string region = isoCode.isEmpty() ? std::string("ZZ") : latin1(isoCode);
        if (util().Parse(latin1(text), region, &number) != PhoneNumberUtil::NO_PARSING_ERROR)
            return std::nullopt;
        return valueOf(number, isoCode);
    }

    bool isValid(const PhoneNumberValue& number) const override
    {
        PhoneNumber parsed;
        // Rebuilds the full number from its two halves: NO with 91234567 becomes "+4791234567".
        const std::string text = '+' + std::to_string(callingCode(number.isoCode)) + latin1(number.nsn);
        if (util().Parse(text, "ZZ", &parsed) != PhoneNumberUtil::NO_PARSING_ERROR)
            return false;
        // The digits must be the number as held, not a shorter one the parser made of them.
        std::string nsn;
        util().GetNationalSignificantNumber(parsed, &nsn);
        // Example: SE with 0701234567 is read as +460701234567, the parser drops the trunk 0, and
        // 701234567 no longer equals the held digits. The region check matters where countries
        // share a calling code: a Canadian number is not valid as a US one.
        return QString::fromStdString(nsn) == number.nsn
            && util().IsValidNumberForRegion(parsed, latin1(number.isoCode));
    }

    QString format(const PhoneNumberValue& number, bool national) const override
    {
        PhoneNumber parsed;
        const std::string text = '+' + std::to_string(callingCode(number.isoCode)) + latin1(number.nsn);
        if (util().Parse(text, "ZZ", &parsed) != PhoneNumberUtil::NO_PARSING_ERROR)
            return {};
        std::string out;
        util().Format(parsed, national ? PhoneNumberUtil::NATIONAL : PhoneNumberUtil::INTERNATIONAL, &out);
        return QString::fromStdString(out);
    }

private:
    static PhoneNumberValue valueOf(const PhoneNumber& number, const QString& preferredIso)
    {
        // Taken as text because it keeps the leading zeros some countries have, such as Italy,
        // which the number's integer field would lose.
        std::string nsn;
        util().GetNationalSignificantNumber(number, &nsn);
        QString iso = preferredIso;
        // The caller's country stays as long as its calling code fits, so a +1 number read with US
        // stays US even when its digits are Canadian. A +47 number read with SE moves to NO.
        if (iso.isEmpty() || util().GetCountryCodeForRegion(latin1(iso)) != number.country_code()) {
            std::string region;
            util().GetRegionCodeForNumber(number, &region);
            // No region claims these digits, so the main region of the calling code stands in: US
            // for +1.
            if (region.empty() || region == "ZZ")
                util().GetRegionCodeForCountryCode(number.country_code(), &region);
            iso = QString::fromStdString(region);
        }
        return {iso, QString::fromStdString(nsn)};
    }

    std::set<std::string> m_regions;
};

} // namespace

} // namespace tallyra

// The unmangled, exported name is what the loader looks up, so it must stay equal to
// kPhoneNumberParserEntry.
extern "C" __attribute__((visibility("default"))) const tallyra::PhoneNumberParser* tallyra_phone_number_parser()
{
    static const tallyra::LibPhoneNumberParser parser;
    return &parser;
}
