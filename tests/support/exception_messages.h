#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <exception>
#include <utility>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "l10n/localization_scope.h"

namespace tallyra::test {

// The user's texts of failures: counts what reaches the crash reporter's interface, and puts the
// language back to English afterwards.
class ExceptionMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUnexpectedErrorHandler([this](std::exception_ptr, const QString& where) {
            ++reports;
            lastStack = where;
        });
    }
    void TearDown() override
    {
        setUnexpectedErrorHandler({});
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    template <class E>
    QString messageOf(E error)
    {
        return exceptionMessage(std::make_exception_ptr(std::move(error)));
    }

    int reports = 0;
    QString lastStack;
};

} // namespace tallyra::test
