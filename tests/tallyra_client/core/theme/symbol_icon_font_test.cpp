#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <ostream>

#include "core/theme/fonts.h"
#include "core/theme/symbol_icon.h"
#include "support/file_opens.h"

using namespace tallyra;

namespace {

// Draws one glyph, so the font's face is opened for that size.
void drawSymbolGlyph(const QFont& font)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    const char32_t cp = ViewGlyph::payments;
    p.drawText(image.rect(), Qt::AlignCenter, QString::fromUcs4(&cp, 1));
}

struct SymbolFamilyCase {
    bool rounded;
    const char* file;
    friend void PrintTo(const SymbolFamilyCase& c, std::ostream* out) { *out << c.file; }
};

class SymbolIconFontLoad : public ::testing::TestWithParam<SymbolFamilyCase> {};

// Qt closes a font file with its last font engine and drops unused engines from its cache; each
// later size drawn would open and decompress the whole file again.
TEST_P(SymbolIconFontLoad, TheFileIsReadOnceWhateverTheSizesAndTheFontCache)
{
    const SymbolFamilyCase c = GetParam();
    const QString path = QDir(fontDirectory()).filePath(QString::fromLatin1(c.file));
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "no symbols font in " << fontDirectory().toStdString();
    const QString family = c.rounded ? symbolIconRoundedFontFamily() : symbolIconFontFamily();

    test::FileOpens opens(path);
    ASSERT_TRUE(opens.watching());
    const std::optional<QFont> first = symbolIconFont(24, c.rounded);
    ASSERT_TRUE(first.has_value());
    drawSymbolGlyph(*first);
    EXPECT_EQ(QFontInfo(*first).family(), family);
    EXPECT_EQ(first->pixelSize(), 24);
    const int afterFirst = opens.count();

    // Every engine the cache holds goes; the next sizes need new ones.
    QFont::cleanup();
    for (const int size : {17, 24, 48}) {
        const std::optional<QFont> again = symbolIconFont(size, c.rounded);
        ASSERT_TRUE(again.has_value());
        drawSymbolGlyph(*again);
        EXPECT_EQ(QFontInfo(*again).family(), family);
        EXPECT_EQ(again->pixelSize(), size);
    }
    EXPECT_EQ(opens.count(), afterFirst);
}

INSTANTIATE_TEST_SUITE_P(Families, SymbolIconFontLoad,
                         ::testing::Values(SymbolFamilyCase{false, "material-symbols-outlined.woff2"},
                                           SymbolFamilyCase{true, "material-symbols-rounded.woff2"}),
                         [](const auto& info) { return info.param.rounded ? "rounded" : "outlined"; });

} // namespace
