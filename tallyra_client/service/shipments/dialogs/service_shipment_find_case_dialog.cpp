/*
 * Lets the user look up an open service order located at their own store and hand it to a shipment
 * box. The cubit runs each search and emits its progress and outcome as states, and the dialog
 * redraws its result area from the current state whenever the cubit reports a change. open() joins
 * the two, waits for the layer to end and returns the picked order, if there is one.
 * onFindServiceShipmentCase() is the outer step: it collects the cases already in the box so that
 * they are left out, and passes the pick to the box's cubit.
 */
#include "service/shipments/dialogs/service_shipment_find_case_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/keyboard/scan_detector.h"
#include "core/lists/sort_direction.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/symbol_icon.h"
#include "data/device/device_context_helpers.h"
#include "data/models/service/service_order_search.h"
#include "features/exclude_focus/exclude_focus.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_orders/service_order_cells.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/widgets/service_shipment_case_rows.h"
#include "service/shipments/widgets/service_shipment_view_parts.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

std::shared_ptr<ServiceShipmentFindCaseCubit> ServiceShipmentFindCaseCubit::create(TallyraUser user,
                                                                                   ServiceRepository repository)
{
    return std::make_shared<ServiceShipmentFindCaseCubit>(std::move(user), std::move(repository));
}

ServiceShipmentFindCaseCubit::ServiceShipmentFindCaseCubit(TallyraUser user, ServiceRepository repository)
    : Cubit(ServiceShipmentFindCaseState{}), m_user(std::move(user)), m_repository(std::move(repository))
{}

// Emits an in-progress state, waits for the repository, then emits the orders or the failure text.
// Calls may overlap, since a new search can start while an older one is still waiting.
QCoro::Task<void> ServiceShipmentFindCaseCubit::onSearched(QString text)
{
    // Marks this call as the newest. If "12" takes number 4 and "123" takes number 5, a late
    // answer for "12" finds 4 != 5 after its wait and is dropped, so it can't replace the newer
    // results.
    const int generation = ++m_generation;
    const QString query = text.trimmed();
    emit(ServiceShipmentFindCaseState{query, AsyncData<QList<ServiceOrder>>::inProgress()});
    ServiceOrderSearch search;
    // Blank input leaves the query unset, so the search is narrowed only by the open flag and the
    // user's store.
    if (!query.isEmpty())
        search.query = query;
    search.open = true;
    search.locationStoreUids = QList<QString>{m_user.storeUid};
    AsyncData<QList<ServiceOrder>> results;
    try {
        // Only page 1 is read, sorted by createdAt in descending order. Cases already in the box
        // are taken out later, in render(), so fewer than kPageSize rows may show.
        auto reading = m_repository.searchForServiceOrdersInAllStores(search, 1, kPageSize, QStringLiteral("createdAt"),
                                                                      SortDirectionENUM::desc, m_user.tenantUid);
        const ServiceOrderListResponse page = co_await std::move(reading);
        results = AsyncData<QList<ServiceOrder>>::complete(page.items);
    } catch (...) {
        // A failure becomes a state like any other outcome, so it passes the same check below and
        // an outdated error is dropped too.
        results = AsyncData<QList<ServiceOrder>>::failed(exceptionMessage(std::current_exception()));
    }
    if (generation != m_generation || isClosed())
        co_return;
    emit(ServiceShipmentFindCaseState{query, results});
}

int ServiceShipmentFindCaseDialog::width() { return touchModeAdaptiveValue(680, 820); }
int ServiceShipmentFindCaseDialog::numberWidth() { return touchModeAdaptiveValue(90, 110); }

// Puts the search field above a slot that render() fills. The cubit must not be null, as it is
// used right here; the options and the pick callback may be.
ServiceShipmentFindCaseDialog::ServiceShipmentFindCaseDialog(std::shared_ptr<ServiceShipmentFindCaseCubit> cubit,
                                                             QSet<QString> boxCaseUids,
                                                             std::shared_ptr<ServiceShipmentsOptionsCubit> options,
                                                             std::function<void(ServiceOrder)> onPicked,
                                                             QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_boxCaseUids(std::move(boxCaseUids)), m_options(std::move(options)),
      m_onPicked(std::move(onPicked))
{
    setObjectName(QStringLiteral("ServiceShipmentFindCaseDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    GlobalTextFieldSearchOptions o;
    o.autofocus = true;
    o.hint = AppLocalizations::current().serviceShipmentsFindSearch();
    std::weak_ptr<ServiceShipmentFindCaseCubit> weak = m_cubit;
    // Holds the cubit weakly, so the callbacks stored in the field don't keep it alive and do
    // nothing once it is gone.
    const auto searchNow = [weak](const QString& text) {
        if (auto c = weak.lock())
            spawn(c->onSearched(text), QStringLiteral("ServiceShipmentFindCase.search"));
    };
    o.onChanged = [this, searchNow](const QString& text) { m_debouncer.run([searchNow, text] { searchNow(text); }); };
    o.onSubmitted = [this, searchNow](const QString& text) {
        // The waiting debounced run is dropped because the submitted text is searched at once;
        // otherwise the same search could run twice.
        m_debouncer.cancel();
        searchNow(text);
    };
    o.onCleared = [this, searchNow] {
        // Without this, a run still waiting for "12" would start after the empty search, count as
        // the newest and fill the list with matches for text no longer in the field.
        m_debouncer.cancel();
        searchNow(QString());
    };
    m_search = new GlobalTextFieldSearchWidget(o);
    m_search->setObjectName(QStringLiteral("ServiceShipmentFindCaseSearch"));
    // A label scanned here is typed into the search; the dialog swallows its Return.
    ScanDetector::takeScansIn(m_search);
    column->addWidget(m_search);
    m_resultsSlot = new QVBoxLayout;
    column->addLayout(m_resultsSlot);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The signal only reports later changes, so the state at hand is drawn once here.
    render();
}

ServiceShipmentFindCaseDialog::~ServiceShipmentFindCaseDialog() { m_debouncer.cancel(); }

// Rebuilds the whole result area from the state. Each branch must set m_results, which is added to
// the slot at the end and thrown away by the next call.
void ServiceShipmentFindCaseDialog::render()
{
    if (m_results)
        m_results->deleteLater();
    // These pointers belong to the result widget being discarded, so they must not outlast it.
    m_tiles.clear();
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    const ServiceShipmentFindCaseState& s = m_cubit->state();
    if (s.results.isError()) {
        m_results =
            new ServiceOrderIntakeCautionLineWidget(failureText(s.results.error), destructiveRed(), ViewGlyph::warning);
        m_results->setObjectName(QStringLiteral("ServiceShipmentFindCaseError"));
    } else if (!s.results.isComplete()) {
        // Covers every status that is neither failed nor complete, so the indicator also shows for
        // a search that has not started.
        m_results = new QWidget;
        m_results->setObjectName(QStringLiteral("ServiceShipmentFindCaseWorking"));
        m_results->setFixedHeight(96);
        auto* box = new QVBoxLayout(m_results);
        box->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
    } else {
        // With three orders found and one of them in the box, two are shown. A complete result
        // without data counts as an empty list.
        QList<ServiceOrder> shown;
        for (const ServiceOrder& c : s.results.data.value_or(QList<ServiceOrder>{}))
            if (!m_boxCaseUids.contains(c.serviceOrderUid))
                shown.append(c);
        if (shown.isEmpty()) {
            // Distinguishes having nothing to offer without a query from a query that matched
            // nothing that can still be added.
            QLabel* empty =
                shipmentLabel(s.query.isEmpty() ? l.serviceShipmentsFindEmpty() : l.serviceOrdersFilterNoMatch(), 400,
                              palette.textMedium);
            empty->setObjectName(QStringLiteral("ServiceShipmentFindCaseEmpty"));
            empty->setContentsMargins(0, 16, 0, 16);
            m_results = empty;
        } else {
            auto* scroll = new QScrollArea;
            scroll->setObjectName(QStringLiteral("ServiceShipmentFindCaseResults"));
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* list = new QWidget;
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            for (const ServiceOrder& c : shown) {
                auto* tile = new ServiceShipmentCaseRowWidget(c.serviceOrderUid);
                tile->setObjectName(QStringLiteral("ServiceShipmentFoundCase-") + c.serviceOrderUid);
                tile->setMinimumHeight(52);
                auto* row = new QHBoxLayout(tile);
                row->setContentsMargins(12, 6, 12, 6);
                row->setSpacing(12);
                QLabel* number = shipmentLabel(c.serviceNumber, 600);
                // The same width in every row keeps the titles aligned, whatever the length of the
                // number.
                number->setFixedWidth(numberWidth());
                row->addWidget(number);
                auto* texts = new QWidget;
                auto* textColumn = new QVBoxLayout(texts);
                textColumn->setContentsMargins(0, 0, 0, 0);
                textColumn->setSpacing(2);
                QLabel* title = shipmentLabel(c.title.isEmpty() ? QStringLiteral("—") : c.title);
                title->setWordWrap(true);
                // Caps the title at two lines plus 2 pixels: a line spacing of 17 gives 36.
                title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
                textColumn->addWidget(title);
                if (!c.customerName.isEmpty())
                    textColumn->addWidget(shipmentLabel(c.customerName, 400, palette.textMedium, true));
                row->addWidget(texts, 1);
                // Stays unset when there are no options or they don't know the status; the cell
                // still gets the status name.
                std::optional<QColor> color;
                if (m_options)
                    if (const auto status = m_options->state().serviceStatusFor(c.serviceStatusUid))
                        color = status->displayColor();
                row->addWidget(
                    new ServiceOrderStatusCellWidget(c.serviceStatusName, color, false, 1, std::nullopt, false));
                auto picked = m_onPicked;
                // The loop variable refers into a local list that is gone when render() returns,
                // so the callbacks need their own copy of the order.
                const ServiceOrder copy = c;
                tile->onTap = [picked, copy] {
                    if (picked)
                        picked(copy);
                };
                tile->onEnter = [picked, copy] {
                    if (picked)
                        picked(copy);
                    return KeyResult::handled;
                };
                rows->addWidget(tile);
                m_tiles.append(tile);
            }
            // Takes up spare height, so a few rows stay together at the top.
            rows->addStretch(1);
            scroll->setWidget(list);
            const QScreen* screen = QApplication::primaryScreen();
            // At most 55% of the usable screen height, but never under 96. With 1000 pixels the
            // limit is 550: five rows ask for 5 * 52 + 4 = 264, while twenty ask for 1044, are
            // held to 550 and scroll. Without a screen, 800 is assumed, giving 440.
            const int most = std::max(96, int((screen ? screen->availableGeometry().height() : 800) * 0.55));
            scroll->setMinimumHeight(std::min(most, int(shown.size()) * 52 + 4));
            scroll->setMaximumHeight(most);
            m_results = scroll;
        }
    }
    m_resultsSlot->addWidget(m_results);
}

// Returns the picked order, or nothing when the dialog ends without a pick.
QCoro::Task<std::optional<ServiceOrder>>
ServiceShipmentFindCaseDialog::open(QWidget* context, QSet<QString> boxCaseUids, ServiceShipmentBoxContext box,
                                    std::shared_ptr<ServiceShipmentsOptionsCubit> options)
{
    auto cubit = ServiceShipmentFindCaseCubit::create(box.user, box.repository);
    auto result = std::make_shared<std::optional<ServiceOrder>>();
    // The pick callback is made before the dialog that it has to close, so it reaches the dialog
    // through this shared holder, filled further down.
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new ServiceShipmentFindCaseDialog(cubit, std::move(boxCaseUids), std::move(options),
                                                   [result, holder](ServiceOrder picked) {
                                                       *result = std::move(picked);
                                                       // The pick is stored before the pop, because the end
                                                       // of the layer is what lets open() go on and read
                                                       // it.
                                                       if (*holder)
                                                           (*holder)->pop();
                                                   });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceShipmentsFind();
    frame.width = width();
    auto* dialog = new GlobalDialog(frame, new GlobalIgnoreScan(view));
    dialog->setObjectName(QStringLiteral("ServiceShipmentFindCaseFrame"));
    *holder = dialog;
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->searchField()->lineEdit()));
    // Fills the list before anything is typed. It is not awaited, so the layer opens while the
    // search runs, and the view is already connected to see its states.
    spawn(cubit->onSearched(QString()), QStringLiteral("ServiceShipmentFindCase.first"));
    // The view may be destroyed while the layer is awaited, so it is checked before being used
    // again.
    QPointer<ServiceShipmentFindCaseDialog> guard(view);
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    if (guard)
        guard->cancelSearch();
    cubit->close();
    co_return *result;
}

// Does nothing until the box's shipment has loaded, since its items decide which cases are left
// out.
QCoro::Task<void> onFindServiceShipmentCase(QWidget* context, ServiceShipmentBoxContext box,
                                            std::shared_ptr<ServiceShipmentsOptionsCubit> options)
{
    const auto& loaded = box.cubit->state().shipment;
    if (!loaded.isComplete() || !loaded.data)
        co_return;
    // A snapshot taken before the wait: items added to the box while the dialog is open are not
    // filtered out of its list.
    QSet<QString> uids;
    for (const ServiceShipmentItem& item : loaded.data->items)
        uids.insert(item.serviceOrderUid);
    // The page may go away while the dialog is open; focus is given back only if it still exists.
    QPointer<QWidget> view(context);
    excludeFocus(context);
    auto opening = ServiceShipmentFindCaseDialog::open(context, std::move(uids), box, std::move(options));
    const std::optional<ServiceOrder> picked = co_await std::move(opening);
    if (view)
        includeFocus(view);
    // The box's cubit may have been closed during the wait, in which case the pick is dropped.
    if (picked && !box.cubit->isClosed())
        box.cubit->onCasePicked(*picked);
}

} // namespace tallyra
