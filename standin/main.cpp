#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <optional>

#include "standin/server.h"

int main(int argc, char** argv)
{
    // A GUI application on the offscreen platform: the labels, the printed pages and the PDF papers
    // of service cases are drawn with Qt's painter, which needs its fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallyra-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in backend for the Tallyra store client, on loopback."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0 picks a free one)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    QCommandLineOption dataOption(QStringLiteral("data"),
                                  QStringLiteral("JSON file the store is read from and written to after every change."),
                                  QStringLiteral("FILE"));
    parser.addOption(dataOption);
    QCommandLineOption resetOption(QStringLiteral("reset"),
                                   QStringLiteral("Start from the demo data, also when the data file holds a store."));
    parser.addOption(resetOption);
    QCommandLineOption ttlOption(QStringLiteral("token-ttl"),
                                 QStringLiteral("Lifetime of issued device and access tokens in seconds."),
                                 QStringLiteral("SECONDS"), QStringLiteral("3600"));
    parser.addOption(ttlOption);
    QCommandLineOption pinWaitOption(QStringLiteral("pin-wait-after"),
                                     QStringLiteral("Wrong PINs in a row after which a user waits 60 seconds."),
                                     QStringLiteral("COUNT"), QStringLiteral("3"));
    parser.addOption(pinWaitOption);
    QCommandLineOption pinLockOption(QStringLiteral("pin-lock-after"),
                                     QStringLiteral("Wrong PINs in a row after which a user's PIN is locked."),
                                     QStringLiteral("COUNT"), QStringLiteral("6"));
    parser.addOption(pinLockOption);
    QCommandLineOption autoLogoutOption(QStringLiteral("auto-logout"),
                                        QStringLiteral("The tenant's auto-logout time in seconds (0 or -1: never)."),
                                        QStringLiteral("SECONDS"));
    parser.addOption(autoLogoutOption);
    QCommandLineOption deviceAutoLogoutOption(QStringLiteral("device-auto-logout"),
                                              QStringLiteral("The device setting AUTO_LOGOUT given to every linked PC "
                                                             "(seconds; -1 uses the tenant's time)."),
                                              QStringLiteral("VALUE"));
    parser.addOption(deviceAutoLogoutOption);
    QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("No line per request on standard error."));
    parser.addOption(quietOption);
    QCommandLineOption printDirOption(QStringLiteral("print-dir"),
                                      QStringLiteral("Write printed product labels as PDF files into this folder."),
                                      QStringLiteral("folder"));
    parser.addOption(printDirOption);
    QCommandLineOption exportLimitOption(QStringLiteral("export-limit"),
                                         QStringLiteral("The most service orders one spreadsheet export holds."),
                                         QStringLiteral("count"), QStringLiteral("100000"));
    parser.addOption(exportLimitOption);
    parser.process(app);

    bool ttlOk = false;
    const qint64 ttl = parser.value(ttlOption).toLongLong(&ttlOk);
    if (!ttlOk || ttl <= 0) {
        std::fprintf(stderr, "tallyra-standin: bad token lifetime %s\n", qPrintable(parser.value(ttlOption)));
        return 2;
    }
    bool waitOk = false;
    bool lockOk = false;
    const int pinWaitAfter = parser.value(pinWaitOption).toInt(&waitOk);
    const int pinLockAfter = parser.value(pinLockOption).toInt(&lockOk);
    if (!waitOk || !lockOk || pinWaitAfter <= 0 || pinLockAfter <= 0) {
        std::fprintf(stderr, "tallyra-standin: bad wrong-PIN count\n");
        return 2;
    }
    std::optional<qint64> autoLogout;
    if (parser.isSet(autoLogoutOption)) {
        bool autoLogoutOk = false;
        autoLogout = parser.value(autoLogoutOption).toLongLong(&autoLogoutOk);
        if (!autoLogoutOk) {
            std::fprintf(stderr, "tallyra-standin: bad auto-logout time %s\n",
                         qPrintable(parser.value(autoLogoutOption)));
            return 2;
        }
    }
    bool exportLimitOk = false;
    const qint64 exportLimit = parser.value(exportLimitOption).toLongLong(&exportLimitOk);
    if (!exportLimitOk || exportLimit < 0) {
        std::fprintf(stderr, "tallyra-standin: bad export limit %s\n", qPrintable(parser.value(exportLimitOption)));
        return 2;
    }
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "tallyra-standin: bad port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    tallyra::standin::StandinServer::Options options;
    options.deviceTokenTtlSeconds = ttl;
    options.accessTokenTtlSeconds = ttl;
    options.dataFile = parser.value(dataOption);
    options.reset = parser.isSet(resetOption);
    options.printDir = parser.value(printDirOption);
    options.serviceExportLimit = exportLimit;
    options.pinWaitAfter = pinWaitAfter;
    options.pinLockAfter = pinLockAfter;
    options.autoLogoutSeconds = autoLogout;
    if (parser.isSet(deviceAutoLogoutOption))
        options.deviceAutoLogout = parser.value(deviceAutoLogoutOption);
    if (!parser.isSet(quietOption)) {
        options.log = [](const QString& line) {
            std::fprintf(stderr, "tallyra-standin: %s\n", qPrintable(line));
            std::fflush(stderr);
        };
    }

    std::unique_ptr<tallyra::standin::StandinServer> server;
    try {
        server = std::make_unique<tallyra::standin::StandinServer>(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tallyra-standin: %s (--reset starts from the demo data)\n", e.what());
        return 1;
    }
    const quint16 bound = server->listen(quint16(port));
    if (bound == 0) {
        std::fprintf(stderr, "tallyra-standin: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("tallyra-standin listening on http://127.0.0.1:%u\n", unsigned(bound));
    if (!options.dataFile.isEmpty())
        std::printf("tallyra-standin: data file %s\n", qPrintable(options.dataFile));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
