/*
 * Builds the top part of the return order dialog: the title with its chips, the row with
 * addresses, authorship and references, and the progress stepper. Only the title header listens to
 * the cubit and renders itself again on changes. The info row and the stepper are built once from
 * the values passed in, so new data needs new widgets. Small helpers make the labels, mostly as
 * plain text, and give them object names; one such name is also used to measure the references
 * column.
 */
#include "backoffice/rma_orders/rma_order_open/widgets/rma_order_header_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "backoffice/rma_orders/rma_order_open/rules/rma_order_view_rules.h"
#include "core/enums/product_enums_x.h"
#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_utils.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/copy_views.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/stepper.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// A QLabel guesses by default whether its text is markup. Names, addresses and labels from the
// data are therefore fixed to plain text, so that "<b>" in a name appears as those three
// characters.
QLabel* rmaPlainLabel(const QString& text, TextStyleOf style, bool wrap = false)
{
    QLabel* label = styledLabel(text, std::move(style), wrap);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* rmaBodyLabel(const QString& text, const char* name = nullptr)
{
    QLabel* l = rmaPlainLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

// Converts to the local time zone before formatting, so the date can differ from the stored one:
// 23:30 UTC shows as 01:30 on the next day in a zone two hours ahead.
QString rmaDateTimeText(const api::DateTime& when)
{
    return formatDateTime(nullptr, when.toQDateTime().toTimeZone(localTimeZone()));
}

// The label and the name on one line, then the address, postal code and city, and one more line.
QWidget* rmaAddressInfoWidget(const QString& label, const QString& name, const QString& address,
                              const QString& postalCode, const QString& city, const std::optional<QString>& extra)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(6);
    headRow->addWidget(rmaPlainLabel(
        label, [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.textMedium); }));
    QLabel* nameLabel =
        rmaPlainLabel(name, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); });
    nameLabel->setObjectName(QStringLiteral("rmaAddressName"));
    nameLabel->setMinimumWidth(0);
    // The name's own width is ignored and it takes what the label beside it leaves. A long company
    // name thus cannot widen its address block at the cost of the other one.
    nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headRow->addWidget(nameLabel, 1);
    column->addWidget(head);
    // An address of blanks only counts as missing too and gets the placeholder in the muted
    // colour.
    const bool missing = address.trimmed().isEmpty();
    QLabel* addressLabel = rmaPlainLabel(missing ? AppLocalizations::current().addressMissingPlaceholder() : address,
                                         [missing](const TextTheme& t, const ColorTheme& c) {
                                             return missing ? t.bodyMedium.withColor(c.textMedium) : t.bodyMedium;
                                         });
    addressLabel->setObjectName(QStringLiteral("rmaAddressAddress"));
    column->addWidget(addressLabel);
    // Trimming removes the joining space when one part is empty: no postal code and "Oslo" gives
    // "Oslo", not " Oslo".
    column->addWidget(rmaBodyLabel((postalCode + u' ' + city).trimmed(), "rmaAddressPlace"));
    // An absent and an empty extra text are treated alike: no line is added, so no gap appears.
    if (extra && !extra->isEmpty())
        column->addWidget(rmaBodyLabel(*extra, "rmaAddressEmail"));
    // Keeps the lines together at the top when the neighbouring block is taller.
    column->addStretch(1);
    return box;
}

KeyValueEntry rmaBoldKeyValue(const QString& label, QWidget* value)
{
    return {rmaPlainLabel(label, [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(700); }),
            value};
}

// A reference in at most two lines with the whole text as tooltip, and a copy button when there
// is one.
QWidget* rmaReferenceValue(const QString& text, const char* name)
{
    auto* box = new QWidget;
    box->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The button copies the whole text, also when the label beside it is cut. It is aligned to the
    // top so that it stays with the first line when the text takes two.
    if (!text.isEmpty())
        row->addWidget(new GlobalCopyToClipboardButton(text, true), 0, Qt::AlignTop);
    // Cut with an ellipsis when two lines of the column do not hold it.
    RichTextView* label =
        RichTextBuilder{.textCutOff = TextCutOff::ellipsis, .maxLines = 2, .parts = {SimpleRichTextX::normal(text)}}
            .build();
    label->setObjectName(QStringLiteral("rmaReferenceText"));
    label->setToolTip(splitStringIntoLines(text));
    label->setMinimumWidth(0);
    // The width hint is ignored, so the text accepts whatever the row leaves. Height for width
    // lets the layout then ask how tall the text is at that width, one line or two; without it the
    // second line might get no room.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    row->addWidget(label, 1);
    return box;
}

// The room a reference asks for before it is cut: about twenty characters.
constexpr int kRmaReferenceRoom = 160;

// The width a value of the references column asks for: a reference up to its room, its copy
// button in front; any other value whole.
int rmaReferenceColumnValueNeed(QWidget* value)
{
    // Recognises a reference by the object name given in rmaReferenceValue, so the two names must
    // stay equal. With a text of 300 pixels, a button of 24 and a spacing of 4, the need is 160 +
    // 24 + 4 = 188; a text of 90 needs 118. An empty reference has no button, so nothing is added
    // for it.
    if (auto* text = value->findChild<RichTextView*>(QStringLiteral("rmaReferenceText"))) {
        int need = std::min(text->sizeHint().width(), kRmaReferenceRoom);
        if (auto* copy = value->findChild<GlobalCopyToClipboardButton*>())
            need += copy->sizeHint().width() + value->layout()->spacing();
        return need;
    }
    return value->sizeHint().width();
}

} // namespace

// The border takes the same colour as the text, so a status needs just a foreground and a
// background colour.
GlobalChipWidget* RMAOrderStatusChip(RMAOrderStatusResponseENUM status, QWidget* parent)
{
    const ColorTheme& p = ThemeManager::instance().palette();
    const QColor text = foregroundColor(status, p);
    return new GlobalChipWidget(
        {.dense = true, .backgroundColor = backgroundColor(status, p), .borderColor = text, .textColor = text},
        label(status), parent);
}

RMAOrderDialogHeaderWidget::RMAOrderDialogHeaderWidget(std::shared_ptr<RMAOrderOpenCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("rmaOrderDialogHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("rmaOrderDialogTitle"));
    m_title->setTextFormat(Qt::RichText);
    ControlStyles::textStyle(m_title, ThemeManager::instance().theme().textTheme.titleMedium);
    row->addWidget(m_title);
    m_chips = new QWidget;
    auto* chipRow = new QHBoxLayout(m_chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    row->addWidget(m_chips);
    row->addStretch(1);
    // With this widget as the context, Qt drops the connection when the widget is destroyed, even
    // though the cubit may live longer. The signal reports later changes only, hence the direct
    // call to render() after it.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    render();
}

// The same title as render() shows, but as plain text, so nothing is escaped here.
QString RMAOrderDialogHeaderWidget::titleText() const
{
    const RMAOrderOpenState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    return s.isLoaded() ? l.rmaOrder() + u' ' + s.rmaOrder().rmaNumber : l.rmaOrder();
}

// Runs on every change of the cubit, including those that do not touch the header. The title is
// set each time, while the chips are rebuilt only when what they show has changed.
void RMAOrderDialogHeaderWidget::render()
{
    const RMAOrderOpenState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    // Until the order is loaded there is no number, status or reason to read, so only the general
    // title is set.
    if (!s.isLoaded()) {
        m_title->setText(l.rmaOrder().toHtmlEscaped());
        return;
    }
    const RMAOrder& order = s.rmaOrder();
    m_title->setText(l.rmaOrder().toHtmlEscaped() + QStringLiteral(" <span style=\"font-weight:600\">")
                     + order.rmaNumber.toHtmlEscaped() + QStringLiteral("</span>"));
    // What the chips depend on. The title is set before this comparison because the order number
    // is not part of it; anything else a chip should show has to be added to the pair, or its
    // changes would not appear.
    const std::pair<RMAOrderStatusResponseENUM, QString> shown{order.status, order.reason};
    if (m_shown == shown)
        return;
    m_shown = shown;
    // The item and its widget are deleted separately, as the layout item does not own the widget.
    while (QLayoutItem* item = m_chips->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    GlobalChipWidget* status = RMAOrderStatusChip(order.status);
    status->setObjectName(QStringLiteral("rmaOrderDialogStatusChip"));
    m_chips->layout()->addWidget(status);
    // An order without a reason shows the status chip alone.
    if (!order.reason.isEmpty()) {
        auto* reasonText = new QLabel(order.reason);
        reasonText->setTextFormat(Qt::PlainText);
        GlobalChipWidget* reason = GlobalChipWidget::colorByNameHash(reasonText, order.reason, true);
        reason->setObjectName(QStringLiteral("rmaOrderDialogReasonChip"));
        m_chips->layout()->addWidget(reason);
    }
}

// Reads the data during construction and keeps no reference to it.
RMAOrderDialogInfoRowWidget::RMAOrderDialogInfoRowWidget(const RMAOrderOpenData& data, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("rmaOrderInfoRow"));
    const AppLocalizations& l = AppLocalizations::current();
    const RMAOrder& order = data.rmaOrder;

    auto* addresses = new QWidget;
    auto* addressRow = new QHBoxLayout(addresses);
    addressRow->setContentsMargins(0, 0, 0, 0);
    // The sender is the store, which passes no extra line; the supplier's block below adds its
    // return e-mail address if there is one.
    QWidget* from = rmaAddressInfoWidget(l.from(), data.store.name, data.store.address, data.store.postalCode,
                                         data.store.city, std::nullopt);
    from->setObjectName(QStringLiteral("rmaOrderInfoFrom"));
    QWidget* to = rmaAddressInfoWidget(l.to(), data.supplier.name, data.supplier.address, data.supplier.postalCode,
                                       data.supplier.city, data.supplier.rmaRecipientEmail());
    to->setObjectName(QStringLiteral("rmaOrderInfoTo"));
    // Equal stretch on both sides keeps the arrow in the middle, however long either address is.
    addressRow->addWidget(from, 1);
    addressRow->addWidget(new SymbolIconView(ViewGlyph::arrowForward, 24), 0, Qt::AlignVCenter);
    addressRow->addWidget(to, 1);

    // Who and when wrap where the column has no room for both on one line, so neither is cut.
    const auto whoAndWhen = [](const QString& who, const api::DateTime& when, const char* name) {
        QLabel* value = rmaPlainLabel(
            who + QStringLiteral(" - ") + rmaDateTimeText(when),
            [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; }, true);
        value->setObjectName(QLatin1String(name));
        return value;
    };
    auto* authorship = new GlobalIntrinsicKeyValuesWidget(
        {},
        {rmaBoldKeyValue(l.createdBy(), whoAndWhen(order.createdBy, order.createdAt, "rmaOrderInfoCreated")),
         rmaBoldKeyValue(l.lastModifiedBy(),
                         whoAndWhen(order.lastModifiedBy, order.lastModifiedAt, "rmaOrderInfoModified"))});
    const QList<KeyValueEntry> referenceEntries{
        rmaBoldKeyValue(l.ourReference(), rmaReferenceValue(order.ourReference, "rmaOrderInfoOurReference")),
        rmaBoldKeyValue(l.suppliersReference(),
                        rmaReferenceValue(order.supplierReference, "rmaOrderInfoSupplierReference")),
        rmaBoldKeyValue(l.totalAmount(),
                        rmaBodyLabel(order.totalRequestedAmount().displayable(), "rmaOrderInfoTotal"))};
    // The references column asks for its keys, the total and a short reference whole; the other
    // columns share what is left.
    int keysWidth = 0;
    int valuesWidth = 0;
    // Keys and values are measured apart, because the widest key and the widest value may stand in
    // different rows. Keys of 120, 90 and 80 with values of 188, 118 and 60 give 120 and 188.
    for (const KeyValueEntry& entry : referenceEntries) {
        keysWidth = std::max(keysWidth, entry.label->sizeHint().width());
        valuesWidth = std::max(valuesWidth, rmaReferenceColumnValueNeed(entry.value));
    }
    // One options object serves both the widget and the minimum width below, so the gap counted
    // there is the gap really used.
    const GlobalIntrinsicKeyValuesOptions referenceOptions;
    auto* references = new GlobalIntrinsicKeyValuesWidget(referenceOptions, referenceEntries);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new GlobalDialogHeaderBox({{4, addresses}, {3, authorship}, {2, references}}));
    // With the widths above and a gap of 16, the column is kept at 120 + 16 + 188 = 324 pixels or
    // more.
    references->setMinimumWidth(keysWidth + referenceOptions.columnGap + valuesWidth);
}

// The symbols of the steps.
constexpr char32_t kRmaStepAssignmentAdd = 0xF848;
constexpr char32_t kRmaStepAwaiting = 0xF84A;
constexpr char32_t kRmaStepLorry = 0xE558;

// The titles come from the same label() as the status chip, so a step and the chip name a status
// alike. Only the first two steps have a second line of text; the others pass an empty one.
GlobalStepperWidget* RMAOrderProgressStepperWidget(RMAOrderStatusResponseENUM status, QWidget* parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<GlobalStepperStepItem> steps{
        {{kRmaStepAssignmentAdd}, label(RMAOrderStatusResponseENUM::new_), l.addProducts()},
        {{kRmaStepAwaiting},
         label(RMAOrderStatusResponseENUM::waitingForApproval),
         l.rmaOrderWaitingForApprovalAdditionalText()},
        {{kRmaStepLorry}, label(RMAOrderStatusResponseENUM::sentToSupplier), QString()},
        {{ViewGlyph::check}, label(RMAOrderStatusResponseENUM::complete), QString()}};
    // rmaOrderProgressStepOf turns the status into a position in this list, so adding or moving a
    // step means changing that rule as well.
    auto* stepper = new GlobalStepperWidget(rmaOrderProgressStepOf(status), std::move(steps), parent);
    stepper->setObjectName(QStringLiteral("rmaOrderProgressStepper"));
    return stepper;
}

} // namespace tallyra
