/*
 * Lays out campaign name chips at a fixed width and checks how the name is broken into lines: a
 * short one stays on one line, a long one gets three and an ellipsis. Since line breaks depend on
 * font and width, the column is shown and its layout settled before a test reads them.
 */
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "features/campaigns/campaign_name_chip.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"

using namespace tallyra;

namespace {

// Chips in a column 300 wide, as the order views place them.
struct ChipColumn {
    QWidget frame;
    QList<CampaignNameChipWidget*> chips;

    // Without margins each chip can use the full 300. The layout makes the frame the parent of the
    // chips, so the frame deletes them and the list merely points to them.
    explicit ChipColumn(const QStringList& names)
    {
        frame.setFixedWidth(300);
        auto* column = new QVBoxLayout(&frame);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        for (const QString& name : names) {
            chips.append(new CampaignNameChipWidget(name));
            column->addWidget(chips.last());
        }
        // Takes up the spare height, so that the chips are not stretched and their measured height
        // is their own.
        column->addStretch(1);
        test::ensureAppLook();
        frame.show();
        test::settleLayouts();
    }
};

TEST(CampaignNameChip, WrapsToThreeLinesThenEndsWithAnEllipsis)
{
    const QString longName = QStringLiteral(
        "Vinterkampanje for alle hjelmer, hansker og luer i alle butikker i hele landet fram til påske neste år "
        "og litt til, med ekstra rabatt for medlemmer av sykkelklubben");
    ChipColumn column({QStringLiteral("Helmet week"), longName, QStringLiteral("Prisliste: Sommer")});

    const QStringList shortLines = column.chips[0]->shownLines();
    EXPECT_EQ(shortLines, QStringList({"Helmet week"}));
    auto* shortChip = column.chips[0]->findChild<GlobalChipWidget*>();
    ASSERT_NE(shortChip, nullptr);
    EXPECT_LT(shortChip->width(), 200) << "the chip is as wide as its name";

    EXPECT_EQ(column.chips[2]->shownLines(), QStringList({"Prisliste: Sommer"}));

    const QStringList lines = column.chips[1]->shownLines();
    // Stops the test on a wrong count, as last() below needs a line to read.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    auto* longChip = column.chips[1]->findChild<GlobalChipWidget*>();
    // right() is x + width - 1, so a chip at 0 that fills the column gives 299.
    EXPECT_LE(longChip->geometry().right(), 300);
    // The chip must grow with its text: three lines need at least three font heights.
    EXPECT_GE(longChip->height(), 3 * longChip->fontMetrics().height());

    // The same price tag whatever the campaign.
    for (CampaignNameChipWidget* chip : column.chips) {
        auto* icon = chip->findChild<SymbolIconView*>();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->codePoint(), char32_t(0xF05B));
        EXPECT_EQ(*icon->color(), QColor(0x00, 0x1B, 0x9F));
    }
    test::screenshot(&column.frame, QStringLiteral("campaign_name_chips"));
}

} // namespace
