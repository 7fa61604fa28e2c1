/*
 * Shows the result of receiving shipment boxes as a list of cases and lets the user finish the
 * held-back ones from their rows. The constructor builds the fixed parts once, and render()
 * rebuilds the rows from the outcome, which stays unchanged, plus two pieces of progress: the
 * cases done and the one case being worked on. A row's button starts createSaleAndSetReady(),
 * which renders before and after its wait, so the list follows that progress. While a case is
 * being worked on, neither Finish nor the frame's close handler closes the dialog. open() supplies
 * the callback that does the work and waits on the dialog layer.
 */
#include "service/shipments/dialogs/service_shipment_receive_result_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "data/device/device_context_helpers.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/ui_functions/on_create_sale_and_set_service_order_status.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/widgets/service_wrapped_label.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/layout_clear.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

constexpr char32_t kResultTillGlyph = 0xF17E;
constexpr char32_t kResultNoteGlyph = 0xF1FC;

// The icon is pinned to the top so that it stays beside the first line when a long note wraps, and
// the words take the remaining width.
QWidget* resultNoteWords(const QString& note)
{
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ServiceShipmentReceiveResultNoteWords"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new SymbolIconView(kResultNoteGlyph, 16, ThemeManager::instance().palette().textMedium);
    nameByCatalogue(icon, &AppLocalizations::serviceEventTypeNoteLabel);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(serviceWrappedLabel(note, theme.bodyMedium), 1);
    return box;
}

} // namespace

// The order matters at the end: render() writes to the held-back label, the row layout and the
// Finish button, so all three must exist before it is called. The label starts empty because
// render() sets its text and visibility.
ServiceShipmentReceiveResultDialog::ServiceShipmentReceiveResultDialog(ServiceShipmentReceiveOutcome outcome,
                                                                       std::optional<QString> readyStatusProblem,
                                                                       std::optional<QString> readyStatusUid,
                                                                       ServiceShipmentSetReady setReady,
                                                                       QWidget* parent)
    : QWidget(parent), m_outcome(std::move(outcome)), m_readyStatusProblem(std::move(readyStatusProblem)),
      m_readyStatusUid(std::move(readyStatusUid)), m_setReady(std::move(setReady))
{
    setObjectName(QStringLiteral("ServiceShipmentReceiveResultDialog"));
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_heldBack = serviceWrappedLabel(QString(), theme.bodyLarge);
    m_heldBack->setObjectName(QStringLiteral("ServiceShipmentReceiveResultHeldBack"));
    column->addWidget(m_heldBack);
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("ServiceShipmentReceiveResultList"));
    ViewStyles::box(frame, QStringLiteral("QFrame#ServiceShipmentReceiveResultList"),
                    ViewStyles::BoxLook().bordered(ViewStyles::opaque(palette.outlineLight)).rounded(8));
    auto* frameLayout = new QVBoxLayout(frame);
    // One pixel on each side keeps the scroll area from covering the frame's outline.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With a resizable content widget and no horizontal bar, rows get the width of the viewport,
    // so long texts in them have to wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(content);
    scroll->setMinimumHeight(160);
    frameLayout->addWidget(scroll);
    // The stretch gives the list the spare height, while the label above and the button below keep
    // their own.
    column->addWidget(frame, 1);

    QPointer<ServiceShipmentReceiveResultDialog> self(this);
    ButtonOptions finish;
    finish.preferredWidth = 280;
    finish.autofocus = true;
    m_finish = new GlobalButton(
        GlobalButtonKind::primary, AppLocalizations::current().serviceShipmentActFinish(),
        [self] {
            // The working check is made at the click and not only through the button's disabled
            // look. onFinish is assigned after construction, so it may still be empty here.
            if (self && !self->isWorking() && self->onFinish)
                self->onFinish();
        },
        finish);
    m_finish->setObjectName(QStringLiteral("ServiceShipmentReceiveResultFinish"));
    column->addWidget(m_finish, 0, Qt::AlignRight);
    render();
}

QString ServiceShipmentReceiveResultDialog::title() const
{
    // The number includes held-back cases, since they did arrive. With 5 items, 1 not received and
    // 2 not ready, the title says 4.
    return AppLocalizations::current().serviceShipmentActReceiveDoneTitle(m_outcome.receivedCount());
}

int ServiceShipmentReceiveResultDialog::waitingCount() const
{
    int count = 0;
    // Each case missing from m_done adds one. With 3 held-back cases and 1 of them done, the
    // result is 2, and at 0 render() hides the held-back line.
    for (const ServiceShipmentNotReady& n : m_outcome.notReady)
        count += !m_done.contains(n.serviceOrderUid);
    return count;
}

// Safe to call again at any time from the UI thread as long as the constructor has built the fixed
// widgets: nothing is patched in place, so a change to m_done or m_working shows up only after
// another call.
void ServiceShipmentReceiveResultDialog::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const TextTheme& theme = ThemeManager::instance().theme().textTheme;
    const ColorTheme& palette = ThemeManager::instance().palette();
    const int waiting = waitingCount();
    m_heldBack->setVisible(waiting > 0);
    m_heldBack->setText(l.serviceShipmentActReceiveHeldBack(waiting));
    // This comes before focus is handed out at the end, so after a finished sale the Finish button
    // is enabled again by the time it may receive focus.
    m_finish->setButtonDisabled(isWorking());
    // The rows are built anew: a focus inside them stays in the dialog, not on the page beneath.
    const QWidget* focused = QApplication::focusWidget();
    // This has to be read before the rows are cleared, because afterwards the focused button is no
    // longer there to ask about.
    const bool rowsHadFocus = focused && m_rows->parentWidget()->isAncestorOf(focused);
    clearLayoutWidgets(m_rows);

    // An empty key leaves the line without an object name.
    auto line = [](const QString& text, const QColor& color, char32_t glyph, const QString& key) {
        auto* w = new ServiceOrderIntakeCautionLineWidget(text, color, glyph);
        if (!key.isEmpty())
            w->setObjectName(key);
        return w;
    };
    // Two cases are told apart. When the note may have been saved, the refusal's text is followed
    // by the backend's message, if there is one; otherwise a plain "not saved" text comes before
    // the reason. Trimming removes the joining space when either side is empty.
    auto notSavedLines = [&](QVBoxLayout* col, const ServiceShipmentNoteNotSaved& notSaved) {
        col->addWidget(resultNoteWords(notSaved.note));
        const ServiceShipmentActRefusal& r = notSaved.refusal;
        const QString text = r.outcomeUnknown ? (r.text + u' ' + r.coreMessage.value_or(QString())).trimmed()
                                              : (l.serviceShipmentsNoteNotSaved() + u' ' + r.text).trimmed();
        col->addWidget(line(text, cautionAmber(), ViewGlyph::warning,
                            r.outcomeUnknown ? QStringLiteral("ServiceShipmentReceiveResultNoteMayHaveSaved")
                                             : QStringLiteral("ServiceShipmentReceiveResultNoteNotSaved")));
    };
    bool first = true;
    // The lines callback runs inside this call, before addRow returns, which is why callers can
    // capture locals and loop variables by reference. A null action leaves the whole width to the
    // text.
    auto addRow = [&](const QString& key, const QString& number, const QString& title,
                      const std::function<void(QVBoxLayout*)>& lines, QWidget* action) {
        // Dividers go before every row but the first, so none trails the last row, whichever of
        // the three groups below happen to be empty.
        if (!first) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            ViewStyles::lineColor(divider, ViewStyles::opaque(palette.divider));
            m_rows->addWidget(divider);
        }
        first = false;
        auto* row = new QWidget;
        row->setObjectName(key);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(12);
        auto* col = new QVBoxLayout;
        col->setSpacing(4);
        // The label renders rich text, so number and title are escaped: a title such as "A<B"
        // appears as typed instead of being read as markup.
        QString head = QStringLiteral("<b>%1</b>").arg(number.toHtmlEscaped());
        if (!title.isEmpty())
            head += QStringLiteral(" · ") + title.toHtmlEscaped();
        auto* headLabel = new QLabel(head);
        headLabel->setTextFormat(Qt::RichText);
        headLabel->setWordWrap(true);
        ControlStyles::textStyle(headLabel, theme.bodyMedium);
        // Limits the heading to about two text lines, with two pixels to spare, so a very long
        // title cannot stretch its row.
        headLabel->setMaximumHeight(headLabel->fontMetrics().lineSpacing() * 2 + 2);
        col->addWidget(headLabel);
        lines(col);
        h->addLayout(col, 1);
        if (action) {
            action->setMaximumWidth(300);
            h->addWidget(action, 0, Qt::AlignVCenter);
        }
        m_rows->addWidget(row);
    };

    // Cases that were not received come first and have no action, because the sale and ready step
    // applies to held-back cases only.
    for (const ServiceShipmentNotReceived& n : m_outcome.notReceived)
        addRow(
            QStringLiteral("ServiceShipmentReceiveResultNotReceived-") + n.item.serviceOrderUid, n.item.serviceNumber,
            n.item.title,
            [&](QVBoxLayout* col) {
                col->addWidget(line(n.refusal.text, destructiveRed(), ViewGlyph::warning, {}));
                if (n.refusal.coreMessage)
                    col->addWidget(line(*n.refusal.coreMessage, destructiveRed(), ViewGlyph::warning, {}));
                // The note is shown again so that its words are not lost to the user along with
                // the failed receive.
                if (!n.note.isEmpty()) {
                    col->addWidget(resultNoteWords(n.note));
                    auto* never = serviceWrappedLabel(l.serviceShipmentsNoteNotSaved(),
                                                      theme.bodySmall.withColor(palette.textMedium));
                    never->setObjectName(QStringLiteral("ServiceShipmentReceiveResultNoteNeverSent"));
                    col->addWidget(never);
                }
            },
            nullptr);

    QPointer<ServiceShipmentReceiveResultDialog> self(this);
    QList<GlobalButton*> saleButtons;
    for (const ServiceShipmentNotReady& n : m_outcome.notReady) {
        const bool isDone = m_done.contains(n.serviceOrderUid);
        QWidget* action = nullptr;
        // A held-back case gets the sale button only while it is not done and a ready status is
        // known. Without that status it gets an explanation in the same place, and once done it
        // gets neither.
        if (!isDone && m_readyStatusUid) {
            ButtonOptions options;
            options.symbol = kResultTillGlyph;
            // One case is handled at a time. If A is being worked on among A, B and C, A shows as
            // working while B and C are disabled; with m_working empty, all three can be pressed.
            options.working = m_working == n.serviceOrderUid;
            options.disabled = m_working.has_value() && m_working != n.serviceOrderUid;
            // The click comes after render() has returned, so the button keeps its own copy of the
            // uid and a guarded pointer to the dialog, not references to the loop variable.
            const QString uid = n.serviceOrderUid;
            auto* button = new GlobalButton(
                GlobalButtonKind::primary, l.serviceOrderStatusSaleFirstAction(),
                [self, uid] {
                    if (self)
                        spawn(self->createSaleAndSetReady(uid), QStringLiteral("ServiceShipmentReceiveResult.sale"));
                },
                options);
            button->setObjectName(QStringLiteral("ServiceShipmentReceiveResultCreateSale"));
            nameRowButton(button, &AppLocalizations::serviceOrderStatusSaleFirstAction,
                          [row = n.serviceNumber] { return row; });
            // The uid is kept on the button so that the focus step at the end can find the row
            // being worked on.
            button->setProperty("tallyraKey", uid);
            saleButtons.append(button);
            action = button;
        } else if (!isDone) {
            // A known reason for the missing status is shown as an error; without one, the neutral
            // text says that there is no ready status.
            auto* info = m_readyStatusProblem
                ? line(*m_readyStatusProblem, destructiveRed(), ViewGlyph::warning, {})
                : line(l.serviceShipmentActNoReadyStatus(), palette.textMedium, ViewGlyph::info, {});
            info->setObjectName(QStringLiteral("ServiceShipmentReceiveResultNoStatus"));
            action = info;
        }
        addRow(
            QStringLiteral("ServiceShipmentReceiveResultRow-") + n.serviceOrderUid, n.serviceNumber,
            m_outcome.titleOf(n.serviceOrderUid).value_or(QString()),
            [&](QVBoxLayout* col) {
                // Being done outranks the original reason, so a case set ready here no longer
                // shows why it was held back. A sale that was not requested gets a quiet text, and
                // other reasons show their message unless it is empty.
                if (isDone)
                    col->addWidget(line(l.serviceShipmentActReadyForPickup(n.serviceNumber),
                                        ThemeManager::instance().palette().success, ViewGlyph::checkCircle,
                                        QStringLiteral("ServiceShipmentReceiveResultReady")));
                else if (n.reason == ServiceShipmentReceiveNotReadyReasonENUM::saleNotRequested)
                    col->addWidget(serviceWrappedLabel(l.serviceShipmentActSaleNotRequested(),
                                                       theme.bodySmall.withColor(palette.textMedium)));
                else if (!n.message.isEmpty())
                    col->addWidget(line(n.message, cautionAmber(), ViewGlyph::warning, {}));
                // Kept outside the chain above: a note that failed to save is still reported after
                // the case itself has been set ready.
                if (m_outcome.notesNotSaved.contains(n.serviceOrderUid))
                    notSavedLines(col, m_outcome.notesNotSaved.value(n.serviceOrderUid));
            },
            action);
    }
    // Cases that need nothing more are listed only for a receive across boxes. For a single box
    // they appear just in the title's count.
    if (m_outcome.isAcrossBoxes)
        for (const ServiceShipmentItem& item : m_outcome.readyCases())
            addRow(
                QStringLiteral("ServiceShipmentReceiveResultReceived-") + item.serviceOrderUid, item.serviceNumber,
                item.title,
                [&](QVBoxLayout* col) {
                    col->addWidget(line(l.serviceShipmentStatusReceivedLabel(),
                                        ThemeManager::instance().palette().success, ViewGlyph::checkCircle, {}));
                    if (m_outcome.notesNotSaved.contains(item.serviceOrderUid))
                        notSavedLines(col, m_outcome.notesNotSaved.value(item.serviceOrderUid));
                },
                nullptr);
    // Takes up the spare height below, so a short list stays at the top instead of spreading out.
    m_rows->addStretch(1);
    // Up and down move between the sale buttons.
    for (int i = 0; i + 1 < saleButtons.size(); ++i)
        QWidget::setTabOrder(saleButtons[i], saleButtons[i + 1]);
    // Focus goes to the button being worked on, otherwise to the first remaining sale button,
    // otherwise to Finish. If focus was outside the rows, it is left where it was.
    if (rowsHadFocus) {
        QWidget* target = saleButtons.isEmpty() ? static_cast<QWidget*>(m_finish) : saleButtons.first();
        for (GlobalButton* button : saleButtons)
            if (m_working && button->property("tallyraKey").toString() == *m_working)
                target = button;
        FocusNodeX::requestFocus(target);
    }
}

QCoro::Task<void> ServiceShipmentReceiveResultDialog::createSaleAndSetReady(QString serviceOrderUid)
{
    // Refuses to start without a ready status, without a callback, or while another case is in
    // progress. The last check is what keeps m_working to a single case even if a second click
    // gets through.
    if (!m_readyStatusUid || m_working || !m_setReady)
        co_return;
    QPointer<ServiceShipmentReceiveResultDialog> self(this);
    // Set before rendering and before the wait, so the other buttons and Finish are already
    // blocked when the work begins.
    m_working = serviceOrderUid;
    render();
    auto setting = m_setReady(serviceOrderUid, *m_readyStatusUid);
    const bool ok = co_await std::move(setting);
    // The dialog may have been destroyed during the wait, so no member can be touched until this
    // check has passed.
    if (!self)
        co_return;
    // Cleared on success and on a false result alike. After false the case is not added to m_done,
    // so its button comes back and can be pressed again.
    m_working.reset();
    if (ok)
        m_done.insert(serviceOrderUid);
    render();
}

QCoro::Task<void> ServiceShipmentReceiveResultDialog::open(QWidget* context, ServiceShipmentReceiveOutcome outcome,
                                                           std::optional<QString> readyStatusProblem,
                                                           std::optional<QString> readyStatusUid)
{
    const ServiceShipmentActRepositories& repositories = openerSet<ServiceShipmentActRepositories>();
    // The callback may run long after this point, so the opening widget is held through a guarded
    // pointer that turns null if the widget is destroyed.
    QPointer<QWidget> opener(context);
    ServiceShipmentSetReady setReady;
    // Both a missing provider and a provider that returns nothing leave setReady empty, which
    // createSaleAndSetReady() checks for.
    if (std::optional<ServiceRepository> found = repositories.service ? repositories.service() : std::nullopt) {
        const ServiceRepository repository = std::move(*found);
        setReady = [opener, repository](QString uid, QString status) -> QCoro::Task<bool> {
            auto setting = onCreateSaleAndSetServiceOrderStatus(opener.data(), repository, uid, status);
            co_return co_await std::move(setting);
        };
    }
    auto* view = new ServiceShipmentReceiveResultDialog(std::move(outcome), std::move(readyStatusProblem),
                                                        std::move(readyStatusUid), std::move(setReady));
    // The close handler is needed in the frame's options before the dialog can be constructed. It
    // therefore captures this shared, still empty pointer, which is filled in once the dialog
    // exists.
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    QPointer<ServiceShipmentReceiveResultDialog> guard(view);
    const auto close = [holder, guard] {
        // Does nothing if the dialog is already gone or a case is being worked on. Finish and the
        // frame's own close share this handler, so both follow the same rule.
        if (*holder && !(guard && guard->isWorking()))
            (*holder)->pop();
    };
    view->onFinish = close;
    GlobalDialogOptions frame;
    frame.dialogTitle = view->title();
    frame.width = touchModeAdaptiveValue(kWidth, kTouchWidth);
    frame.onClose = close;
    auto* dialog = new GlobalDialog(frame, new GlobalIgnoreScan(view));
    dialog->setObjectName(QStringLiteral("ServiceShipmentReceiveResultFrame"));
    *holder = dialog;
    DialogLayer* layer = dialog->makeLayer(false);
    // Names Finish as the widget to focus first, passed as a QWidget pointer because the
    // property's reader has to ask for the exact stored type.
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->finishButton()));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
}

} // namespace tallyra
