#pragma once
// The print of a dialog whose answer was lost may have printed: one table of the dialog's ways to
// print by each way a print fails, walked by real clicks and keys. After a lost answer the
// second print asks first, a no prints nothing and is asked again, and only a yes prints once
// more; a refused print goes again at once.

#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/screenshot.h"

namespace tallyra::test {

// One way of the dialog to print: open readies the dialog for it, print prints.
struct PrintWay {
    const char* label;
    std::function<void()> open;
    std::function<void()> print;
};

struct PrintAgainDialog {
    QWidget* window = nullptr;
    std::shared_ptr<RecordingClient> client;
    // The print's path whose answer each case is about, and the prints sent to it.
    QString path;
    std::function<qsizetype()> posts;
    // The first print's answer is handled (its overlay gone).
    std::function<bool()> settled;
    // Readies the dialog to print again once the first print's answer is handled; none when it
    // stays ready.
    std::function<void()> back;
    // The dialog has ended.
    std::function<bool()> closed;
    // What the print once more must have sent, after the dialog ended.
    std::function<void(const PrintWay& way, qsizetype before)> printedOnceMore;
    // Taken of the first case's question.
    QString screenshot;
};

inline QLabel* printAgainQuestion(QWidget* window)
{
    for (QLabel* w : window->findChildren<QLabel*>(QStringLiteral("confirmDialogBody")))
        if (w->isVisible())
            return w;
    return nullptr;
}

inline void walkPrintAgainCases(const PrintAgainDialog& d, const std::vector<PrintWay>& ways)
{
    struct Fail {
        const char* label;
        std::function<void()> fail;
        bool asks;
    };
    const std::vector<Fail> fails = {
        {"a gateway's 504", [&] { d.client->script("POST", d.path, 504, QByteArray()); }, true},
        {"timed out",
         [&] { d.client->scriptFailure("POST", d.path, std::make_exception_ptr(RequestTimedOutException())); }, true},
        {"refused",
         [&] { d.client->script("POST", d.path, 404, R"({"code":"ErrNotFound","message":"Unknown printer"})"); },
         false},
    };
    const auto question = [&] { return printAgainQuestion(d.window); };
    for (const PrintWay& way : ways) {
        for (const Fail& f : fails) {
            SCOPED_TRACE(std::string(way.label) + ", " + f.label);
            way.open();
            if (::testing::Test::HasFatalFailure())
                return;
            const qsizetype before = d.posts();
            f.fail();
            way.print();
            ASSERT_TRUE(pumpUntil([&] { return d.posts() == before + 1 && d.settled(); }));
            pumpEvents(50);
            if (d.back) {
                d.back();
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            EXPECT_FALSE(d.closed());
            if (f.asks) {
                way.print();
                ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "a second print is asked for";
                pumpEvents(300);
                EXPECT_EQ(question()->text(), AppLocalizations::current().printAgainAfterLostAnswer());
                EXPECT_EQ(d.posts(), before + 1) << "nothing printed before the answer";
                if (&way == &ways.front() && &f == &fails.front())
                    screenshot(d.window, d.screenshot);
                tap(Qt::Key_Escape);
                ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
                pumpEvents(50);
                EXPECT_EQ(d.posts(), before + 1) << "a no prints nothing";
                EXPECT_FALSE(d.closed());
                way.print();
                ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "asked again after a no";
                pumpEvents(300);
                tap(Qt::Key_Return, Qt::ControlModifier);
            } else {
                way.print();
            }
            ASSERT_TRUE(pumpUntil([&] { return d.closed(); })) << "the print that went out ends the dialog";
            if (d.printedOnceMore)
                d.printedOnceMore(way, before);
            pumpEvents(20);
        }
    }
}

} // namespace tallyra::test
