#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/time/clock.h"

class QLabel;

namespace tallyra {

enum class BannerType { error, warning, info, success };
QString toString(BannerType type);
// How long a banner of the kind stays, in milliseconds (its time line runs 300 ms longer).
int bannerDurationMs(BannerType type);
QColor bannerAccentColor(BannerType type);

// One banner on screen: the kind's icon, the copy button for errors and warnings, the text and a
// close button, over a line that shrinks over the banner's time. It never takes the focus.
class BannerView : public QWidget {
    Q_OBJECT
public:
    BannerView(const QString& text, BannerType type, int durationMs, QWidget* parent);
    BannerType type() const { return m_type; }
    QString text() const;
    // The share of the time line left, from 1 down to 0.
    double remaining() const { return m_remaining; }
    QWidget* closeButton() const { return m_close; }
    QWidget* copyButton() const { return m_copy; }

Q_SIGNALS:
    void closeRequested();
    void expired();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BannerType m_type;
    int m_totalMs;
    qint64 m_startedAt;
    double m_remaining = 1.0;
    QLabel* m_text = nullptr;
    QWidget* m_close = nullptr;
    QWidget* m_copy = nullptr;
    TimerHandle m_tick;
    TimerHandle m_end;
};

// The app-wide place of short messages: one banner at a time at the bottom of the window, above
// every page, dialog and the loading overlay. A new banner replaces the current one at once; a
// replaced banner never calls its onDismiss.
class GlobalBanner {
public:
    // Makes the instance on context's window, once; later calls do nothing.
    static void init(QWidget* context);
    // Forgets the instance (its window went away).
    static void reset();
    static bool isInitialized();

    static void showErrorBanner(const QString& text);
    static void showWarningBanner(const QString& text, std::optional<QString> key = std::nullopt,
                                  std::function<void()> onDismiss = {},
                                  std::optional<int> overrideDurationSeconds = {});
    static void showInfoBanner(const QString& text, std::optional<int> overrideDurationSeconds = {});
    static void showSuccessBanner(const QString& text);
    static void clearBanner();
    // Whether the last banner shown carried the automatic-logout warning's key.
    static bool isShowingOverlayWithKey();
    static BannerView* current();

private:
    static void show(const QString& text, BannerType type, std::optional<QString> key, std::function<void()> onDismiss,
                     std::optional<int> overrideDurationSeconds);
};

} // namespace tallyra
