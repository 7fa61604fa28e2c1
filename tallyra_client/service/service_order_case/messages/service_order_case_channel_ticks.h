#pragma once

// The SMS and e-mail check boxes used wherever a text goes to the case's customer: side by side,
// a channel ticked only while reachable, the reason under a channel that is not.

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace tallyra {

class GlobalCheckboxListTileWidget;
enum class MessageTypeENUM;

struct ServiceOrderCaseChannelTicks {
    QList<MessageTypeENUM> reachable{};
    QList<MessageTypeENUM> ticked{};
    std::function<void(MessageTypeENUM)> onToggled{};
    std::function<std::optional<QString>(MessageTypeENUM)> reason{};
    bool disabled = false;
    // The first reachable channel takes the focus when shown.
    bool autofocus = false;
};

class ServiceOrderCaseChannelTicksWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderCaseChannelTicksWidget(ServiceOrderCaseChannelTicks ticks, QWidget* parent = nullptr);

    // Rebuilds the tiles when anything shown changed.
    void setTicks(ServiceOrderCaseChannelTicks ticks);
    // The tile of a channel ("ServiceOrderCaseChannel/SMS", "…/EMAIL").
    GlobalCheckboxListTileWidget* tile(MessageTypeENUM channel) const;

private:
    void build();
    ServiceOrderCaseChannelTicks m_ticks;
    QString m_shape;
};

} // namespace tallyra
