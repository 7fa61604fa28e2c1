#include "features/report/turnover/turnover_report_dialog.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/enums/payment_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/ui/focus_scope.h"
#include "features/report/turnover/sellers/turnover_report_sellers_cubit.h"
#include "features/report/turnover/shared/turnover_tab_view.h"
#include "features/report/turnover/stores/quick_totals_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/tabs.h"

namespace tallyra {

namespace {

constexpr int kTurnoverDialogWidth = 1200;
// With the header and padding the dialog stays inside a 1280 x 720 window.
constexpr int kTurnoverDialogHeight = 560;

TurnoverReportDialog::Controllers* g_openTurnoverControllers = nullptr;

struct TurnoverDialogState {
    TurnoverReportDialog::Controllers controllers;
    QPointer<QWidget> pages[2];
    QPointer<QWidget> shown;
    QPointer<GlobalTabViewWidget> tabs;
};

} // namespace

const TurnoverReportDialog::Controllers* TurnoverReportDialog::openControllers() { return g_openTurnoverControllers; }

QCoro::Task<void> TurnoverReportDialog::open(QWidget* context, TurnoverReportBasisENUM basis,
                                             TurnoverReportDialogContext dialog)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto state = std::make_shared<TurnoverDialogState>();
    state->controllers.stores = QuickTotalsCubit::create(dialog.backend, basis, dialog.user);

    auto* tabsScope = new GlobalFocusScope;
    auto* pageScope = new GlobalFocusScope;
    for (auto& page : state->pages) {
        page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 12, 0, 0);
    }
    GlobalDialogOptions frameOptions;
    frameOptions.dialogTitle = quickTotalsTitle(basis);
    frameOptions.width = kTurnoverDialogWidth;
    frameOptions.height = kTurnoverDialogHeight;
    QPointer<GlobalDialog> frame;

    // Only the chosen tab's page is built; the controllers outlive the pages.
    auto showPage = std::make_shared<std::function<void(int)>>();
    auto focusPage = [state](int) {
        QWidget* page = state->shown;
        if (!page)
            return;
        QWidget* first = nullptr;
        if (auto* stores = dynamic_cast<QuickTotalsView*>(page))
            first = stores->initialFocusWidget();
        else if (auto* sellers = dynamic_cast<TurnoverReportSellersView*>(page))
            first = sellers->initialFocusWidget();
        if (first)
            FocusNodeX::requestFocus(first);
    };
    TurnoverTabViewContext tabContext;
    tabContext.stores = dialog.stores;
    tabContext.openOrderDetails = dialog.openOrderDetails;
    tabContext.onFocusTabs = [tabsScope] { tabsScope->requestFocus(); };
    auto frameGuard = std::make_shared<QPointer<GlobalDialog>>();
    tabContext.closeDialog = [frameGuard] {
        if (*frameGuard)
            (*frameGuard)->pop();
    };
    *showPage = [state, tabContext, dialog, basis](int index) {
        if (state->shown) {
            state->shown->hide();
            state->shown->deleteLater();
        }
        QWidget* page = state->pages[index];
        if (!page)
            return;
        QWidget* view = nullptr;
        if (index == 0) {
            view = new QuickTotalsView(state->controllers.stores, tabContext);
        } else {
            if (!state->controllers.sellers)
                state->controllers.sellers =
                    TurnoverReportSellersCubit::create(dialog.backend, basis, dialog.deviceStoreUid, dialog.user);
            view = new TurnoverReportSellersView(state->controllers.sellers, tabContext);
        }
        state->shown = view;
        page->layout()->addWidget(view);
    };
    (*showPage)(0);

    auto* tabView = new GlobalTabViewHorizontalWidget({
        .tabBarFocusScope = tabsScope,
        .pageFocusScope = pageScope,
        .initialIndex = 0,
        .tabs = {GlobalTab{std::nullopt, std::nullopt, l.stores()}, GlobalTab{std::nullopt, std::nullopt, l.sellers()}},
        .pages = {state->pages[0], state->pages[1]},
        .extent = kTurnoverDialogWidth - 40,
        .onChangeTab = [showPage](int index) { (*showPage)(index); },
        .onTabSubmitted = focusPage,
    });
    tabView->setObjectName(QStringLiteral("turnoverTabs"));
    state->tabs = tabView;
    auto* dialogFrame = new GlobalDialog(frameOptions, tabView);
    dialogFrame->setObjectName(QStringLiteral("turnoverReportDialog"));
    frame = dialogFrame;
    *frameGuard = dialogFrame;
    DialogLayer* layer = dialogFrame->makeLayer();
    g_openTurnoverControllers = &state->controllers;
    auto waiting = openLayer(context, layer);
    QTimer::singleShot(0, dialogFrame, [focusPage] { focusPage(0); });
    co_await std::move(waiting);
    if (g_openTurnoverControllers == &state->controllers)
        g_openTurnoverControllers = nullptr;
    state->controllers.stores->close();
    if (state->controllers.sellers)
        state->controllers.sellers->close();
}

} // namespace tallyra
