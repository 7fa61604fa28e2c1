#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/time/clock.h"
#include "widgets/rich_text.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

class FocusNode;
class ClockTween;
enum class NotificationStateENUM;
enum class PaymentMethodCodeENUM;

// Copies texts to the system clipboard and tells so with the app-wide success banner.
class GlobalClipboardCopyWithFeedbackWidget : public QWidget {
    Q_OBJECT
public:
    using CopyFunction = std::function<void(const QString& text)>;
    // The content gets a copy function that copies with the banner "Copied".
    explicit GlobalClipboardCopyWithFeedbackWidget(const std::function<QWidget*(CopyFunction copy)>& builder,
                                                   QWidget* parent = nullptr);

    // Puts text on the clipboard and shows the feedback text (else "Copied") in the success banner.
    static void copyWithFeedback(const QString& text, std::optional<QString> feedbackText = std::nullopt);
};

// An icon button that copies its text, with the banner "Copied".
class GlobalCopyToClipboardButton : public QToolButton {
    Q_OBJECT
public:
    explicit GlobalCopyToClipboardButton(QString text, bool compact = false, FocusNode* focusNode = nullptr,
                                         QWidget* parent = nullptr);
    QString copyText() const { return m_text; }
    QSize sizeHint() const override;

private:
    QString m_text;
    bool m_compact;
};

// A hint that shows 200 ms after the pointer comes over the child and goes when it leaves or
// presses. It only shows the hint; copying is the caller's. Without a child it is the view itself
// (a subclass that draws itself and watches its own presses).
class GlobalTooltip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 200;

    GlobalTooltip(QWidget* child, QString message, std::optional<QList<SimpleTextSpanItem>> richMessage = std::nullopt,
                  QWidget* parent = nullptr);
    ~GlobalTooltip() override;

    static GlobalTooltip* custom(QWidget* child, const QString& message,
                                 std::optional<QList<SimpleTextSpanItem>> richMessage = std::nullopt);
    // "Long press to copy" (with the value: "Long press to copy" and the value).
    static GlobalTooltip* longPressToCopy(QWidget* child, std::optional<QString> value = std::nullopt);
    // "Click to copy".
    static GlobalTooltip* pressToCopy(QWidget* child);
    // "Long press to copy" and the value over anchor without wrapping it: a hidden helper inside
    // it that watches it. Made when the pointer comes over the anchor: the wait starts at once.
    static GlobalTooltip* longPressToCopyOn(QWidget* anchor, const QString& value);
    // "Click to copy" over anchor, the same way.
    static GlobalTooltip* pressToCopyOn(QWidget* anchor);

    QString message() const { return m_message; }
    bool isShowing() const;
    // Hides every tooltip that shows (a list that scrolls moves their anchors away).
    static void dismissAll();
    // The pop-up while it shows, else null.
    QWidget* popup() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watching {};
    GlobalTooltip(QWidget* anchor, QString message, Watching);
    void showPopup();
    void hidePopup();
    // The widget the hint is for: this one, or the one it watches.
    QWidget* m_anchor;
    QString m_message;
    std::optional<QList<SimpleTextSpanItem>> m_richMessage;
    QPointer<QFrame> m_popup;
    TimerHandle m_wait;
};

// The delivery state of a message to a customer as a chip; a message in progress with a delivery
// report reads "Delivery uncertain".
class GlobalNotificationStateChipWidget : public GlobalChipWidget {
    Q_OBJECT
public:
    explicit GlobalNotificationStateChipWidget(NotificationStateENUM state,
                                               std::optional<QString> message = std::nullopt,
                                               QWidget* parent = nullptr);

    // The text and colours the chip shows for a state and report.
    struct Look {
        QString text;
        QColor fill;
        QColor textColor;
    };
    static Look lookOf(NotificationStateENUM state, const std::optional<QString>& message);
    QString text() const { return m_text; }

private:
    GlobalNotificationStateChipWidget(Look look, QWidget* parent);
    QString m_text;
};

// "VAT Free Sale" as a chip, with a close button when it can be removed.
class GlobalVatFreeChipWidget : public GlobalChipWidget {
    Q_OBJECT
public:
    explicit GlobalVatFreeChipWidget(std::function<void()> onRemove = {}, bool removable = false,
                                     QWidget* parent = nullptr);
    // The close button, null when there is none.
    QToolButton* removeButton() const { return m_remove; }

private:
    GlobalVatFreeChipWidget(QWidget* content, std::function<void()> onRemove, bool removable, QWidget* parent);
    QToolButton* m_remove = nullptr;
};

enum class GlobalInterStoreConnectionInfoShownOnENUM { purchaseOrder, salesOrder };
QString toString(GlobalInterStoreConnectionInfoShownOnENUM member);

// The two-way arrows of an order linked to an order in another store.
class GlobalInterStoreIconWidget : public SymbolIconView {
    Q_OBJECT
public:
    explicit GlobalInterStoreIconWidget(QWidget* parent = nullptr);
};

// The box that links an order to an order in another store; a tap copies the order number.
class GlobalInterStoreConnectionInfoWidget : public QWidget {
    Q_OBJECT
public:
    GlobalInterStoreConnectionInfoWidget(GlobalInterStoreConnectionInfoShownOnENUM shownOn, QString orderNumber,
                                         QString storeName, QWidget* parent = nullptr);
    QString text() const { return m_text; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_orderNumber;
    QString m_text;
};

// What a payment method shows: one of an SVG picture of the program and an icon.
struct PaymentMethodLogoAssetConfig {
    QString path;
    bool operator==(const PaymentMethodLogoAssetConfig&) const = default;
};
struct PaymentMethodLogoConfig {
    std::optional<PaymentMethodLogoAssetConfig> asset;
    std::optional<char32_t> icon;
    bool operator==(const PaymentMethodLogoConfig&) const = default;
};

// The logo of a payment method: its picture fitted to 24 high, or its icon in a filled circle.
// A picture the program does not carry gives the credit card icon.
class GlobalPaymentMethodLogoWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalPaymentMethodLogoWidget(PaymentMethodCodeENUM code, Qt::Alignment alignment = Qt::AlignCenter,
                                           QWidget* parent = nullptr);

    static PaymentMethodLogoConfig configOf(PaymentMethodCodeENUM code);
    // What is drawn: the picture's path, or none for an icon.
    std::optional<QString> shownAsset() const { return m_assetPath; }
    char32_t shownIcon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment m_alignment;
    std::optional<QString> m_assetPath;
    QByteArray m_svg;
    char32_t m_icon = 0;
};

// A thin line of progress: a faint track and a bar of the share that moves over 300 ms.
class GlobalProgressLineWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalProgressLineWidget(double progress = 0, QWidget* parent = nullptr);
    void setProgress(double progress);
    double progress() const { return m_progress; }
    // The share drawn now (moving towards the progress).
    double shownProgress() const;

    QSize sizeHint() const override { return {100, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress;
    ClockTween* m_tween;
};

} // namespace tallyra
