#pragma once

// The app's localisation scope: which catalogue the app runs and the signal of a language change.
//
// The app shell hands it the app's language code (settings: "nb" until something else is known)
// with setAppLanguageCode(); the scope turns the code into the locale the app runs ("nn" runs as
// "no", an unknown code as "en"), asks its loaders for the catalogue and for the built-in
// controls' texts, and signals languageChanged() when the catalogue changes. Until the shell
// sets a language, the English catalogue answers.
//
// View convention: a view sets every text it shows from the catalogue in one member (say
// setTexts()) and registers it once, in its constructor:
//
//     retranslateOnLanguageChange(this, [this] { setTexts(); });
//
// The helper calls setTexts() at once and again after every language change, for as long as the
// view lives. Texts made earlier and kept in a state (an error text) stay as they were made.

#include <QObject>
#include <QTranslator>
#include <functional>
#include <memory>

#include "l10n/app_localizations.h"

namespace tallyra {

class LocalizationScope : public QObject {
    Q_OBJECT
public:
    static LocalizationScope& instance();

    // The app's language code as the settings hold it.
    void setAppLanguageCode(const QString& code);
    const QString& appLanguageCode() const { return m_appLanguageCode; }

    // The locale the app runs: a language code alone; Nynorsk runs as "no".
    const l10n::AppLocale& locale() const { return m_locale; }
    const AppLocalizations& localizations() const { return *m_localizations; }

    // The locales the scope accepts, in this order: da, de, en, fi, nb, nn, sv, no.
    static const QList<l10n::AppLocale>& supportedLocales();
    // The catalogue loaders, in the order they are asked: Nynorsk first, then the catalogue's own.
    static QList<const AppLocalizationsDelegate*> catalogueDelegates();

Q_SIGNALS:
    void languageChanged();

private:
    LocalizationScope();
    void load(const l10n::AppLocale& locale);

    QString m_appLanguageCode;
    l10n::AppLocale m_locale;
    const AppLocalizations* m_localizations = nullptr;
    std::unique_ptr<QTranslator> m_builtInTexts;
};

// The language of the user's locale as the environment gives it (LC_ALL, LC_MESSAGES, LANG: "nb_NO.UTF-8"
// gives "nb"); "en" for "C", "POSIX" or none.
QString environmentLanguageCode();

// Calls setTexts now and after every language change while owner lives.
QMetaObject::Connection retranslateOnLanguageChange(QObject* owner, std::function<void()> setTexts);

} // namespace tallyra
