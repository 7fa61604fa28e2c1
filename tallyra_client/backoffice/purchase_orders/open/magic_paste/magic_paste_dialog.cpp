/*
 * Shows the paste guide and an input, and passes the clipboard's rows to the cubit when Enter is
 * pressed in that input. submit() starts the paste; the cubit's changes come back through
 * render(), which shows banners, holds or releases the loading overlay and finally calls onDone.
 * MagicPasteDialog::open() wires onDone so that it stores the rows and pops the dialog, then waits
 * for the dialog to close and returns what was stored.
 */
#include "backoffice/purchase_orders/open/magic_paste/magic_paste_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/painted_box.h"
#include "features/orders/order_items_action/order_action_outcome.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QString kMagicPasteLog = QStringLiteral("MagicPasteDialog");

QLabel* pasteGuideLabel(const QString& text, bool medium = false, bool blue = false)
{
    QLabel* label = styledLabel(
        text,
        [medium, blue](const TextTheme& t, const ColorTheme& c) {
            TextStyle s = medium ? t.bodyMedium.withWeight(500) : t.bodyMedium;
            return blue ? s.withColor(c.primary) : s;
        },
        true);
    // QLabel would otherwise guess the format and could read a text with tags as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* pasteExampleTable()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("magicPasteExample"));
    auto* column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QGridLayout;
    // The stars match what readMagicPasteRow() demands: item code and quantity must be filled,
    // while an empty price reads as 0 and an empty date is left out.
    const QStringList titles = {l.sku() + QStringLiteral(" *"), l.suppliersSku(), l.quantity() + QStringLiteral(" *"),
                                l.purchasePrice(), l.estimatedDeliveryDate()};
    for (int i = 0; i < titles.size(); ++i) {
        header->addWidget(pasteGuideLabel(titles[i], true), 0, i);
        // Titles and values sit in two separate grids, so both give each column a stretch of 1;
        // without it each grid would size its columns by its own texts.
        header->setColumnStretch(i, 1);
    }
    header->setContentsMargins(4, 4, 4, 4);
    column->addLayout(header);
    auto* box = new PaintedBox([](const ColorTheme& c) { return BoxLook{QColor(), c.primary, 4, 0}; });
    auto* rows = new QGridLayout(box);
    rows->setContentsMargins(8, 8, 8, 8);
    // The second row leaves out the supplier's code and the third the date, which shows that these
    // cells may stay empty. The dates are in the day.month.year form that magicPasteDate() reads.
    const QList<QStringList> values = {
        {QStringLiteral("123456"), QStringLiteral("123456"), QStringLiteral("10"), QStringLiteral("100"),
         QStringLiteral("24.04.2024")},
        {QStringLiteral("123457"), QString(), QStringLiteral("20"), QStringLiteral("200"),
         QStringLiteral("13.04.2024")},
        {QStringLiteral("123458"), QStringLiteral("123458"), QStringLiteral("30"), QStringLiteral("300"), QString()}};
    for (int r = 0; r < values.size(); ++r)
        for (int c = 0; c < values[r].size(); ++c) {
            rows->addWidget(pasteGuideLabel(values[r][c], false, true), r, c);
            rows->setColumnStretch(c, 1);
        }
    column->addWidget(box);
    return table;
}

} // namespace

// The hold is kept behind a pointer to a type defined here, so the header needs no overlay
// include. The view's destructor must therefore be defined after this struct.
struct MagicPasteView::Overlay {
    LoadingOverlayHold hold;
};

MagicPasteView::MagicPasteView(std::shared_ptr<MagicPasteCubit> cubit, std::shared_ptr<MagicPasteClipboard> clipboard,
                               std::function<void(QList<ParsedPurchaseOrderItemTableData>)> onDone, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_clipboard(std::move(clipboard)), m_onDone(std::move(onDone)),
      m_overlay(std::make_unique<Overlay>())
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("magicPasteView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(pasteGuideLabel(l.purchaseOrderMagicPasteGuideExplanation() + u'\n'));
    column->addWidget(pasteGuideLabel(l.purchaseOrderMagicPasteGuideExplanationNotice()));
    column->addWidget(pasteGuideLabel(l.purchaseOrderMagicPasteGuideExplanationCostPriceMissingText(), true));
    column->addWidget(pasteGuideLabel(l.purchaseOrderMagicPasteGuideExampleTitle()));
    column->addWidget(pasteExampleTable());
    column->addWidget(pasteGuideLabel(l.purchaseOrderMagicPasteGuideExampleRequiredFieldText(), true));

    // The submit callback can outlive the view, so it holds a QPointer, which turns null when the
    // view is destroyed.
    QPointer<MagicPasteView> self(this);
    GlobalTextFieldOptions input;
    input.autofocus = true;
    input.hint = l.purchaseOrderMagicPasteTextInputHintText();
    input.required = true;
    input.requiredMessage = l.fieldIsRequired();
    input.validationMode = FieldValidationMode::onUserInteraction;
    input.onSubmitted = [self](const QString&) {
        if (self)
            self->submit();
    };
    m_input = new GlobalTextFieldWidget(input);
    m_input->setObjectName(QStringLiteral("magicPasteInput"));
    column->addWidget(m_input);
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

MagicPasteView::~MagicPasteView()
{
    // Closing the view in the middle of a paste must give back the overlay and close the cubit,
    // since the cubit is shared and may live longer than the view.
    m_overlay->hold.release();
    m_cubit->close();
}

void MagicPasteView::submit()
{
    if (m_cubit->state().rows.isInProgress())
        return;
    // A set result from validate() means the input was refused, and nothing is submitted.
    if (m_input->validate())
        return;
    // The rows come from the clipboard, with their tabs and line breaks, and not from the input's
    // own text.
    const std::optional<QString> text = m_clipboard ? m_clipboard->plainText() : std::nullopt;
    if (!text || text->isEmpty())
        return;
    spawn(m_cubit->onDataSubmitted(*text), kMagicPasteLog);
}

void MagicPasteView::render()
{
    const MagicPasteState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // A new paste starts with an empty skipped list, so a counter left at 2 from the previous
    // paste is larger than the list and goes back to 0.
    if (m_skippedShown > s.skipped.size())
        m_skippedShown = 0;
    // The state carries the full list each time; the counter makes sure that each refusal gets one
    // banner. With 2 shown and 3 in the list, only the third appears. The overlay is released here
    // and not taken again while the status stays in progress.
    while (m_skippedShown < s.skipped.size()) {
        GlobalBanner::showErrorBanner(s.skipped[m_skippedShown]);
        ++m_skippedShown;
        m_overlay->hold.release();
        m_input->setText(QString());
    }
    // States with more skipped rows repeat the in-progress status. Only a change of status goes
    // further, so the error banner and onDone come once per paste; a second paste passes through
    // in progress and opens the way again.
    if (m_shownStatus == s.rows.status)
        return;
    m_shownStatus = s.rows.status;
    switch (s.rows.status) {
    case AsyncStatus::inProgress:
        if (!m_overlay->hold.isHeld())
            if (GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(this))
                m_overlay->hold = overlay->hold();
        return;
    case AsyncStatus::error: {
        m_overlay->hold.release();
        const QString text = s.rows.error.value_or(QString());
        GlobalBanner::showErrorBanner(text.isEmpty() ? l.somethingWentWrong() : text);
        m_input->setText(QString());
        return;
    }
    case AsyncStatus::complete:
        // The hold is given back before onDone, because onDone may close the dialog around this
        // view.
        m_overlay->hold.release();
        if (m_onDone)
            m_onDone(s.rows.data.value_or(QList<ParsedPurchaseOrderItemTableData>{}));
        return;
    case AsyncStatus::idle:
        m_overlay->hold.release();
        return;
    }
}

QCoro::Task<std::optional<QList<ParsedPurchaseOrderItemTableData>>>
MagicPasteDialog::open(QWidget* context, ProductRepository products, SupplierRepository suppliers, QString storeUid,
                       QString supplierUid, std::shared_ptr<MagicPasteClipboard> clipboard)
{
    auto cubit = std::make_shared<MagicPasteCubit>(std::move(products), std::move(suppliers), std::move(storeUid),
                                                   std::move(supplierUid), orderActionTenantUid());
    // The callback is needed to build the view, and the view to build the dialog. Both shared
    // values bridge this: the callback gets them now, and dialogRef is filled once the dialog
    // exists.
    auto result = std::make_shared<std::optional<QList<ParsedPurchaseOrderItemTableData>>>();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new MagicPasteView(cubit, std::move(clipboard),
                                    [result, dialogRef](QList<ParsedPurchaseOrderItemTableData> rows) {
                                        *result = std::move(rows);
                                        if (*dialogRef)
                                            (*dialogRef)->pop(QVariant(true));
                                    });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().purchaseOrderAddProductOptionPasteFromSpreadheet();
    frame.width = 800;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("magicPasteDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    // Closing the dialog early leaves the result unset, so the caller gets none; an empty list
    // instead means that the paste finished with every row skipped.
    co_return *result;
}

} // namespace tallyra
