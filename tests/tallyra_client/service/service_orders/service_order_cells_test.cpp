/*
 * Builds the cells of the service-order list and the staff notice as real widgets and checks their
 * texts, icons, geometry and drawn colours. A small sheet widget collects captioned cells, lays
 * them out and takes a screenshot; checks that need geometry or pixels on the sheet run after that
 * step, the others right after a cell is added. Helpers read labels by object name and look for
 * pixels of a given colour. The tests are tables of cases, and several depend on cells being found
 * in the order they were added.
 */
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "service/service_orders/service_order_cells.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/service_orders/service_staff_notice.h"
#include "service/widgets/service_type_icon_view.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/view_audit.h"
#include "widgets/elided_label.h"
#include "widgets/rich_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/table/table.h"

using namespace tallyra;

namespace service_order_cells_tests {

const QTimeZone kOslo("Europe/Oslo");
// 10:00 on Wednesday 11 March 2026 in Oslo.
const QDateTime kNow(QDate(2026, 3, 11), QTime(9, 0), Qt::UTC);

// A white panel of captioned cells, as the list shows them, for the screenshots.
class CellSheet : public QWidget {
public:
    CellSheet()
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(16, 16, 16, 16);
        m_grid->setHorizontalSpacing(24);
        m_grid->setVerticalSpacing(12);
        // Gives the cell column a floor of 240 pixels, so short cells still get room to lay out as
        // they would in a list column.
        m_grid->setColumnMinimumWidth(1, 240);
    }
    // The layout hands both widgets to the sheet as children, so the sheet deletes them; a
    // returned cell must not be used after the sheet is gone.
    QWidget* add(const QString& caption, QWidget* cell)
    {
        auto* label = new QLabel(caption);
        label->setTextFormat(Qt::PlainText);
        // The row count grows with each call, so every cell gets a new row below the earlier ones.
        const int r = m_grid->rowCount();
        m_grid->addWidget(label, r, 0, Qt::AlignTop);
        m_grid->addWidget(cell, r, 1);
        return cell;
    }
    void shoot(const QString& name)
    {
        // At least 560 pixels wide, and wider if the cells ask for it. Showing and settling come
        // before the screenshot because positions and sizes are only final after that.
        resize(sizeHint().expandedTo(QSize(560, 0)));
        show();
        test::settleLayouts();
        test::pumpEvents(20);
        test::screenshot(this, name);
    }

private:
    QGridLayout* m_grid;
};

QString elided(QWidget* cell, const char* name)
{
    auto* label = cell->findChild<GlobalElidedLabel*>(QLatin1String(name));
    return label ? label->fullText() : QStringLiteral("<none>");
}

// Whether the named label's text is drawn in the colour: some of its pixels are that colour.
bool drawnIn(QWidget* cell, const char* name, const QColor& color)
{
    // An absent label counts as not drawn, so the expectation fails instead of dereferencing null.
    auto* label = cell->findChild<GlobalElidedLabel*>(QLatin1String(name));
    if (!label)
        return false;
    const QImage image = label->grab().toImage();
    int near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // The three channel differences are added up, so (10, 5, 5) off gives 20 and counts,
            // while (8, 8, 8) gives 24 and doesn't. The comparison adds 1 or 0 to the count.
            near += qAbs(p.red() - color.red()) + qAbs(p.green() - color.green()) + qAbs(p.blue() - color.blue()) < 24;
        }
    // Smoothed glyph edges blend with the background, so only a few pixels have the full colour;
    // four of them are enough for a match.
    return near >= 4;
}

// Only the state and the estimate are set, the two things these cases vary for a ready line.
ServiceOrder readyAt(const std::optional<api::DateTime>& estimate,
                     ServiceStateENUM state = ServiceStateENUM::inProgress)
{
    ServiceOrder o;
    o.serviceState = state;
    o.readyAtEstimate = estimate;
    return o;
}

TEST(ServiceOrderCellsTest, NumberCellsShowThePriorityOnlyForHighestHighAndUnknown)
{
    struct Case {
        PriorityENUM priority;
        const char* label;
        QColor color;
    };
    const QColor muted = ThemeManager::instance().palette().textMedium;
    const Case cases[] = {
        {PriorityENUM::highest, "Highest", QColor::fromRgba(0xFFD5110F)},
        {PriorityENUM::high, "High", QColor::fromRgba(0xFFB06612)},
        {PriorityENUM::low, "<none>", QColor()},
        {PriorityENUM::none, "<none>", QColor()},
        {PriorityENUM::unknown, "Unknown", muted},
    };
    CellSheet sheet;
    for (const Case& c : cases) {
        auto* cell =
            sheet.add(toString(c.priority), new ServiceOrderNumberCellWidget(QStringLiteral("S-10042"), c.priority));
        EXPECT_EQ(elided(cell, "serviceNumber"), QStringLiteral("S-10042"));
        EXPECT_EQ(elided(cell, "priority"), QString::fromLatin1(c.label)) << qPrintable(toString(c.priority));
        // The colour is optional in the widget's answer, so low and none must give nullopt and not
        // some default colour.
        EXPECT_EQ(ServiceOrderNumberCellWidget::priorityColor(c.priority),
                  c.color.isValid() ? std::optional<QColor>(c.color) : std::nullopt);
    }
    sheet.add(
        QStringLiteral("text"),
        new ServiceOrderTextCellWidget(QStringLiteral("<b>Broken</b> spokes on the rear wheel after a fall in "
                                                      "the forest, and the gears skip on the two smallest cogs")));
    // An empty text is shown by a widget of its own instead of as a blank cell.
    auto* empty = sheet.add(QStringLiteral("empty text"), new ServiceOrderTextCellWidget(QString()));
    EXPECT_NE(empty->findChild<ServiceOrderEmptyValueWidget*>(), nullptr);
    sheet.shoot(QStringLiteral("service_cells_numbers_and_texts"));
    // A backend text that looks like mark-up is shown as it is.
    const auto texts = sheet.findChildren<GlobalCellTextWidget*>();
    // front() is the first text cell of the sheet, the one whose text begins with a tag. Had it
    // been read as mark-up, the tag would be gone from the text.
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.front()->text().startsWith(QStringLiteral("<b>Broken</b>")));
}

// The number cells of a list of the customer's cases, on the table's row and on the row focused,
// in both themes: the high priorities read on either.
TEST(ServiceOrderCellsTest, NumberCellPrioritiesReadOnTheRowAndItsFocusInBothThemes)
{
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        SCOPED_TRACE(toString(setting).toStdString());
        // The theme is switched before the palette is read and before a widget is built, and it
        // holds for one round only, so colours of one theme can't leak into the next.
        test::ScopedTheme theme(setting);
        const ColorTheme& c = ThemeManager::instance().palette();
        const QColor tint = GlobalTableRowWidget::highlightTint(c.tableRowBackground, c.textHigh);
        // Two backgrounds per theme: the plain row, and the row with the highlight tint laid over
        // it. A colour that reads on the first may be too weak on the second.
        for (const QColor& row : {c.tableRowBackground, ColorUtils::applyOverlayColor(c.tableRowBackground, tint)}) {
            QWidget sheet;
            sheet.setAutoFillBackground(true);
            QPalette p = sheet.palette();
            p.setColor(QPalette::Window, row);
            sheet.setPalette(p);
            auto* column = new QVBoxLayout(&sheet);
            // Only the priorities that show a label; low and none would add no coloured text to
            // judge.
            for (PriorityENUM priority : {PriorityENUM::highest, PriorityENUM::high, PriorityENUM::unknown})
                column->addWidget(new ServiceOrderNumberCellWidget(QStringLiteral("S-10042"), priority));
            sheet.resize(160, 200);
            sheet.show();
            test::settleLayouts();
            test::pumpEvents(20);
            test::screenshot(
                &sheet,
                QStringLiteral("service_cells_priorities_%1_%2")
                    .arg(c.isChain() ? QStringLiteral("chain") : QStringLiteral("default"), row.name().mid(1)));
            // Grabbed after the layout has settled, since the check matches the texts with the
            // pixels at their places. It returns the texts it can't read, so comparing with an
            // empty list makes a failure name them.
            const QImage shot = sheet.grab().toImage();
            EXPECT_EQ(test::unreadableTexts(&sheet, shot), QStringList{}) << "on " << row.name().toStdString();
        }
    }
}

TEST(ServiceOrderCellsTest, ServiceTypeCellsShowTheTypesIconInTheTextColourBeforeTheName)
{
    ServiceOrdersOptionsState options;
    auto type = [](const char* uid, const char* name, const char* iconKey) {
        ServiceType t;
        t.serviceTypeUid = QString::fromLatin1(uid);
        t.name = QString::fromLatin1(name);
        t.iconKey = QString::fromLatin1(iconKey);
        return t;
    };
    // Four kinds of icon key: one drawn as a symbol, one drawn as a picture, an empty one, and one
    // without an icon of its own.
    options.serviceTypes = AsyncData<QList<ServiceType>>::complete(
        {type("st-bike", "Bicycle repair", "bike"), type("st-guitar", "Guitar setup", "guitar"),
         type("st-plain", "Warranty claim", ""), type("st-odd", "Engraving", "anvil")});
    // The icon name as the list looks it up: the case's type, none when the type is not known.
    auto iconNameOf = [&](const QString& serviceTypeUid) -> std::optional<QString> {
        // A known type with an empty key gives an empty string, an unknown type gives nullopt. The
        // cell must leave out the icon for both.
        const auto found = options.serviceTypeFor(serviceTypeUid);
        return found ? std::optional<QString>(found->iconKey) : std::nullopt;
    };
    struct Case {
        const char* caption;
        const char* serviceTypeUid;
        QString serviceTypeName;
        // Compared with the key the icon view was given. The "anvil" case keeps its key and still
        // gets an icon, though not a picture.
        const char* iconKey; // nullptr: no icon
        bool picture;
    };
    const Case cases[] = {
        {"symbol", "st-bike", QStringLiteral("Bicycle repair"), "bike", false},
        {"picture", "st-guitar", QStringLiteral("Guitar setup"), "guitar", true},
        {"key without its own icon", "st-odd", QStringLiteral("Engraving"), "anvil", false},
        {"type without icon name", "st-plain", QStringLiteral("Warranty claim"), nullptr, false},
        {"unknown type", "st-gone", QStringLiteral("Old type, since removed"), nullptr, false},
        {"long name", "st-bike",
         QStringLiteral("Full service of an electric cargo bike with new brake pads, chain and cassette"), "bike",
         false},
        {"no name", "st-bike", QString(), "bike", false},
    };
    // Read from the theme in use, so the expected icon colour follows the table's text style
    // rather than a fixed value.
    const QColor text = ThemeManager::instance().theme().textTheme.tableCell(ThemeManager::instance().palette()).color;
    CellSheet sheet;
    QList<ServiceOrderServiceTypeCellWidget*> cells;
    for (const Case& c : cases)
        cells.append(static_cast<ServiceOrderServiceTypeCellWidget*>(
            sheet.add(QString::fromUtf8(c.caption),
                      new ServiceOrderServiceTypeCellWidget(iconNameOf(QString::fromLatin1(c.serviceTypeUid)),
                                                            c.serviceTypeName))));
    // As narrow as a flex column of the list: the long name takes its two lines.
    cells[5]->setFixedWidth(260);
    // Lays out the sheet, so the geometry and pixel checks below must stay after it. The narrowed
    // cell had to get its width before this.
    sheet.shoot(QStringLiteral("service_cells_service_types"));

    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        auto* cell = cells[i];
        auto* typeIcon = cell->findChild<ServiceTypeIconView*>(QStringLiteral("serviceTypeIcon"));
        auto* name = cell->findChild<ServiceOrderTextCellWidget*>();
        ASSERT_NE(name, nullptr) << c.caption;
        // A case without a name still has its icon; only the name part turns into the empty-value
        // widget.
        if (c.serviceTypeName.isEmpty())
            EXPECT_NE(name->findChild<ServiceOrderEmptyValueWidget*>(), nullptr) << c.caption;
        else
            EXPECT_EQ(name->findChild<GlobalCellTextWidget*>()->text(), c.serviceTypeName) << c.caption;
        if (!c.iconKey) {
            EXPECT_EQ(typeIcon, nullptr) << c.caption;
            // Without an icon no space is held for it: the name starts at the cell's left edge.
            EXPECT_EQ(name->geometry().left(), 0) << c.caption;
            continue;
        }
        ASSERT_NE(typeIcon, nullptr) << c.caption;
        EXPECT_EQ(typeIcon->key(), QString::fromLatin1(c.iconKey)) << c.caption;
        EXPECT_EQ(typeIcon->showsPicture(), c.picture) << c.caption;
        EXPECT_EQ(typeIcon->size(), QSize(16, 16)) << c.caption;
        EXPECT_EQ(typeIcon->focusPolicy(), Qt::NoFocus);
        // QRect::right() is the last pixel inside, hence the extra 1. With a 16-pixel icon at 0,
        // right() is 15 and a name at 24 gives 24 - 15 - 1 = 8.
        EXPECT_EQ(name->geometry().left() - typeIcon->geometry().right() - 1, 8) << c.caption;
        // Drawn in the name's colour: its strokes come near that colour, and nothing has another hue.
        const QImage image = typeIcon->grab().toImage();
        // nearest starts at the largest possible sum, 765, so any pixel can lower it.
        int strokes = 0, other = 0, nearest = 3 * 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                const int off =
                    qAbs(p.red() - text.red()) + qAbs(p.green() - text.green()) + qAbs(p.blue() - text.blue());
                nearest = qMin(nearest, off);
                // Strokes at 16 pixels are mostly smoothed, so a pixel counts when it is within an
                // average of 110 per channel of the text colour.
                strokes += off < 3 * 110;
                // Counts clearly coloured pixels, which a picture drawn in its own colours would
                // leave. Very dark pixels are passed over because saturation means little there.
                other += p.saturation() > 60 && p.value() > 40;
            }
        // At least one pixel must come within an average of 48 per channel, so that a faint or
        // wrongly tinted icon doesn't pass on the wider stroke limit alone.
        EXPECT_LT(nearest, 3 * 48) << c.caption;
        EXPECT_GE(strokes, 6) << c.caption;
        EXPECT_EQ(other, 0) << c.caption;
    }
    // The long name beside the icon wraps to its two lines, all of them shown.
    auto* longName = cells[5]->findChild<GlobalCellTextWidget*>();
    // Measured at the width the layout gave it. The next check then makes sure that the height
    // holds both lines, as a cell too low would cut the second.
    EXPECT_EQ(longName->lineCountFor(longName->width()), 2);
    EXPECT_GE(longName->height(), longName->heightForWidth(longName->width()));
}

TEST(ServiceOrderCellsTest, PaymentChipsAndStatusCellsInTheirStatesColours)
{
    using Pay = ServiceOrderPaymentStateENUM;
    struct Case {
        const char* caption;
        Pay state;
        // Amounts are in hundredths: 123450 is shown as 1 234,50. With no amount, or with 0 as in
        // the "unknown" case, the chip leaves out the part about what is left to pay.
        std::optional<qint64> due;
        // Replaces the word "Unpaid" with "Prepaid", followed by the prepaid amount when there is
        // one: 100000 paid and 50000 due give "Prepaid 1 000,00" and then "500,00 left to pay".
        bool prepaid;
        std::optional<qint64> prepaidAmount;
        const char* label;
    };
    const Case cases[] = {
        {"unpaid", Pay::unpaid, std::nullopt, false, std::nullopt, "Unpaid"},
        {"unpaid, due", Pay::unpaid, 123450, false, std::nullopt, "Unpaid \u00b7 1 234,50 left to pay"},
        {"in progress", Pay::paymentInProgress, std::nullopt, false, std::nullopt, "Payment in progress"},
        {"paid", Pay::paid, std::nullopt, false, std::nullopt, "Paid"},
        {"nothing to pay", Pay::nothingToPay, std::nullopt, false, std::nullopt, "Nothing to pay"},
        {"unknown", Pay::unknown, 0, false, std::nullopt, "Unknown"},
        {"prepaid", Pay::unpaid, std::nullopt, true, std::nullopt, "Prepaid"},
        {"prepaid amount", Pay::unpaid, 50000, true, 100000, "Prepaid 1 000,00 \u00b7 500,00 left to pay"},
        {"whole amount due", Pay::unpaid, 24900, false, std::nullopt, "Unpaid \u00b7 249,00 left to pay"},
    };
    CellSheet sheet;
    for (const Case& c : cases) {
        auto* chip = sheet.add(QString::fromUtf8(c.caption),
                               new ServiceOrderPaymentChipWidget(c.state, c.due, c.prepaid, c.prepaidAmount, true));
        EXPECT_EQ(elided(chip, "paymentLabel"), tallyra::test::shownAmounts(c.label)) << c.caption;
        EXPECT_EQ(chip->findChildren<SymbolIconView*>().size(), 1) << c.caption;
        // The sheet isn't laid out yet, so the chip gets its full size here; otherwise the label
        // grabbed below could be too small to show its text.
        chip->resize(chip->sizeHint());
        // The expected colour is asked from the chip itself, so this checks that the label uses
        // the state's look, not what that look is.
        EXPECT_TRUE(drawnIn(chip, "paymentLabel", ServiceOrderPaymentChipWidget::lookOf(c.state).foreground))
            << c.caption;
    }
    // A prepaid unpaid case shows "Prepaid" in the unpaid colours.
    EXPECT_EQ(ServiceOrderPaymentChipWidget::lookOf(Pay::unpaid).background, QColor::fromRgba(0xFFF7E8D3));

    auto* withPayment =
        sheet.add(QStringLiteral("status, unpaid"),
                  new ServiceOrderStatusCellWidget(QStringLiteral("Klar til henting"),
                                                   QColor(QStringLiteral("#2E7D32")), false, 1, Pay::unpaid, true));
    // Only the payment state and the prepaid flag are passed to a status cell, so its chip carries
    // no amount.
    EXPECT_EQ(elided(withPayment, "paymentLabel"), QStringLiteral("Prepaid"));
    EXPECT_TRUE(withPayment->findChildren<SymbolIconView*>().isEmpty()) << "the status cell's chip has no icon";
    auto* plain = sheet.add(QStringLiteral("status, no colour"),
                            new ServiceOrderStatusCellWidget(QStringLiteral("Venter på deler"), std::nullopt, false, 1,
                                                             std::nullopt, false));
    // No payment state means no chip at all, rather than an empty one.
    EXPECT_EQ(plain->findChild<ServiceOrderPaymentChipWidget*>(), nullptr);
    sheet.add(QStringLiteral("status, disabled"),
              new ServiceOrderStatusCellWidget(QStringLiteral("Levert"), QColor(QStringLiteral("#1B5E20")), true, 1,
                                               std::nullopt, false));
    sheet.add(QStringLiteral("status, two lines"),
              new ServiceOrderStatusCellWidget(QStringLiteral("Venter på svar fra kunden om pristilbudet på bremser"),
                                               QColor(QStringLiteral("#EF6C00")), false, 2, Pay::paymentInProgress,
                                               false));
    sheet.shoot(QStringLiteral("service_cells_payment_and_status"));
}

ServiceStore store(const char* uid, const char* name, bool active = true)
{
    return {QString::fromLatin1(uid), QString::fromUtf8(name), QStringLiteral("organization-demo"), active};
}

TEST(ServiceOrderCellsTest, StoreLinesCarryTheMarksOfWhereTheUnitIs)
{
    const QList<ServiceStore> stores{store("s1", "Demo Sport Storgata"), store("s2", "Bryggen"),
                                     store("s9", "Hamar Outlet", false)};
    // Captures the stores by reference and answers nullopt for a uid that isn't listed, as for
    // s-gone.
    const ServiceStoreLookup lookup = [&](const QString& uid) -> std::optional<ServiceStore> {
        for (const ServiceStore& s : stores)
            if (s.storeUid == uid)
                return s;
        return std::nullopt;
    };
    struct Case {
        const char* caption;
        const char* store;
        const char* workshop;
        const char* location;
        const char* external;
        // Two lines when the workshop is another store, one when it is empty or the store itself.
        int lines;
        // The marks on the first and on the last line, as object names.
        QStringList firstMarks;
        // A cell of one line has the same line first and last, so its marks are given in both
        // lists.
        QStringList lastMarks;
    };
    // A location equal to one of two stores puts the pin on that store's line. No location means
    // on its way, or at the external workshop when one is named, and that mark goes on the last
    // line. A single line with the unit at the store has no mark. An unknown workshop still gets
    // its line.
    const Case cases[] = {
        {"own workshop, here", "s1", "", "s1", "", 1, {}, {}},
        {"own workshop, on its way", "s1", "s1", "", "", 1, {"inTransit"}, {"inTransit"}},
        {"own workshop, external",
         "s1",
         "",
         "",
         "Fiks Sykkelverksted AS",
         1,
         {"atExternalWorkshop"},
         {"atExternalWorkshop"}},
        {"workshop Bryggen, at the store", "s1", "s2", "s1", "", 2, {"caseIsHere"}, {}},
        {"workshop Bryggen, arrived", "s1", "s2", "s2", "", 2, {}, {"caseIsHere"}},
        {"workshop Bryggen, on its way", "s1", "s2", "", "", 2, {}, {"inTransit"}},
        {"workshop Bryggen, external", "s1", "s2", "", "Fiks Sykkelverksted AS", 2, {}, {"atExternalWorkshop"}},
        {"inactive store, unknown workshop", "s9", "s-gone", "s9", "", 2, {"caseIsHere"}, {}},
    };
    CellSheet sheet;
    for (const Case& c : cases) {
        ServiceOrder o;
        o.storeUid = QString::fromLatin1(c.store);
        o.workshopStoreUid = QString::fromLatin1(c.workshop);
        o.locationStoreUid = QString::fromLatin1(c.location);
        o.locationExternalWorkshopName = QString::fromUtf8(c.external);
        auto* cell = sheet.add(QString::fromUtf8(c.caption), new ServiceOrderStoresCellWidget(o, lookup, "Demo Sport"));
        // Direct children only: each is one line, while a deeper search would count the labels and
        // icons within them too.
        const auto lines = cell->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(lines.size(), c.lines) << c.caption;
        const auto marksOf = [](QWidget* line) {
            QStringList marks;
            // Filters by object name, so texts and other children of the line are passed over and
            // the marks come out in child order.
            for (QObject* child : line->children())
                if (const QString name = child->objectName();
                    name == "caseIsHere" || name == "inTransit" || name == "atExternalWorkshop")
                    marks << name;
            return marks;
        };
        EXPECT_EQ(marksOf(lines.front()), c.firstMarks) << c.caption;
        EXPECT_EQ(marksOf(lines.back()), c.lastMarks) << c.caption;
    }
    sheet.shoot(QStringLiteral("service_cells_stores"));

    // The tenant's name is left out of a store named after it; the tooltips name the store and workshop.
    const auto texts = sheet.findChildren<RichTextView*>();
    ASSERT_FALSE(texts.isEmpty());
    // The first cell's store is named after the tenant followed by its own part, and only
    // "Storgata" is left.
    EXPECT_EQ(texts.front()->text(), QStringLiteral("Storgata"));
    QStringList tips;
    for (auto* icon : sheet.findChildren<SymbolIconView*>())
        if (!icon->toolTip().isEmpty())
            tips << icon->toolTip();
    EXPECT_TRUE(tips.contains(QStringLiteral("The case is at Storgata now"))) << qPrintable(tips.join(" | "));
    EXPECT_TRUE(tips.contains(QStringLiteral("At Fiks Sykkelverksted AS")));
    EXPECT_TRUE(tips.contains(QStringLiteral("The case is at Hamar Outlet now")));
    // Hovering the pin shows its tooltip.
    SymbolIconView* pin = nullptr;
    // Keeps the first pin found. It belongs to the case with the unit at s1, which the tooltip
    // text below relies on.
    for (auto* icon : sheet.findChildren<SymbolIconView*>(QStringLiteral("caseIsHere")))
        pin = pin ? pin : icon;
    ASSERT_NE(pin, nullptr);
    const QPoint centre = pin->rect().center();
    QTest::mouseMove(pin, centre);
    // Qt sends this event itself only after the pointer has rested for a while. Sending it
    // directly spares the test that wait.
    QHelpEvent hover(QEvent::ToolTip, centre, pin->mapToGlobal(centre));
    QApplication::sendEvent(pin, &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("The case is at Storgata now"));
    // The tooltip belongs to the whole application, so it is taken away before it can reach a
    // later test.
    QToolTip::hideText();
    bool inactiveShown = false;
    // The inactive mark is part of the line's text, after the store's name, and any line on the
    // sheet may hold it.
    for (auto* t : texts)
        inactiveShown |= t->text() == QStringLiteral("Hamar Outlet Inactive");
    EXPECT_TRUE(inactiveShown);
}

TEST(ServiceOrderCellsTest, ReadyLinesSayTheDayAndTimeInTheUrgencysColour)
{
    const QColor red = QColor::fromRgba(0xFFD5110F);
    const QColor amber = QColor::fromRgba(0xFFB06612);
    const QColor muted = ThemeManager::instance().palette().textMedium;
    struct Case {
        const char* caption;
        ServiceOrder serviceOrder;
        // Left empty where the wording of the day isn't pinned; its colour is checked all the
        // same.
        QString day;
        QColor dayColor;
        QString time;
        QColor timeColor;
    };
    // The clock stands at 10:00 in Oslo, an hour ahead of UTC. 14:30 UTC is 15:30 today: the day
    // is amber and the time muted. 10:40 is near enough for both to be amber, and 08:00 has
    // passed, so both are red. 22:59:59 UTC is the day's last second and reads "End of day". A
    // case ready for pickup stays muted though its time has passed.
    const Case cases[] = {
        {"today, later", readyAt(api::DateTime::utc(2026, 3, 11, 14, 30)), "Today", amber, "15:30", muted},
        {"soon", readyAt(api::DateTime::utc(2026, 3, 11, 9, 40)), "Today", amber, "10:40", amber},
        {"overdue", readyAt(api::DateTime::utc(2026, 3, 11, 7, 0)), "Today", red, "08:00", red},
        {"tomorrow, end of day", readyAt(api::DateTime::utc(2026, 3, 12, 22, 59, 59)), "Tomorrow", amber, "End of day",
         muted},
        {"in two weeks", readyAt(api::DateTime::utc(2026, 3, 25, 11, 0)), "", muted, "12:00", muted},
        {"ready for pickup, past", readyAt(api::DateTime::utc(2026, 3, 10, 15, 0), ServiceStateENUM::readyForPickup),
         "", muted, "16:00", muted},
    };
    CellSheet sheet;
    for (const Case& c : cases) {
        auto* cell =
            sheet.add(QString::fromUtf8(c.caption), new ServiceOrderReadyDateCellWidget(c.serviceOrder, kNow, kOslo));
        if (!c.day.isEmpty()) {
            EXPECT_EQ(elided(cell, "readyDay"), c.day) << c.caption;
        }
        EXPECT_EQ(elided(cell, "readyTime"), c.time) << c.caption;
    }
    // Of the same type as the cells above and added after them, which the loop at the end has to
    // allow for.
    auto* none = sheet.add(QStringLiteral("no estimate"),
                           new ServiceOrderReadyDateCellWidget(readyAt(std::nullopt), kNow, kOslo));
    EXPECT_NE(none->findChild<ServiceOrderEmptyValueWidget*>(), nullptr);
    auto* iconOnly = sheet.add(QStringLiteral("icon only, overdue"),
                               new ServiceOrderReadyTimeLineWidget(readyAt(api::DateTime::utc(2026, 3, 11, 7, 0)),
                                                                   TextStyle{}, true, kNow, kOslo));
    // In this form the line has no text, so the urgency has to be carried by the icon alone.
    EXPECT_EQ(iconOnly->findChild<GlobalElidedLabel*>(), nullptr);
    ASSERT_NE(iconOnly->findChild<SymbolIconView*>(), nullptr);
    EXPECT_EQ(iconOnly->findChild<SymbolIconView*>()->codePoint(), char32_t(0xE002));
    // Colours are checked after this, when the labels have their final size and can be grabbed.
    sheet.shoot(QStringLiteral("service_cells_ready"));
    int i = 0;
    for (auto* cell : sheet.findChildren<ServiceOrderReadyDateCellWidget*>()) {
        // The cells come back in the order they were added, so the counter pairs each with its
        // case. The cell without an estimate is found too and has no case, hence the stop.
        if (i >= int(std::size(cases)))
            break;
        const Case& c = cases[i++];
        EXPECT_TRUE(drawnIn(cell, "readyDay", c.dayColor)) << c.caption;
        EXPECT_TRUE(drawnIn(cell, "readyTime", c.timeColor)) << c.caption;
    }
}

TEST(ServiceStaffNoticeTest, CompanyNoticeFirstThenTheStoresAndNothingWithoutEither)
{
    struct Case {
        const char* name;
        QString tenant;
        QString store;
        bool compact;
        // Each text is the source and the message joined by a dot: the company's first, then the
        // store's under the store's name. An empty message gives no entry.
        QStringList texts;
    };
    const QString company = QStringLiteral("Påske: verkstedet stenger kl. 14 onsdag. Kunder som kommer etter det, "
                                           "får utlevert sykkelen i butikken.");
    const QString own = QStringLiteral("Husk å ta bilde av sykkelen ved inntak.");
    const Case cases[] = {
        {"service_staff_notice_both", company, own, false, {"Whole company · " + company, "Storgata · " + own}},
        {"service_staff_notice_store_compact", QString(), own, true, {"Storgata · " + own}},
        {"none", QString(), QString(), false, {}},
    };
    for (const Case& c : cases) {
        QWidget frame;
        frame.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(16, 16, 16, 16);
        auto* notice = new ServiceStaffNoticeWidget(c.tenant, c.store, QStringLiteral("Storgata"), c.compact);
        layout->addWidget(notice);
        frame.resize(640, 100);
        frame.show();
        // The width has to be in effect before the height is asked for, since the wrapped text
        // decides how tall the frame must be.
        test::settleLayouts();
        // As a page's layout does: the height the width leaves.
        frame.resize(640, frame.hasHeightForWidth() ? frame.heightForWidth(640) : frame.sizeHint().height());
        test::settleLayouts();
        test::pumpEvents(20);
        QStringList texts;
        QList<int> tops;
        for (auto* text : notice->findChildren<RichTextView*>(QStringLiteral("serviceStaffNoticeText"))) {
            texts << text->text();
            tops << text->parentWidget()->geometry().top();
        }
        EXPECT_EQ(texts, c.texts) << c.name;
        // The distance is only there with both notices. QRect::bottom() is the last pixel inside,
        // so a box 40 high at 0 ends at 39 and the next at 48 leaves 48 - 39 - 1 = 8.
        if (tops.size() == 2) {
            const auto boxes = notice->findChildren<QWidget*>(QStringLiteral("serviceStaffNoticeBox"));
            EXPECT_EQ(boxes[1]->geometry().top() - boxes[0]->geometry().bottom() - 1, 8) << c.name;
        }
        // The height at the given width must hold every wrapped line; the long company text would
        // otherwise lose its end.
        for (auto* text : notice->findChildren<RichTextView*>(QStringLiteral("serviceStaffNoticeText")))
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << c.name << ": the notice is cut";
        // With neither message the notice must take no height, so that a page doesn't keep an
        // empty strip for it. Either a size hint of nothing or a laid-out height of 0 will do.
        if (c.texts.isEmpty())
            EXPECT_EQ(notice->sizeHint().height() <= 0 || notice->height() == 0, true);
        else
            test::screenshot(&frame, QString::fromLatin1(c.name));
    }
}

} // namespace service_order_cells_tests
