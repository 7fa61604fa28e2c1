#include <gtest/gtest.h>

#include "features/printer/no_printer_available_exception.h"
#include "support/exception_messages.h"

using namespace tallyra;
using ExceptionMessage = tallyra::test::ExceptionMessageTest;

TEST_F(ExceptionMessage, NoPrinterShowsItsMessageAndIsNotReported)
{
    EXPECT_EQ(messageOf(NoPrinterAvailableException(
                  QStringLiteral("The device does not have any printers supporting receipt"))),
              QStringLiteral("The device does not have any printers supporting receipt"));
    EXPECT_EQ(reports, 0);
}
