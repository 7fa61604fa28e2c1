// The sale lookup's results over a long answer: only the purchases near the viewport are built,
// the rest hold their places, and keys, ticks and the focus reach every purchase as it comes into
// view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/ui/focus_node.h"
#include "l10n/localization_scope.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_sale.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_views.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/list/list_item.h"

using namespace tallyra;

namespace sale_lookup_results_tests {

// Far more purchases than a 600 pixel high window shows, so most start as placeholders. The tests
// also use indexes 19, 20, 21 and 24, so a smaller count breaks them.
constexpr int kResultsSales = 25;
constexpr int kResultsLines = 4;

// Puts a whole state in place through publish, so the tests need no search and no server.
class ResultsLookupCubit : public ServiceOrderIntakeSaleLookupCubit {
public:
    using ServiceOrderIntakeSaleLookupCubit::ServiceOrderIntakeSaleLookupCubit;
    void set(ServiceOrderIntakeSaleLookupState next) { publish(std::move(next)); }
};

QString resultsLineUid(int sale, int line) { return QStringLiteral("oi-%1-%2").arg(sale).arg(line); }

// 25 purchases of Kari's, each two phones (they tick, at most 3) and two cases, 25 of 40 shown.
ServiceOrderIntakeSaleLookupState resultsAnswer(ServiceOrderIntakeSaleLookupState s)
{
    ServiceIntakeSaleLookupAnswer answer;
    answer.match = ServiceIntakeSaleLookupMatchENUM::text;
    answer.truncation = ServiceIntakeSaleLookupTruncation{kResultsSales, 40};
    // The answer is one flat list of 25 × 4 = 100 lines. Lines of one sale share their order
    // fields, and the results must gather them back into 25 purchases.
    for (int sale = 0; sale < kResultsSales; ++sale)
        for (int line = 0; line < kResultsLines; ++line) {
            ServiceIntakeSaleLine l;
            l.orderUid = QStringLiteral("o-%1").arg(sale);
            l.orderNumber = QString::number(30000 + sale);
            l.voucherNumber = QString::number(5000 + sale);
            l.storeName = QStringLiteral("Storgata");
            l.customerName = QStringLiteral("Kari Berg");
            l.orderItemUid = resultsLineUid(sale, line);
            l.productUid = line < 2 ? QStringLiteral("p-phone") : QStringLiteral("p-case-%1").arg(line);
            l.productName = line < 2 ? QStringLiteral("Phone X 128 GB") : QStringLiteral("Case %1").arg(line);
            l.serialnumber = QStringLiteral("SN-%1-%2").arg(sale).arg(line);
            answer.lines.append(l);
        }
    s.text = QStringLiteral("Kari Berg");
    s.askedText = s.text;
    s.pages = {ServiceIntakeSaleLookupPage{answer}};
    s.search = AsyncState<>::complete();
    return s;
}

class ServiceOrderIntakeSaleLookupResultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // The repositories stand on a null api, which will do because the states come through
        // set() instead of a search.
        std::shared_ptr<const api::CoreApi> none;
        ServiceOrderIntakeSaleLookupInputs inputs{TallyraUser{}, OrderRepository(none), ReceiptRepository(none)};
        inputs.location = QTimeZone("Europe/Oslo");
        cubit = std::make_shared<ResultsLookupCubit>(std::move(inputs));
        window.resize(960, 600);
        auto* column = new QVBoxLayout(&window);
        ServiceOrderIntakeSaleLookupResultsInputs r;
        r.cubit = cubit;
        r.firstRowFocus = &firstRow;
        r.firstNewRowFocus = &firstNewRow;
        // More than one unit must be allowed, or the phones would be picked one by one instead of
        // ticked.
        r.maxUnits = 3;
        r.zone = QTimeZone("Europe/Oslo");
        r.onPicked = [this](const ServiceIntakeSaleLine& line) { picked << line.orderItemUid; };
        results = new ServiceOrderIntakeSaleLookupResultsWidget(std::move(r), &window);
        column->addWidget(results);
        // A published state reaches the widget through this connection. With results as the
        // context object, it ends when the widget is destroyed.
        QObject::connect(cubit.get(), &CubitBase::changed, results, [this] { results->render(); });
        // The window must be shown and laid out first: what gets built depends on the viewport's
        // real size, and focus needs an active window.
        test::showActive(&window);
        test::settleLayouts();
    }
    void TearDown() override { cubit->close(); }

    void answer()
    {
        // Starts from the current state and replaces just the text, the pages and the search
        // status, so anything else in the state carries over.
        cubit->set(resultsAnswer(cubit->state()));
        test::settleLayouts();
    }
    QScrollBar* bar() const { return results->scrollArea()->verticalScrollBar(); }
    // The purchases that hold their places unbuilt.
    int waiting() const { return results->purchaseCount() - int(results->sales().size()); }
    // The built row of a line, or null.
    GlobalListItem* rowOf(const QString& uid) const
    {
        // The search goes by object name through all descendants. A placeholder has no such row,
        // so null here means that the purchase is not built.
        return results->findChild<GlobalListItem*>(QStringLiteral("ServiceSaleLookupLine-") + uid);
    }
    QString focusedLine() const
    {
        // The focus may sit on a control inside the row, so this climbs the parents until a row's
        // name turns up. On "Tick all" it gives an empty string.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->objectName().startsWith(QStringLiteral("ServiceSaleLookupLine-")))
                return w->objectName().mid(QStringLiteral("ServiceSaleLookupLine-").size());
        return {};
    }

    std::shared_ptr<ResultsLookupCubit> cubit;
    FocusNode firstRow, firstNewRow;
    ServiceOrderIntakeSaleLookupResultsWidget* results = nullptr;
    QStringList picked;
    // Declared last and so destroyed first: the results widget goes with it while the focus nodes
    // and the picked list it refers to still exist.
    QWidget window;
};

TEST_F(ServiceOrderIntakeSaleLookupResultsTest, APurchaseIsBuiltNearTheViewAndTheScrollRangeIsRightFromTheStart)
{
    answer();
    ASSERT_EQ(results->purchaseCount(), kResultsSales);
    const int built = int(results->sales().size());
    EXPECT_GE(built, 2) << "the purchases in sight";
    EXPECT_LE(built, 8) << "not all 25";
    EXPECT_EQ(waiting(), kResultsSales - built);
    // Taken while most purchases are placeholders, to compare with the range once all are built.
    const int rangeAtFirst = bar()->maximum();

    // The scroll bar's end builds the purchases there; the range moves by little.
    bar()->setValue(bar()->maximum());
    test::settleLayouts();
    ASSERT_NE(rowOf(resultsLineUid(kResultsSales - 1, 3)), nullptr) << "the last purchase came into view";
    // Building the last purchases can change the range, so the earlier value may no longer be the
    // end.
    bar()->setValue(bar()->maximum());
    test::settleLayouts();
    EXPECT_NE(rowOf(resultsLineUid(kResultsSales - 1, 3))->visibleRegion().boundingRect().height(), 0);
    bar()->setValue(bar()->maximum() / 2);
    test::settleLayouts();
    test::screenshot(&window, QStringLiteral("service_sale_lookup_results_scrolled"));
    // Steps of one viewport height leave no gap between views, and the maximum is read anew each
    // round because building can move it. The last step may stop short of the end, but that part
    // was built by the jump above.
    for (int v = 0; v <= bar()->maximum(); v += results->scrollArea()->viewport()->height()) {
        bar()->setValue(v);
        test::settleLayouts();
    }
    EXPECT_EQ(results->sales().size(), kResultsSales);
    EXPECT_EQ(waiting(), 0);
    // The tolerance is a fiftieth: a first range of 5000 may move by 100.
    EXPECT_NEAR(bar()->maximum(), rangeAtFirst, rangeAtFirst / 50) << "the placeholders' heights were the purchases'";
}

TEST_F(ServiceOrderIntakeSaleLookupResultsTest, ArrowDownWalksEveryLineInOrderAcrossThePurchasesNotBuiltYet)
{
    answer();
    // Without unbuilt purchases ahead, the walk would prove nothing.
    ASSERT_LT(results->sales().size(), kResultsSales);
    firstRow.requestFocus();
    ASSERT_TRUE(test::pumpUntil([&] { return focusedLine() == resultsLineUid(0, 0); }));
    // Each purchase's "Tick all" takes one step before its first line.
    for (int sale = 0; sale < kResultsSales; ++sale)
        for (int line = sale == 0 ? 1 : 0; line < kResultsLines; ++line) {
            test::tap(Qt::Key_Down);
            // Layouts settle after each key so that purchases scrolled near are built before the
            // next key needs them.
            test::settleLayouts();
            if (line == 0) {
                ASSERT_EQ(QApplication::focusWidget()->objectName(), "ServiceSaleLookupTickAll") << "purchase " << sale;
                test::tap(Qt::Key_Down);
                test::settleLayouts();
            }
            ASSERT_EQ(focusedLine(), resultsLineUid(sale, line));
            EXPECT_FALSE(rowOf(resultsLineUid(sale, line))->visibleRegion().isEmpty()) << "scrolled into view";
        }
    // Enter on a case line picks it; the phones tick instead.
    test::tap(Qt::Key_Return);
    // The walk ends on oi-24-3, a case. The list holding just this uid also shows that nothing was
    // picked on the way.
    EXPECT_EQ(picked, QStringList{resultsLineUid(kResultsSales - 1, 3)});
}

TEST_F(ServiceOrderIntakeSaleLookupResultsTest, TicksAndTheFirstNewRowReachPurchasesNotBuiltYet)
{
    answer();
    const QString far = resultsLineUid(kResultsSales - 1, 0);
    // The far row must be missing now, or the tick would not be tested on a purchase built later.
    ASSERT_EQ(rowOf(far), nullptr);
    // A tick over the shown answer: the built rows stay, the far purchase takes it when built.
    const QPointer<ServiceOrderIntakeSaleLookupSaleWidget> first = results->sales().first();
    ServiceOrderIntakeSaleLookupState ticked = cubit->state();
    ticked.tickedLineUids = QList<QString>{far};
    cubit->set(ticked);
    test::settleLayouts();
    // The QPointer turns null if its widget is deleted, so a rebuilt first purchase fails here
    // even if it lands at the old address.
    EXPECT_EQ(results->sales().first(), first.data()) << "ticked in place";
    bar()->setValue(bar()->maximum());
    test::settleLayouts();
    ASSERT_NE(rowOf(far), nullptr);
    EXPECT_EQ(rowOf(far)->options().selected, std::optional<bool>(true));
    // The second phone may have its selection unset or false; it just must not be true.
    EXPECT_NE(rowOf(resultsLineUid(kResultsSales - 1, 1))->options().selected, std::optional<bool>(true));

    // After show-more the focus goes to the first new line, wherever it is: it is built at once.
    bar()->setValue(0);
    // The uid is set outside the cubit's state, so no changed signal follows and render() is
    // called by hand.
    results->setFirstNewLineUid(resultsLineUid(20, 0));
    results->render();
    test::settleLayouts();
    ASSERT_NE(rowOf(resultsLineUid(20, 0)), nullptr);
    // Purchase 20 lies far from both places scrolled to so far, so 21 being unbuilt shows that 20
    // was built for the focus alone.
    EXPECT_EQ(rowOf(resultsLineUid(21, 0)), nullptr) << "its neighbours wait for the scroll";
    firstNewRow.requestFocus();
    ASSERT_TRUE(test::pumpUntil([&] { return focusedLine() == resultsLineUid(20, 0); }));
    // The next key scrolls there, and the purchases around come with it.
    test::tap(Qt::Key_Down);
    test::settleLayouts();
    EXPECT_EQ(focusedLine(), resultsLineUid(20, 1));
    EXPECT_FALSE(rowOf(resultsLineUid(20, 1))->visibleRegion().isEmpty());
    EXPECT_NE(rowOf(resultsLineUid(21, 0)), nullptr);
    EXPECT_NE(rowOf(resultsLineUid(19, 0)), nullptr);
}

} // namespace sale_lookup_results_tests
