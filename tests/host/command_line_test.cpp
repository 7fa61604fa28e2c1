#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "host/command_line.h"
#include "l10n/localization_scope.h"
#include "support/qstring_printer.h"

using tallyra::host::CommandLine;
using tallyra::host::readCommandLine;

namespace {

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    CommandLine::Action action;
    // A part of the text it prints ("" for a start).
    QString says;
};

} // namespace

TEST(HostCommandLine, TakesHelpVersionAndQtsOwnOptionsAndRefusesTheRest)
{
    const CommandLineCase cases[] = {
        {"nothing", {}, CommandLine::Action::run, {}},
        {"--help", {"--help"}, CommandLine::Action::help, "Usage: tallyra_beta [options]"},
        {"-h", {"-h"}, CommandLine::Action::help, "  -v, --version"},
        {"--version", {"--version"}, CommandLine::Action::version, "tallyra_beta 0.1.0 (build "},
        {"-v", {"-v"}, CommandLine::Action::version, "tallyra_beta 0.1.0"},
        {"help after Qt's options", {"-platform", "offscreen", "--help"}, CommandLine::Action::help, "Options:"},
        {"Qt's options are Qt's",
         {"-platform", "xcb", "-style=fusion", "-reverse", "-qwindowgeometry", "800x600"},
         CommandLine::Action::run,
         {}},
        {"an unknown option",
         {"--fullscreen"},
         CommandLine::Action::refuse,
         "tallyra_beta: unknown option \"fullscreen\". \"tallyra_beta --help\" lists the options."},
        {"an unknown short option", {"-x"}, CommandLine::Action::refuse, "unknown option \"x\""},
        {"a stray argument",
         {"--", "receipt.pdf"},
         CommandLine::Action::refuse,
         "tallyra_beta: the argument \"receipt.pdf\" is not taken."},
        {"a word", {"reset"}, CommandLine::Action::refuse, "the argument \"reset\""},
        {"an option without its value", {"-platform"}, CommandLine::Action::refuse, "is missing its value"},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = readCommandLine(QStringLiteral("tallyra_beta"), c.arguments, QStringLiteral("en"));
        EXPECT_EQ(int(line.action), int(c.action)) << line.text.toStdString();
        EXPECT_TRUE(line.text.contains(c.says)) << line.text.toStdString();
    }
}

TEST(HostCommandLine, SpeaksTheLanguageOfTheUsersLocale)
{
    struct LanguageCase {
        const char* language;
        QString usage;
        QString refusal;
    };
    const LanguageCase cases[] = {
        {"nb", "Bruk: tallyra_beta [valg]", "ukjent valg «fullscreen»"},
        {"nn", "Bruk: tallyra_beta [val]", "ukjent val «fullscreen»"},
        {"no", "Bruk: tallyra_beta [val]", "ukjent val «fullscreen»"},
        {"da", "Brug: tallyra_beta [tilvalg]", "ukendt tilvalg \"fullscreen\""},
        {"de", "Aufruf: tallyra_beta [Optionen]", "unbekannte Option „fullscreen“"},
        {"fi", "Käyttö: tallyra_beta [valitsimet]", "tuntematon valitsin ”fullscreen”"},
        {"sv", "Användning: tallyra_beta [flaggor]", "okänd flagga ”fullscreen”"},
        {"pl", "Usage: tallyra_beta [options]", "unknown option \"fullscreen\""},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        EXPECT_TRUE(readCommandLine(QStringLiteral("tallyra_beta"), {"--help"}, language).text.startsWith(c.usage));
        EXPECT_TRUE(
            readCommandLine(QStringLiteral("tallyra_beta"), {"--fullscreen"}, language).text.contains(c.refusal));
    }
}

TEST(HostCommandLine, TheLanguageComesFromTheEnvironmentAsALocaleNamesIt)
{
    struct EnvironmentCase {
        const char* lcAll;
        const char* lang;
        const char* language;
    };
    const EnvironmentCase cases[] = {
        {"", "nb_NO.UTF-8", "nb"},
        {"de_DE.UTF-8", "nb_NO.UTF-8", "de"},
        {"", "C", "en"},
        {"", "sv_FI@euro", "sv"},
        {"", "", "en"},
    };
    const QByteArray lcAllBefore = qgetenv("LC_ALL"), messagesBefore = qgetenv("LC_MESSAGES"),
                     langBefore = qgetenv("LANG");
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE(c.lang);
        qputenv("LC_ALL", c.lcAll);
        qputenv("LC_MESSAGES", "");
        qputenv("LANG", c.lang);
        EXPECT_EQ(tallyra::environmentLanguageCode(), QString::fromLatin1(c.language));
    }
    qputenv("LC_ALL", lcAllBefore);
    qputenv("LC_MESSAGES", messagesBefore);
    qputenv("LANG", langBefore);
}

// The program itself, with neither a display nor a platform to open one: it answers and ends.
TEST(HostCommandLine, TheProgramAnswersWithoutADisplay)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TALLYRA_BETA"));
    struct ProgramCase {
        QStringList arguments;
        const char* lang;
        int exitCode;
        QString out;
        QString err;
    };
    const ProgramCase cases[] = {
        {{"--help"}, "C.UTF-8", 0, "Usage: tallyra_beta [options]", {}},
        {{"--version"}, "C.UTF-8", 0, "tallyra_beta 0.1.0 (build ", {}},
        {{"-h"}, "nb_NO.UTF-8", 0, "Vis versjonen og avslutt.", {}},
        {{"--reset"}, "nb_NO.UTF-8", 2, {}, "tallyra_beta: ukjent valg «reset». «tallyra_beta --help» viser valgene."},
        {{"orders.pdf"}, "C.UTF-8", 2, {}, "the argument \"orders.pdf\" is not taken"},
    };
    QTemporaryDir home;
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("TALLYRA_DATA_DIR"), home.filePath(QStringLiteral("data")));
        program.setProcessEnvironment(env);
        program.start(qEnvironmentVariable("TALLYRA_BETA"), c.arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(program.exitCode(), c.exitCode) << out.toStdString() << err.toStdString();
        EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        if (c.exitCode != 0)
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
}
