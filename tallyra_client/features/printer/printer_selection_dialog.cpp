/*
 * Shows a printer picker as a dialog and waits for its result. open() creates the cubit, redraws
 * on its changes and suspends until the layer closes; the tiles built in between write the chosen
 * uid into a shared PrinterDialogParts and pop the dialog. That struct links the coroutine, the
 * callbacks and the widgets: the coroutine holds it strongly, the callbacks weakly.
 */
#include "features/printer/printer_selection_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/ui/keyboard_traversal.h"
#include "features/printer/printer_search_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr int kPrinterListMaxHeight = 400;

// The widgets are QPointers because Qt's parent tree owns them and may delete them first; the
// pointer then reads as null.
struct PrinterDialogParts {
    std::shared_ptr<PrinterSearchCubit> cubit;
    QPointer<GlobalDialog> dialog;
    QPointer<QVBoxLayout> holder;
    QPointer<QWidget> body;
    // Status of the body on screen; empty until the first render, so that render is not skipped.
    std::optional<AsyncStatus> shownStatus;
    // Stays empty when the dialog closes without a tile being tapped, and open() returns it as it
    // is.
    std::optional<QString> result;
};

QWidget* printerListBody(const std::shared_ptr<PrinterDialogParts>& parts, const QList<BasicPrinter>& printers)
{
    if (printers.isEmpty()) {
        auto* none = new GlobalInfoWidget(GlobalInfoWidgetTypeENUM::info,
                                          AppLocalizations::current().noPrintersFoundForAction());
        none->setObjectName(QStringLiteral("printerNoneFound"));
        return none;
    }
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    // A strong pointer here would keep the parts, and with them the cubit, alive as long as the
    // tiles.
    std::weak_ptr<PrinterDialogParts> weak = parts;
    bool first = true;
    for (const BasicPrinter& p : printers) {
        GlobalListTileOptions o;
        o.title = p.name;
        o.autofocus = first;
        first = false;
        const QString uid = p.printerUid;
        o.onTap = [weak, uid] {
            if (auto s = weak.lock()) {
                // Set before pop(), because closing the dialog lets open() resume and return this
                // value.
                s->result = uid;
                if (s->dialog)
                    s->dialog->pop(true);
            }
        };
        auto* tile = new GlobalListTileWidget(o);
        tile->setObjectName(QStringLiteral("printerTile"));
        tile->setProperty("printerUid", uid);
        rows->addWidget(tile);
    }
    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, column);
    auto* scroll = new GlobalSingleChildScrollViewWidget(traversal);
    scroll->setMaximumHeight(kPrinterListMaxHeight);
    scroll->setObjectName(QStringLiteral("printerList"));
    return scroll;
}

void renderPrinterDialog(const std::shared_ptr<PrinterDialogParts>& parts)
{
    const PrinterSearchState& s = parts->cubit->state();
    // The body is redrawn on a change of status alone, so a state that differs in other fields
    // leaves the present body in place.
    if (!parts->holder || parts->shownStatus == s.storePrinters.status)
        return;
    parts->shownStatus = s.storePrinters.status;
    if (parts->body) {
        // deleteLater() waits for the event loop, so the old body is hidden now to keep it from
        // showing beside the new one.
        parts->body->hide();
        parts->body->deleteLater();
    }
    QWidget* body = nullptr;
    if (s.storePrinters.isInProgress()) {
        body = new QWidget;
        auto* centre = new QVBoxLayout(body);
        centre->addWidget(new GlobalWorkingIndicatorWidget(40), 0, Qt::AlignCenter);
        body->setMinimumHeight(80);
        body->setObjectName(QStringLiteral("printerWorking"));
    } else if (s.storePrinters.isError()) {
        auto* label = new QLabel(failureText(s.storePrinters.error));
        // Keeps markup characters in an error message from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setObjectName(QStringLiteral("printerError"));
        body = label;
    } else {
        body = printerListBody(parts, s.allPrinters());
    }
    parts->body = body;
    parts->holder->addWidget(body);
}

} // namespace

QCoro::Task<std::optional<QString>> PrinterSelectionDialog::open(QWidget* context, PrinterRepository repository,
                                                                 AvailablePrintActionENUM action,
                                                                 QList<BasicPrinter> printers, bool useStorePrinters)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<PrinterDialogParts>();
    parts->cubit = PrinterSearchCubit::create(action, std::move(printers), std::move(repository), useStorePrinters);
    const auto cubit = parts->cubit;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    parts->holder = column;

    GlobalDialogOptions frame;
    frame.dialogTitle = l.selectPrinterDialogTitle();
    if (useStorePrinters)
        frame.dialogSubtitle = l.selectPrinterDialogUseStorePrintersSubtitle();
    frame.width = 500;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("printerSelectionDialog"));
    parts->dialog = dialog;
    std::weak_ptr<PrinterDialogParts> weak = parts;
    QObject::connect(cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            renderPrinterDialog(p);
    });
    // create() has already started the load, so its first changes may have come before the
    // connection; this call draws the state reached so far.
    renderPrinterDialog(parts);

    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    cubit->close();
    co_return parts->result;
}

} // namespace tallyra
