#pragma once

#include <QFrame>
#include <QVariant>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

// The one way the application opens a popover: content next to the view it was opened from, on a
// clear layer of the dialog host. A press outside or Escape dismisses it; the content may close
// it with a value.
class GlobalPopover : public QFrame {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(GlobalPopover* popover)>;

    // Completes with the value the content closes it with, or none when it is dismissed.
    static QCoro::Task<std::optional<QVariant>> show(QWidget* context, Builder builder,
                                                     Qt::Edge direction = Qt::BottomEdge);

    void close(std::optional<QVariant> value = std::nullopt);
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit GlobalPopover(QPalette palette);
    QWidget* m_content = nullptr;
};

} // namespace tallyra
