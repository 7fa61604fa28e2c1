#pragma once

// The small message syntax of the catalogue files, shared by the catalogue generator and the
// run-time formatter.
//
//   text            literal text; \{ \} \\ stand for { } \, \n for a line break, \s for a blank
//   {arg}           an argument's text (an integer argument as plain digits)
//   {arg, number}   an integer argument in the locale's decimal pattern ("#,##0.###")
//   {arg, plural, zero {...} one {...} other {...}}   by an integer count; other is required
//   {arg, select, sms {...} email {...} other {...}}  by a text value; other is required
//
// Arguments are names in the catalogue files; the generator replaces them by their position
// in the key's signature, so the patterns compiled into the program name arguments by number.

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace tallyra::l10n {

struct MessageNode;
using MessagePieces = std::vector<MessageNode>;

struct MessageBranch {
    QString selector;
    MessagePieces pieces;
};

struct MessageNode {
    enum class Kind { Text, Argument, Number, Plural, Select };
    Kind kind = Kind::Text;
    QString text;                        // Text: the literal; otherwise: the argument's name or position
    std::vector<MessageBranch> branches; // Plural, Select

    const MessagePieces* branch(QStringView selector) const;
};

struct MessageParseResult {
    MessagePieces pieces;
    QString error; // empty when the pattern is well formed
};

// Parses a pattern of the syntax above.
MessageParseResult parseMessage(QStringView pattern);

// Writes pieces back in the syntax above (canonical form, escapes where needed).
QString writeMessage(const MessagePieces& pieces);

// Escapes a literal so that it reads back as itself.
QString escapeMessageText(QStringView text);

} // namespace tallyra::l10n
