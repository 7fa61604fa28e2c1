/*
 * Turns the program's arguments into an action and the text to print with it, without printing or
 * exiting itself. The language code first picks a catalogue, which supplies the usage and refusal
 * texts. The parser then learns the two options answered here and those meant for Qt, so that both
 * kinds pass as known. Its result is checked in a fixed order: parse errors, help, version, stray
 * arguments, and otherwise a plain run.
 */
#include "host/command_line.h"

#include <QCommandLineParser>
#include <QLocale>

#include "core/config/build_info.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

namespace tallyra::host {

namespace {

// The options of every Qt program (QGuiApplication, QApplication and the X11 platform), taken so
// that Qt reads them; not listed in the help.
struct QtOption {
    const char* name;
    // Decides whether the word after the option belongs to it.
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"reverse", false},
    {"session", true},         {"display", true},
    {"geometry", true},        {"style", true},
    {"stylesheet", true},      {"widgetcount", false},
    {"qmljsdebugger", true},   {"dialogs", true},
    {"fontengine", true},      {"nograb", false},
    {"dograb", false},         {"sync", false},
};

const AppLocalizations& catalogueFor(const QString& languageCode)
{
    // The first delegate that supports the bare language, with no country given, wins; a code none
    // supports falls through to English.
    for (const AppLocalizationsDelegate* delegate : LocalizationScope::catalogueDelegates()) {
        const l10n::AppLocale locale{languageCode, {}};
        if (delegate->isSupported(locale))
            return delegate->load(locale);
    }
    return lookupAppLocalizations({QStringLiteral("en"), {}});
}

QString helpText(const AppLocalizations& l, const QString& program)
{
    QString text = l.commandLineUsage(program) + u'\n' + l.commandLineDescription() + QStringLiteral("\n\n")
        + l.commandLineOptionsHeading() + u'\n';
    const QString help = QStringLiteral("  -h, --help");
    const QString version = QStringLiteral("  -v, --version");
    // The longer label sets the column: 15 characters for the version plus 2 gives 17, so the
    // shorter help label gets 5 spaces and both descriptions line up.
    const qsizetype width = std::max(help.size(), version.size()) + 2;
    text += help.leftJustified(width) + l.commandLineHelpOption() + u'\n';
    text += version.leftJustified(width) + l.commandLineVersionOption() + u'\n';
    return text;
}

} // namespace

CommandLine readCommandLine(const QString& program, const QStringList& arguments, const QString& languageCode)
{
    const AppLocalizations& l = catalogueFor(languageCode);
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform offscreen).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, l.commandLineHelpOption());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, l.commandLineVersionOption());
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        // Without a value name the parser takes the option as a switch, and "offscreen" in
        // "-platform offscreen" would be left over and refused below as an unexpected argument.
        if (qt.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // The parser reads the program's name first.
    if (!parser.parse(QStringList{program} + arguments)) {
        // Parse errors come before help, so "--help --bogus" is refused; only the first unknown
        // name is reported.
        if (!parser.unknownOptionNames().isEmpty())
            return {CommandLine::Action::refuse,
                    l.commandLineUnknownOption(parser.unknownOptionNames().first(), program)};
        // An option without its value.
        return {CommandLine::Action::refuse, l.commandLineMissingValue(program)};
    }
    // Help wins over version, and both win over stray arguments: "--help extra" still gives the
    // help.
    if (parser.isSet(help))
        return {CommandLine::Action::help, helpText(l, program)};
    if (parser.isSet(version))
        return {CommandLine::Action::version,
                QStringLiteral("%1 %2 (build %3)\n").arg(program, appVersion(), appBuildNumber())};
    if (!parser.positionalArguments().isEmpty())
        return {CommandLine::Action::refuse,
                l.commandLineUnexpectedArgument(parser.positionalArguments().first(), program)};
    // The defaults stand: run, with no text.
    return {};
}

} // namespace tallyra::host
