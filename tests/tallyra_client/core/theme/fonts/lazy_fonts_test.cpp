// The font registry is process-wide: each case runs in a fresh process (inOwnProcess), after
// the cases it builds on, in which no font of the folder has been registered yet.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <map>

#include "core/theme/fonts.h"
#include "core/theme/text_theme.h"
#include "support/own_process.h"
#include "support/pump.h"

using namespace tallyra;

namespace {

const QString kLazySans = QStringLiteral("IBM Plex Sans");
const QString kLazyMono = QStringLiteral("IBM Plex Mono");

QSet<QString> lazyStylesOf(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return {styles.begin(), styles.end()};
}

bool lazyFolderHas(const char* file)
{
    return QFileInfo::exists(QDir(fontDirectory()).filePath(QString::fromLatin1(file)));
}

// The face the font database picks for a theme text style of this weight and size.
QString lazyPickedStyle(const QString& themeFamily, int weight, int pixelSize)
{
    TextStyle s;
    s.fontFamily = themeFamily;
    s.fontWeight = weight;
    s.fontSize = pixelSize;
    return QFontInfo(s.toFont()).styleName();
}

const int kWeights[] = {300, 400, 500, 600, 700};

// Filled by the first case, compared by the later ones.
std::map<int, QString>& picksWithCoreFaces()
{
    static std::map<int, QString> picks;
    return picks;
}

} // namespace

TEST(LazyFonts, TheFirstUseRegistersTheUprightLightToBoldFacesOfThatFamilyOnly)
{
    if (!test::inOwnProcess())
        return;
    if (!lazyFolderHas("IBMPlexSans-Regular.woff") || !lazyFolderHas("IBMPlexMono-Regular.woff"))
        GTEST_SKIP() << "no IBM Plex fonts in " << fontDirectory().toStdString();
    ASSERT_FALSE(QFontDatabase::families().contains(kLazySans)) << "registered before the first use";
    EXPECT_NE(resolvedFontFamily(QStringLiteral("IBMPlexSans")), kLazySans) << "in use before the theme asks for it";
    EXPECT_FALSE(QFontDatabase::families().contains(kLazySans));

    useApplicationFonts();
    EXPECT_EQ(resolvedFontFamily(QStringLiteral("IBMPlexSans")), kLazySans);
    EXPECT_EQ(lazyStylesOf(kLazySans), (QSet<QString>{"Light", "Regular", "Medium", "SemiBold", "Bold"}));
    EXPECT_FALSE(QFontDatabase::families().contains(kLazyMono));

    struct Case {
        int weight;
        const char* face;
    };
    const Case cases[] = {{300, "Light"}, {400, "Regular"}, {500, "Medium"}, {600, "SemiBold"}, {700, "Bold"}};
    for (const Case& c : cases) {
        const QString picked = lazyPickedStyle(QStringLiteral("IBMPlexSans"), c.weight, 13);
        EXPECT_EQ(picked, QString::fromLatin1(c.face)) << "weight " << c.weight;
        picksWithCoreFaces()[c.weight] = picked;
    }
}

TEST(LazyFonts, AWeightOutsideLightToBoldRegistersTheWholeFamilyAtOnce)
{
    if (!test::inOwnProcess({"LazyFonts.TheFirstUseRegistersTheUprightLightToBoldFacesOfThatFamilyOnly"}))
        return;
    if (picksWithCoreFaces().empty())
        GTEST_SKIP() << "needs the first case";
    EXPECT_EQ(resolvedFontFamily(QStringLiteral("IBMPlexMono")), kLazyMono);
    EXPECT_FALSE(lazyStylesOf(kLazyMono).contains(QStringLiteral("Text")));

    // 450 is the "Text" face: with the family whole it is picked, not Regular or Medium.
    EXPECT_EQ(lazyPickedStyle(QStringLiteral("IBMPlexMono"), 450, 13), QStringLiteral("Text"));
    const QSet<QString> mono = lazyStylesOf(kLazyMono);
    for (const char* face : {"Thin", "ExtraLight", "Text", "Italic", "Bold Italic"})
        EXPECT_TRUE(mono.contains(QString::fromLatin1(face))) << face;
    EXPECT_EQ(lazyStylesOf(kLazySans).size(), 5) << "the other family stays as it was";
}

TEST(LazyFonts, TheRestArrivesOnItsOwnAndEveryWeightKeepsItsFace)
{
    if (!test::inOwnProcess({"LazyFonts.TheFirstUseRegistersTheUprightLightToBoldFacesOfThatFamilyOnly",
                             "LazyFonts.AWeightOutsideLightToBoldRegistersTheWholeFamilyAtOnce"}))
        return;
    if (picksWithCoreFaces().empty())
        GTEST_SKIP() << "needs the first case";
    // Registered on a worker a while after the first use, with no call.
    ASSERT_TRUE(test::pumpUntil([] { return lazyStylesOf(kLazySans).contains(QStringLiteral("Italic")); }, 20000));
    ASSERT_TRUE(test::pumpUntil([] { return lazyStylesOf(kLazySans).size() == 16; }, 20000))
        << lazyStylesOf(kLazySans).size();
    EXPECT_TRUE(loadApplicationFonts().isEmpty()) << "nothing was left to register";

    // A size not asked for before, so the font is matched against the whole database again.
    for (int weight : kWeights)
        EXPECT_EQ(lazyPickedStyle(QStringLiteral("IBMPlexSans"), weight, 15), picksWithCoreFaces()[weight])
            << "weight " << weight;
}
