/*
 * Pins how plain terms text is parsed into paragraph and list blocks of styled spans, and which
 * terms links may be opened. The parser cases send a text through parseServiceOrderTermsText,
 * flatten the blocks with notation and compare one string, so a wrong block, line or style fails
 * the same comparison. The link cases compare the accepted URL with the expected text, where empty
 * means that no link may be given.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "service/service_order_case/terms/service_order_terms_format.h"
#include "service/service_order_case/terms/service_order_terms_link.h"

using namespace tallyra;

namespace {

// Blocks as "P:" or "L:" and their lines joined by " | ", blocks by " / "; a span shows as its
// text, wrapped in <b>, <i> or <bi> when styled, so a whole parse fits one line of a table.
QString notation(const QList<ServiceOrderTermsBlock>& blocks)
{
    QStringList shownBlocks;
    for (const ServiceOrderTermsBlock& block : blocks) {
        QStringList lines;
        for (const ServiceOrderTermsLine& line : block.lines) {
            QString shown;
            for (const ServiceOrderTermsSpan& span : line) {
                // A span that is both bold and italic has to be tested first; after the bold test
                // it would show as plain <b>.
                const QString tag = span.bold && span.italic ? QStringLiteral("bi")
                    : span.bold                              ? QStringLiteral("b")
                    : span.italic                            ? QStringLiteral("i")
                                                             : QString();
                // Neighbouring spans of one style would show as two tags, as in <b>a
                // </b><b>*b</b>, so the expected <b>a *b</b> also proves that the parser merges
                // runs of equal style.
                shown += tag.isEmpty() ? span.text : QStringLiteral("<%1>%2</%1>").arg(tag, span.text);
            }
            lines.append(shown);
        }
        shownBlocks.append(
            (block.kind == ServiceOrderTermsBlockKindENUM::list ? QStringLiteral("L:") : QStringLiteral("P:"))
            + lines.join(QStringLiteral(" | ")));
    }
    return shownBlocks.join(QStringLiteral(" / "));
}

// A row of the parser table: name is printed when the row fails, blocks is the expected result in
// the form notation gives.
struct FormatCase {
    const char* name;
    QString text;
    QString blocks;
};

} // namespace

TEST(ServiceOrderTermsFormat, ParsesBlocksListsAndEmphasisAsTheTenantWritesThem)
{
    const QString nbsp(QChar(0x00A0));
    // In these rows a run of asterisks closes only with a run of the same length. In "*a**b*" the
    // double run finds no partner and stays text, so the outer pair makes a**b italic. A list mark
    // needs white space and then some text after it; otherwise the line is a paragraph and keeps
    // its spaces, as "  -   " does.
    const FormatCase cases[] = {
        {"empty", "", ""},
        {"blank", " \t" + nbsp + "\n  \n", ""},
        {"paragraphLinesStaySeparate", "One\nTwo", "P:One | Two"},
        {"blankLinesOnlySeparate", "One\n\n\n \t" + nbsp + "\nTwo", "P:One / P:Two"},
        {"crlfLikeLf", "One\r\nTwo\r\n\r\n- a\r\n- b", "P:One | Two / L:a | b"},
        {"crAloneLikeLf", "One\rTwo\r\r- a\r- b", "P:One | Two / L:a | b"},
        {"bulletsFormOneList", "- a\n\u2022 b\n-\tc", "L:a | b | c"},
        {"indentedBulletAfterNbsp", "  -" + nbsp + "item  ", "L:item  "},
        {"dashWithoutSpaceIsText", "-text", "P:-text"},
        {"markAloneIsText", "-", "P:-"},
        {"markAndSpacesIsText", "  -   ", "P:  -   "},
        {"markAfterTextIsText", "text - not a bullet", "P:text - not a bullet"},
        {"paragraphKeepsLeadingSpace", "  indented", "P:  indented"},
        {"paragraphAfterListStartsBlock", "- a\nafter", "L:a / P:after"},
        {"listAfterParagraphStartsBlock", "before\n- a", "P:before / L:a"},
        {"italicBoldBoth", "*i* **b** ***bi***", "P:<i>i</i> <b>b</b> <bi>bi</bi>"},
        {"fourAsterisksStayText", "****x****", "P:****x****"},
        {"runBeforeSpaceCannotOpen", "* x*", "P:* x*"},
        {"runAfterSpaceCannotClose", "*x *", "P:*x *"},
        {"runAtEndCannotOpen", "x *", "P:x *"},
        {"openerWithoutCloser", "**x* y", "P:**x* y"},
        {"boldAroundItalicMerges", "**a *b* c**", "P:<b>a </b><bi>b</bi><b> c</b>"},
        {"singleInsideBoldFindsNoCloser", "**a *b**", "P:<b>a *b</b>"},
        {"emphasisNeverCrossesLines", "*a\nb*", "P:*a | b*"},
        {"emphasisInListItem", "- **Must** read", "L:<b>Must</b> read"},
        {"unpairedRunInsidePairMerges", "*a**b*", "P:<i>a**b</i>"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(notation(parseServiceOrderTermsText(c.text)), c.blocks) << c.name;
}

TEST(ServiceOrderTermsFormat, WhiteSpaceIsSpaceTabAndNoBreakSpaceOnly)
{
    // Another Unicode space is text: the line is no bullet and not blank.
    const QString emSpace(QChar(0x2003));
    EXPECT_EQ(notation(parseServiceOrderTermsText("-" + emSpace + "x")), "P:-" + emSpace + "x");
    // The em space keeps the middle line from being blank, so one paragraph of three lines is
    // expected; a blank line there would give two blocks, "P:a / P:b".
    EXPECT_EQ(notation(parseServiceOrderTermsText("a\n" + emSpace + "\nb")), "P:a | " + emSpace + " | b");
    EXPECT_TRUE(serviceOrderTermsIsSpace(QChar(0x00A0)));
    // A line break divides lines and must not count as white space within one.
    EXPECT_FALSE(serviceOrderTermsIsSpace(QChar(u'\n')));
}

TEST(ServiceOrderTermsLink, OpensOnlyWebLinksWithAHost)
{
    struct Case {
        const char* name;
        QString text;
        QString link; // empty: none
    } const cases[] = {
        {"https", "https://tallyra.example/terms", "https://tallyra.example/terms"},
        {"trimmed", "  http://tallyra.example/v?x=1  ", "http://tallyra.example/v?x=1"},
        {"capitalScheme", "HTTPS://tallyra.example/terms", "https://tallyra.example/terms"},
        {"plainWords", "See the poster by the till", ""},
        {"hostWithoutScheme", "tallyra.example/terms", ""},
        {"mailto", "mailto:terms@tallyra.example", ""},
        {"file", "file:///etc/passwd", ""},
        {"fileWithHost", "file://server/share/terms.pdf", ""},
        {"noHost", "https:///terms", ""},
        {"ftp", "ftp://tallyra.example/terms", ""},
        {"javascript", "javascript:alert(1)", ""},
        {"blanks", "   ", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> link = serviceOrderTermsLinkUri(c.text);
        // No link becomes a null QString, which compares equal to the empty text of the row.
        EXPECT_EQ(link ? link->toString() : QString(), c.link) << c.name;
    }
}
