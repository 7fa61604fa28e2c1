#include "l10n/localization_scope.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>

namespace tallyra {

namespace {

// The code the app view runs for the app's language code.
QString runtimeLanguageCode(const QString& code)
{
    if (code == u"nn")
        return QStringLiteral("no");
    static const QStringView kept[] = {u"da", u"de", u"en", u"fi", u"nb", u"no", u"sv"};
    for (QStringView k : kept) {
        if (k == code)
            return code;
    }
    return QStringLiteral("en");
}

// Loads the Nynorsk catalogue for the locale "no", which the catalogue's own loader does not take.
class NynorskLocalizationsDelegate final : public AppLocalizationsDelegate {
public:
    bool isSupported(const l10n::AppLocale& locale) const override { return locale.languageCode == u"no"; }
    const AppLocalizations& load(const l10n::AppLocale&) const override
    {
        return AppLocalizations::delegate().load({QStringLiteral("nn"), {}});
    }
    bool shouldReload(const AppLocalizationsDelegate&) const override { return false; }
};

const NynorskLocalizationsDelegate& nynorskDelegate()
{
    static const NynorskLocalizationsDelegate d;
    return d;
}

// The locale the scope runs: the app's when a supported locale has its language, else English.
l10n::AppLocale resolve(const l10n::AppLocale& wanted)
{
    for (const auto& s : LocalizationScope::supportedLocales()) {
        if (s.languageCode == wanted.languageCode)
            return wanted;
    }
    return {QStringLiteral("en"), {}};
}

} // namespace

LocalizationScope& LocalizationScope::instance()
{
    static LocalizationScope* scope = new LocalizationScope; // lives as long as the process
    return *scope;
}

LocalizationScope::LocalizationScope() { load({QStringLiteral("en"), {}}); }

namespace {

// The catalogues of Qt's own controls for a language, the first that loads wins.
QStringList builtInTextFiles(const QString& languageCode)
{
    // Qt has no Bokmål texts of its own (only Nynorsk): Bokmål comes with the client. Where Qt's
    // current catalogue of a language is missing, its older full one still names most controls.
    if (languageCode == u"nb")
        return {QStringLiteral(":/tallyra/qt/qtbase_nb.qm")};
    // Nynorsk runs as "no".
    const QString code = languageCode == u"no" ? QStringLiteral("nn") : languageCode;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u'/';
    return {dir + QStringLiteral("qtbase_") + code + QStringLiteral(".qm"),
            dir + QStringLiteral("qt_") + code + QStringLiteral(".qm")};
}

} // namespace

const QList<l10n::AppLocale>& LocalizationScope::supportedLocales()
{
    static const QList<l10n::AppLocale> locales = {
        {QStringLiteral("da"), {}}, {QStringLiteral("de"), {}}, {QStringLiteral("en"), {}}, {QStringLiteral("fi"), {}},
        {QStringLiteral("nb"), {}}, {QStringLiteral("nn"), {}}, {QStringLiteral("sv"), {}}, {QStringLiteral("no"), {}},
    };
    return locales;
}

QList<const AppLocalizationsDelegate*> LocalizationScope::catalogueDelegates()
{
    return {&nynorskDelegate(), &AppLocalizations::delegate()};
}

void LocalizationScope::setAppLanguageCode(const QString& code)
{
    m_appLanguageCode = code;
    const l10n::AppLocale locale = resolve({runtimeLanguageCode(code), {}});
    if (locale == m_locale)
        return;
    load(locale);
    Q_EMIT languageChanged();
}

void LocalizationScope::load(const l10n::AppLocale& locale)
{
    m_locale = locale;
    for (const AppLocalizationsDelegate* d : catalogueDelegates()) {
        if (d->isSupported(locale)) {
            m_localizations = &d->load(locale);
            break;
        }
    }
    if (!m_localizations)
        m_localizations = &lookupAppLocalizations({QStringLiteral("en"), {}});

    // The built-in controls' own texts, where Qt's translations are installed.
    if (m_builtInTexts && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_builtInTexts.get());
    m_builtInTexts.reset();
    if (locale.languageCode != u"en" && QCoreApplication::instance()) {
        for (const QString& file : builtInTextFiles(locale.languageCode)) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(file)) {
                QCoreApplication::installTranslator(translator.get());
                m_builtInTexts = std::move(translator);
                break;
            }
        }
    }
}

QString environmentLanguageCode()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        const QString language = value.section(u'_', 0, 0).section(u'.', 0, 0).section(u'@', 0, 0).toLower();
        return language == u"c" || language == u"posix" ? QStringLiteral("en") : language;
    }
    return QStringLiteral("en");
}

QMetaObject::Connection retranslateOnLanguageChange(QObject* owner, std::function<void()> setTexts)
{
    setTexts();
    return QObject::connect(&LocalizationScope::instance(), &LocalizationScope::languageChanged, owner,
                            [fn = std::move(setTexts)] { fn(); });
}

} // namespace tallyra
