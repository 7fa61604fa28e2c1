// A program of its own: the font folder is listed once a process.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/theme/fonts.h"

using namespace tallyra;

namespace {

// In the folder the build points at (the install fills it), before the case points elsewhere.
QString installedFile(const QString& relative)
{
    const QString folder = fontDirectory();
    const QString path = QDir(folder).filePath(relative);
    return !folder.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

} // namespace

// A face the install unpacked (ttf/NAME.ttf beside NAME.woff) is registered from the unpacked file;
// a face without one from its WOFF file. The unpacked file here holds another family on purpose,
// so the family registered tells which file was read.
TEST(UnpackedFonts, AnUnpackedFaceIsReadInsteadOfItsWoffFile)
{
    const QString sansWoff = installedFile(QStringLiteral("IBMPlexSans-Regular.woff"));
    const QString boldWoff = installedFile(QStringLiteral("IBMPlexSans-Bold.woff"));
    const QString monoTtf = installedFile(QStringLiteral("ttf/IBMPlexMono-Regular.ttf"));
    if (sansWoff.isEmpty() || boldWoff.isEmpty() || monoTtf.isEmpty())
        GTEST_SKIP() << "no installed and unpacked IBM Plex fonts";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ttf")));
    ASSERT_TRUE(QFile::copy(sansWoff, dir.filePath(QStringLiteral("IBMPlexSans-Regular.woff"))));
    ASSERT_TRUE(QFile::copy(boldWoff, dir.filePath(QStringLiteral("IBMPlexSans-Bold.woff"))));
    ASSERT_TRUE(QFile::copy(monoTtf, dir.filePath(QStringLiteral("ttf/IBMPlexSans-Regular.ttf"))));
    qputenv("TALLYRA_FONT_DIR", dir.path().toUtf8());

    const QStringList families = loadApplicationFonts();
    EXPECT_TRUE(families.contains(QStringLiteral("IBM Plex Mono"))) << "the unpacked file of the Regular face";
    EXPECT_TRUE(families.contains(QStringLiteral("IBM Plex Sans"))) << "the Bold face from its WOFF file";
}
