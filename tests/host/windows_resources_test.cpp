/*
 * Checks the icon files in the source tree and the Windows resources as windres reads them back.
 * The resource tests turn an object file into rc text and search that text, so they depend on how
 * windres writes it. One looks at the object the build names in an environment variable, the other
 * compiles the rc file itself with a header and key written to a temporary folder. Both are
 * skipped where no windres is given, while the icon test needs only the source tree.
 */
#include <gtest/gtest.h>

#include "support/test_paths.h"
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// A file that does not open is reported here and gives an empty array, so the caller's own checks
// fail as well instead of reading stale data.
QByteArray sourceFile(const char* path)
{
    QFile file(QString::fromUtf8(tallyra::test::sourceDir()) + QStringLiteral("/") + QString::fromLatin1(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

// The resources decompiled to text by windres; empty when that fails.
QString decompiledResources(const QString& windres, const QString& object)
{
    QProcess decompile;
    decompile.start(windres, {QStringLiteral("--input"), object, QStringLiteral("--output-format=rc")});
    // Only after the process has finished are its exit code and its collected output complete.
    EXPECT_TRUE(decompile.waitForFinished(30000));
    EXPECT_EQ(decompile.exitCode(), 0) << decompile.readAllStandardError().toStdString();
    return QString::fromLatin1(decompile.readAllStandardOutput());
}

} // namespace

TEST(HostIcon, PngOf256By256WithAlphaAndTheIconFileHoldsJustIt)
{
    const QByteArray png = sourceFile("host/resources/tallyra_beta.png");
    // The format is named, so an image of another kind under the same file name does not load and
    // the size check fails.
    const QImage image = QImage::fromData(png, "PNG");
    EXPECT_EQ(image.size(), QSize(256, 256));
    EXPECT_TRUE(image.hasAlphaChannel());

    // One entry: 256 x 256 (written as 0), one plane, 32 bits, the PNG bytes after the 22-byte header.
    const QByteArray ico = sourceFile("host/resources/tallyra_beta.ico");
    // An assertion, since the reads below index the first 22 bytes: 6 of directory header and 16
    // of the single entry.
    ASSERT_EQ(ico.size(), 22 + png.size());
    const auto* d = reinterpret_cast<const uchar*>(ico.constData());
    // The directory header: a reserved 0, type 1 for an icon, and the number of images.
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 0), 0);
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 2), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 4), 1);
    // Width and height have one byte each, which cannot hold 256; the format writes it as 0.
    EXPECT_EQ(d[6], 0);
    EXPECT_EQ(d[7], 0);
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 10), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 12), 32);
    // Length and offset of the image data. The offset 22 is the end of the headers, so the PNG
    // follows without a gap.
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 14), quint32(png.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 18), 22u);
    EXPECT_EQ(ico.mid(22), png);
}

TEST(HostWindowsResources, IconManifestAndVersionInTheCompiledResources)
{
    const QString resources = qEnvironmentVariable("TALLYRA_WINDOWS_RESOURCES");
    const QString windres = qEnvironmentVariable("TALLYRA_WINDRES");
    if (resources.isEmpty() || windres.isEmpty())
        GTEST_SKIP() << "the Windows parts are not built (no mingw-w64)";
    const QString rc = decompiledResources(windres, resources);
    ASSERT_FALSE(rc.isEmpty());

    const QString version = qEnvironmentVariable("TALLYRA_WINDOWS_VERSION");
    // An empty version would make the two version texts below search for an empty value, so the
    // test stops here.
    ASSERT_FALSE(version.isEmpty());
    // The decompiled text writes a quote inside a text twice.
    const QStringList expected = {
        QStringLiteral("LANGUAGE 9, 1"),
        QStringLiteral("101 14 /* RT_GROUP_ICON */"),
        QStringLiteral("\"\\000\\000\\000\\000\", 1, 32,"),
        QStringLiteral("1 24 /* RT_MANIFEST */"),
        QStringLiteral("level=\"\"asInvoker\"\" uiAccess=\"\"false\"\""),
        QStringLiteral(">PerMonitorV2</dpiAwareness>"),
        QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
        QStringLiteral("{1f676c76-80e1-4239-95bb-83d0f6d0da78}"),
        QStringLiteral("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"),
        QStringLiteral("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"),
        QStringLiteral("BLOCK \"040904e4\""),
        QStringLiteral("VALUE \"FileDescription\", \"TallyraBeta\""),
        QStringLiteral("VALUE \"InternalName\", \"TallyraBeta\""),
        QStringLiteral("VALUE \"ProductName\", \"TallyraBeta\""),
        QStringLiteral("VALUE \"OriginalFilename\", \"tallyra_beta.exe\""),
        QStringLiteral("VALUE \"FileVersion\", \"%1\"").arg(version),
        QStringLiteral("VALUE \"ProductVersion\", \"%1\"").arg(version),
        QStringLiteral("VALUE \"CompanyName\", \""),
        QStringLiteral("VALUE \"LegalCopyright\", \""),
        QStringLiteral("VALUE \"Translation\", 0x409, 1252"),
    };
    for (const QString& text : expected)
        EXPECT_TRUE(rc.contains(text)) << text.toStdString() << "\n" << rc.left(4000).toStdString();
    EXPECT_FALSE(rc.contains(QStringLiteral("1.56.1")));
    // No key given to this build: the resource is left out.
    EXPECT_FALSE(rc.contains(QStringLiteral("DSAPEM")));
}

TEST(HostWindowsResources, UpdateKeyFromTheFileTheDeploymentNames)
{
    const QString windres = qEnvironmentVariable("TALLYRA_WINDRES");
    if (windres.isEmpty())
        GTEST_SKIP() << "the Windows parts are not built (no mingw-w64)";
    QTemporaryDir dir;
    // A made-up key of the right shape: lines ending in CR LF.
    QByteArray pem = "-----BEGIN PUBLIC KEY-----\r\n";
    // Each line repeats one letter, which makes it easy to find again: i = 7 gives 64 times H, and
    // so does i = 33, as 33 % 26 is 7.
    for (int i = 0; i < 34; ++i)
        pem += QByteArray(64, char('A' + i % 26)) + "\r\n";
    pem += "-----END PUBLIC KEY-----\r\n";
    QFile key(dir.filePath(QStringLiteral("update-key.pem")));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(pem);
    key.close();
    QFile header(dir.filePath(QStringLiteral("tallyra_beta_version.h")));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    // This header takes the place of the one the build writes. Its values differ from each other,
    // so a value that lands in the wrong field shows.
    header.write("#define TALLYRA_RC_VERSION_NUMBERS 2,3,4,5\n"
                 "#define TALLYRA_RC_VERSION_TEXT \"2.3.4+5\"\n"
                 "#define TALLYRA_RC_COMPANY_NAME \"Maker\"\n"
                 "#define TALLYRA_RC_LEGAL_COPYRIGHT \"Notice\"\n"
                 "#define TALLYRA_RC_UPDATE_KEY \""
                 + key.fileName().toUtf8() + "\"\n");
    header.close();

    const QString object = dir.filePath(QStringLiteral("res.o"));
    // The temporary folder comes first on the include path, so the header written above is the one
    // found there.
    QProcess compile;
    compile.start(windres,
                  {QStringLiteral("-I"), dir.path(), QStringLiteral("-I"),
                   (QString::fromUtf8(tallyra::test::sourceDir()) + QStringLiteral("/host/resources")),
                   QStringLiteral("--input"),
                   (QString::fromUtf8(tallyra::test::sourceDir()) + QStringLiteral("/host/tallyra_beta.rc")),
                   QStringLiteral("--output"), object, QStringLiteral("--output-format=coff")});
    ASSERT_TRUE(compile.waitForFinished(30000));
    ASSERT_EQ(compile.exitCode(), 0) << compile.readAllStandardError().toStdString();
    const QString rc = decompiledResources(windres, object);
    EXPECT_TRUE(rc.contains(QStringLiteral("\"DSAPUB\" \"DSAPEM\""))) << rc.toStdString();
    EXPECT_TRUE(rc.contains(QStringLiteral("VALUE \"FileVersion\", \"2.3.4+5\"")));
    EXPECT_TRUE(rc.contains(QStringLiteral("VALUE \"CompanyName\", \"Maker\"")));
    // The header gives the version twice, as numbers and as text; the numbers end up here and the
    // text in the FileVersion value.
    EXPECT_TRUE(rc.contains(QStringLiteral("FILEVERSION 2, 3, 4, 5")));
    // The key's bytes as they are, CR LF included.
    EXPECT_TRUE(rc.contains(QString::fromLatin1(QByteArray(64, 'H')) + QStringLiteral("\\r\\n\"")));
}
