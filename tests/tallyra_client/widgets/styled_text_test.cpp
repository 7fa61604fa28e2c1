#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

#include "support/pump.h"
#include "widgets/styled_text.h"

using namespace tallyra;

namespace {

const QString kWrappedText = QStringLiteral("Kunde nummer 1042 med et langt navn, Storgata 12, 0155 Oslo, "
                                            "kunde1042@epost.example, +47 912 34 567");

// A wrapped plain label and a bare QLabel made alike; every change goes to both, and the kit's
// label must answer the height for a width as the bare one does, however often it was asked before.
TEST(PlainLabel, AWrappedLabelsHeightForAWidthFollowsEveryChangeOfWhatItLaysOut)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QLabel* label = plainLabel(kWrappedText, true, &window);
    auto* bare = new QLabel(&window);
    bare->setTextFormat(Qt::PlainText);
    bare->setWordWrap(true);
    bare->setText(kWrappedText);
    column->addWidget(label);
    column->addWidget(bare);
    window.resize(600, 400);
    window.show();
    tallyra::test::settle();

    struct Change {
        const char* what;
        std::function<void(QLabel*)> apply;
    };
    const Change changes[] = {
        {"nothing yet", [](QLabel*) {}},
        {"a longer text", [](QLabel* l) { l->setText(l->text() + QStringLiteral(" ") + l->text()); }},
        {"a shorter text", [](QLabel* l) { l->setText(QStringLiteral("Kort")); }},
        {"the long text again", [](QLabel* l) { l->setText(kWrappedText); }},
        {"a larger font",
         [](QLabel* l) {
             QFont f = l->font();
             f.setPixelSize(22);
             l->setFont(f);
         }},
        {"contents margins", [](QLabel* l) { l->setContentsMargins(10, 4, 30, 4); }},
        {"a margin", [](QLabel* l) { l->setMargin(6); }},
        {"an indent", [](QLabel* l) { l->setIndent(14); }},
        {"a minimum width", [](QLabel* l) { l->setMinimumWidth(260); }},
        {"a style sheet with padding and a font",
         [](QLabel* l) { l->setStyleSheet(QStringLiteral("font-size: 19px; padding: 3px 12px;")); }},
        {"a frame", [](QLabel* l) { l->setFrameStyle(QFrame::Box | QFrame::Plain); }},
        {"no wrapping", [](QLabel* l) { l->setWordWrap(false); }},
        {"wrapping again", [](QLabel* l) { l->setWordWrap(true); }},
    };
    // Three widths, so that the answers kept do not fill the store evenly.
    const int widths[] = {90, 200, 480};
    for (const Change& change : changes) {
        change.apply(label);
        change.apply(bare);
        label->ensurePolished();
        bare->ensurePolished();
        for (int round = 0; round < 2; ++round)
            for (int width : widths)
                EXPECT_EQ(label->heightForWidth(width), bare->heightForWidth(width))
                    << "after " << change.what << ", at width " << width << ", round " << round;
    }
}

} // namespace
