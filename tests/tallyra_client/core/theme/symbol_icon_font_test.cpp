#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <ostream>
#include <sys/inotify.h>
#include <unistd.h>

#include "core/theme/fonts.h"
#include "core/theme/symbol_icon.h"

using namespace tallyra;

namespace {

// Counts the opens of one file from the moment it is made.
class SymbolFileOpens {
public:
    explicit SymbolFileOpens(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~SymbolFileOpens()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(m_fd, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++m_opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return m_opens;
    }

private:
    int m_fd;
    int m_watch = -1;
    int m_opens = 0;
};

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

    SymbolFileOpens opens(path);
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
