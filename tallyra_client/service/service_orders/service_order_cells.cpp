/*
 * Builds the table cells of a service case in two forms: as widgets, and as painted cells made of
 * lines and named parts. Both forms draw on the same rules, such as priorityColor, lookOf, labelOf
 * and serviceOrderStoresMarks, so a change there reaches both. Icon sizes, gaps and the order of
 * the marks are written out in each form and have to be changed in both. In the painted form the
 * part names are keys: tool tips, texts shown whole when cut, and drawing over a part refer to
 * their part by name.
 */
#include "service/service_orders/service_order_cells.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/readable_colors.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_labels.h"
#include "core/ui/display_helpers.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "l10n/app_localizations.h"
#include "service/service_orders/service_order_rules.h"
#include "service/widgets/service_type_icon_view.h"
#include "service/widgets/service_type_icons.h"
#include "widgets/elided_label.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/painted_table_row.h"
#include "widgets/table/table.h"

namespace tallyra {

namespace {

// Glyphs of the symbols font.
namespace ServiceGlyph {
constexpr char32_t storefront = 0xEA12;
constexpr char32_t wrench = 0xE869;
constexpr char32_t locationPin = 0xE0C8;
constexpr char32_t lorry = 0xE558;
constexpr char32_t officeBuilding = 0xE7EE;
constexpr char32_t clock = 0xE8B5;
constexpr char32_t hourglass = 0xE88B;
} // namespace ServiceGlyph

// Colours that mean the same on every service screen.
QColor overdueRed() { return warningRed(); }
QColor soonAmber() { return cautionBrown(); }
QColor statusChipText() { return ThemeManager::instance().palette().ink; }

// Asked anew on each call and not kept, so a cell built after a change of theme gets the colours
// of the new palette.
const ColorTheme& colors() { return ThemeManager::instance().palette(); }
const TextTheme& textTheme() { return ThemeManager::instance().theme().textTheme; }
QColor muted() { return colors().textMedium; }

TextStyle cellStyle(std::optional<QColor> color = std::nullopt, bool small = false)
{
    return textTheme().tableCell(colors(), color, small);
}

// An alignment on the layout itself makes it take its size hint, at the left and centred in
// height, instead of filling the widget. A cell that needs the whole width has to clear it, as the
// text cell does.
QVBoxLayout* column(QWidget* owner, int spacing = 2)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    return layout;
}

// Leaves no spacing between items, since the gaps differ from mark to mark; callers add their own
// 2, 4 or 8 pixels.
QHBoxLayout* row(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QString amountText(qint64 minor) { return Price::fromInt(minor).displayable(); }

// Reads the estimate without a check, so a caller must return first when readyAtEstimate is empty.
// The result is in UTC, which is why the formatting calls are handed the zone as well.
QDateTime estimateOf(const ServiceOrder& serviceOrder) { return serviceOrder.readyAtEstimate->toUtc().toQDateTime(); }

SymbolIconView* icon(char32_t glyph, int size, const QColor& color) { return new SymbolIconView(glyph, size, color); }

// One store of the stores cell.
QWidget* storeLine(char32_t glyph, const std::optional<ServiceStore>& store, const QString& tenantName,
                   const TextStyle& style, bool caseIsHere, bool inTransit, const QString& externalWorkshopName)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* line = new QWidget;
    auto* layout = row(line);
    layout->addWidget(icon(glyph, 14, muted()));
    layout->addSpacing(4);

    // Empty both when the lookup found no store and when the name formats to nothing; either way
    // the line shows a dash.
    const QString formatted = store ? formatStoreName(store->name, tenantName) : QString();
    RichTextBuilder name;
    name.style = style;
    name.maxLines = 1;
    name.textCutOff = TextCutOff::ellipsis;
    name.spacing = true;
    name.parts = {SimpleRichTextX::normal(formatted.isEmpty() ? QStringLiteral("\u2014") : formatted)};
    // The inactive mark is a further part of the same one-line text, so it shares the name's line
    // and is cut off with it when the column is narrow.
    if (store && !store->isActive)
        name.parts.append(SimpleRichTextX::normal(l.serviceStoreInactive()).color(muted()));
    auto* nameView = new RichTextView(name);
    nameView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(nameView, 0);

    if (caseIsHere) {
        layout->addSpacing(4);
        auto* pin = icon(ServiceGlyph::locationPin, 14, colors().accent);
        pin->setToolTip(l.serviceOrdersStoresCaseIsAt(formatted));
        // The pin is a picture without words, so its tip also serves as the name a screen reader
        // gets.
        pin->setAccessibleName(pin->toolTip());
        pin->setObjectName(QStringLiteral("caseIsHere"));
        layout->addWidget(pin);
    }
    if (inTransit) {
        layout->addSpacing(8);
        layout->addWidget(icon(ServiceGlyph::lorry, 14, colors().accent));
        layout->addSpacing(2);
        auto* onItsWay = new GlobalElidedLabel(l.serviceShipmentStatusInTransitLabel(),
                                               style.withColor(colors().accent).withWeight(500));
        onItsWay->setObjectName(QStringLiteral("inTransit"));
        layout->addWidget(onItsWay);
    }
    if (!externalWorkshopName.isEmpty()) {
        layout->addSpacing(8);
        auto* building = icon(ServiceGlyph::officeBuilding, 14, colors().accent);
        building->setToolTip(l.serviceOrdersStoresAtExternalWorkshop(externalWorkshopName));
        building->setAccessibleName(building->toolTip());
        building->setObjectName(QStringLiteral("atExternalWorkshop"));
        layout->addWidget(building);
    }
    // Takes up the spare width, so the marks stay next to the name instead of spreading over the
    // cell.
    layout->addStretch(1);
    return line;
}

} // namespace

QColor serviceUrgencyColor(ServiceReadyUrgencyENUM urgency)
{
    switch (urgency) {
    case ServiceReadyUrgencyENUM::overdue:
        return overdueRed();
    case ServiceReadyUrgencyENUM::soon:
        return soonAmber();
    // Leaves the switch for the muted grey below, which a value outside the enum gets as well.
    case ServiceReadyUrgencyENUM::none:
        break;
    }
    return muted();
}

ServiceOrderEmptyValueWidget::ServiceOrderEmptyValueWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = column(this);
    auto* dash = new QLabel(QStringLiteral("\u2014"));
    dash->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(dash, cellStyle(muted()));
    layout->addWidget(dash);
}

ServiceOrderTextCellWidget::ServiceOrderTextCellWidget(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* layout = column(this);
    if (text.isEmpty()) {
        layout->addWidget(new ServiceOrderEmptyValueWidget);
        return;
    }
    // The text takes the whole cell, so a narrow column gets its second line; it centres its lines itself.
    layout->setAlignment(Qt::Alignment());
    layout->addWidget(new GlobalCellTextWidget(text, 2));
}

ServiceOrderServiceTypeCellWidget::ServiceOrderServiceTypeCellWidget(const std::optional<QString>& iconName,
                                                                     const QString& name, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = row(this);
    // Without an icon key the gap is left out along with the icon, so the name starts at the
    // cell's left edge.
    if (iconName && !iconName->isEmpty()) {
        auto* typeIcon = new ServiceTypeIconView(*iconName, 16, cellStyle().color);
        typeIcon->setObjectName(QStringLiteral("serviceTypeIcon"));
        layout->addWidget(typeIcon, 0, Qt::AlignVCenter);
        layout->addSpacing(8);
    }
    // The stretch gives the name all the width the icon leaves, which it needs to wrap onto a
    // second line at the right place.
    layout->addWidget(new ServiceOrderTextCellWidget(name), 1);
}

// An empty result means that the priority gets no line at all, as for low and none. Unknown does
// get a line, in grey. The painted number cell uses only whether there is a colour and picks the
// tone itself.
std::optional<QColor> ServiceOrderNumberCellWidget::priorityColor(PriorityENUM priority)
{
    switch (priority) {
    case PriorityENUM::unknown:
        return muted();
    case PriorityENUM::highest:
        return overdueRed();
    case PriorityENUM::high:
        return soonAmber();
    case PriorityENUM::low:
    case PriorityENUM::none:
        break;
    }
    return std::nullopt;
}

ServiceOrderNumberCellWidget::ServiceOrderNumberCellWidget(const QString& serviceNumber, PriorityENUM priority,
                                                           QWidget* parent, std::optional<QColor> numberColor)
    : QWidget(parent)
{
    auto* layout = column(this);
    // A colour handed in replaces that of the number alone; the priority below keeps its own.
    auto* number = new GlobalElidedLabel(serviceNumber, numberColor ? cellStyle(*numberColor) : cellStyle());
    number->setObjectName(QStringLiteral("serviceNumber"));
    layout->addWidget(number);
    const auto color = priorityColor(priority);
    if (!color)
        return;
    // The high ones in their tone's shade that reads on the row, or as its chip on a row no shade of
    // it reads on (the chain's blue).
    std::optional<StateTone> tone;
    if (priority == PriorityENUM::highest)
        tone = StateTone::red;
    else if (priority == PriorityENUM::high)
        tone = StateTone::amber;
    // An invalid fill stands for plain text without a chip. Unknown has a colour but no tone, so
    // it takes its grey with an invalid fill and ends at the return below. For highest and high,
    // rowToneColors decides by the palette whether a fill comes back.
    const TextOnFill look = tone ? rowToneColors(*tone, colors()) : TextOnFill{*color, QColor()};
    // The namespace is needed: within its own initialiser the name label already means this
    // variable, which hides the function.
    auto* label = new GlobalElidedLabel(tallyra::label(priority), cellStyle(look.text, true));
    label->setObjectName(QStringLiteral("priority"));
    if (!look.fill.isValid()) {
        layout->addWidget(label);
        return;
    }
    auto* chip = new GlobalChipWidget({.dense = true, .backgroundColor = look.fill, .textColor = look.text}, label);
    chip->setObjectName(QStringLiteral("priorityChip"));
    // Aligned left, so the chip keeps its own width instead of being stretched across the column.
    layout->addWidget(chip, 0, Qt::AlignLeft);
}

// The payment colours and icon for both the chip widget and the painted status cell. Nothing to
// pay, unknown and a value outside the enum share the neutral look. Whoever draws the chip also
// uses the foreground as its border.
ServiceOrderPaymentChipWidget::Look ServiceOrderPaymentChipWidget::lookOf(ServiceOrderPaymentStateENUM state)
{
    switch (state) {
    case ServiceOrderPaymentStateENUM::unpaid:
        return {ReadableColors::waiting(colors()).fill, ReadableColors::waiting(colors()).text, ViewGlyph::payments};
    case ServiceOrderPaymentStateENUM::paymentInProgress:
        return {stateChipColors(StateTone::blue).fill, stateChipColors(StateTone::blue).text, ServiceGlyph::hourglass};
    case ServiceOrderPaymentStateENUM::paid:
        return {ReadableColors::done(colors()).fill, ReadableColors::done(colors()).text, ViewGlyph::checkCircle};
    case ServiceOrderPaymentStateENUM::nothingToPay:
    case ServiceOrderPaymentStateENUM::unknown:
        break;
    }
    return {colors().tileBackground, muted(), ViewGlyph::payments};
}

// Prepaid replaces the state's label entirely, while lookOf still colours the chip by the state.
// The amount due is added independently of that: prepaid with a prepaid amount of 20000 and 5000
// due gives the prepaid text with its amount, a dot and the amount due. A due amount that is
// missing, 0 or negative adds nothing.
QString ServiceOrderPaymentChipWidget::labelOf(ServiceOrderPaymentStateENUM state, std::optional<qint64> amountDue,
                                               bool prepaid, std::optional<qint64> prepaidAmount)
{
    const AppLocalizations& l = AppLocalizations::current();
    QString text;
    if (prepaid)
        text = prepaidAmount ? l.serviceOrderPaymentPrepaidAmount(amountText(*prepaidAmount))
                             : l.serviceOrderPaymentStatePrepaidLabel();
    else
        text = tallyra::label(state);
    if (amountDue && *amountDue > 0)
        text += QStringLiteral(" \u00b7 ") + l.serviceOrderPaymentAmountDue(amountText(*amountDue));
    return text;
}

ServiceOrderPaymentChipWidget::ServiceOrderPaymentChipWidget(ServiceOrderPaymentStateENUM state,
                                                             std::optional<qint64> amountDue, bool prepaid,
                                                             std::optional<qint64> prepaidAmount, bool showIcon,
                                                             QWidget* parent)
    : QWidget(parent)
{
    const Look look = lookOf(state);
    auto* content = new QWidget;
    auto* contentLayout = row(content);
    if (showIcon) {
        contentLayout->addWidget(icon(look.icon, 16, look.foreground));
        contentLayout->addSpacing(4);
    }
    auto* text =
        new GlobalElidedLabel(labelOf(state, amountDue, prepaid, prepaidAmount), cellStyle(look.foreground, true));
    text->setObjectName(QStringLiteral("paymentLabel"));
    contentLayout->addWidget(text);
    auto* chip = new GlobalChipWidget({.dense = true,
                                       .backgroundColor = look.background,
                                       .borderColor = look.foreground,
                                       .textColor = look.foreground},
                                      content);
    auto* layout = row(this);
    layout->addWidget(chip);
    layout->addStretch(1);
}

ServiceOrderStatusCellWidget::ServiceOrderStatusCellWidget(const QString& name, std::optional<QColor> color,
                                                           bool disabled, int maxLines,
                                                           std::optional<ServiceOrderPaymentStateENUM> paymentState,
                                                           bool prepaid, QWidget* parent)
    : QWidget(parent)
{
    // The background is only a placeholder, set by both branches below. Disabled is passed on as a
    // flag here, whereas the painted status cell has to choose the disabled colours itself.
    GlobalChipOptions options{.dense = true, .backgroundColor = QColor(), .disabled = disabled};
    QColor textColor;
    // A status with a colour of its own gets an overlaid shade of it as the fill and the colour
    // itself as the border. Without one, fill and border are the same tile colour, so no outline
    // stands out.
    if (color) {
        options.backgroundColor = ColorUtils::withLightOverlay(*color, Emphasis::high);
        options.borderColor = *color;
        textColor = statusChipText();
    } else {
        options.backgroundColor = colors().tileBackground;
        options.borderColor = colors().tileBackground;
        textColor = colors().textHigh;
    }
    options.textColor = textColor;
    auto* text = new GlobalCellTextWidget(name, maxLines, cellStyle(textColor, true));
    text->setObjectName(QStringLiteral("statusName"));
    auto* chip = new GlobalChipWidget(options, text);
    chip->setObjectName(QStringLiteral("statusChip"));

    auto* layout = column(this);
    // The chip sits in a row that ends in a stretch, so it is as wide as its text needs and leaves
    // the rest of the column free.
    auto* chipRow = new QWidget;
    auto* chipRowLayout = row(chipRow);
    chipRowLayout->addWidget(chip);
    chipRowLayout->addStretch(1);
    layout->addWidget(chipRow);
    // Both amounts are passed as empty and the icon is off, so the chip shows just the state's
    // label or the plain prepaid text.
    if (paymentState)
        layout->addWidget(new ServiceOrderPaymentChipWidget(*paymentState, std::nullopt, prepaid, std::nullopt, false));
}

ServiceOrderStoresCellWidget::ServiceOrderStoresCellWidget(const ServiceOrder& serviceOrder,
                                                           const ServiceStoreLookup& storeFor,
                                                           const QString& tenantName, QWidget* parent)
    : QWidget(parent)
{
    // When one store is both the receiving store and the workshop, its single line carries every
    // mark. With two stores, the lorry and the external workshop are held back from the first line
    // and passed to the second, so they show once; the pin is decided for each line separately.
    const ServiceOrderStoresMarks marks = serviceOrderStoresMarks(serviceOrder);
    auto* layout = column(this);
    const TextStyle style = cellStyle();
    layout->addWidget(storeLine(ServiceGlyph::storefront, storeFor(serviceOrder.storeUid), tenantName, style,
                                marks.caseIsAtStore, marks.isOneStore && marks.inTransit,
                                marks.isOneStore ? marks.externalWorkshopName : QString()));
    if (!marks.isOneStore)
        layout->addWidget(storeLine(ServiceGlyph::wrench, storeFor(serviceOrder.workshopStoreUid), tenantName,
                                    style.withColor(muted()), marks.caseIsAtWorkshop, marks.inTransit,
                                    marks.externalWorkshopName));
}

ServiceOrderReadyDayLineWidget::ServiceOrderReadyDayLineWidget(const ServiceOrder& serviceOrder, const TextStyle& style,
                                                               const QDateTime& now, const QTimeZone& zone,
                                                               QWidget* parent)
    : QWidget(parent)
{
    auto* layout = row(this);
    // Leaves the line without a label and shows no dash. The date cell checks for a missing
    // estimate before it builds this line.
    if (!serviceOrder.readyAtEstimate)
        return;
    const QColor color = serviceUrgencyColor(serviceReadyDayUrgency(serviceOrder, now, zone));
    const AppLocalizations& l = AppLocalizations::current();
    auto* day = new GlobalElidedLabel(formatServiceReadyDay(estimateOf(serviceOrder), l.localeName(), l, now, zone),
                                      style.withColor(color));
    day->setObjectName(QStringLiteral("readyDay"));
    layout->addWidget(day);
}

ServiceOrderReadyTimeLineWidget::ServiceOrderReadyTimeLineWidget(const ServiceOrder& serviceOrder,
                                                                 const TextStyle& style, bool iconOnly,
                                                                 const QDateTime& now, const QTimeZone& zone,
                                                                 QWidget* parent)
    : QWidget(parent)
{
    auto* layout = row(this);
    if (!serviceOrder.readyAtEstimate)
        return;
    // Judged from the moment alone, while the day line's urgency also takes the zone, so the two
    // lines of one cell can differ in colour. Overdue also swaps the clock for a warning sign, so
    // it can be told without the colour.
    const ServiceReadyUrgencyENUM urgency = serviceReadyTimeUrgency(serviceOrder, now);
    const QColor color = serviceUrgencyColor(urgency);
    layout->addWidget(
        icon(urgency == ServiceReadyUrgencyENUM::overdue ? ViewGlyph::warning : ServiceGlyph::clock, 16, color));
    // Even without its text the line shows the urgency, through the icon's shape and colour.
    if (iconOnly) {
        layout->addStretch(1);
        return;
    }
    layout->addSpacing(4);
    const AppLocalizations& l = AppLocalizations::current();
    auto* time = new GlobalElidedLabel(formatServiceReadyTime(estimateOf(serviceOrder), l.localeName(), l, zone),
                                       style.withColor(color));
    time->setObjectName(QStringLiteral("readyTime"));
    layout->addWidget(time);
    layout->addStretch(1);
}

ServiceOrderReadyDateCellWidget::ServiceOrderReadyDateCellWidget(const ServiceOrder& serviceOrder, const QDateTime& now,
                                                                 const QTimeZone& zone, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = column(this);
    // Checked before the lines are built, because both would stay blank without an estimate where
    // the cell should show a dash.
    if (!serviceOrder.readyAtEstimate) {
        layout->addWidget(new ServiceOrderEmptyValueWidget);
        return;
    }
    layout->addWidget(new ServiceOrderReadyDayLineWidget(serviceOrder, cellStyle(), now, zone));
    layout->addWidget(
        new ServiceOrderReadyTimeLineWidget(serviceOrder, cellStyle(std::nullopt, true), false, now, zone));
}

// ---- Painted

namespace ServiceOrderPaintedCells {

namespace {

// The common start of the painted cells: the lines go into a block for the place's column, with
// the place's padding. The remaining fields start out empty, and the callers fill in those they
// need, such as wholeWhenCut, toolTips or paintOver.
GlobalPaintedTableCell cellOf(const Place& place, QList<ListCellLine> lines)
{
    return {ListCellBlock(place.column, std::move(lines)), place.padding, {}, {}, std::nullopt, {}};
}

// Callers pass a gap of 2 for a second line, the same as the default spacing of column() in the
// widget cells.
ListCellLine lineOf(QList<ListCellPart> parts, int gapAbove = 0) { return {std::move(parts), 0, gapAbove}; }

// The dash has a part name of its own, so it is not mistaken for a value when a part is looked up
// by its field's name.
ListCellPart emptyPart()
{
    return ListCellPart::textPart(QStringLiteral("emptyValue"), QStringLiteral("\u2014"), cellStyle(muted()));
}

ListCellPart glyph(const QString& name, char32_t code, int size, const QColor& color, int gapBefore)
{
    ListCellPart part = ListCellPart::glyphPart(name, code, size, color, false);
    part.gapBefore = gapBefore;
    return part;
}

// The tone a ready time's urgency reads in on a row, none for the muted grey.
std::optional<StateTone> urgencyTone(ServiceReadyUrgencyENUM urgency)
{
    switch (urgency) {
    case ServiceReadyUrgencyENUM::overdue:
        return StateTone::red;
    case ServiceReadyUrgencyENUM::soon:
        return StateTone::amber;
    case ServiceReadyUrgencyENUM::none:
        break;
    }
    return std::nullopt;
}

// A text of a row in a tone: in the tone's shade that reads on the row, or as the tone's chip on a
// row no shade of it reads on; in the muted grey without a tone.
ListCellPart tonedPart(const QString& name, const QString& text, std::optional<StateTone> tone, bool small)
{
    if (!tone)
        return ListCellPart::textPart(name, text, cellStyle(muted(), small));
    // A valid fill means that the tone needs a chip. The chip takes the small style even when
    // small is false, so the ready day has the normal size as plain text and the small one as a
    // chip.
    const TextOnFill look = rowToneColors(*tone, colors());
    if (!look.fill.isValid())
        return ListCellPart::textPart(name, text, cellStyle(look.text, small));
    // A chip wider than a narrow column takes a second line.
    ListCellPart chip = ListCellPart::chipPart(name, text, cellStyle(look.text, true), look.fill, look.fill, true);
    chip.maxLines = 2;
    chip.breakInsideWords = false;
    return chip;
}

// The colour of a mark beside a toned text: the text's shade, the row's own colour beside a chip.
QColor tonedMarkColor(std::optional<StateTone> tone)
{
    if (!tone)
        return muted();
    // Asks the same question as tonedPart, so a mark and its text agree. A chip's text colour is
    // chosen for the chip's fill and need not read on the bare row, which is why a mark beside a
    // chip takes the row's own text colour.
    const TextOnFill look = rowToneColors(*tone, colors());
    return look.fill.isValid() ? cellStyle().color : look.text;
}

// One store of the stores cell, and the tool tips of its marks.
ListCellLine storePaintedLine(char32_t storeGlyph, const std::optional<ServiceStore>& store, const QString& tenantName,
                              const TextStyle& style, bool caseIsHere, bool inTransit,
                              const QString& externalWorkshopName, QList<std::pair<QString, QString>>& toolTips)
{
    const AppLocalizations& l = AppLocalizations::current();
    ListCellLine line;
    // The order of the parts is their order on the line, the same as in storeLine: store icon,
    // name, pin, lorry with its label, external workshop.
    line.parts << glyph(QStringLiteral("storeIcon"), storeGlyph, 14, muted(), 0);
    const QString formatted = store ? formatStoreName(store->name, tenantName) : QString();
    const QString shown = formatted.isEmpty() ? QStringLiteral("\u2014") : formatted;
    // An inactive store is one part made of two runs, the name in the line's style and the mark in
    // grey. The space between them is written into the second run.
    ListCellPart name = store && !store->isActive
        ? ListCellPart::runsPart(
            QStringLiteral("storeName"),
            {{shown, style}, {QLatin1Char(' ') + l.serviceStoreInactive(), style.withColor(muted())}}, style)
        : ListCellPart::textPart(QStringLiteral("storeName"), shown, style);
    name.gapBefore = 4;
    // The name is the only part of the line set to yield; the marks after it are not.
    name.yields = true;
    line.parts << std::move(name);
    if (caseIsHere) {
        line.parts << glyph(QStringLiteral("caseIsHere"), ServiceGlyph::locationPin, 14, colors().accent, 4);
        // Stored under the same name as the glyph above, which ties the tip to it: rename both
        // together. The list belongs to the caller, because the tips of both store lines end up in
        // one cell.
        toolTips.append({QStringLiteral("caseIsHere"), l.serviceOrdersStoresCaseIsAt(formatted)});
    }
    if (inTransit) {
        line.parts << glyph(QStringLiteral("inTransitIcon"), ServiceGlyph::lorry, 14, colors().accent, 8);
        ListCellPart onItsWay =
            ListCellPart::textPart(QStringLiteral("inTransit"), l.serviceShipmentStatusInTransitLabel(),
                                   style.withColor(colors().accent).withWeight(500));
        onItsWay.gapBefore = 2;
        line.parts << std::move(onItsWay);
    }
    if (!externalWorkshopName.isEmpty()) {
        line.parts << glyph(QStringLiteral("atExternalWorkshop"), ServiceGlyph::officeBuilding, 14, colors().accent, 8);
        toolTips.append(
            {QStringLiteral("atExternalWorkshop"), l.serviceOrdersStoresAtExternalWorkshop(externalWorkshopName)});
    }
    return line;
}

} // namespace

GlobalPaintedTableCell text(const Place& place, const QString& name, const QString& text, const TextStyle& style,
                            int maxLines)
{
    // Returns before wholeWhenCut is set, since a dash has no longer text to show and no part here
    // would bear the given name.
    if (text.isEmpty())
        return cellOf(place, {lineOf({emptyPart()})});
    ListCellPart part = ListCellPart::textPart(name, text, style, maxLines);
    part.breakInsideWords = false;
    GlobalPaintedTableCell cell = cellOf(place, {lineOf({std::move(part)})});
    // Has to be the very name given to the part above, as that is how the cut text is found.
    cell.wholeWhenCut = {name};
    return cell;
}

GlobalPaintedTableCell number(const Place& place, const QString& serviceNumber, PriorityENUM priority)
{
    QList<ListCellLine> lines{
        lineOf({ListCellPart::textPart(QStringLiteral("serviceNumber"), serviceNumber, cellStyle())})};
    // The priorities the number cell names, in the tones of its colours (the unknown one muted).
    if (ServiceOrderNumberCellWidget::priorityColor(priority)) {
        // Stays empty for unknown, and tonedPart then gives the muted grey, the same colour
        // priorityColor has for it.
        std::optional<StateTone> tone;
        if (priority == PriorityENUM::highest)
            tone = StateTone::red;
        else if (priority == PriorityENUM::high)
            tone = StateTone::amber;
        lines << lineOf({tonedPart(QStringLiteral("priority"), tallyra::label(priority), tone, true)}, 2);
    }
    return cellOf(place, std::move(lines));
}

GlobalPaintedTableCell serviceType(const Place& place, const std::optional<QString>& iconName, const QString& name,
                                   const TextStyle& style)
{
    // Uses the same part name as the cell with an icon, so the type's name is found under
    // serviceTypeName in both cases.
    if (!iconName || iconName->isEmpty())
        return text(place, QStringLiteral("serviceTypeName"), name, style);
    // A copy, because the drawing function below is kept in the cell and runs after this call,
    // when the string behind iconName may be gone.
    const QString key = *iconName;
    const QColor tint = cellStyle().color;
    const bool picture = serviceTypeHasPicture(key);
    // A picture is not a glyph of the symbols font: its part keeps the room and it is drawn over it.
    ListCellPart icon = ListCellPart::glyphPart(QStringLiteral("serviceTypeIcon"),
                                                picture ? 0 : serviceTypeIconForKey(key).codePoint, 16, tint, false);
    icon.hidden = picture;
    ListCellPart nameText =
        name.isEmpty() ? emptyPart() : ListCellPart::textPart(QStringLiteral("serviceTypeName"), name, style, 2);
    nameText.gapBefore = 8;
    nameText.breakInsideWords = false;
    GlobalPaintedTableCell cell = cellOf(place, {lineOf({std::move(icon), std::move(nameText)})});
    cell.wholeWhenCut = {QStringLiteral("serviceTypeName")};
    // A glyph is drawn as part of the block, so only a picture needs the extra drawing function.
    if (!picture)
        return cell;
    // Runs when the row is painted, once the box is known. The block gives the icon's place
    // relative to the box, so it is moved by the box's corner: a part at (0, 6) in a box at (200,
    // 80) is drawn at (200, 86). The key and tint are captured by value for the same reason as the
    // copy above.
    cell.paintOver = [key, tint](QPainter& p, const QRect& box, const ListCellBlock& block) {
        const QRect at = block.partRect(QStringLiteral("serviceTypeIcon"), box.size()).translated(box.topLeft());
        paintServiceTypeIcon(p, at, key, 16, tint);
    };
    return cell;
}

GlobalPaintedTableCell status(const Place& place, const QString& name, std::optional<QColor> color, bool disabled,
                              int maxLines, std::optional<ServiceOrderPaymentStateENUM> paymentState, bool prepaid)
{
    QColor background;
    QColor border;
    QColor textColor;
    if (color) {
        background = ColorUtils::withLightOverlay(*color, Emphasis::high);
        border = *color;
        textColor = statusChipText();
    } else {
        background = colors().tileBackground;
        border = colors().tileBackground;
        textColor = colors().textHigh;
    }
    // Comes after the choice of colours, so it also overrides a status's own colour. Only fill and
    // border change; the text keeps the colour chosen above.
    if (disabled) {
        background = colors().textHint;
        border = colors().textHint;
    }
    ListCellPart chip = ListCellPart::chipPart(QStringLiteral("statusName"), name, cellStyle(textColor, true),
                                               background, border, true);
    // A maxLines of 0 or less still leaves one line for the name.
    chip.maxLines = std::max(1, maxLines);
    chip.breakInsideWords = false;
    QList<ListCellLine> lines{lineOf({std::move(chip)})};
    if (paymentState) {
        const ServiceOrderPaymentChipWidget::Look look = ServiceOrderPaymentChipWidget::lookOf(*paymentState);
        // The same content as the payment chip under the widget's status: no amounts and no icon,
        // with the foreground as the border and 2 pixels above.
        lines << lineOf({ListCellPart::chipPart(
                            QStringLiteral("paymentLabel"),
                            ServiceOrderPaymentChipWidget::labelOf(*paymentState, std::nullopt, prepaid, std::nullopt),
                            cellStyle(look.foreground, true), look.background, look.foreground, true)},
                        2);
    }
    GlobalPaintedTableCell cell = cellOf(place, std::move(lines));
    // Lists the status name alone; the payment label is not shown whole when it is cut.
    cell.wholeWhenCut = {QStringLiteral("statusName")};
    return cell;
}

GlobalPaintedTableCell stores(const Place& place, const ServiceOrder& serviceOrder, const ServiceStoreLookup& storeFor,
                              const QString& tenantName)
{
    const ServiceOrderStoresMarks marks = serviceOrderStoresMarks(serviceOrder);
    const TextStyle style = cellStyle();
    QList<std::pair<QString, QString>> toolTips;
    // Each call also appends its tips to toolTips, so these follow the order of the lines. With
    // two stores and the case in transit, the first line gets false for the lorry and only the
    // workshop's line shows it.
    QList<ListCellLine> lines{storePaintedLine(ServiceGlyph::storefront, storeFor(serviceOrder.storeUid), tenantName,
                                               style, marks.caseIsAtStore, marks.isOneStore && marks.inTransit,
                                               marks.isOneStore ? marks.externalWorkshopName : QString(), toolTips)};
    if (!marks.isOneStore)
        lines << storePaintedLine(ServiceGlyph::wrench, storeFor(serviceOrder.workshopStoreUid), tenantName,
                                  style.withColor(muted()), marks.caseIsAtWorkshop, marks.inTransit,
                                  marks.externalWorkshopName, toolTips);
    // Set only when there is a second line, so a single store's line carries no gap above it.
    if (lines.size() > 1)
        lines.last().gapAbove = 2;
    GlobalPaintedTableCell cell = cellOf(place, std::move(lines));
    // The marks say where the unit is: a screen reader reads their tips with the names.
    QStringList read;
    // Goes through the cell's block, because lines was moved into it and can't be read any more.
    // Glyph parts have no words and are skipped; the tips that follow speak for them.
    for (const ListCellLine& line : cell.block.lines())
        for (const ListCellPart& part : line.parts)
            if (part.kind == ListCellPart::Kind::text && !part.text.isEmpty())
                read << part.text;
    for (const auto& [part, tip] : toolTips)
        read << tip;
    cell.accessibleText = read.join(QLatin1Char(' '));
    // Moved only now, because the loop above still reads the tips.
    cell.toolTips = std::move(toolTips);
    return cell;
}

GlobalPaintedTableCell readyDate(const Place& place, const ServiceOrder& serviceOrder, const QDateTime& now,
                                 const QTimeZone& zone)
{
    // Has to come before estimateOf, which reads the estimate without checking it.
    if (!serviceOrder.readyAtEstimate)
        return cellOf(place, {lineOf({emptyPart()})});
    const AppLocalizations& l = AppLocalizations::current();
    const QDateTime estimate = estimateOf(serviceOrder);
    // Day and time are judged separately, so one may be a red text or chip while the other stays
    // grey.
    const std::optional<StateTone> dayTone = urgencyTone(serviceReadyDayUrgency(serviceOrder, now, zone));
    const ServiceReadyUrgencyENUM urgency = serviceReadyTimeUrgency(serviceOrder, now);
    const std::optional<StateTone> timeTone = urgencyTone(urgency);
    ListCellPart time = tonedPart(QStringLiteral("readyTime"),
                                  formatServiceReadyTime(estimate, l.localeName(), l, zone), timeTone, true);
    time.gapBefore = 4;
    // The clock gets its colour from the time's tone, so it matches the text beside it, or takes
    // the row's colour when the time is a chip. The warning sign follows the urgency itself, so it
    // appears for overdue however the tone is drawn.
    return cellOf(place,
                  {lineOf({tonedPart(QStringLiteral("readyDay"),
                                     formatServiceReadyDay(estimate, l.localeName(), l, now, zone), dayTone, false)}),
                   lineOf({glyph(QStringLiteral("readyClock"),
                                 urgency == ServiceReadyUrgencyENUM::overdue ? ViewGlyph::warning : ServiceGlyph::clock,
                                 16, tonedMarkColor(timeTone), 0),
                           std::move(time)},
                          2)});
}

} // namespace ServiceOrderPaintedCells

} // namespace tallyra
