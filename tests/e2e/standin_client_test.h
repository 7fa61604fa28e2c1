#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include "core/keyboard/scan_detector.h"
#include "l10n/localization_scope.h"
#include "standin/server.h"

namespace tallyra::test {

// A test of the client against the in-process stand-in on a free loopback port: the client's
// backend address points there while the test runs, and it starts and ends in English.
class StandinClientTest : public ::testing::Test {
protected:
    StandinClientTest() = default;
    explicit StandinClientTest(standin::StandinServer::Options options) : standin(std::move(options)) {}

    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        port = standin.listen(0);
        qputenv("TALLYRA_BACKEND", QStringLiteral("http://localhost:%1/vx").arg(port).toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("TALLYRA_BACKEND");
        // The keys' time stamps of this test mean nothing to the next one's.
        ScanDetector::instance().tracker().reset();
        // A sign-in takes the user's language; the tests after this one read English.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    standin::StandinServer standin;
    quint16 port = 0;
};

} // namespace tallyra::test
