#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/own_style_sheet.h"
#include "core/theme/text_theme.h"
#include "support/event_count.h"
#include "support/scoped_theme.h"

using namespace tallyra;

namespace {

TextStyle ownSheetStyle(int size, int weight, QColor color)
{
    TextStyle s = baseTextStyle(RetailThemeSetting::tallyraDefault);
    s.fontSize = size;
    s.fontWeight = weight;
    s.color = color;
    return s;
}

// A label inside a cell inside a row, all made without a parent, the row then placed in the shown
// window: the way rows are built.
struct OwnSheetRow {
    QWidget* row = new QWidget;
    QWidget* cell = new QWidget;
    QLabel* label = new QLabel(QStringLiteral("1 299,00"));

    void place(QWidget* window)
    {
        (new QVBoxLayout(cell))->addWidget(label);
        (new QHBoxLayout(row))->addWidget(cell);
        window->layout()->addWidget(row);
        row->show();
        QApplication::sendPostedEvents();
    }
};

} // namespace

TEST(OwnStyleSheet, AStyleGivenBeforeThePolishReachesTheLabelOnceItIsPlaced)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    QWidget window;
    new QVBoxLayout(&window);
    window.show();
    QApplication::sendPostedEvents();

    struct Case {
        const char* name;
        // Styles given one after the other before the row is placed; the last one counts.
        QList<TextStyle> styles;
        // A sheet set directly after them.
        QString direct;
        int size;
        int weight;
        QColor color;
    };
    const QColor green = QColor::fromRgb(0x089F3F), red = QColor::fromRgb(0xD5110F);
    const Case cases[] = {
        {"one style", {ownSheetStyle(20, 700, green)}, {}, 20, 700, green},
        {"the last style wins", {ownSheetStyle(20, 700, green), ownSheetStyle(13, 500, red)}, {}, 13, 500, red},
        {"a sheet set directly afterwards wins",
         {ownSheetStyle(20, 700, green)},
         QStringLiteral("color: #d5110f;"),
         -1,
         -1,
         red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnSheetRow r;
        for (const TextStyle& style : c.styles)
            ControlStyles::textStyle(r.label, style);
        if (!c.direct.isEmpty())
            r.label->setStyleSheet(c.direct);
        const QString given = c.direct.isEmpty() ? c.styles.last().toStyleSheet() : c.direct;
        EXPECT_EQ(ownStyleSheet(r.label), given) << "a waiting sheet still counts as the label's own";
        r.place(&window);
        EXPECT_EQ(r.label->styleSheet(), given);
        // Without its own font the label has the application's body text.
        const TextStyle& body = ThemeManager::instance().theme().textTheme.bodyMedium;
        EXPECT_EQ(r.label->font().pixelSize(), c.size > 0 ? c.size : qRound(body.fontSize));
        EXPECT_EQ(r.label->font().weight(), c.weight > 0 ? c.weight : body.fontWeight);
        EXPECT_EQ(r.label->palette().color(QPalette::WindowText).rgb(), c.color.rgb());
        delete r.row;
    }
}

TEST(OwnStyleSheet, AWidgetMadeInAShownParentOrRestyledLaterTakesItsSheetAtOnce)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    window.show();
    QApplication::sendPostedEvents();

    auto* inPlace = new QLabel(QStringLiteral("in place"), &window);
    ControlStyles::textColor(inPlace, QColor::fromRgb(0x089F3F));
    EXPECT_EQ(inPlace->styleSheet(), QStringLiteral("color: #089f3f;"));

    OwnSheetRow r;
    ControlStyles::textColor(r.label, QColor::fromRgb(0x089F3F));
    r.place(&window);
    ControlStyles::textColor(r.label, QColor::fromRgb(0xD5110F));
    EXPECT_EQ(r.label->styleSheet(), QStringLiteral("color: #d5110f;")) << "a polished label is styled at once";
    EXPECT_EQ(r.label->palette().color(QPalette::WindowText).rgb(), QColor::fromRgb(0xD5110F).rgb());
    column->addWidget(inPlace);
}

TEST(OwnStyleSheet, TheSameSheetGivenAgainRestylesNothingAnotherRestylesTheWidgetAndItsChildren)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    window.show();
    QApplication::sendPostedEvents();

    struct Case {
        const char* name;
        QString first;
        QString again;
        bool restyled;
    };
    const Case cases[] = {
        {"the same sheet", QStringLiteral("color: #089f3f;"), QStringLiteral("color: #089f3f;"), false},
        {"another sheet", QStringLiteral("color: #089f3f;"), QStringLiteral("color: #d5110f;"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = new QWidget(&window);
        auto* inner = new QLabel(QStringLiteral("1 299,00"), box);
        (new QVBoxLayout(box))->addWidget(inner);
        column->addWidget(box);
        box->show();
        QApplication::sendPostedEvents();
        setOwnStyleSheet(box, c.first);
        ASSERT_EQ(box->styleSheet(), c.first);
        test::EventCount boxChanges(box, QEvent::StyleChange); // each one a restyle
        test::EventCount innerChanges(inner, QEvent::StyleChange);
        setOwnStyleSheet(box, c.again);
        EXPECT_EQ(box->styleSheet(), c.again);
        EXPECT_EQ(boxChanges.count > 0, c.restyled);
        EXPECT_EQ(innerChanges.count > 0, c.restyled);
        EXPECT_EQ(inner->palette().color(QPalette::WindowText).name(), c.again.mid(7, 7));
        delete box;
    }

    // Given twice before the polish, the sheet still reaches the label once it is placed.
    OwnSheetRow r;
    ControlStyles::textColor(r.label, QColor::fromRgb(0x089F3F));
    ControlStyles::textColor(r.label, QColor::fromRgb(0x089F3F));
    r.place(&window);
    EXPECT_EQ(r.label->styleSheet(), QStringLiteral("color: #089f3f;"));
    EXPECT_EQ(r.label->palette().color(QPalette::WindowText).rgb(), QColor::fromRgb(0x089F3F).rgb());
}
