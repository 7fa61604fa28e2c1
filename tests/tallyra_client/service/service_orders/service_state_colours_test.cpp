// Every state chip and mark of the workshop reads at 4.5:1 in both themes, computed from the
// colours the theme gives it.

#include <gtest/gtest.h>

#include "core/enums/service_enums.h"
#include "core/theme/readable_colors.h"
#include "service/service_order_case/checklist/service_order_checklist_mark.h"
#include "service/service_order_case/quote/service_order_quote_dialog.h"
#include "service/service_orders/service_order_cells.h"
#include "support/scoped_theme.h"

using namespace tallyra;

// EXPECT rather than ASSERT keeps the loops going, so one run reports each pair of colours that
// falls short.
TEST(ServiceStateColours, ChipsAndMarksReadInBothThemes)
{
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        // Has to be in force before the lookups below ask for their colours, and lasts for one
        // round of the loop.
        test::ScopedTheme theme(setting);
        // Ends each failure message with the theme, since the same states are checked once per
        // theme.
        const std::string in = " in " + toString(setting).toStdString();
        for (ServiceOrderPaymentStateENUM state :
             {ServiceOrderPaymentStateENUM::unpaid, ServiceOrderPaymentStateENUM::paymentInProgress,
              ServiceOrderPaymentStateENUM::paid, ServiceOrderPaymentStateENUM::nothingToPay}) {
            const auto look = ServiceOrderPaymentChipWidget::lookOf(state);
            EXPECT_GE(contrastRatio(look.foreground, look.background), kReadableContrast)
                << "payment chip " << memberName(state).toStdString() << in;
        }
        for (ServiceOrderQuoteStateENUM state : {ServiceOrderQuoteStateENUM::sent, ServiceOrderQuoteStateENUM::approved,
                                                 ServiceOrderQuoteStateENUM::declined}) {
            // toneOf gives the fill first and the text second, the other way round from the
            // arguments below, so the order of these names matters.
            const auto [fill, text] = ServiceOrderCaseQuoteStateChipWidget::toneOf(state);
            EXPECT_GE(contrastRatio(text, fill), kReadableContrast)
                << "quote chip " << memberName(state).toStdString() << in;
        }
        // The two answers may differ in tone, so each one's ink is measured against its own fill.
        for (bool answer : {true, false}) {
            const ServiceOrderChecklistTone tone = serviceOrderChecklistTone(answer);
            EXPECT_GE(contrastRatio(tone.ink, tone.fill), kReadableContrast) << "checklist mark " << answer << in;
        }
    }
}
