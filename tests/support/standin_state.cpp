// What the stand-in keeps process-wide that every test must leave as it found it; linked into the
// test programs that run the stand-in, the test main compares it around every test.

#include <QStringList>

#include "standin/error_texts.h"
#include "support/global_state.h"

namespace tallyra::test {
namespace {

const bool kStandinStatesAdded = [] {
    // A refusal sent with a text that has no row in the table fails the test that sent it.
    addGlobalState(
        {"the refusal texts the stand-in sent without a row of its table",
         "a row for each in standin/error_texts.json (written with refusalText)", [] {
             const QStringList texts = standin::untabledRefusalTexts();
             const QString shown = texts.isEmpty()
                 ? QStringLiteral("none")
                 : QStringLiteral("\"") + texts.join(QStringLiteral("\", \"")) + QStringLiteral("\"");
             return GlobalStateSnapshot{texts.join(u'\n'), shown, [] { standin::forgetUntabledRefusalTexts(); }};
         }});
    return true;
}();

} // namespace
} // namespace tallyra::test
