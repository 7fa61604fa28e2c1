#pragma once

#include <QString>
#include <QStringList>

namespace tallyra::host {

// What the command line asks of the program, read before any window or display is needed.
struct CommandLine {
    enum class Action {
        run,     // start the program
        help,    // print text to standard output and end with 0
        version, // the same
        refuse,  // print text to standard error and end with kRefusedExitCode
    };
    Action action = Action::run;
    QString text;
};

// The exit code of a command line the program does not take (as a usage error).
inline constexpr int kRefusedExitCode = 2;

// Reads the arguments after the program's path. The program takes --help (-h), --version (-v)
// and the options every Qt program takes (-platform, -style, ...), which it leaves to Qt; any
// other option or argument is refused. The texts are in the language of the user's locale
// (languageCode: "nb", "de", ...; any other gives English).
CommandLine readCommandLine(const QString& program, const QStringList& arguments, const QString& languageCode);

} // namespace tallyra::host
