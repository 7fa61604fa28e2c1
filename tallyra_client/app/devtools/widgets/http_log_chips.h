#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/devtools/http_log/http_log_entry.h"
#include "widgets/rich_text.h"

namespace tallyra {

// "999 ms", "1.5 s", "13 s".
QString httpLogDurationLabel(qint64 ms);
// Green to 1000 ms, amber below 3000, red from 3000; neutral without a duration.
QColor httpLogSpeedColor(std::optional<qint64> ms);

struct HTTPLogChipColors {
    QColor text;
    QColor background;
    bool operator==(const HTTPLogChipColors&) const = default;
};
// The status chip's colours by the call's error and status class.
HTTPLogChipColors httpLogStatusColors(const HTTPLogEntry& entry);
// "ERR", the status code, or "—".
QString httpLogStatusText(const HTTPLogEntry& entry);
HTTPLogChipColors httpLogMethodColors();
HTTPLogChipColors httpLogDurationColors(std::optional<qint64> ms);
QColor httpLogNeutralText();
QColor httpLogNeutralBackground();

// Paints a chip of at least minWidth centred in its box; the painters of the log rows use it too.
void paintHttpLogChip(class QPainter& painter, const QRect& box, const QString& text, const HTTPLogChipColors& colors,
                      int pixelSize = 13);
int httpLogChipWidth(const QString& text, int minWidth, int pixelSize = 13);

// One painted chip: the method, status and duration chips of a call.
class HTTPLogChipView : public QWidget {
    Q_OBJECT
public:
    HTTPLogChipView(QString text, HTTPLogChipColors colors, int minWidth, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    HTTPLogChipColors colors() const { return m_colors; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    HTTPLogChipColors m_colors;
    int m_minWidth;
};

HTTPLogChipView* httpLogMethodChip(const HTTPLogEntry& entry);
HTTPLogChipView* httpLogStatusChip(const HTTPLogEntry& entry);
HTTPLogChipView* httpLogDurationChip(qint64 ms);

// Copies the entry's URL, then shows "URL copied to clipboard" while the button lives.
class HTTPLogCopyUrlButtonWidget : public QToolButton {
    Q_OBJECT
public:
    explicit HTTPLogCopyUrlButtonWidget(QUrl url, QWidget* parent = nullptr);
    static void copyUrl(const QUrl& url, QPointer<QObject> stillThere);

private:
    QUrl m_url;
};

// An icon button drawing a glyph of the symbols font.
class GlobalButtonIcon;
GlobalButtonIcon* devtoolsIconButton(char32_t glyph, const QString& tooltip, std::function<void()> onPressed,
                                     bool destructive = false);
// Shows the button's text, one glyph of the symbols font, drawn in that font at 20 px.
void useSymbolGlyph(QAbstractButton* button);

// The parts of a URL as styled text: origin when asked, the decoded path, then each query pair,
// keys at 600 and values at 700 in blue.
QList<SimpleTextSpanItem> httpLogUrlSpans(const QUrl& url, bool showOrigin);
RichTextView* httpLogUrlTextWidget(const QUrl& url, bool showOrigin, const TextStyle& base, QWidget* parent = nullptr);

} // namespace tallyra
