#include "l10n/app_localizations.h"

#include <stdexcept>

#include "l10n/localization_scope.h"

namespace tallyra {

namespace {

const QStringView kLanguages[] = {u"da", u"de", u"en", u"fi", u"nb", u"nn", u"sv"};

} // namespace

const AppLocalizations& AppLocalizations::of(const QObject* context)
{
    Q_UNUSED(context); // every view lies under the app's one localisation scope
    return LocalizationScope::instance().localizations();
}

const AppLocalizations& AppLocalizations::current() { return LocalizationScope::instance().localizations(); }

const QList<l10n::AppLocale>& AppLocalizations::supportedLocales()
{
    static const QList<l10n::AppLocale> locales = [] {
        QList<l10n::AppLocale> out;
        for (QStringView l : kLanguages)
            out.append({l.toString(), {}});
        return out;
    }();
    return locales;
}

const AppLocalizations& lookupAppLocalizations(const l10n::AppLocale& locale)
{
    // One immutable catalogue per language, made when first asked for and alive for the whole run.
    const QString& code = locale.languageCode;
    if (code == u"da") {
        static const AppLocalizationsDa da;
        return da;
    }
    if (code == u"de") {
        static const AppLocalizationsDe de;
        return de;
    }
    if (code == u"en") {
        static const AppLocalizationsEn en;
        return en;
    }
    if (code == u"fi") {
        static const AppLocalizationsFi fi;
        return fi;
    }
    if (code == u"nb") {
        static const AppLocalizationsNb nb;
        return nb;
    }
    if (code == u"nn") {
        static const AppLocalizationsNn nn;
        return nn;
    }
    if (code == u"sv") {
        static const AppLocalizationsSv sv;
        return sv;
    }
    throw std::logic_error(("AppLocalizations.delegate failed to load unsupported locale \"" + locale.toString()
                            + "\". This is likely an issue with the localizations generation tool. Please report "
                              "it together with a small sample app and the generator's configuration.")
                               .toStdString());
}

bool AppLocalizationsDelegate::isSupported(const l10n::AppLocale& locale) const
{
    for (QStringView l : kLanguages) {
        if (l == locale.languageCode)
            return true;
    }
    return false;
}

const AppLocalizations& AppLocalizationsDelegate::load(const l10n::AppLocale& locale) const
{
    return lookupAppLocalizations(locale);
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate&) const { return false; }

const AppLocalizationsDelegate& AppLocalizations::delegate()
{
    static const AppLocalizationsDelegate d;
    return d;
}

} // namespace tallyra
