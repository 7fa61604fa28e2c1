#include "app/onboarding/onboarding_rules.h"

#include <QHostAddress>
#include <QUrl>

#include "l10n/app_localizations.h"
#include "tallyra_api/api_config.h"

namespace tallyra {

namespace {
bool isDeviceCodeCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

TextEditValue DeviceCodeInputFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                         const TextEditValue& newValue) const
{
    if (newValue.text.size() > kDeviceCodeLength)
        return oldValue;
    for (QChar c : newValue.text) {
        if (!isDeviceCodeCharacter(c))
            return oldValue;
    }
    TextEditValue upper = newValue;
    upper.text = newValue.text.toUpper();
    return upper;
}

std::optional<QString> validateRequiredField(const QString& text)
{
    if (text.trimmed().isEmpty())
        return AppLocalizations::current().fieldIsRequired();
    return std::nullopt;
}

std::optional<QString> validateDeviceCode(const QString& text)
{
    if (auto required = validateRequiredField(text))
        return required;
    if (text.size() < kDeviceCodeLength)
        return AppLocalizations::current().onboardingLinkDeviceDeviceCodeValidationMustBe8CharactersErrorText();
    return std::nullopt;
}

std::optional<QString> serverAddressForShortName(const QString& text)
{
    static const QStringView names[] = {u"stage", u"local", u"brannexfi", u"brannexno", u"brannexdk", u"brannexse"};
    const QString lower = text.toLower();
    for (QStringView name : names) {
        if (lower == name)
            return api::ApiConfig::getUrlForShortcut(lower);
    }
    return std::nullopt;
}

std::optional<QString> validateServerAddress(const QString& text)
{
    if (auto required = validateRequiredField(text))
        return required;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool absolute = url.isValid() && !url.scheme().isEmpty() && !url.hasFragment() && !url.host().isEmpty();
    // The link sends a user's code and PIN: plain http only where it never leaves this machine.
    const bool safe = scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host()));
    if (!absolute || !safe)
        return AppLocalizations::current().invalidUrl();
    return std::nullopt;
}

} // namespace tallyra
