/*
 * Checks how styled text is split into parts, turned into pieces, and then drawn and clicked. The
 * first tests need no window: emphasizing cuts a text into plain and styled parts, RichTextBuilder
 * turns parts into pieces, and color() derives a new part from an old one. The RichTextEvents
 * tests put built views into a shown window, because hit tests, line counts and clicks depend on
 * the laid-out text. Those tests address pieces by index, and the spaces that the builder puts in
 * count as pieces too.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "support/keys.h"
#include "widgets/banner.h"
#include "widgets/rich_text.h"

using namespace tallyra;
using namespace tallyra::SimpleRichTextX;

namespace {

// Given to emphasizing as the maker of the found words. The style that bold sets is what
// describeParts recognises them by.
SimpleTextSpanItem marked(const QString& word) { return bold(word); }

struct EmphasisCase {
    const char* name;
    QString text;
    QStringList words;
    // The parts' texts; the emphasised ones in brackets.
    QStringList parts;
};

// A part goes into brackets when it has a style at all, whatever the style sets, so one string
// shows both where the text was cut and which pieces were emphasised.
QStringList describeParts(const QList<SimpleTextSpanItem>& parts)
{
    QStringList out;
    for (const SimpleTextSpanItem& p : parts)
        out << (p.style ? QStringLiteral("[") + p.text + QStringLiteral("]") : p.text);
    return out;
}

TEST(SimpleRichTextX, EmphasizingFindsWholeWordsInOrder)
{
    // In a QString this one character is two UTF-16 units, so the "12" between two of them has a
    // low surrogate before it and a high surrogate after it. Both must count as word boundaries.
    const QString pile = QString::fromUtf8("\xF0\x9F\x93\xA6"); // a letter outside the basic plane
    // The words must be found whole and in the order given, or nothing is emphasised. For "a b"
    // with the words b, a, the b is found at index 2 and no a follows it, so the whole text comes
    // back as one plain part and even the b stays plain.
    const EmphasisCase emphasisCases[] = {
        {"number between words",
         QStringLiteral("Order 12 of 123"),
         {QStringLiteral("12")},
         {QStringLiteral("Order "), QStringLiteral("[12]"), QStringLiteral(" of 123")}},
        {"followed by a digit", QStringLiteral("Order 123"), {QStringLiteral("12")}, {QStringLiteral("Order 123")}},
        {"in brackets",
         QStringLiteral("Box (12) ready"),
         {QStringLiteral("12")},
         {QStringLiteral("Box ("), QStringLiteral("[12]"), QStringLiteral(") ready")}},
        {"before a full stop",
         QStringLiteral("Total 12."),
         {QStringLiteral("12")},
         {QStringLiteral("Total "), QStringLiteral("[12]"), QStringLiteral(".")}},
        {"out of order", QStringLiteral("a b"), {QStringLiteral("b"), QStringLiteral("a")}, {QStringLiteral("a b")}},
        {"glued together", QStringLiteral("AB"), {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("AB")}},
        {"empty word skipped",
         QStringLiteral("Pay 40 now"),
         {QString(), QStringLiteral("40")},
         {QStringLiteral("Pay "), QStringLiteral("[40]"), QStringLiteral(" now")}},
        {"only empty words", QStringLiteral("Pay 40 now"), {QString(), QString()}, {QStringLiteral("Pay 40 now")}},
        {"at both edges",
         QStringLiteral("Ola paid Kari"),
         {QStringLiteral("Ola"), QStringLiteral("Kari")},
         {QStringLiteral("[Ola]"), QStringLiteral(" paid "), QStringLiteral("[Kari]")}},
        {"surrogate pair is a boundary",
         pile + QStringLiteral("12") + pile,
         {QStringLiteral("12")},
         {pile, QStringLiteral("[12]"), pile}},
        {"second occurrence whole",
         QStringLiteral("123 and 12"),
         {QStringLiteral("12")},
         {QStringLiteral("123 and "), QStringLiteral("[12]")}},
        {"case matters", QStringLiteral("Order ORDER"), {QStringLiteral("order")}, {QStringLiteral("Order ORDER")}},
    };
    for (const EmphasisCase& c : emphasisCases) {
        SCOPED_TRACE(c.name);
        const QList<SimpleTextSpanItem> parts = emphasizing(c.text, c.words, marked);
        EXPECT_EQ(describeParts(parts), c.parts);
        QString joined;
        for (const SimpleTextSpanItem& p : parts)
            joined += p.text;
        EXPECT_EQ(joined, c.text) << "nothing is lost or added";
    }
}

// A space is a piece of its own in the base style, not glued to a neighbour: "Total" and "100"
// become the three pieces "Total", " " and "100". This is why the click tests below find the
// second part at index 2.
TEST(RichTextBuilder, SpacingGoesBetweenPartsButNotAfterALineBreakOrTheLast)
{
    const TextStyle base = ThemeManager::instance().theme().textTheme.bodyMedium;
    RichTextBuilder spaced;
    spaced.spacing = true;
    spaced.parts = {normal(QStringLiteral("Total")), semiBold(QStringLiteral("100"))};
    QList<RichTextPiece> pieces = spaced.buildSpan(base);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces.at(1).text, QStringLiteral(" "));
    EXPECT_EQ(pieces.at(1).style, base);
    EXPECT_EQ(pieces.at(2).style.fontWeight, 600);
    EXPECT_EQ(pieces.at(2).style.fontFamily, base.fontFamily) << "the weight is all the part sets";

    spaced.parts = {normal(QStringLiteral("Line one\n")), normal(QString()), normal(QStringLiteral("end"))};
    pieces = spaced.buildSpan(base);
    QStringList texts;
    for (const RichTextPiece& p : pieces)
        texts << p.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Line one\n"), QString(), QStringLiteral(" "), QStringLiteral("end")}))
        << "no space after a line break; an empty part is followed by one";

    // With spacing left off, the same three parts give three pieces, one for each part, instead of
    // the four above.
    RichTextBuilder plain;
    plain.parts = spaced.parts;
    EXPECT_EQ(plain.buildSpan(base).size(), 3);
}

// color() returns a changed copy and leaves the part it is called on as it was. The copy keeps
// weight 700 from bold but loses the tap handler. A part without a style gets a new one in which
// just the colour is set.
TEST(SimpleTextSpanItem, AColouredPartNoLongerCopiesAndKeepsItsWeight)
{
    const SimpleTextSpanItem copyable = boldCopyable(QStringLiteral("1042"));
    ASSERT_TRUE(copyable.tapHandler);
    const SimpleTextSpanItem red = copyable.color(QColor(Qt::red));
    EXPECT_FALSE(red.tapHandler);
    // The optional is read through -> below, so the test has to stop here if it is empty.
    ASSERT_TRUE(red.style.has_value());
    EXPECT_EQ(red.style->color, QColor(Qt::red));
    EXPECT_EQ(red.style->fontWeight, 700);
    const SimpleTextSpanItem fromPlain = normal(QStringLiteral("x")).color(QColor(Qt::blue));
    EXPECT_EQ(fromPlain.style, (PartStyle{.color = QColor(Qt::blue)}));
    // semiBold alone gives weight 600, as the spacing test shows. The 800 passed in replaces it,
    // and the size is added.
    const SimpleTextSpanItem merged =
        semiBoldWithStyle(QStringLiteral("x"), PartStyle{.fontSize = 20, .fontWeight = 800});
    EXPECT_EQ(merged.style->fontWeight, 800) << "what the given style sets wins";
    EXPECT_EQ(merged.style->fontSize, 20);
}

class RichTextEvents : public ::testing::Test {
protected:
    // The router and the banner are shared by the whole process, so each test hooks them up to its
    // own window. TearDown resets the banner while that window still exists.
    void SetUp() override
    {
        KeyRouter::instance().install();
        GlobalBanner::init(&window);
        window.resize(520, 200);
    }
    void TearDown() override { GlobalBanner::reset(); }

    // The layout makes the window the view's parent, so the window deletes it and the caller must
    // not. The builder comes in by value, so later changes to the caller's builder do not reach a
    // view already added.
    RichTextView* add(RichTextBuilder builder)
    {
        RichTextView* view = builder.build();
        column->addWidget(view);
        return view;
    }

    // Declared before the window so that it is destroyed after it: the views can still use the
    // clock while they go away.
    ScopedVirtualClock clock;
    QWidget window;
    // Owned by the window, which deletes it. It must stay declared below the window, which has to
    // be constructed before a layout can be set on it.
    QVBoxLayout* column = new QVBoxLayout(&window);
};

TEST_F(RichTextEvents, AClickOnACopyablePartCopiesItAndOtherPartsDoNothing)
{
    int tapped = 0;
    RichTextBuilder builder;
    builder.spacing = true;
    builder.parts = {normal(QStringLiteral("Order")),
                     boldCopyable(QStringLiteral("10421"), QStringLiteral("Order copied")),
                     normal(QStringLiteral("is ready"))};
    builder.onTap = [&] { ++tapped; };
    RichTextView* view = add(builder);
    column->addStretch(1);
    test::showActive(&window);
    // The clipboard is shared between tests, and text left in it would break the check below that
    // a click on a plain part copies nothing.
    QApplication::clipboard()->clear();

    // Find a point on each piece by hit test of the laid-out text.
    QPoint onNumber;
    QPoint onWord;
    // Walks along the middle row of the view. The pieces are 0 "Order", 1 a space, 2 "10421", 3 a
    // space and 4 "is ready", so index 2 is the copyable number.
    for (int x = 0; x < view->width(); ++x) {
        const QPoint p(x, view->height() / 2);
        // isNull() is true for the point (0, 0) and serves as "not found yet". A found point has y
        // at half the view's height, so it is not null once the view is at least 2 pixels high.
        if (view->pieceAt(p) == 2 && onNumber.isNull())
            onNumber = p;
        if (view->pieceAt(p) == 0 && onWord.isNull())
            onWord = p;
    }
    ASSERT_FALSE(onNumber.isNull());
    ASSERT_FALSE(onWord.isNull());
    QTest::mouseClick(view, Qt::LeftButton, {}, onWord);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    QTest::mouseClick(view, Qt::LeftButton, {}, onNumber);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10421"));
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Order copied"));
    EXPECT_EQ(tapped, 0) << "a plain text ignores onTap";
}

// Counts the left clicks that reach it.
class RichTextClickCatcher : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // An accepted event stops here and does not go on to the window.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ++releases;
        event->accept();
    }
};

// The view lies inside the catcher, which lies inside the window. A click on "Park" has to pass
// through the view, both press and release, while a click on the number is used up by the view, so
// the catcher still counts 1.
TEST_F(RichTextEvents, AClickOnPlainTextGoesOnToTheParentAndATapPartKeepsIt)
{
    auto* catcher = new RichTextClickCatcher;
    auto* inner = new QVBoxLayout(catcher);
    RichTextBuilder builder;
    builder.spacing = true;
    builder.parts = {normal(QStringLiteral("Park")),
                     boldCopyable(QStringLiteral("10421"), QStringLiteral("Order copied"))};
    RichTextView* view = builder.build();
    inner->addWidget(view);
    column->addWidget(catcher);
    column->addStretch(1);
    test::showActive(&window);
    QPoint onWord;
    QPoint onNumber;
    for (int x = 0; x < view->width(); ++x) {
        const QPoint p(x, view->height() / 2);
        if (view->pieceAt(p) == 0 && onWord.isNull())
            onWord = p;
        if (view->pieceAt(p) == 2 && onNumber.isNull())
            onNumber = p;
    }
    ASSERT_FALSE(onWord.isNull());
    ASSERT_FALSE(onNumber.isNull());
    // Through the window, as a pointer click arrives.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, view->mapTo(&window, onWord));
    EXPECT_EQ(catcher->presses, 1);
    EXPECT_EQ(catcher->releases, 1);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, view->mapTo(&window, onNumber));
    EXPECT_EQ(catcher->presses, 1) << "the copyable part takes its click";
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10421"));
}

TEST_F(RichTextEvents, OutsideTextIsShownAsItIsAndCutAfterMaxLines)
{
    RichTextBuilder builder;
    builder.parts = {normal(QStringLiteral("<b>Kari &amp; Ola</b>")),
                     normal(QStringLiteral(" and a long tail that must wrap over several lines of this narrow view"))};
    builder.maxLines = 2;
    builder.textCutOff = TextCutOff::ellipsis;
    RichTextView* cut = add(builder);
    // The first view is already built, so this setting applies to the second one alone.
    builder.selectable = true;
    RichTextView* selectable = add(builder);
    cut->setFixedWidth(160);
    selectable->setFixedWidth(160);
    column->addStretch(1);
    test::showActive(&window);
    EXPECT_TRUE(cut->text().startsWith(QStringLiteral("<b>Kari &amp; Ola</b>")));
    EXPECT_EQ(cut->lineCount(), 2);
    EXPECT_TRUE(cut->isCutOff());
    EXPECT_GT(selectable->lineCount(), 2) << "a selectable text ignores maxLines";
    EXPECT_FALSE(selectable->isCutOff());

    // Ctrl+C goes to the widget with the focus, so focus comes first, then the selection. The copy
    // must hold the tags as typed characters.
    selectable->setFocus();
    selectable->selectAll();
    test::tap(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), selectable->text());
}

} // namespace
