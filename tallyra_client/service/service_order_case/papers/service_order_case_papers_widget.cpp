/*
 * Shows the papers button with its menu and opens a case document as PDF in a viewer that can also
 * e-mail it. The menu is built anew from the papers cubit's state at each opening, so its labels
 * follow the printers read so far. A document goes from the case state, for the damage report
 * through the photo dialog, to the PDF read behind the overlay and then to the viewer. Menu
 * actions run as spawned tasks and may outlast the widget, so they reach it through a QPointer.
 */
#include "service/service_order_case/papers/service_order_case_papers_widget.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "data/models/service/service_order.h"
#include "data/repository/asset_repository.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/papers/service_order_case_papers_cubit.h"
#include "service/service_order_case/papers/service_order_case_papers_rules.h"
#include "service/service_order_case/papers/service_order_paper_email_dialog.h"
#include "service/service_order_case/papers/service_order_paper_photos_dialog.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

ServiceOrderCasePapersWidget::ServiceOrderCasePapersWidget(std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                           std::shared_ptr<ServiceOrderCasePapersCubit> papers,
                                                           QWidget* parent)
    : QWidget(parent), m_caseCubit(std::move(caseCubit)), m_papers(std::move(papers))
{
    setObjectName(QStringLiteral("ServiceOrderCasePapers"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ButtonOptions options;
    options.symbol = ViewGlyph::print;
    options.shortcut = ShortcutConfig(Qt::Key_P, true);
    m_button = new GlobalButton(
        GlobalButtonKind::secondary, AppLocalizations::current().print(), [this] { open(); }, options);
    m_button->setObjectName(QStringLiteral("ServiceOrderCasePapersButton"));
    row->addWidget(m_button);
    // Started with the widget so that the menu can name printers early. The button works before
    // the read ends; its print entries then have the plain label.
    spawn(m_papers->onInit(), QStringLiteral("service papers printers"));
}

// Closes the cubit although others may still hold it through a shared pointer, so a cubit given to
// this widget must not be needed after it.
ServiceOrderCasePapersWidget::~ServiceOrderCasePapersWidget() { m_papers->close(); }

// Lists the documents first, then the print entries, then the entries to change a printer. Labels
// are a snapshot of the state, but an action reads the state again when it is pressed.
QList<GlobalButtonOptionsItem> ServiceOrderCasePapersWidget::entries()
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<GlobalButtonOptionsItem> out;
    QPointer<ServiceOrderCasePapersWidget> self(this);
    for (ServiceOrderDocumentTypeENUM type : ServiceOrderDocumentTypeENUMX::validValues())
        out.append(GlobalButtonOptionsItem{label(type), [self, type] {
                                               if (self)
                                                   spawn(onOpenServiceOrderCasePaper(self, self->m_caseCubit, type),
                                                         QStringLiteral("service paper"));
                                           }});
    const ServiceOrderCasePapersState& s = m_papers->state();
    for (ServiceOrderPrintTypeENUM type : serviceIntakePrintTypes()) {
        // The print looks its printer up in the same way, so the label names the one a press would
        // use.
        const std::optional<Printer> printer = s.printOf(type).printer();
        GlobalButtonOptionsItem entry{printer ? ServiceIntakePrintTypeX::printOnLabel(type, printer->name)
                                              : ServiceIntakePrintTypeX::printLabel(type),
                                      [self, type] {
                                          if (self)
                                              spawn(onPrintServiceOrderCasePrint(self, type, self->m_papers),
                                                    QStringLiteral("service paper print"));
                                      }};
        entry.icon = SymbolIcon{ViewGlyph::print};
        out.append(entry);
    }
    for (ServiceOrderPrintTypeENUM type : serviceIntakePrintTypes()) {
        const AsyncData<QList<Printer>>& printers = s.printOf(type).printers;
        // Changing needs a second printer: none or one gives no entry, two or more do.
        if (!printers.data || printers.data->size() < 2)
            continue;
        out.append(GlobalButtonOptionsItem{type == ServiceOrderPrintTypeENUM::intakeSlip
                                               ? l.serviceOrderPaperChangeSlipPrinter()
                                               : l.serviceOrderPaperChangeLabelPrinter(),
                                           [self, type] {
                                               if (self)
                                                   spawn(onPrintServiceOrderCasePrint(self, type, self->m_papers, true),
                                                         QStringLiteral("service paper print"));
                                           }});
    }
    return out;
}

void ServiceOrderCasePapersWidget::open()
{
    if (m_menuOpen)
        return;
    // Set before the task starts and cleared when the menu has closed, so a click or the shortcut
    // meanwhile does not open a second menu.
    m_menuOpen = true;
    QPointer<ServiceOrderCasePapersWidget> self(this);
    // Captures nothing and takes its data as parameters on purpose: a coroutine keeps its
    // parameters in its own frame, while captures would end with this lambda when open() returns.
    auto showing = [](QPointer<ServiceOrderCasePapersWidget> self,
                      QList<GlobalButtonOptionsItem> items) -> QCoro::Task<void> {
        auto menu = GlobalButtonOptions::showOptions(self->m_button, Qt::BottomEdge, std::move(items));
        co_await std::move(menu);
        if (self)
            self->m_menuOpen = false;
    };
    spawn(showing(self, entries()), QStringLiteral("service papers menu"));
}

// A width of 1920 gives 760 and one of 800 gives 752; the cap takes over from 808 on.
int serviceOrderPaperViewerWidth(int screenWidth) { return std::min(screenWidth - 48, 760); }

namespace {

int paperViewerWidthFor(const QWidget* context)
{
    const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    // Without a screen 808 is assumed, which gives 808 - 48 = 760, the full width.
    return serviceOrderPaperViewerWidth(screen ? screen->availableGeometry().width() : 808);
}

// What the viewer's e-mail action remembers while the viewer is open.
struct ServiceOrderPaperEmailMemory {
    // Written by the callback passed to onEmailServiceOrderCasePaper and handed back to it at the
    // next press.
    std::optional<QString> unknownAddress;
};

} // namespace

QCoro::Task<void> onOpenServiceOrderCasePaper(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                              ServiceOrderDocumentTypeENUM type)
{
    QPointer<QWidget> view(context);
    if (!caseCubit)
        co_return;
    // A copy, so that the photos offered, the uids and the PDF belong to the case as it was at the
    // press, even if its state changes while the photo dialog is open.
    const ServiceOrderCaseState s = caseCubit->state();
    if (!s.serviceOrder.isComplete() || !s.serviceOrder.data)
        co_return;
    const ServiceOrder c = *s.serviceOrder.data;
    const QString tenantUid = caseCubit->user().tenantUid;
    // Stays without a value for other document types, when no photo can be offered and when none
    // was picked. The PDF read then gets no list at all, not an empty one.
    std::optional<QList<QString>> photos;
    if (type == ServiceOrderDocumentTypeENUM::damageReport) {
        const QList<ServiceOrderAsset> offered = serviceOrderPaperPhotoChoices(c.assets);
        // Having no photos does not stop the report: the banner says so and the document opens
        // without them.
        if (offered.isEmpty()) {
            GlobalBanner::showInfoBanner(AppLocalizations::current().serviceOrderPaperNoPhotos());
        } else {
            auto choosing = ServiceOrderPaperPhotosDialog::open(
                view, AssetRepository(caseCubit->serviceRepository().api()), tenantUid, type, offered, c.serviceNumber);
            const std::optional<QList<QString>> chosen = co_await std::move(choosing);
            // No list means the dialog ended without an answer, and nothing opens. An empty list
            // is an answer and opens the report without photos.
            if (!chosen || !view)
                co_return;
            if (!chosen->isEmpty())
                photos = *chosen;
        }
    }
    // Shared, because the action is a std::function and may be copied: its copies write to and
    // read from the same memory.
    auto memory = std::make_shared<ServiceOrderPaperEmailMemory>();
    GlobalPdfViewerEmailAction email;
    email.label = AppLocalizations::current().serviceOrderPaperSend();
    // The action holds the case weakly. The lock keeps it for the length of one send, and a press
    // after the case is gone does nothing.
    std::weak_ptr<ServiceOrderCaseCubit> weakCase = caseCubit;
    // The e-mail gets the same photos as the PDF shown, with an empty list standing for none.
    const QList<QString> photoUids = photos.value_or(QList<QString>{});
    email.onPressed = [weakCase, memory, type, photoUids](QWidget* viewer) -> QCoro::Task<void> {
        const std::shared_ptr<ServiceOrderCaseCubit> held = weakCase.lock();
        if (!held)
            co_return;
        auto emailing = onEmailServiceOrderCasePaper(
            viewer, photoUids, held, [memory](const QString& address) { memory->unknownAddress = address; }, type,
            memory->unknownAddress);
        co_await std::move(emailing);
    };
    auto opening = onOpenServiceOrderPaper(view, caseCubit->serviceRepository(), c.serviceOrderUid, s.storeUid,
                                           tenantUid, type, photos, email);
    co_await std::move(opening);
}

QCoro::Task<void> onOpenServiceOrderPaper(QWidget* context, ServiceRepository service, QString serviceOrderUid,
                                          QString storeUid, QString tenantUid, ServiceOrderDocumentTypeENUM type,
                                          std::optional<QList<QString>> assetUids,
                                          std::optional<GlobalPdfViewerEmailAction> emailAction)
{
    QPointer<QWidget> view(context);
    GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(context);
    LoadingOverlayHold hold = overlay ? overlay->hold() : LoadingOverlayHold();
    std::optional<Base64EncodedFile> file;
    std::exception_ptr failure;
    try {
        auto reading = service.getServiceOrderReportAsPdf(assetUids, serviceOrderUid, storeUid, tenantUid, type);
        file = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // The exception is kept and handled after the try, so this one release serves both paths and
    // comes before the banner or the viewer.
    hold.release();
    if (failure) {
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
        co_return;
    }
    // The error banner above does not need the view, but the viewer opens on it, so a view
    // destroyed during the read ends here.
    if (!view)
        co_return;
    // The file has a value here: it is unset only if the read threw, and that path has returned.
    auto showing = GlobalPdfViewerDialog::open(view, *file, emailAction, paperViewerWidthFor(view));
    co_await std::move(showing);
}

} // namespace tallyra
