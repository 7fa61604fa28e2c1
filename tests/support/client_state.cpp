// The process-wide state of the client's bottom layers that every test must leave as it found it;
// linked into each test program of the client, the test main compares it around every test.

#include <QStringList>
#include <QTimeZone>

#include "core/keyboard/scan_detector.h"
#include "core/root/app_root.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/repository/write_ways.h"
#include "l10n/localization_scope.h"
#include "support/global_state.h"

namespace tallyra::test {
namespace {

// The address in hex, so two living objects of one type give different texts.
QString pointerText(const void* p) { return QStringLiteral("0x%1").arg(quintptr(p), 0, 16); }

// The initialiser runs as the program loads its statics, so linking this file in is enough to
// register the entries; the bool only carries the call. An entry names the state, says what a test
// should use to put it back, and gives a function that takes a snapshot: the state as text, and a
// closure that restores it from what was captured then.
const bool kClientStatesAdded = [] {
    addGlobalState({"the colour theme", "ScopedTheme or KeptTheme (support/scoped_theme.h)", [] {
                        const RetailThemeSetting setting = ThemeManager::instance().setting();
                        return GlobalStateSnapshot{toString(setting), toString(setting),
                                                   [setting] { ThemeManager::instance().apply(setting); }};
                    }});
    addGlobalState({"the app clock", "AppRoot::self().replace<Clock>(nullptr) in the fixture's tear-down", [] {
                        Clock* installed = &Clock::instance();
                        // The real clock gives one text wherever it lives; another clock is told
                        // by its address, so one virtual clock swapped for a second shows as a
                        // change. The restore passes nullptr for the real one, as the tear-down
                        // named above does.
                        const QString text = dynamic_cast<RealClock*>(installed)
                            ? QStringLiteral("the real clock")
                            : QStringLiteral("a clock at ") + pointerText(installed);
                        return GlobalStateSnapshot{text, text, [installed] {
                                                       AppRoot::self().replace<Clock>(
                                                           dynamic_cast<RealClock*>(installed) ? nullptr : installed);
                                                   }};
                    }});
    addGlobalState({"the store's time zone", "ScopedLocalTimeZone (core/time/date_utils.h)", [] {
                        const QByteArray id = localTimeZone().id();
                        // A zone equal to the system's is put back as an empty QTimeZone(), the
                        // value ClientHarness's destructor sets too, and not pinned to its id.
                        const bool system = id == QTimeZone::systemTimeZoneId();
                        return GlobalStateSnapshot{QString::fromLatin1(id), QString::fromLatin1(id), [id, system] {
                                                       setLocalTimeZone(system ? QTimeZone() : QTimeZone(id));
                                                   }};
                    }});
    addGlobalState(
        {"the size factor (touch mode)", "AppSizesScaler::instance().setTouchMode(false) in the tear-down", [] {
             const double factor = AppSizesScaler::instance().factor();
             // QString::number keeps six significant digits, so 1.25 and 1.2500001 read the same;
             // the restore uses the full double.
             const QString text = QString::number(factor);
             return GlobalStateSnapshot{text, text, [factor] { AppSizesScaler::instance().setFactor(factor); }};
         }});
    addGlobalState({"the app's language", "LocalizationScope::instance().setAppLanguageCode in the tear-down", [] {
                        const LocalizationScope& scope = LocalizationScope::instance();
                        const QString shown = scope.locale().toString();
                        // With no code set, the language of the locale in use is taken, so the
                        // restore goes back to the language that was shown.
                        const QString code =
                            scope.appLanguageCode().isEmpty() ? scope.locale().languageCode : scope.appLanguageCode();
                        return GlobalStateSnapshot{shown, shown,
                                                   [code] { LocalizationScope::instance().setAppLanguageCode(code); }};
                    }});
    addGlobalState({"the views holding back the scanner's Enter", "a GlobalIgnoreScan deleted with its view", [] {
                        const int count = ScanDetector::instance().suppressorCount();
                        const QString text = QString::number(count);
                        return GlobalStateSnapshot{text, text, [count] {
                                                       // The count is moved one step at a time and at most
                                                       // one of the loops has work: from 3 back to 1
                                                       // removes twice, from 0 back to 1 adds once.
                                                       ScanDetector& detector = ScanDetector::instance();
                                                       while (detector.suppressorCount() > count)
                                                           detector.removeSuppressor();
                                                       while (detector.suppressorCount() < count)
                                                           detector.addSuppressor();
                                                   }};
                    }});
    addGlobalState({"the writes held back while they may still land",
                    "a test that loses a link or a signing code moves its clock past the time to land", [] {
                        // The number serves only for the comparison: the restore does not capture
                        // it and calls forgetHeldWrites() whatever it was.
                        const QString text = QString::number(heldWriteCount());
                        return GlobalStateSnapshot{text, text, [] { forgetHeldWrites(); }};
                    }});
    addGlobalState(
        {"the parts given to the root", "ScopedPart, or AppRoot::self().replace<T>(nullptr) in the tear-down", [] {
             // A copy of the map, so parts replaced during the test do not alter what the restore
             // hands back. It holds plain pointers and keeps none of the parts alive.
             const std::unordered_map<std::type_index, void*> given = AppRoot::self().givenParts();
             QStringList names;
             for (const auto& [type, object] : given)
                 names.append(QString::fromLatin1(type.name()) + QStringLiteral(" at ") + pointerText(object));
             // An unordered_map has no fixed order, so without the sort the same parts could give
             // two texts and look changed.
             names.sort();
             const QString text = names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
             return GlobalStateSnapshot{text, text, [given] { AppRoot::self().setGivenParts(given); }};
         }});
    return true;
}();

} // namespace
} // namespace tallyra::test
