// What the shared controls draw themselves, added to the contrast check of every picture
// (support/text_contrast.h): a segment's thin label in the colour it names, and the texts of
// painted table rows.

#include "support/text_contrast.h"
#include "support/view_audit.h"
#include "widgets/choice_controls.h"

namespace tallyra::test {
namespace {

const bool kPaintedContrastAdded = [] {
    paintedContrastChecks().append(PaintedContrast{
        .namedInk = [](const QWidget* w) -> std::optional<QColor> {
            if (const auto* segment = qobject_cast<const GlobalRadioButtonWidget*>(w))
                return segment->foregroundColor();
            return std::nullopt;
        },
        .paintedTexts =
            [](QWidget* root, const QImage& image, const ContrastAllowed& allowed) {
                const QWidget* top = topLayerUnder(root);
                const QList<const QWidget*> overlays = shownOverlaysUnder(root);
                return unreadablePaintedCells(
                    root, image, true,
                    [&](const QWidget* row, const QColor& ink, double ratio) {
                        return (allowed && allowed(row, ink, ratio)) || dimmedByWhatCoversIt(row, top, overlays, root);
                    },
                    false);
            },
    });
    return true;
}();

} // namespace
} // namespace tallyra::test
