/*
 * Compares the style sheets that the ViewStyles builders set on a widget with the exact text
 * expected, so a changed space or rule order fails. Box looks run from a table, each on a new
 * widget; the other builders are called in turn on shared widgets, which also shows that each call
 * replaces the sheet before it.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "core/theme/view_styles.h"

using namespace tallyra;
using namespace tallyra::ViewStyles;

namespace {
// Black at alpha 0x1E. Written translucent it is #1e000000, alpha first; written opaque it loses
// the alpha and is #000000.
const QColor kShade = QColor::fromRgba(0x1E000000);
const QColor kBlue = QColor::fromRgba(0xFF1A73E8);
} // namespace

// The sheets the views wrote by hand, as the builders write them now.
TEST(ViewStyles, ABoxWritesTheRulesItIsGivenUnderItsSelector)
{
    // The rules come out as fill, border, then corners. An empty selector gives bare declarations
    // without braces.
    struct Case {
        const char* name;
        QString selector;
        BoxLook look;
        QString sheet;
    } const cases[] = {
        {"a fill", QStringLiteral("#pane"), BoxLook().filled(opaque(kBlue)),
         QStringLiteral("#pane { background: #1a73e8; }")},
        {"a translucent fill kept translucent", QStringLiteral("#line"), BoxLook().filled(translucent(kShade)),
         QStringLiteral("#line { background: #1e000000; }")},
        {"a translucent colour written opaque", QStringLiteral("#line"), BoxLook().filled(opaque(kShade)),
         QStringLiteral("#line { background: #000000; }")},
        {"an outline with its width and corners", QStringLiteral("QFrame#list"),
         BoxLook().bordered(opaque(kBlue), 2).rounded(8),
         QStringLiteral("QFrame#list { border: 2px solid #1a73e8; border-radius: 8px; }")},
        {"a fill with a top line", QStringLiteral("#footer"),
         BoxLook().filled(opaque(Qt::white)).bordered(opaque(kBlue), 2).topBorderOnly(),
         QStringLiteral("#footer { background: #ffffff; border-top: 2px solid #1a73e8; }")},
        {"no selector, no border", QString(), BoxLook().filled(translucent(kShade)).withoutBorder(),
         QStringLiteral("background: #1e000000; border: none;")},
    };
    for (const Case& c : cases) {
        QWidget w;
        box(&w, c.selector, c.look);
        EXPECT_EQ(w.styleSheet(), c.sheet) << c.name;
    }
}

TEST(ViewStyles, AChipALineAndANoticeWriteTheirSheets)
{
    QLabel chip;
    // The numbers are corner radius, vertical padding and horizontal padding; the last flag adds
    // the weight of 600.
    chipLabel(&chip, opaque(kBlue), opaque(Qt::white), 12, 4, 12, true);
    EXPECT_EQ(chip.styleSheet(),
              QStringLiteral("QLabel { color: #1a73e8; background: #ffffff; border-radius: 12px; "
                             "padding: 4px 12px; font-weight: 600; }"));
    // Without a text colour the sheet has no color rule, and nothing of the first chip's look
    // remains.
    chipLabel(&chip, std::nullopt, opaque(kBlue), 10, 1, 8, false);
    EXPECT_EQ(chip.styleSheet(),
              QStringLiteral("QLabel { background: #1a73e8; border-radius: 10px; padding: 1px 8px; }"));

    QWidget line;
    lineColor(&line, translucent(kShade));
    EXPECT_EQ(line.styleSheet(), QStringLiteral("color: #1e000000;"));
    // Two rules: the fill and corners go to the box by its selector, the text colour to the labels
    // inside it.
    noticeBox(&line, QStringLiteral("#scan"), opaque(kBlue), opaque(Qt::white), 8);
    EXPECT_EQ(line.styleSheet(),
              QStringLiteral("#scan { background: #1a73e8; border-radius: 8px; } QLabel { color: #ffffff; }"));
    transparent(&line, QStringLiteral("QScrollArea"));
    EXPECT_EQ(line.styleSheet(), QStringLiteral("QScrollArea { background: transparent; }"));
    clear(&line);
    EXPECT_TRUE(line.styleSheet().isEmpty());
}
