/*
 * Checks the texts, colours, stacking and wrapping of the body that warns that a product change
 * disconnects a case from its sale. The fixture holds one window per test; show() puts a body in
 * it at dialog width, lays it out and returns it for measuring. Checks on text alone build the
 * body on the stack instead, with no window. The language is shared by the whole process, so the
 * fixture sets English before and after each test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/widgets/service_order_case_disconnect_body.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "support/keys.h"
#include "support/screenshot.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;
using Reason = ServiceIntakeSaleDisconnectReasonENUM;

namespace {

class ServiceOrderCaseDisconnectBody : public ::testing::Test {
protected:
    void SetUp() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    // The Norwegian test leaves the shared scope on nb, so without this reset a later test outside
    // this fixture could start in Norwegian.
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }

    // The body as the confirm dialog holds it: 480 wide less the dialog's padding.
    ServiceOrderCaseDisconnectBodyWidget* show(const QString& saleNumber, const QList<Reason>& reasons,
                                               bool returnFirst)
    {
        // Call this once per test: a QWidget takes one layout, and a second one on window would be
        // refused. The margin of 24 on each side leaves the body 480 - 48 = 432 of width.
        window.resize(480, 240);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        auto* body = new ServiceOrderCaseDisconnectBodyWidget(saleNumber, reasons, returnFirst);
        column->addWidget(body);
        // Takes up the spare height, so the body is not stretched beyond what its content needs.
        column->addStretch();
        test::showActive(&window);
        // Positions and heights mean nothing until the layouts have run, so this comes before any
        // measuring.
        test::settleLayouts();
        return body;
    }

    QWidget window;
};

// Top edge of w in the coordinates of in, which must be an ancestor of w for mapTo to work. It
// makes widgets at different depths comparable.
int disconnectBodyTop(const QWidget* w, const QWidget* in) { return w->mapTo(in, QPoint(0, 0)).y(); }

} // namespace

TEST_F(ServiceOrderCaseDisconnectBody, BothReasonsInTheirOrderAndTheReturnedItemLine)
{
    auto* body = show(QStringLiteral("10045"), {Reason::productChanged, Reason::serialChanged}, true);
    EXPECT_EQ(body->bodyLabel()->text(), QStringLiteral("Changing the product disconnects this case from sale 10045."));
    // Ends the test on a wrong count, as the lines below index both labels.
    ASSERT_EQ(body->reasonLabels().size(), 2);
    EXPECT_EQ(body->reasonLabels()[0]->text(),
              QStringLiteral("• The case would name a product the sale line does not carry."));
    EXPECT_EQ(body->reasonLabels()[1]->text(),
              QStringLiteral("• The case carries a different serial from the one on the sale line."));
    const QColor muted = ThemeManager::instance().palette().textMedium;
    for (QLabel* reason : body->reasonLabels())
        EXPECT_EQ(reason->palette().color(QPalette::WindowText), muted);
    ASSERT_TRUE(body->returnFirstLine());
    EXPECT_EQ(
        body->returnFirstLine()->textLabel()->text(),
        QStringLiteral("This case carries a returned item. Clear that first, or the platform refuses the change."));
    EXPECT_EQ(body->returnFirstLine()->icon()->paintColor(), cautionAmber());

    // Top to bottom, nothing overlapping, everything inside the body.
    const QList<QWidget*> order{body->bodyLabel(), body->reasonLabels()[0], body->reasonLabels()[1],
                                body->returnFirstLine()};
    // Each widget must start at or below the bottom edge of the one before: with a top of 40 and a
    // height of 20, the next top must be 60 or more.
    for (int i = 1; i < order.size(); ++i)
        EXPECT_GE(disconnectBodyTop(order[i], body), disconnectBodyTop(order[i - 1], body) + order[i - 1]->height())
            << i;
    EXPECT_LE(disconnectBodyTop(body->returnFirstLine(), body) + body->returnFirstLine()->height(), body->height());
    test::screenshot(&window, QStringLiteral("service_order_case_disconnect_body_both_reasons_return"));
}

TEST_F(ServiceOrderCaseDisconnectBody, WithoutASaleNumberOrAReturnedItem)
{
    // firstReason is compared only when there are reasons, so the empty text in the last row is
    // not read. The second row reverses the reasons, which shows that the body keeps the caller's
    // order.
    struct Case {
        const char* name;
        QList<Reason> reasons;
        QString firstReason;
    } cases[] = {
        {"serial only",
         {Reason::serialChanged},
         "• The case carries a different serial from the one on the sale line."},
        {"the order given",
         {Reason::serialChanged, Reason::productChanged},
         "• The case carries a different serial from the one on the sale line."},
        {"no reasons", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceOrderCaseDisconnectBodyWidget body(QString(), c.reasons, false);
        EXPECT_EQ(body.bodyLabel()->text(),
                  QStringLiteral("Changing the product disconnects this case from the sale it points at."));
        EXPECT_EQ(body.reasonLabels().size(), c.reasons.size());
        if (!c.reasons.isEmpty()) {
            EXPECT_EQ(body.reasonLabels()[0]->text(), c.firstReason);
        }
        EXPECT_EQ(body.returnFirstLine(), nullptr);
    }
    // The bodies in the loop were never put in a window; this one is, for the picture.
    show(QString(), {Reason::serialChanged}, false);
    test::screenshot(&window, QStringLiteral("service_order_case_disconnect_body_unknown_sale"));
}

TEST_F(ServiceOrderCaseDisconnectBody, NorwegianTextsWrapInTheDialogsWidth)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    auto* body = show(QStringLiteral("EXT-2024-000981"), {Reason::productChanged, Reason::serialChanged}, true);
    EXPECT_TRUE(body->bodyLabel()->text().contains(QStringLiteral("EXT-2024-000981")));
    EXPECT_LE(body->width(), 480 - 48);
    // heightForWidth gives the height the wrapped text needs at the label's real width. One pixel
    // of slack is allowed: a label that needs 34 passes at 33 and fails at 32.
    for (QLabel* reason : body->reasonLabels())
        EXPECT_GE(reason->height(), reason->heightForWidth(reason->width()) - 1) << "wrapped, not cut";
    test::screenshot(&window, QStringLiteral("service_order_case_disconnect_body_nb"));
}
