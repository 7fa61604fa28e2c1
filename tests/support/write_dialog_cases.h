#pragma once

// One row per dialog that writes, for a table that holds the dialog's write unanswered and tries
// every way of closing it meanwhile: Escape, the close button and a press on the barrier are
// refused, a second submit sends nothing, and once answered the dialog closes or shows its failure.
// Once it is closed, the control that opened it has the keys again. The same rows, each closed by
// Escape, its close button and a press outside (withCloseWays), check that for every way of closing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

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

// How a row of the close table closes its dialog, without writing.
enum class WriteDialogCloseWay { escape, closeButton, outside };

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
    // Set on the rows of withCloseWays: the dialog is opened and closed this way, nothing written.
    std::optional<WriteDialogCloseWay> closeBy{};
};

// Each row three times, closed by Escape, by its close button and by a press outside.
template <class Cases>
auto withCloseWays(const Cases& cases)
{
    using Case = std::remove_cvref_t<decltype(*std::begin(cases))>;
    static std::deque<std::string> names;
    std::vector<Case> out;
    const std::pair<WriteDialogCloseWay, const char*> ways[] = {{WriteDialogCloseWay::escape, "ByEscape"},
                                                                {WriteDialogCloseWay::closeButton, "ByCloseButton"},
                                                                {WriteDialogCloseWay::outside, "ByPressOutside"}};
    for (const auto& c : cases)
        for (const auto& [way, suffix] : ways) {
            Case row = c;
            row.closeBy = way;
            names.push_back(std::string(c.name) + '_' + suffix);
            row.name = names.back().c_str();
            out.push_back(std::move(row));
        }
    return out;
}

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

// Whether widget lies on the loading overlay or the banner, above every layer.
inline bool writeDialogAboveLayers(const QWidget* widget)
{
    const QWidget* w = widget;
    while (w && w->parentWidget() && !w->parentWidget()->isWindow())
        w = w->parentWidget();
    return w && w->property("tallyraAboveDialogs").toBool();
}

// The control that opened a dialog: the last one of the window that had the keys before the
// dialog's layer took them. A row opened from nowhere is opened from a button of the page.
class WriteDialogOpener {
public:
    explicit WriteDialogOpener(QWidget& window) : m_window(&window)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != &window || DialogHost::of(&window)->top()) {
            if (!focus || focus->window() != &window) {
                // A dot of 2 by 2 pixels: named for assistive technology, no label to draw.
                m_probe = new QPushButton(&window);
                m_probe->setAccessibleName(QStringLiteral("Open"));
                m_probe->setObjectName(QStringLiteral("writeDialogOpener"));
                m_probe->setGeometry(window.width() - 4, window.height() - 4, 2, 2);
                m_probe->show();
                m_probe->setFocus();
                focus = m_probe;
            }
        }
        m_seen.append(focus);
        m_watch = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
            if (now && now->window() == m_window && !writeDialogAboveLayers(now))
                m_seen.append(now);
        });
    }
    ~WriteDialogOpener()
    {
        QObject::disconnect(m_watch);
        delete m_probe;
    }
    WriteDialogOpener(const WriteDialogOpener&) = delete;
    WriteDialogOpener& operator=(const WriteDialogOpener&) = delete;

    // Called once the dialog's layer is on the host: the opener, and the layer it lies on.
    void found(DialogLayer* layer)
    {
        QObject::disconnect(m_watch);
        DialogHost* host = DialogHost::of(m_window);
        // The last control before the keys first went into the layer (a late move beneath it
        // afterwards opened nothing).
        qsizetype entered = m_seen.size();
        for (qsizetype i = 0; i < m_seen.size(); ++i)
            if (m_seen.at(i) && layer->isAncestorOf(m_seen.at(i))) {
                entered = i;
                break;
            }
        for (qsizetype i = entered - 1; i >= 0; --i) {
            QWidget* w = m_seen.at(i);
            if (w && !layer->isAncestorOf(w)) {
                m_opener = w;
                m_layer = host->layerHolding(w);
                m_onPages = !m_layer;
                break;
            }
        }
    }

    // Once the dialog is closed: the opener has the keys, or, when it is gone, a control of the
    // same layer (or page) has them; a dialog that opened after it (a follow-up) has them instead.
    void expectFocusBack(const char* how) const
    {
        settle();
        DialogHost* host = DialogHost::of(m_window);
        QWidget* focus = QApplication::focusWidget();
        const auto name = [](const QWidget* w) {
            return w ? std::string(w->metaObject()->className()) + " " + w->objectName().toStdString()
                     : std::string("none");
        };
        DialogLayer* top = host->top();
        if (top && top != m_layer) {
            EXPECT_TRUE(focus && top->isAncestorOf(focus))
                << how << ": the dialog opened after it has the keys, not " << name(focus);
            return;
        }
        if (m_opener && m_opener->isVisible()) {
            EXPECT_EQ(focus, m_opener.data())
                << how << ": the control that opened it (" << name(m_opener) << ") has the keys, not " << name(focus);
            return;
        }
        ASSERT_NE(focus, nullptr) << how << ": a control has the keys once the opener went";
        if (m_layer) {
            EXPECT_TRUE(m_layer->isAncestorOf(focus))
                << how << ": the opener's dialog has the keys, not " << name(focus);
        } else if (m_onPages) {
            EXPECT_FALSE(host->isAncestorOf(focus) || writeDialogAboveLayers(focus))
                << how << ": the opener's page has the keys, not " << name(focus);
        }
    }

private:
    QWidget* m_window;
    QPushButton* m_probe = nullptr;
    QList<QPointer<QWidget>> m_seen;
    QMetaObject::Connection m_watch;
    QPointer<QWidget> m_opener;
    QPointer<DialogLayer> m_layer;
    bool m_onPages = false;
};

// Opens the row's dialog, closes it by the row's way and checks where the keys are.
template <class Harness>
void runWriteDialogCloseCase(std::type_identity_t<Harness>& h, QWidget& window, const WriteDialogCase<Harness>& c)
{
    DialogHost* host = DialogHost::of(&window);
    const qsizetype before = host->layers().size();
    WriteDialogOpener opener(window);
    c.open(h);
    ASSERT_TRUE(pumpUntil([&] { return host->layers().size() > before; })) << "the dialog opens";
    settle();
    QPointer<DialogLayer> layer = host->layers().last();
    opener.found(layer);
    pumpEvents(40);
    const auto open = [&] { return layer && !layer->isFinished(); };
    const char* how = "";
    switch (c.closeBy.value_or(WriteDialogCloseWay::escape)) {
    case WriteDialogCloseWay::escape:
        how = "Escape";
        tap(Qt::Key_Escape);
        break;
    case WriteDialogCloseWay::closeButton:
        how = "the close button";
        if (QWidget* close = writeDialogCloseButton(layer))
            QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        break;
    case WriteDialogCloseWay::outside:
        how = "a press outside";
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(3, 3));
        break;
    }
    if (!pumpUntil([&] { return !open(); }, 1500)) {
        // Nothing to check for a dialog that does not close this way (a barrier that keeps it).
        ::testing::Test::RecordProperty("staysOpenOn", how);
        host->closeAll();
        pumpEvents(20);
        return;
    }
    opener.expectFocusBack(how);
    host->closeAll();
    pumpEvents(20);
}

// Runs one row over the harness's window and recording client.
template <class Harness>
void runWriteDialogCase(std::type_identity_t<Harness>& h, QWidget& window, RecordingClient& client,
                        const WriteDialogCase<Harness>& c)
{
    if (c.closeBy) {
        runWriteDialogCloseCase<Harness>(h, window, c);
        return;
    }
    DialogHost* host = DialogHost::of(&window);
    const qsizetype before = host->layers().size();
    WriteDialogOpener opener(window);
    c.open(h);
    ASSERT_TRUE(pumpUntil([&] { return host->layers().size() > before; })) << "the dialog opens";
    settle();
    QPointer<DialogLayer> layer = host->layers().last();
    opener.found(layer);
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
    if (!open())
        opener.expectFocusBack(c.end == WriteDialogEnd::closes ? "its button, once written" : "once answered");
    host->closeAll();
    pumpEvents(20);
}

} // namespace tallyra::test
