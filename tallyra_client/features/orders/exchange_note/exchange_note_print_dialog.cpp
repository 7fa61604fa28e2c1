/*
 * Builds the dialog that lists order lines with a print button each and connects it to the print
 * cubit. A shared parts object ties the cubit to the widgets: a button press goes through print to
 * the cubit, whose change signal comes back to render, which updates the buttons and shows
 * banners. The coroutine in open owns the parts until the layer closes and then closes the cubit;
 * the widgets' callbacks hold them only weakly.
 */
#include "features/orders/exchange_note/exchange_note_print_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

constexpr int kExchangeNoteButtonColumn = 56;
constexpr int kExchangeNoteSkuColumn = 200;

struct ExchangeNoteRow {
    QString orderItemUid;
    // The button belongs to the widget tree and not to this row, so it may be gone when a late
    // state arrives.
    QPointer<GlobalButton> button;
};

struct ExchangeNoteDialogParts : std::enable_shared_from_this<ExchangeNoteDialogParts> {
    ExchangeNotePrintDialogArgs args;
    std::shared_ptr<ExchangeNotePrintCubit> cubit;
    QPointer<GlobalDialog> dialog;
    GlobalDateFieldWidget* date = nullptr;
    QList<ExchangeNoteRow> rows;
    // The state drawn last, none before the first render; render compares against it to find out
    // what is new.
    std::optional<ExchangeNotePrintState> shown;

    void render();
    void print(const QString& orderItemUid);
};

void ExchangeNoteDialogParts::render()
{
    const ExchangeNotePrintState s = cubit->state();
    // Each button is set on every pass, so the one that was working is released as soon as the
    // state moves on.
    for (const ExchangeNoteRow& row : rows)
        if (row.button)
            row.button->setWorking(s.printExchangeNoteState.isInProgressWithSubject(row.orderItemUid));
    const AsyncStatus before = shown ? shown->printExchangeNoteState.status : AsyncStatus::idle;
    const AsyncState<>& now = s.printExchangeNoteState;
    // A banner appears only when the status or the line has changed, so rendering the same outcome
    // twice does not announce it twice. Going from in progress to complete for a line shows one
    // banner; a date change then sets idle and shows none.
    if (now.status != before || (shown && now.subject != shown->printExchangeNoteState.subject)) {
        const AppLocalizations& l = AppLocalizations::current();
        if (now.isComplete())
            GlobalBanner::showSuccessBanner(l.exchangeNoteWasSentToPrinter());
        else if (now.isError())
            GlobalBanner::showErrorBanner(failureText(now.error));
    }
    shown = s;
}

void ExchangeNoteDialogParts::print(const QString& orderItemUid)
{
    // Any result from the date field's check ends the print here, before something is sent.
    if (date->validate())
        return;
    // Owns the cubit and copies of both uids, so it can still run after the user has answered the
    // question below, without touching the parts.
    auto send = [cubit = cubit, orderItemUid, printerUid = args.printerUid] {
        return cubit->onPrintExchangeNote(orderItemUid, printerUid);
    };
    // The line's earlier note may have printed: a second one only on the user's yes.
    if (!cubit->state().printMayHaveGone.contains(orderItemUid)) {
        spawn(send(), QStringLiteral("ExchangeNote.print"));
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    askThenSendAgain(dialog, l.exchangeNoteDialogTitle(), l.printAgainAfterLostAnswer(), send);
}

QLabel* exchangeNoteCell(const QString& text, int width = 0)
{
    auto* label = plainLabel(text);
    // Names and SKUs are data: a name containing <b> is shown as typed instead of being read as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

} // namespace

QCoro::Task<void> ExchangeNotePrintDialog::open(QWidget* context, ExchangeNotePrintDialogArgs args)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ExchangeNoteDialogParts>();
    const QDateTime now = appClock().now();
    // Has to come before args is moved into the parts, because the order, receipt and valid days
    // are read from it here.
    parts->cubit =
        ExchangeNotePrintCubit::create(args.backend, args.tenantUid, args.order.orderUid, args.order.storeUid,
                                       args.receiptUid, ExchangeNotePrintCubit::defaultValidUntil(now, args.validDays));
    parts->args = std::move(args);
    // The widgets' callbacks capture this weak pointer, so they do not keep the parts alive and do
    // nothing once open has finished.
    std::weak_ptr<ExchangeNoteDialogParts> weak = parts;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    GlobalDateFieldOptions d;
    d.label = l.validTo();
    // The optional is filled by now: create has already published the default date.
    d.initialDate = parts->cubit->state().exchangeNoteValidUntil->date();
    d.firstDate = now.date();
    d.lastDate = now.date().addDays(365);
    d.isRequired = true;
    d.showCalendarButton = true;
    d.onChanged = [weak](std::optional<QDate> date) {
        auto p = weak.lock();
        // An emptied or invalid date does not reach the cubit, which keeps its previous one.
        if (!p || !date || !date->isValid())
            return;
        // The time of day of the default date stays.
        const QTime time = p->cubit->state().exchangeNoteValidUntil.value_or(QDateTime()).time();
        // With a default of 14 March 15:30, picking 20 March gives 20 March 15:30; midnight is
        // used when there is no valid time to keep.
        p->cubit->onDateChanged(QDateTime(*date, time.isValid() ? time : QTime(0, 0)));
    };
    parts->date = new GlobalDateFieldWidget(d);
    parts->date->setObjectName(QStringLiteral("exchangeNoteDate"));
    parts->date->setFixedWidth(300);
    column->addWidget(parts->date);

    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("exchangeNoteTable"));
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    // An empty widget as wide as the print buttons, so that the titles line up with the cells
    // below them.
    auto* buttonColumn = new QWidget;
    buttonColumn->setFixedWidth(kExchangeNoteButtonColumn);
    header->addWidget(buttonColumn);
    header->addWidget(styledLabel(l.sku(), [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; }));
    header->itemAt(header->count() - 1)->widget()->setFixedWidth(kExchangeNoteSkuColumn);
    header->addWidget(styledLabel(l.name(), [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; }), 1);
    rows->addLayout(header);
    for (const OrderItem& item : parts->args.order.items) {
        if (parts->args.receiptUid && item.orderReceiptUid != *parts->args.receiptUid)
            continue;
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        const QString uid = item.orderItemUid;
        ButtonOptions printing;
        printing.symbol = ViewGlyph::print;
        printing.fixedWidth = kExchangeNoteButtonColumn;
        auto* button = new GlobalButton(
            GlobalButtonKind::secondary, QString(),
            [weak, uid] {
                if (auto p = weak.lock())
                    p->print(uid);
            },
            printing);
        button->setObjectName(QStringLiteral("exchangeNotePrint"));
        // The button shows only a glyph, so its name is built from the print text and the
        // product's name.
        nameRowButton(button, &AppLocalizations::print, [row = item.name] { return row; });
        row->addWidget(button);
        row->addWidget(exchangeNoteCell(item.sku, kExchangeNoteSkuColumn));
        row->addWidget(exchangeNoteCell(item.name), 1);
        rows->addLayout(row);
        parts->rows.append({uid, button});
    }
    // Takes up spare height, keeping a short list of rows at the top.
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(table);
    // A table 120 high gets a minimum of 124; one 900 high stops at 500 and scrolls.
    scroll->setMinimumHeight(std::min(500, table->sizeHint().height() + 4));
    scroll->setMaximumHeight(500);
    column->addWidget(scroll);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.exchangeNoteDialogTitle();
    frame.width = 800;
    frame.onClose = closeUnlessWriting(writesRunning(std::weak_ptr<ExchangeNotePrintCubit>(parts->cubit),
                                                     &ExchangeNotePrintState::printExchangeNoteState),
                                       [weak] {
                                           if (auto p = weak.lock(); p && p->dialog)
                                               p->dialog->pop();
                                       });
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("exchangeNotePrintDialog"));
    parts->dialog = dialog;
    // The dialog is the connection's context object, so Qt drops the connection when the dialog is
    // destroyed.
    QObject::connect(parts->cubit.get(), &CubitBase::changed, dialog, [weak] {
        if (auto p = weak.lock())
            p->render();
    });
    // The cubit published its first state before the connection existed, so that state is drawn by
    // hand; it also becomes the baseline for later banners.
    parts->render();
    DialogLayer* layer = dialog->makeLayer(false);
    // The first row's print button has the focus.
    if (!parts->rows.isEmpty() && parts->rows.first().button)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(parts->rows.first().button.data()));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    // Reached once the layer is gone. A print still under way keeps the cubit object alive through
    // its own pointer.
    parts->cubit->close();
}

} // namespace tallyra
