#pragma once

// One row of the case log and the small views it shares with the entry dialog: the visibility
// icon and chip, the written-at-store mark and the delivery chip.

#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/keyboard/key_router.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"

class QLabel;

namespace tallyra {

class GlobalNotificationStateChipWidget;
class ServiceOrderCaseFocus;
class SymbolIconView;

// The 16 point visibility icon in its colour, its label as tooltip and accessible name.
class ServiceOrderCaseVisibilityIconWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseVisibilityIconWidget(VisibilityENUM visibility, QWidget* parent = nullptr);
};

// A dense chip of the visibility's icon and label in its colours.
class ServiceOrderCaseVisibilityChipWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseVisibilityChipWidget(VisibilityENUM visibility, QWidget* parent = nullptr);
};

// The store an entry was written at: the workshop or storefront icon and the name, at most 180 wide.
QWidget* serviceOrderCaseWrittenAtStore(const ServiceOrderCaseEntryFacts& facts, const QColor& color);

// One icon per channel among the messages, then the state chip of their reading.
class ServiceOrderCaseDeliveryChipWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseDeliveryChipWidget(const QList<Notification>& messages, QWidget* parent = nullptr);
    GlobalNotificationStateChipWidget* stateChip() const { return m_chip; }

private:
    GlobalNotificationStateChipWidget* m_chip = nullptr;
};

// One line of the log, painted as one view (a log draws hundreds of them). The row is its own
// focus: Enter or a click opens the entry. It registers with the case focus under its entry key
// while it exists.
class ServiceOrderCaseTimelineRowWidget : public QWidget, public KeyChainNode {
    Q_OBJECT
public:
    struct Inputs {
        ServiceOrderCaseTimelineRow row;
        QString statusName;
        ServiceOrderCaseEntryFacts facts;
        QTimeZone zone;

        bool operator==(const Inputs&) const = default;
    };
    ServiceOrderCaseTimelineRowWidget(Inputs inputs, std::function<void()> onOpened, QWidget* parent = nullptr);
    ~ServiceOrderCaseTimelineRowWidget() override;

    // Drawn anew only when the inputs differ; a new key moves the registration.
    void setInputs(Inputs inputs);
    void setOnOpened(std::function<void()> onOpened) { m_onOpened = std::move(onOpened); }
    void registerWith(ServiceOrderCaseFocus* focus);
    // A one-point line along the top, between this row and the one above it.
    void setDividerAbove(bool divider);
    const Inputs& inputs() const { return m_inputs; }
    QString key() const { return m_inputs.row.key(); }

    // What the row shows.
    QString timeText() const { return m_time; }
    QString summaryText() const;
    std::optional<QString> authorInitials() const { return m_initials; }
    // The person's initials in the badge, none when the badge shows the kind's icon.
    std::optional<QString> badgeInitials() const { return m_badgeInitials; }
    char32_t badgeGlyph() const { return m_badgeGlyph; }
    bool showsVisibilityIcon() const { return m_showsVisibility; }
    bool showsEdited() const { return m_edited; }
    QString storeName() const { return m_inputs.facts.storeName; }
    // The delivery chip's text, empty without messages.
    QString deliveryText() const { return m_delivery.text; }

    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Delivery {
        QList<char32_t> channelGlyphs;
        QString text;
        QColor fill;
        QColor ink;
    };
    void build();
    Inputs m_inputs;
    std::function<void()> m_onOpened;
    QPointer<ServiceOrderCaseFocus> m_caseFocus;
    QString m_time;
    bool m_person = false;
    bool m_showsVisibility = false;
    std::optional<QString> m_initials;
    std::optional<QString> m_badgeInitials;
    char32_t m_badgeGlyph = 0;
    bool m_badgeRounded = false;
    bool m_edited = false;
    bool m_dividerAbove = false;
    Delivery m_delivery;
};

} // namespace tallyra
