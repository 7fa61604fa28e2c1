#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "support/accessible_tree.h"
#include "support/control_places.h"
#include "support/drawn_text.h"
#include "support/nameless_allowance.h"
#include "support/pump.h"
#include "support/text_contrast.h"

namespace tallyra::test {

// Lets the layouts take in what changed (a style sheet, a font) before a widget is drawn:
// nested layouts ask again after each other.
inline void settleLayouts()
{
    for (int round = 0; round < 6; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The application in the app's look: the client's test programs start in it (support/app_look.cpp);
// when a test has taken the theme's style sheet away, the current theme is applied again with its
// fonts, palette and sheet. It stays applied: a sheet taken off again leaves the widgets it
// sized without their own sizes.
inline void ensureAppLook()
{
    if (qApp->styleSheet() == ThemeManager::instance().theme().styleSheet() && !qApp->styleSheet().isEmpty())
        return;
    ThemeManager::instance().apply(ThemeManager::instance().setting());
    settleLayouts();
}

// The texts of the widget that its picture shows cut (clippedTexts): none, or the test fails naming
// each. checks are the caller's checks of the views that draw their own texts.
inline void expectTextsFit(QWidget* widget, const QString& name, const QList<DrawnTextCheck>& checks = {})
{
    const QStringList clipped = clippedTexts(widget, checks);
    EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << ": " << clipped.join(QStringLiteral("; ")).toStdString();
}

// A text as a reader compares it: its lines and the no-break spaces of amounts as single spaces.
inline QString plainSpaces(QString text)
{
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' ')).simplified();
}

// What is shown under root to read: the name and value of each shown interface a reader finds, and
// of each shown view (a painted view names what it draws), and the text of each shown label and
// button.
inline QStringList shownTexts(QWidget* root)
{
    QStringList texts;
    const QRect picture(root->mapToGlobal(QPoint(0, 0)), root->size());
    walkAccessible(root, [&](QAccessibleInterface* iface) {
        const auto* widget = qobject_cast<const QWidget*>(iface->object());
        if (widget ? shownRect(widget, root).isEmpty() : !iface->rect().intersects(picture))
            return;
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Value})
            if (const QString text = iface->text(kind).trimmed(); !text.isEmpty())
                texts << plainSpaces(text);
    });
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || shownRect(w, root).isEmpty())
            continue;
        QStringList own;
        if (const auto* label = qobject_cast<QLabel*>(w))
            own << label->text();
        else if (const auto* button = qobject_cast<QAbstractButton*>(w))
            own << button->text();
        // A painted view that the walk does not reach (a row read as a whole) still names itself.
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w))
            own << iface->text(QAccessible::Name) << iface->text(QAccessible::Value);
        for (const QString& text : own)
            if (!text.trimmed().isEmpty())
                texts << plainSpaces(text);
    }
    return texts;
}

// Fails the test on each expected text that nothing shown under root says (a part of a shown text
// counts): the states a picture is taken for are on it.
inline void expectShown(QWidget* root, const QString& name, const QStringList& expected)
{
    const QStringList shown = shownTexts(root);
    for (const QString& text : expected) {
        const QString wanted = plainSpaces(text);
        const bool found =
            std::any_of(shown.begin(), shown.end(), [&wanted](const QString& s) { return s.contains(wanted); });
        EXPECT_TRUE(found) << name.toStdString() << ": \"" << text.toStdString()
                           << "\" is not shown; shown: " << shown.join(QStringLiteral(" | ")).toStdString();
    }
}

// Texts a picture shows cut, named at the picture's call with the reason beside it: made to show a
// cut (a name cut with its room), or a cut not mended yet. The check lets each pass, and fails when
// one of them is no longer cut, so that the name goes with the cut.
struct AllowedCuts {
    QStringList texts;
};

// Whether a finding of clippedTexts is about text: it names it first, in quotes, a button's after
// the word "button".
inline bool findingNames(const QString& finding, const QString& text)
{
    const QString quoted = QLatin1Char('"') + text + QStringLiteral("\" (");
    return finding.startsWith(quoted) || finding.startsWith(QStringLiteral("button ") + quoted);
}

// Lets what moves in the widget's window come to rest (a sheet sliding in, a section opening: every
// tween that says tweenRunning), at most boundMs: a picture taken halfway shows texts cut that the
// user never sees cut. Under a virtual clock the test moves time itself, and nothing is waited for.
inline void waitForMovesToEnd(QWidget* widget, int boundMs = 3000)
{
    if (dynamic_cast<VirtualClock*>(&appClock()))
        return;
    QWidget* top = widget->window();
    const auto moving = [top] {
        const QList<QObject*> all = top->findChildren<QObject*>();
        return std::any_of(all.begin(), all.end(),
                           [](const QObject* o) { return o->property("tweenRunning").toBool(); });
    };
    if (!moving())
        return;
    pumpUntil([&moving] { return !moving(); }, boundMs);
    settleLayouts();
}

// Draws the widget in the app's look (ensureAppLook; a widget not shown yet is laid out for it) and
// fails the test on each text the picture shows cut (clippedTexts with the caller's checks of the
// views that draw their own texts), but for the allowed cuts, which must be cut, and on each shown
// control a reader cannot name (namelessControls, less the allowed kinds) or cannot tell from the
// same button of another row (rowButtonsReadAlike), and on each shown control that covers another or
// stands where it is not drawn whole (misplacedControls, less the allowed ones), and on each text
// that reads below 4.5:1 on what it is drawn on (unreadableInPicture, less the views readable by
// design). In every run; the
// picture is saved as <name>.png in the folder TALLYRA_SCREENSHOT_DIR names, when it is set.
inline void screenshot(QWidget* widget, const QString& name, const QList<DrawnTextCheck>& checks = {},
                       const AllowedCuts& allowed = {})
{
    ensureAppLook();
    waitForMovesToEnd(widget);
    QPixmap picture = widget->grab();
    // The cuts but for the allowed ones, and which allowed ones were seen cut.
    QList<bool> allowedSeen(allowed.texts.size(), false);
    const auto cutsNow = [&] {
        QStringList clipped = clippedTexts(widget, checks);
        for (qsizetype i = 0; i < allowed.texts.size(); ++i) {
            const QString& text = allowed.texts.at(i);
            allowedSeen[i] =
                clipped.removeIf([&text](const QString& finding) { return findingNames(finding, text); }) > 0;
        }
        return clipped;
    };
    QStringList clipped = cutsNow();
    // A shown view made or resized in this turn of the event loop (rows read again, a layout that
    // changes with the width) is placed in the next turns, before the user sees it drawn: a cut
    // counts only when it is still there once the loop has had a moment.
    if (!clipped.isEmpty() && widget->isVisible() && pumpUntil([&] { return (clipped = cutsNow()).isEmpty(); }, 250)) {
        settleLayouts();
        picture = widget->grab();
    }
    for (qsizetype i = 0; i < allowed.texts.size(); ++i)
        EXPECT_TRUE(allowedSeen.at(i)) << name.toStdString() << ": \"" << allowed.texts.at(i).toStdString()
                                       << "\" is drawn whole: it is no longer an allowed cut of this picture";
    EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << ": " << clipped.join(QStringLiteral("; ")).toStdString();
    const QStringList nameless = namelessControls(widget, namelessAllowed);
    EXPECT_TRUE(nameless.isEmpty()) << name.toStdString() << ": nameless control: "
                                    << nameless.join(QStringLiteral("; nameless control: ")).toStdString();
    const QStringList alike = rowButtonsReadAlike(widget, rowButtonAlikeAllowed);
    EXPECT_TRUE(alike.isEmpty()) << name.toStdString() << ": a row's button reads as the same button of another row: "
                                 << alike.join(QStringLiteral("; ")).toStdString();
    // Controls placed in this turn of the event loop stand where the next turns put them.
    QStringList misplaced = misplacedControls(widget, misplacedAllowed);
    if (!misplaced.isEmpty() && widget->isVisible())
        pumpUntil([&] { return (misplaced = misplacedControls(widget, misplacedAllowed)).isEmpty(); }, 250);
    EXPECT_TRUE(misplaced.isEmpty()) << name.toStdString() << ": a control not drawn whole: "
                                     << misplaced.join(QStringLiteral("; a control not drawn whole: ")).toStdString();
    // A view restyled in this turn (a row's focus, a state's colours) is drawn as the next turns paint it.
    QStringList unreadable = unreadableInPicture(widget, picture.toImage(), unreadableAllowed);
    if (!unreadable.isEmpty() && widget->isVisible())
        pumpUntil(
            [&] {
                picture = widget->grab();
                return (unreadable = unreadableInPicture(widget, picture.toImage(), unreadableAllowed)).isEmpty();
            },
            250);
    EXPECT_TRUE(unreadable.isEmpty())
        << name.toStdString() << ": a text that cannot be read: "
        << unreadable.join(QStringLiteral("; a text that cannot be read: ")).toStdString();
    const QString dir = qEnvironmentVariable("TALLYRA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(QDir(dir).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

inline void screenshot(QWidget* widget, const QString& name, const AllowedCuts& allowed)
{
    screenshot(widget, name, {}, allowed);
}

} // namespace tallyra::test
