/*
 * Checks logging in two ways: by running it and by reading the source tree. The first test catches
 * what reaches Qt's message handler and compares whole lines, before and after a filter rule is
 * set. The second goes through the source files line by line and collects each place that logs
 * without an area or leaves debug on, so one run lists them together.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include "core/diagnostics/log_areas.h"
#include "core/diagnostics/named_log.h"
#include "support/test_paths.h"

using namespace tallyra;

namespace {

// The lines Qt's message handler gets while it lives.
class LogAreaCapture {
public:
    LogAreaCapture()
    {
        captured().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing; that is why
        // the lines live in a static list and not in the object.
        m_before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Whatever is not debug is written as "warning", so the prefix does not tell info or
            // critical lines apart.
            captured() << QStringLiteral("%1 %2 %3")
                              .arg(type == QtDebugMsg ? QStringLiteral("debug") : QStringLiteral("warning"),
                                   QString::fromLatin1(context.category), text);
        });
    }
    ~LogAreaCapture()
    {
        // Handler and filter rules belong to the whole process; left as they are, they would leak
        // into later tests.
        qInstallMessageHandler(m_before);
        QLoggingCategory::setFilterRules(QString());
    }
    // One list serves all captures, and the constructor empties it, so a second capture made while
    // one lives would wipe the first one's lines.
    static QStringList& captured()
    {
        static QStringList lines;
        return lines;
    }

private:
    QtMessageHandler m_before = nullptr;
};

} // namespace

// Debug lines are off in every area and warnings on; one rule raises one area.
TEST(LogAreas, DebugIsOffByDefaultWarningsOnAndARuleRaisesOneArea)
{
    LogAreaCapture capture;
    setNamedLogSink({});
    namedLog(lcDevice(), QStringLiteral("DeviceManager"), QStringLiteral("init()"));
    namedLog(lcSale(), QStringLiteral("SaleCubit"), QStringLiteral("a line"));
    // The exception passed along makes this a warning, while the calls without one are debug
    // lines. The message ends in a space and the cause is added as " (cut short)", hence the two
    // spaces expected below.
    namedLog(lcDevice(), QStringLiteral("DeviceStorage"), QStringLiteral("Error reading onboarding data: "),
             std::make_exception_ptr(std::runtime_error("cut short")));
    EXPECT_EQ(LogAreaCapture::captured(),
              QStringList{"warning tallyra.device [DeviceStorage] Error reading onboarding data:  (cut short)"});

    LogAreaCapture::captured().clear();
    // The rule names the device category alone, so the sale line sent after it must stay silent.
    QLoggingCategory::setFilterRules(QStringLiteral("tallyra.device.debug=true"));
    namedLog(lcDevice(), QStringLiteral("DeviceManager"), QStringLiteral("init()"));
    namedLog(lcSale(), QStringLiteral("SaleCubit"), QStringLiteral("a line"));
    EXPECT_EQ(LogAreaCapture::captured(), QStringList{"debug tallyra.device [DeviceManager] init()"});
}

// Every log line of the client and the host goes through an area: no bare qDebug() and the like,
// and every category says its level, debug off.
TEST(LogAreas, EveryLineOfTheClientAndTheHostHasAnAreaWithDebugOff)
{
    // Matches qDebug( and qWarning (, but not qCDebug(, where a C follows the q: the category
    // forms are the allowed ones.
    static const QRegularExpression bare(QStringLiteral(R"(\bq(Debug|Info|Warning|Critical)\s*\()"));
    // Group 2 is the level and may be missing. It then reads as empty and counts as debug on,
    // since a category without a level lets debug through.
    static const QRegularExpression category(
        QStringLiteral(R"(Q_LOGGING_CATEGORY\(\s*\w+\s*,\s*"[^"]*"\s*(,\s*(\w+))?\s*\))"));
    QStringList offending;
    int categories = 0;
    for (const char* folder : {"tallyra_client", "host"}) {
        QDirIterator it(QString::fromUtf8(test::sourceDir()) + u'/' + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString& line = lines[i];
                if (line.trimmed().startsWith(QStringLiteral("//")))
                    continue;
                if (bare.match(line).hasMatch())
                    offending << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(line.trimmed());
                const auto m = category.match(line);
                if (m.hasMatch()) {
                    ++categories;
                    const QString level = m.captured(2);
                    if (level != u"QtInfoMsg" && level != u"QtWarningMsg" && level != u"QtCriticalMsg")
                        offending << QStringLiteral("%1:%2: debug on: %3").arg(path).arg(i + 1).arg(line.trimmed());
                }
            }
        }
    }
    // Keeps the test from passing on nothing: with a wrong folder or a pattern that no longer
    // matches, the list of offenders would be empty too.
    EXPECT_GT(categories, 17);
    EXPECT_TRUE(offending.isEmpty()) << offending.join(u'\n').toStdString();
}
