/*
 * Builds the print and result parts of the intake: a tick and a printer choice per paper, the
 * receipt with its buttons, and the notice for units whose outcome is unknown. The tick, printer
 * and result widgets read the cubit's state in render(), which runs once at construction and again
 * on the changed signal; the user's input goes back as calls on the cubit. The printer and result
 * widgets join what they show into a shape string and rebuild only when it differs, so a newly
 * shown value has to go into the shape too. Rebuilt content is hidden and deleted later, so
 * callbacks hold the cubit and copies of the case, and reach widgets through QPointer.
 */
#include "service/service_order_intake/widgets/service_order_intake_print_views.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "data/repository/service_repository.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_order_intake/state/service_order_intake_cubit.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "service/service_order_intake/widgets/service_order_intake_compact.h"
#include "service/service_order_intake/widgets/service_order_intake_dropdown_traversal.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/widgets/service_order_paper_viewer.h"
#include "service/widgets/service_wrapped_label.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/create_dialog.h"
#include "widgets/dropdown_button.h"
#include "widgets/elided_label.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

Q_LOGGING_CATEGORY(lcServiceIntakePrint, "tallyra.service.intake.print", QtInfoMsg)

namespace tallyra {

namespace {

QColor printViewsWarningAmber() { return cautionBrown(); }
QColor printViewsSuccessGreen() { return doneGreen(); }

QLabel* printViewsSecondary(const QString& text)
{
    const auto& theme = ThemeManager::instance();
    return serviceWrappedLabel(text, theme.theme().textTheme.bodyMedium.withColor(theme.palette().textMedium));
}

// The line is returned without a parent; the layout it is added to gives it one and so takes care
// of its deletion.
QWidget* printViewsDivider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    ViewStyles::box(line, QString(),
                    ViewStyles::BoxLook()
                        .filled(ViewStyles::translucent(ThemeManager::instance().palette().divider))
                        .withoutBorder());
    return line;
}

ButtonOptions printViewsButtonOptions()
{
    ButtonOptions options;
    options.large = touchModeAdaptiveValue(false, true);
    return options;
}

} // namespace

// ---- Tick ----

ServiceOrderIntakePrintChoiceTickWidget::ServiceOrderIntakePrintChoiceTickWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceOrderPrintTypeENUM type, FocusNode* focusNode,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_type(type)
{
    setObjectName(QStringLiteral("ServiceIntakePrintTick/") + memberName(type));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    GlobalCheckboxListTileOptions options;
    options.titleText = ServiceIntakePrintTypeX::printLabel(type);
    options.focusNode = focusNode;
    options.height = ServiceOrderIntakeCompact::controlHeight();
    // The parameter was moved into m_cubit, so the callback's share is copied from the member. The
    // callback holds the cubit and the type but not this widget.
    auto cubitRef = m_cubit;
    options.onChanged = [cubitRef, type](bool ticked) { cubitRef->onPrintTickChanged(type, ticked); };
    m_tick = new GlobalCheckboxListTileWidget(options);
    column->addWidget(m_tick);
    // The signal reports only later changes, so render() is also called once by hand. Both come
    // after m_tick is made, since render() uses it without a check.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakePrintChoiceTickWidget::render);
    render();
}

// The width a tick needs for its whole label: the text in the application font, rounded up, plus a
// fixed 64. A label of 120.3 gives 121 + 64 = 185. It is static so that the layout can be chosen
// by type alone, without asking a widget.
int ServiceOrderIntakePrintChoiceTickWidget::fullWidth(ServiceOrderPrintTypeENUM type)
{
    const QFontMetricsF metrics(QApplication::font());
    return int(std::ceil(metrics.horizontalAdvance(ServiceIntakePrintTypeX::printLabel(type)))) + 64;
}

void ServiceOrderIntakePrintChoiceTickWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const ServiceIntakePrintChoice choice = s.printChoiceOf(m_type);
    // A paper without printers shows unticked even when isTicked is set in the state; the state
    // itself is left alone, so the tick comes back once printers are there.
    m_tick->setValue(choice.hasPrinters() && choice.isTicked);
    // While registering, the tick keeps its value but is shut, so the choice of papers cannot
    // change from here under a running registration.
    m_tick->setEnabled(choice.hasPrinters() && !s.isRegistering());
}

// ---- Printer ----

ServiceOrderIntakePrintChoicePrinterWidget::ServiceOrderIntakePrintChoicePrinterWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceOrderPrintTypeENUM type, FocusNode* focusNode,
    QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_type(type), m_focusNode(focusNode), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ServiceIntakePrintPrinter/") + memberName(type));
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakePrintChoicePrinterWidget::render);
    render();
}

// Empty while the picker is shown, and while there is nothing to show yet.
QString ServiceOrderIntakePrintChoicePrinterWidget::shownText() const { return m_text ? m_text->text() : QString(); }

// Shows one of four contents: the error, the text for no printer, the name of the only printer, or
// a picker for several. Until the printers are read or have failed, it shows nothing.
void ServiceOrderIntakePrintChoicePrinterWidget::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceIntakePrintChoice choice = s.printChoiceOf(m_type);
    // Goes to the picker only; the texts look the same whether the paper is ticked or not.
    const bool disabled = !choice.isTicked || s.isRegistering();
    const ServiceIntakeFieldENUM field = m_type == ServiceOrderPrintTypeENUM::label
        ? ServiceIntakeFieldENUM::labelPrinter
        : ServiceIntakeFieldENUM::slipPrinter;
    const bool refused = s.isRefused(field);
    QStringList parts;
    const QList<Printer> printers = choice.printers.data.value_or(QList<Printer>{});
    if (choice.printers.isError()) {
        parts << QStringLiteral("error") << choice.printers.error.value_or(QString());
    } else if (choice.printers.isComplete() && choice.printers.data) {
        // The marker keeps an empty list apart from one not read yet. Without it both would give
        // no parts, and the text for no printer would never appear.
        parts << QStringLiteral("read");
        for (const Printer& p : printers)
            parts << p.printerUid << p.name;
        // Choice, shut state and refusal matter only to the picker, whose options are fixed when
        // it is built. With printers a and b and a chosen, the shape is "read|a|A|b|B|a|0|0";
        // unticking the paper turns the first 0 into 1 and the picker is rebuilt. With a single
        // printer the same tick changes nothing here.
        if (printers.size() > 1)
            parts << choice.printerUid.value_or(QString()) << QString::number(int(disabled))
                  << QString::number(int(refused));
    }
    const QString shape = parts.join(u'|');
    if (shape == m_shape)
        return;
    m_shape = shape;
    // Has to be asked before the old picker is let go below, as m_picker is cleared there.
    const bool hadFocus = m_picker && m_picker->isAncestorOf(QApplication::focusWidget());
    if (m_content) {
        // render() may be running inside the old picker's own onChanged, by way of the cubit's
        // changed signal, so the old content must not be deleted on the spot. Hiding it keeps it
        // from standing beside the new content until the event loop deletes it.
        m_content->hide();
        m_content->deleteLater();
    }
    // Cleared for each rebuild: m_text also decides the alignment below, and a picker left over
    // from before would be taken for the new one.
    m_text = nullptr;
    m_picker = nullptr;
    if (parts.isEmpty())
        return;
    if (choice.printers.isError()) {
        const QString error = failureText(choice.printers.error);
        auto* caution = new ServiceOrderIntakeCautionLineWidget(error, destructiveRed(), ViewGlyph::error);
        m_text = caution->textLabel();
        m_content = caution;
    } else if (printers.isEmpty()) {
        m_text = printViewsSecondary(ServiceIntakePrintTypeX::noPrinterText(m_type));
        m_content = m_text;
    } else if (printers.size() == 1) {
        auto* name = serviceWrappedLabel(printers.first().name, ThemeManager::instance().theme().textTheme.bodyMedium);
        // Caps a long name at two lines: with a line spacing of 17 the limit is 17 * 2 + 2 = 36.
        name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
        m_text = name;
        m_content = name;
    } else {
        GlobalDropDownButtonOptions<Printer> options;
        options.items = printers;
        options.itemLabel = [](const Printer& p) { return p.name; };
        // The picker starts with a value only when the chosen uid is among the printers read; a
        // choice that is no longer in the list leaves it empty.
        for (const Printer& p : printers)
            if (choice.printerUid && p.printerUid == *choice.printerUid)
                options.value = p;
        options.label = l.serviceIntakePrinter();
        options.searchHintText = l.search();
        options.showSearch = true;
        options.isRequired = true;
        options.disabled = disabled;
        options.width = kPickerWidth;
        options.focusNode = m_focusNode;
        options.errorText = refused ? std::optional(ServiceIntakePrintTypeX::choosePrinterText(m_type)) : std::nullopt;
        auto cubitRef = m_cubit;
        const ServiceOrderPrintTypeENUM type = m_type;
        QPointer<ServiceOrderIntakePrintChoicePrinterWidget> self(this);
        // The holder gets a builder instead of a finished field, because the field's onChanged
        // needs the onPicked that the holder hands in. The builder keeps its own copy of the
        // options and is mutable so that it can set onChanged on that copy. m_picker is filled
        // only when the builder has run.
        auto* holder = new ServiceOrderIntakeDropdownTraversalWidget(
            [options, cubitRef, type, self](std::function<void()> onPicked) mutable -> GlobalDropDownButtonBase* {
                options.onChanged = [cubitRef, type, onPicked](const std::optional<Printer>& p) {
                    // The cubit hears of the printer first, then onPicked runs. A cleared value is
                    // not passed to the cubit, but onPicked runs for it as well. The cubit call
                    // may already rebuild this widget, which the deferred deletion of the old
                    // field allows for.
                    if (p)
                        cubitRef->onPrinterChanged(type, *p);
                    if (onPicked)
                        onPicked();
                };
                auto* field = new GlobalDropDownButtonWidget<Printer>(options);
                field->setObjectName(QStringLiteral("ServiceIntakePrinterPicker"));
                if (self)
                    self->m_picker = field;
                return field;
            });
        holder->setMaximumWidth(kPickerWidth);
        m_content = holder;
    }
    // A text takes the column's width, so that its lines get the height they need there; the
    // picker keeps its own width at the left.
    m_column->addWidget(m_content, 0, m_text ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter);
    // Focus returns only when a picker replaces a picker, for instance after a choice or a refusal
    // has changed the shape; the texts take none.
    if (hadFocus && m_picker)
        FocusNodeX::requestFocus(m_picker->focusTarget());
}

// ---- Both papers ----

ServiceOrderIntakePrintChoicesWidget::ServiceOrderIntakePrintChoicesWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, NodeOf tickNode, NodeOf printerNode, QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("ServiceIntakePrintChoices"));
    // The width decides the layout, so the layout's own minimum does not hold the width up.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_grid->setContentsMargins(0, 0, 0, 0);
    // Tick and printer are made once per paper and kept. place() only moves them between cells, so
    // a change of layout loses neither their content nor their connection to the cubit. They have
    // no parent until place() adds them to the grid.
    for (ServiceOrderPrintTypeENUM type : serviceIntakePrintTypes()) {
        m_ticks.insert(int(type),
                       new ServiceOrderIntakePrintChoiceTickWidget(cubit, type, tickNode ? tickNode(type) : nullptr));
        m_printers.insert(
            int(type),
            new ServiceOrderIntakePrintChoicePrinterWidget(cubit, type, printerNode ? printerNode(type) : nullptr));
    }
    place(width());
}

// Room for one row is a fixed 340 plus the full width of each tick. With ticks of 185 and 205 that
// is 730: a width of 730 gives one row, 729 gives the table.
bool ServiceOrderIntakePrintChoicesWidget::fitsSideBySide(int width)
{
    int needed = 340;
    for (ServiceOrderPrintTypeENUM type : serviceIntakePrintTypes())
        needed += ServiceOrderIntakePrintChoiceTickWidget::fullWidth(type);
    return width >= needed;
}

void ServiceOrderIntakePrintChoicesWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The width comes from the event. place() returns at once while the layout stays the same, so
    // ordinary resizing does not touch the grid.
    place(event->size().width());
}

// Moves the widgets between one row and a table of one line per paper. Widths set on a widget
// outlast the move, so both branches set the tick's fixed width and the printer's maximum anew.
void ServiceOrderIntakePrintChoicesWidget::place(int width)
{
    const bool side = fitsSideBySide(width);
    if (m_sideBySide == side)
        return;
    m_sideBySide = side;
    // Taking a widget out of the grid frees its cell only; it stays a child of this widget and is
    // added again below.
    for (auto* w : m_ticks)
        m_grid->removeWidget(w);
    for (auto* w : m_printers)
        m_grid->removeWidget(w);
    for (int c = 0; c < 5; ++c) {
        m_grid->setColumnStretch(c, 0);
        m_grid->setColumnMinimumWidth(c, 0);
    }
    const QList<ServiceOrderPrintTypeENUM>& types = serviceIntakePrintTypes();
    if (side) {
        // One row: tick, printer, 20, tick, printer.
        m_grid->setHorizontalSpacing(8);
        m_grid->setVerticalSpacing(0);
        int column = 0;
        for (int i = 0; i < types.size(); ++i) {
            // An empty column of 12 stands before each paper but the first; with the spacing of 8
            // it makes the gap of 20.
            if (i > 0)
                m_grid->setColumnMinimumWidth(column++, 12);
            const int type = int(types.at(i));
            m_ticks.value(type)->setFixedWidth(ServiceOrderIntakePrintChoiceTickWidget::fullWidth(types.at(i)));
            m_printers.value(type)->setMaximumWidth(ServiceOrderIntakePrintChoicePrinterWidget::kPickerWidth);
            m_grid->addWidget(m_ticks.value(type), 0, column++, Qt::AlignVCenter);
            m_grid->addWidget(m_printers.value(type), 0, column++, Qt::AlignVCenter);
        }
        m_grid->setColumnStretch(column, 1);
    } else {
        // A table: the first column as wide as the widest tick.
        m_grid->setHorizontalSpacing(12);
        m_grid->setVerticalSpacing(8);
        // With ticks of 185 and 205, both become 205 wide, so the printers start at the same place
        // on each line.
        int widest = 0;
        for (ServiceOrderPrintTypeENUM type : types)
            widest = std::max(widest, ServiceOrderIntakePrintChoiceTickWidget::fullWidth(type));
        for (int i = 0; i < types.size(); ++i) {
            const int type = int(types.at(i));
            m_ticks.value(type)->setFixedWidth(widest);
            // Lifts the limit that the one-row layout puts on the printer, so that a long text can
            // use the rest of the line.
            m_printers.value(type)->setMaximumWidth(QWIDGETSIZE_MAX);
            m_grid->addWidget(m_ticks.value(type), i, 0, Qt::AlignVCenter);
            m_grid->addWidget(m_printers.value(type), i, 1, Qt::AlignVCenter);
        }
        m_grid->setColumnStretch(1, 1);
    }
}

// ---- Result ----

ServiceOrderIntakeResultOpeners
ServiceOrderIntakeResultOpeners::standard(std::shared_ptr<ServiceOrderIntakeCubit> cubit)
{
    // The openers are plain functions in a struct, so the result view can be given others. The
    // view checks each one before the call, and an empty one makes its button do nothing.
    ServiceOrderIntakeResultOpeners openers;
    openers.openServiceOrder = [](QWidget* context, QString uid, bool readOnly) -> QCoro::Task<bool> {
        auto opening = onOpenServiceOrder(context, std::move(uid), readOnly);
        co_return co_await std::move(opening);
    };
    openers.openConfirmation = [cubit](QWidget* context, ServiceOrder serviceOrder) -> QCoro::Task<void> {
        // The captured cubit belongs to the lambda object and not to the coroutine's frame, and
        // the button that holds the lambda can be deleted while the paper is open. All use of the
        // cubit therefore comes before the co_await; code added after it must not read the
        // captures.
        const TallyraUser user = cubit->user();
        auto opening =
            onOpenServiceOrderPaper(context, cubit->serviceRepository(), serviceOrder.serviceOrderUid, user.storeUid,
                                    user.tenantUid, ServiceOrderDocumentTypeENUM::intakeConfirmation);
        co_await std::move(opening);
    };
    return openers;
}

ServiceOrderIntakePrintAgainLineWidget::ServiceOrderIntakePrintAgainLineWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceOrder serviceOrder, ServiceOrderPrintTypeENUM type,
    ServiceIntakePrint print, QWidget* parent)
    : QWidget(parent)
{
    // Case and paper are both part of the name, since a receipt can show several of these lines,
    // even two for the same case.
    setObjectName(QStringLiteral("ServiceIntakePrintAgain/") + serviceOrder.serviceOrderUid + u'/' + memberName(type));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_outcome = serviceIntakePrintOutcomeText(print, ServiceIntakePrintTypeX::failedText(type),
                                              ServiceIntakePrintTypeX::unknownText(type));
    // Only a failed or unknown print has a text. In other states, such as printing, a stretch
    // takes its place and keeps the button at the right.
    if (print.state == ServiceIntakePrintStateENUM::failed)
        row->addWidget(new ServiceOrderIntakeCautionLineWidget(m_outcome, destructiveRed(), ViewGlyph::error), 1);
    else if (print.state == ServiceIntakePrintStateENUM::unknown)
        row->addWidget(new ServiceOrderIntakeCautionLineWidget(m_outcome, printViewsWarningAmber(), ViewGlyph::warning),
                       1);
    else
        row->addStretch(1);
    ButtonOptions options;
    options.compact = true;
    options.working = print.state == ServiceIntakePrintStateENUM::printing;
    m_button =
        new GlobalButton(GlobalButtonKind::outline, AppLocalizations::current().serviceIntakePrintAgain(), {}, options);
    m_button->setObjectName(QStringLiteral("ServiceIntakePrintAgainButton"));
    // Which paper of which case: "Skriv ut igjen, S-4001, <the paper>".
    nameRowButton(m_button, &AppLocalizations::serviceIntakePrintAgain, [number = serviceOrder.serviceNumber, type] {
        return number + QStringLiteral(", ") + ServiceIntakePrintTypeX::printLabel(type);
    });
    // The state is fixed when the line is built. That is enough because the result view puts the
    // print's state into its shape and replaces its lines when it changes; used elsewhere, this
    // line would not follow the cubit.
    const bool printing = options.working;
    const bool mayHaveGone = print.state == ServiceIntakePrintStateENUM::unknown;
    QPointer<QWidget> self(this);
    m_button->setOnPressed([cubit, serviceOrder, type, printing, mayHaveGone, self] {
        if (printing || !self)
            return;
        // A print that is not in doubt is sent again without a question; a failed one goes this
        // way.
        if (!mayHaveGone) {
            spawn(cubit->onPrintAgainPressed(serviceOrder, type), QStringLiteral("intake print again"));
            return;
        }
        // The earlier paper may have printed: another only on the user's yes, asked on the dialog.
        QWidget* at = self;
        if (GlobalDialog* dialog = dialogAround(at))
            at = dialog;
        // The action holds the cubit, the case and the type by value, so a yes can still be
        // carried out after this line has been replaced.
        askThenSendAgain(at, ServiceIntakePrintTypeX::printLabel(type),
                         AppLocalizations::current().printAgainAfterLostAnswer(),
                         [cubit, serviceOrder, type] { return cubit->onPrintAgainPressed(serviceOrder, type); });
    });
    row->addWidget(m_button, 0, Qt::AlignVCenter);
}

ServiceOrderIntakeResultView::ServiceOrderIntakeResultView(std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                           std::function<void()> onClose,
                                                           ServiceOrderIntakeResultOpeners openers, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_openers(std::move(openers))
{
    setObjectName(QStringLiteral("ServiceIntakeResult"));
    const AppLocalizations& l = AppLocalizations::current();
    const auto& theme = ThemeManager::instance();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 20, 20, 20);
    headerRow->setSpacing(8);
    auto* check = new SymbolIconView(ViewGlyph::checkCircle, 24, printViewsSuccessGreen());
    headerRow->addWidget(check, 0, Qt::AlignVCenter);
    m_title = serviceWrappedLabel(QString(), theme.theme().textTheme.titleLarge);
    m_title->setObjectName(QStringLiteral("ServiceIntakeResultTitle"));
    headerRow->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addWidget(header);
    column->addWidget(printViewsDivider());

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    // The layout sits directly on the scrolled body: render() finds the body through
    // m_rows->parentWidget().
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(20, 0, 20, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    column->addWidget(printViewsDivider());

    auto* footer = new QWidget;
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 20, 20, 20);
    footerRow->setSpacing(12);
    footerRow->addStretch(1);
    auto cubitRef = m_cubit;
    m_newForCustomer = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceIntakeResultNewForCustomer(),
        [cubitRef] { cubitRef->onNewServiceOrderForCustomerPressed(); }, printViewsButtonOptions());
    m_newForCustomer->setObjectName(QStringLiteral("ServiceIntakeResultNewForCustomer"));
    m_newService = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceIntakeResultNewService(),
        [cubitRef] { cubitRef->onServiceTypeChangeConfirmed(); }, printViewsButtonOptions());
    m_newService->setObjectName(QStringLiteral("ServiceIntakeResultNewService"));
    m_finished = new GlobalButton(GlobalButtonKind::primary, l.serviceIntakeResultFinished(), std::move(onClose),
                                  printViewsButtonOptions());
    m_finished->setObjectName(QStringLiteral("ServiceIntakeResultFinished"));
    footerRow->addWidget(m_newForCustomer);
    footerRow->addWidget(m_newService);
    footerRow->addWidget(m_finished);
    column->addWidget(footer);

    // Comes last because render() fills m_title and m_rows, which must exist by then.
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderIntakeResultView::render);
    render();
}

void ServiceOrderIntakeResultView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show moves the focus to the finish button; when the view is hidden and shown
    // again, this leaves the focus alone.
    if (!m_focused) {
        m_focused = true;
        FocusNodeX::requestFocus(m_finished);
    }
}

QList<ServiceOrderIntakePrintAgainLineWidget*> ServiceOrderIntakeResultView::printAgainLines() const
{
    return findChildren<ServiceOrderIntakePrintAgainLineWidget*>();
}

void ServiceOrderIntakeResultView::render()
{
    const ServiceOrderIntakeState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    const QList<ServiceIntakeReceiptUnit>& receipt = s.batch.receipt;
    // Set before the shape is compared, so the count follows the receipt on each change, even when
    // no row is rebuilt.
    m_title->setText(l.serviceIntakeResultTitle(int(receipt.size())));
    // Rebuilt when a unit or a print changes.
    QStringList parts;
    for (const ServiceIntakeReceiptUnit& unit : receipt) {
        parts << unit.rowId << unit.label << unit.serviceOrder.serviceOrderUid << unit.serviceOrder.serviceNumber;
        // Every print goes in, also the printed ones that have no line: when a print goes from
        // printing to printed its number changes, the shape differs, and the rebuild drops its
        // line. The error text is in too, so a second failure with another text is noticed.
        const auto prints = s.printsOf(unit.serviceOrder.serviceOrderUid);
        for (auto it = prints.cbegin(); it != prints.cend(); ++it)
            parts << memberName(it.key()) << QString::number(int(it->state)) << it->errorText;
    }
    const QString shape = parts.join(u'|');
    if (shape == m_shape)
        return;
    m_shape = shape;
    QWidget* focused = QApplication::focusWidget();
    const bool focusInRows = focused && m_rows->parentWidget()->isAncestorOf(focused);
    const QString focusedName = focusInRows ? focused->objectName() : QString();
    const QString focusedRow =
        focusInRows && focused->parentWidget() ? focused->parentWidget()->objectName() : QString();
    // takeAt() hands over the layout item but does not delete its widget, so both are dealt with
    // here. The stretch at the end has no widget and loses only its item. The widgets are deleted
    // later because the change may come from a press on a button in one of these rows.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const bool readOnly = m_cubit->opensServiceOrdersReadOnly();
    for (int i = 0; i < receipt.size(); ++i) {
        const ServiceIntakeReceiptUnit& unit = receipt.at(i);
        if (i > 0)
            m_rows->addWidget(printViewsDivider());
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("ServiceIntakeResultRow/") + unit.serviceOrder.serviceOrderUid);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 12, 0, 12);
        line->setSpacing(12);
        auto* left = new QVBoxLayout;
        left->setSpacing(4);
        ButtonOptions textOptions;
        textOptions.compact = true;
        // A copy, because the button callbacks outlive this call, while unit refers into the
        // cubit's state, whose receipt can be replaced.
        const ServiceOrder order = unit.serviceOrder;
        auto opener = m_openers.openServiceOrder;
        QPointer<ServiceOrderIntakeResultView> self(this);
        auto* number = new GlobalButton(
            GlobalButtonKind::text, order.serviceNumber,
            [self, opener, order, readOnly] {
                // The view is the context for the opener, so a press does nothing once it is gone.
                // The row would not do as context, since a rebuild may delete it while the case is
                // open.
                if (self && opener)
                    spawn(opener(self, order.serviceOrderUid, readOnly), QStringLiteral("intake result case"));
            },
            textOptions);
        number->setObjectName(QStringLiteral("ServiceIntakeResultNumber"));
        left->addWidget(number, 0, Qt::AlignLeft);
        // A unit without a label is named by its position instead.
        auto* serial =
            printViewsSecondary(unit.label.isEmpty() ? l.serviceIntakeUnitOrdinal(unit.position) : unit.label);
        serial->setObjectName(QStringLiteral("ServiceIntakeResultSerial"));
        left->addWidget(serial);
        const auto prints = s.printsOf(order.serviceOrderUid);
        // The lines follow the fixed order of the papers, not the order of the prints. A paper
        // with no print or a finished one gets no line; one still printing does get a line, with a
        // working button.
        for (ServiceOrderPrintTypeENUM type : serviceIntakePrintTypes()) {
            const auto print = prints.constFind(type);
            if (print == prints.constEnd() || print->state == ServiceIntakePrintStateENUM::printed)
                continue;
            left->addWidget(new ServiceOrderIntakePrintAgainLineWidget(m_cubit, order, type, *print));
        }
        line->addLayout(left, 1);
        auto confirmation = m_openers.openConfirmation;
        ButtonOptions outline;
        outline.compact = true;
        auto* confirm = new GlobalButton(
            GlobalButtonKind::outline, l.serviceIntakeConfirmation(),
            [self, confirmation, order] {
                if (self && confirmation)
                    spawn(confirmation(self, order), QStringLiteral("intake result confirmation"));
            },
            outline);
        confirm->setObjectName(QStringLiteral("ServiceIntakeResultConfirmation"));
        // The button reads the same on each row, so the service number is added to tell the rows
        // apart.
        nameRowButton(confirm, &AppLocalizations::serviceIntakeConfirmation,
                      [number = order.serviceNumber] { return number; });
        line->addWidget(confirm, 0, Qt::AlignTop);
        m_rows->addWidget(row);
    }
    // Keeps a few rows together at the top when the body is taller than they are.
    m_rows->addStretch(1);
    if (!focusedName.isEmpty())
        for (QWidget* w : m_rows->parentWidget()->findChildren<QWidget*>(focusedName))
            if (w->parentWidget() && w->parentWidget()->objectName() == focusedRow) {
                FocusNodeX::requestFocus(w);
                break;
            }
}

// ---- Unknown outcome ----

ServiceOrderIntakeUnknownOutcomeWidget::ServiceOrderIntakeUnknownOutcomeWidget(
    std::shared_ptr<ServiceOrderIntakeCubit> cubit, ServiceIntakeUnknownOutcome outcome,
    std::function<void()> afterRelease, ServiceOrderIntakeCustomerCasesOpener customerCases, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    // Shows the outcome it is given and does not listen to the cubit, so another outcome needs a
    // new widget.
    setObjectName(QStringLiteral("ServiceIntakeUnknownOutcome"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The message is left out when empty; the subject and the locked text below always show.
    if (!outcome.message.isEmpty()) {
        auto* message = new ServiceOrderIntakeCautionLineWidget(outcome.message, destructiveRed(), ViewGlyph::error);
        message->setObjectName(QStringLiteral("ServiceIntakeUnknownMessage"));
        column->addWidget(message);
    }
    auto* subject = new ServiceOrderIntakeCautionLineWidget(outcome.wasRefused ? l.serviceIntakeUnknownRefusedSubject()
                                                                               : l.serviceIntakeUnknownSubject(),
                                                            destructiveRed(), ViewGlyph::error);
    subject->setObjectName(QStringLiteral("ServiceIntakeUnknownSubject"));
    column->addWidget(subject);
    auto* indented = new QWidget;
    auto* inner = new QVBoxLayout(indented);
    inner->setContentsMargins(20, 0, 0, 0);
    inner->setSpacing(8);
    auto* locked = printViewsSecondary(l.serviceIntakeUnknownLocked());
    locked->setObjectName(QStringLiteral("ServiceIntakeUnknownLocked"));
    inner->addWidget(locked);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    auto cubitRef = m_cubit;
    QPointer<ServiceOrderIntakeUnknownOutcomeWidget> self(this);
    // An opener from the caller goes first, otherwise the registered one is read, once, while the
    // widget is built. It may still be empty: then the button stays and a press only logs a
    // warning.
    if (!customerCases)
        customerCases = openerSet<ServiceOrderIntakeOpeners>().customerCases.function();
    ButtonOptions options = printViewsButtonOptions();
    m_checkList = new GlobalButton(
        GlobalButtonKind::text, l.serviceIntakeUnknownCheckList(),
        [self, cubitRef, customerCases] {
            if (self)
                spawn(onOpenServiceOrderIntakeCustomerCases(self, cubitRef, customerCases),
                      QStringLiteral("intake customer cases"));
        },
        options);
    m_checkList->setObjectName(QStringLiteral("ServiceIntakeUnknownCheckList"));
    // Unlocking may register the same unit twice: the notice above says to check the list first.
    m_release = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceIntakeUnknownRelease(),
        [cubitRef, afterRelease] {
            // Asked at the press, since the button is not shut while registering: units must not
            // be released under a running registration.
            if (cubitRef->state().isRegistering())
                return;
            // The release comes first, so that afterRelease already meets the cubit without the
            // lock.
            cubitRef->onUnknownUnitsReleased();
            if (afterRelease)
                afterRelease();
        },
        options);
    m_release->setObjectName(QStringLiteral("ServiceIntakeUnknownRelease"));
    buttons->addWidget(m_checkList);
    buttons->addWidget(m_release);
    buttons->addStretch(1);
    inner->addLayout(buttons);
    column->addWidget(indented);
}

QCoro::Task<void> onOpenServiceOrderIntakeCustomerCases(QWidget* context,
                                                        std::shared_ptr<ServiceOrderIntakeCubit> cubit,
                                                        ServiceOrderIntakeCustomerCasesOpener opener)
{
    // Copied out of the state, which may change while the list is open. Without a customer there
    // is no list to open, and the call ends silently.
    const std::optional<Customer> customer = cubit->state().customer;
    if (!customer)
        co_return;
    if (!opener) {
        qCWarning(lcServiceIntakePrint) << "no opener of a customer's service orders is registered";
        co_return;
    }
    // A name of blanks only counts as empty and is replaced by the text for an unnamed customer.
    QString name = customer->displayName.trimmed();
    if (name.isEmpty())
        name = AppLocalizations::current().serviceIntakeCustomerUnnamed();
    // The context can be deleted while the list is open. The cubit and the opener are parameters
    // by value and so live in the coroutine's frame until it ends.
    QPointer<QWidget> guard(context);
    auto opening = opener(context, name, customer->customerUid, cubit->opensServiceOrdersReadOnly());
    const bool changed = co_await std::move(opening);
    // With the view gone, the result is dropped, even when a case was changed.
    if (!guard)
        co_return;
    // Holding the cubit keeps it in memory but does not keep it open, so isClosed() is asked again
    // after the wait.
    if (changed && !cubit->isClosed())
        cubit->onOpenedCaseChanged();
}

// Null unless there are several printers to choose from and the holder has built its field.
GlobalDropDownButtonBase* ServiceOrderIntakePrintChoicePrinterWidget::picker() const { return m_picker; }

} // namespace tallyra
