#pragma once

// One row per dialog that writes, for a table that holds the dialog's write unanswered and tries
// every way of closing it meanwhile: Escape, the close button and a press on the barrier are
// refused, a second submit sends nothing, and once answered the dialog closes or shows its failure.

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QTest>
#include <functional>
#include <ostream>
#include <type_traits>

#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/screenshot.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra::test {

// What the dialog does once its held write has its answer.
enum class WriteDialogEnd {
    // It closes itself.
    closes,
    // It stays open and `shown` holds (the failure, or a success it goes on from); Escape then
    // closes it.
    staysOpen,
};

template <class Harness>
struct WriteDialogCase {
    const char* name;
    // The write held until the test lets it go.
    const char* method;
    std::function<QString(const Harness&)> path;
    // Opens the dialog (started, not awaited).
    std::function<void(Harness&)> open;
    // Fills in what the write needs and scripts its answer; no write goes out yet.
    std::function<void(Harness&)> prepare;
    // The key press or click that starts the write; pressed again while it runs.
    std::function<void(Harness&)> submit;
    WriteDialogEnd end = WriteDialogEnd::closes;
    std::function<bool(const Harness&)> shown{};
    // How a dialog that stays open is closed once it shows the outcome; Escape when null.
    std::function<void(Harness&)> dismiss{};
};

template <class Harness>
void PrintTo(const WriteDialogCase<Harness>& c, std::ostream* os)
{
    *os << c.name;
}

// The name of a case for INSTANTIATE_TEST_SUITE_P.
template <class Harness>
std::string writeDialogCaseName(const ::testing::TestParamInfo<WriteDialogCase<Harness>>& info)
{
    return info.param.name;
}

inline int writeDialogSentCount(const RecordingClient& client, const QString& method, const QString& path)
{
    int n = 0;
    for (const auto& s : client.sent)
        if (s.method == method && s.url.path() == path)
            ++n;
    return n;
}

// The visible close button of the layer's dialog, null when it has none.
inline QWidget* writeDialogCloseButton(DialogLayer* layer)
{
    if (!layer)
        return nullptr;
    for (auto* button : layer->findChildren<GlobalDialogCloseButtonWidget*>())
        if (button->isVisible())
            return button;
    return nullptr;
}

// A click where the control shows, as the pointer gives it: to whatever lies on top there (the
// loading overlay while a write runs), not to the control itself.
inline void clickWhereShown(QWidget* control)
{
    if (!control)
        return;
    QWidget* top = control->window();
    const QPoint at = control->mapTo(top, control->rect().center());
    QWidget* hit = top->childAt(at);
    QWidget* target = hit ? hit : top;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, at));
}

// Runs one row over the harness's window and recording client.
template <class Harness>
void runWriteDialogCase(std::type_identity_t<Harness>& h, QWidget& window, RecordingClient& client,
                        const WriteDialogCase<Harness>& c)
{
    DialogHost* host = DialogHost::of(&window);
    const qsizetype before = host->layers().size();
    c.open(h);
    ASSERT_TRUE(pumpUntil([&] { return host->layers().size() > before; })) << "the dialog opens";
    settle();
    QPointer<DialogLayer> layer = host->layers().last();
    const qsizetype layers = host->layers().size();
    const auto open = [&] { return layer && !layer->isFinished(); };
    const QString method = QString::fromLatin1(c.method);
    const QString path = c.path(h);
    if (c.prepare)
        c.prepare(h);
    settle();
    ASSERT_EQ(writeDialogSentCount(client, method, path), 0) << "nothing is written before the submit";
    client.hold(method, path);
    c.submit(h);
    ASSERT_TRUE(pumpUntil([&] { return writeDialogSentCount(client, method, path) == 1; })) << "the write goes out";
    pumpEvents(40);
    screenshot(&window, QStringLiteral("write_dialog_writing_") + QString::fromLatin1(c.name));

    tap(Qt::Key_Escape);
    pumpEvents(40);
    EXPECT_TRUE(open()) << "Escape does not close the dialog while it writes";
    if (QWidget* close = writeDialogCloseButton(layer)) {
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        pumpEvents(40);
        EXPECT_TRUE(open()) << "the close button does not close the dialog while it writes";
    }
    if (open()) {
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
        pumpEvents(40);
        EXPECT_TRUE(open()) << "a press outside does not close the dialog while it writes";
    }
    if (open())
        c.submit(h);
    pumpEvents(200);
    EXPECT_TRUE(open()) << "the dialog stays while it writes";
    EXPECT_EQ(host->layers().size(), layers) << "nothing opens over the dialog while it writes";
    EXPECT_EQ(writeDialogSentCount(client, method, path), 1) << "nothing is sent twice";

    client.release(method, path);
    if (c.end == WriteDialogEnd::closes) {
        EXPECT_TRUE(pumpUntil([&] { return !open(); })) << "the dialog closes once written";
    } else {
        EXPECT_TRUE(pumpUntil([&] { return c.shown(h); })) << "the dialog shows the outcome";
        pumpEvents(40);
        screenshot(&window, QStringLiteral("write_dialog_answered_") + QString::fromLatin1(c.name));
        EXPECT_TRUE(open()) << "the dialog stays open with its outcome";
        if (c.dismiss) {
            c.dismiss(h);
            pumpUntil([&] { return !open(); });
        }
        for (int i = 0; i < 3 && open(); ++i) {
            tap(Qt::Key_Escape);
            pumpUntil([&] { return !open(); }, 500);
        }
        EXPECT_FALSE(open()) << "the dialog closes once the write has its answer";
    }
    EXPECT_EQ(writeDialogSentCount(client, method, path), 1) << "nothing is sent twice";
    host->closeAll();
    pumpEvents(20);
}

} // namespace tallyra::test
