#pragma once

// Named colours of views, each the same in both themes unless it says otherwise: the tones of
// state chips and marks, the lines that warn, and the shades under cards.

#include <QColor>

#include "core/theme/readable_colors.h"

namespace tallyra {

struct ColorTheme;

// The tone of a state chip, a type mark or a notice.
enum class StateTone { green, amber, red, blue, orange, neutral, note, violet, grey, navy, teal, mint };

// The text (or icon) and fill of a chip of that tone: dark green on light green (on the success
// green in the chain's theme), dark amber on sand, dark red on light red, dark blue on light blue,
// dark orange on apricot; neutral is the ink on a light grey; a note's dark yellow on light yellow,
// violet on its pale violet, dark grey on light grey, navy on pale blue, teal on pale teal, a deep
// green on mint; each text a shade darker where it would not read at 4.5:1 on its fill.
TextOnFill stateChipColors(StateTone tone, const ColorTheme& theme);
// The same in the theme in use.
TextOnFill stateChipColors(StateTone tone);

// A tone's text on a table row (a late day, a high priority): red the warning red, amber the
// caution brown, each a shade darker where it would not read on the row or on the row focused
// (its strongest tint). On the chain's strong rows, where no shade of a tone reads, the tone's chip
// pair instead; the fill is invalid when the text stands on the row itself.
TextOnFill rowToneColors(StateTone tone, const ColorTheme& theme);

// A line that warns and a mark of something overdue or failed: the theme's red.
QColor warningRed();
// A caution: a date close by, something missing that does not stop the work.
QColor cautionBrown();
// A notice's amber text on a light fill (a PIN asked for, a copy not sent).
QColor noticeAmberText();
// Something done or in order: a placed part, a printed paper.
QColor doneGreen();
// The light green under it, in both themes.
QColor doneFill();

// A passed block's light tint: the done green at about a tenth.
QColor doneTint();

// Text and marks on a strong fill (a coloured chip or tile, the chain's blue): white.
QColor textOnStrongFill();

// Ink on paper, black on white whatever the theme: a signature, a code to scan, a printed look.
QColor paperInk();
QColor paperWhite();

// Light greys: a tile's resting shadow, a pale fill under a row.
QColor softGrey();
QColor paleGrey();
// The pale slate of a package slot's chip.
QColor paleSlate();
// The amber of a signal icon (a reminder waiting).
QColor signalAmber();
// White at the given alpha (0-255), a veil over a picture.
QColor lightVeil(int alpha);
// The text of a view that failed to build.
QColor failureRed();

// The shade under a raised card or tile: black at the given alpha (0-255).
QColor cardShade(int alpha);

} // namespace tallyra
