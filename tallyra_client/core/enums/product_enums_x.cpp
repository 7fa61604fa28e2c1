/*
 * Answers questions about a label layout, a status or a status text with plain switches and one
 * search, keeping no state of its own. A layout is taken apart into size and content by two
 * separate switches, and its display text is put back together from the two. Status colours come
 * as a text and fill pair from one private helper per enumeration; the public background and
 * foreground functions each return one half, so both halves follow the same case. The search goes
 * the other way, from a text to a receivement status.
 */
#include "core/enums/product_enums_x.h"

#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

enum class LabelContent { none, barcodeNameSku, barcodeNameSkuPrice };

// The switch has no default, so a compiler that checks enum switches can report a layout added
// without a content. The return after it serves values outside the enumeration.
LabelContent contentOf(LabelENUM member)
{
    switch (member) {
    case LabelENUM::swaggerGeneratedUnknown:
        return LabelContent::none;
    case LabelENUM::value_40x50BarcodeNameSku:
    case LabelENUM::value_40x27BarcodeNameSku:
    case LabelENUM::value_36x20BarcodeNameSku:
    case LabelENUM::value_51x25BarcodeNameSku:
        return LabelContent::barcodeNameSku;
    case LabelENUM::value_40x50BarcodeNameSkuPrice:
    case LabelENUM::value_40x27BarcodeNameSkuPrice:
    case LabelENUM::value_36x20BarcodeNameSkuPrice:
    case LabelENUM::value_51x25BarcodeNameSkuPrice:
        return LabelContent::barcodeNameSkuPrice;
    }
    return LabelContent::none;
}

} // namespace

// Must group the same layouts as contentOf, by size instead of content:
// value_36x20BarcodeNameSkuPrice gives value_36x20 here and barcodeNameSkuPrice there. A new
// layout needs a case in both.
LabelSizeENUM labelSize(LabelENUM member)
{
    switch (member) {
    case LabelENUM::swaggerGeneratedUnknown:
        return LabelSizeENUM::swaggerGeneratedUnknown;
    case LabelENUM::value_40x50BarcodeNameSku:
    case LabelENUM::value_40x50BarcodeNameSkuPrice:
        return LabelSizeENUM::value_40x50;
    case LabelENUM::value_40x27BarcodeNameSku:
    case LabelENUM::value_40x27BarcodeNameSkuPrice:
        return LabelSizeENUM::value_40x27;
    case LabelENUM::value_36x20BarcodeNameSku:
    case LabelENUM::value_36x20BarcodeNameSkuPrice:
        return LabelSizeENUM::value_36x20;
    case LabelENUM::value_51x25BarcodeNameSku:
    case LabelENUM::value_51x25BarcodeNameSkuPrice:
        return LabelSizeENUM::value_51x25;
    }
    return LabelSizeENUM::swaggerGeneratedUnknown;
}

QString labelWithoutSize(LabelENUM member)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (contentOf(member)) {
    case LabelContent::none:
        return memberName(member);
    case LabelContent::barcodeNameSku:
        return l.labelENUMBarcodeNameSku();
    case LabelContent::barcodeNameSkuPrice:
        return l.labelENUMBarcodeNameSkuPrice();
    }
    return memberName(member);
}

QString label(LabelENUM member)
{
    // Without this exit the unknown member would get a size label and a space in front of its
    // name.
    if (member == LabelENUM::swaggerGeneratedUnknown)
        return memberName(member);
    return label(labelSize(member)) + u' ' + labelWithoutSize(member);
}

namespace {
// A status chip's text and fill, both of the one theme.
TextOnFill campaignStatusChip(CampaignStatusENUM member, const ColorTheme& theme)
{
    switch (member) {
    case CampaignStatusENUM::unknown:
    case CampaignStatusENUM::new_:
        break;
    case CampaignStatusENUM::active:
        return stateChipColors(StateTone::green, theme);
    case CampaignStatusENUM::closed:
        return stateChipColors(StateTone::orange, theme);
    }
    // Reached by unknown and new_ through break. Only the fill is the blue chip's; the text colour
    // comes from statusInfoColor(), which takes no theme.
    return {statusInfoColor(), stateChipColors(StateTone::blue, theme).fill};
}

TextOnFill rmaOrderStatusChip(RMAOrderStatusResponseENUM member, const ColorTheme& theme)
{
    switch (member) {
    case RMAOrderStatusResponseENUM::waitingForApproval:
        return stateChipColors(StateTone::orange, theme);
    case RMAOrderStatusResponseENUM::declinedBySupplier:
        return stateChipColors(StateTone::red, theme);
    case RMAOrderStatusResponseENUM::sentToSupplier:
    case RMAOrderStatusResponseENUM::complete:
        return stateChipColors(StateTone::green, theme);
    case RMAOrderStatusResponseENUM::unknown:
    case RMAOrderStatusResponseENUM::new_:
        break;
    }
    return {statusInfoColor(), stateChipColors(StateTone::blue, theme).fill};
}
} // namespace

QColor backgroundColor(CampaignStatusENUM member, const ColorTheme& theme)
{
    return campaignStatusChip(member, theme).fill;
}

QColor foregroundColor(CampaignStatusENUM member, const ColorTheme& theme)
{
    return campaignStatusChip(member, theme).text;
}

namespace ReceivementStatusENUMX {

std::optional<ReceivementStatusENUM> fromString(const QString& text)
{
    // Tested before trimming, so a text of blanks alone still enters the loop, compared as an
    // empty string.
    if (text.isEmpty())
        return std::nullopt;
    const QString wanted = text.trimmed().toLower();
    for (ReceivementStatusENUM member : values()) {
        const std::optional<QString> status = statusText(member);
        // Members without a status text are skipped. Only the letter case of the status text is
        // levelled, not its blanks, and the first match in declared order wins.
        if (status && status->toLower() == wanted)
            return member;
    }
    return std::nullopt;
}

} // namespace ReceivementStatusENUMX

QColor backgroundColor(RMAOrderStatusResponseENUM member, const ColorTheme& theme)
{
    return rmaOrderStatusChip(member, theme).fill;
}

QColor foregroundColor(RMAOrderStatusResponseENUM member, const ColorTheme& theme)
{
    return rmaOrderStatusChip(member, theme).text;
}

} // namespace tallyra
