#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QToolButton>

#include "core/theme/symbol_icon.h"
#include "support/pump.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;

namespace {

// A glyph button as views make one, drawn once shown.
QImage glyphButtonImage(char32_t codePoint)
{
    QToolButton button;
    button.setAutoRaise(true);
    button.setFixedSize(32, 32);
    setButtonGlyph(&button, codePoint, 18, true);
    button.show();
    test::pumpEvents(20);
    return button.grab().toImage();
}

} // namespace

// The app's style sheet gives every widget the text font. A glyph button draws the same glyph
// under it as without it, not its code point in the text font (an empty box).
TEST(GlyphButton, DrawsItsGlyphWhateverFontTheStyleSheetGives)
{
    if (!symbolIconFont(18, true))
        GTEST_SKIP() << "the symbol font is not installed";
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QString());
    const QImage plain = glyphButtonImage(0xE5D5);
    qApp->setStyleSheet(QStringLiteral("QWidget { font-family: \"IBMPlexSans\"; font-size: 14px; }"));
    const QImage underSheet = glyphButtonImage(0xE5D5);
    const QImage other = glyphButtonImage(0xE5CD);
    qApp->setStyleSheet(sheet);
    EXPECT_EQ(underSheet, plain);
    EXPECT_NE(other, plain) << "another glyph draws otherwise";
}

// A new glyph replaces the one shown; the button keeps room for it.
TEST(GlyphButton, ANewGlyphReplacesTheOldOne)
{
    QToolButton button;
    setButtonGlyph(&button, 0xE5D5, 18, true);
    setButtonGlyph(&button, 0xE5CD, 24, false);
    EXPECT_EQ(button.findChildren<QWidget*>(QStringLiteral("buttonGlyph")).size(), 1);
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_GE(button.minimumSize().width(), 24);
    EXPECT_GE(button.minimumSize().height(), 24);
}
