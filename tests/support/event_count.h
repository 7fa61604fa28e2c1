#pragma once

#include <QEvent>
#include <QWidget>

namespace tallyra::test {

// Counts the events of one type a widget is sent (style changes, paints, ...).
class EventCount : public QObject {
public:
    EventCount(QWidget* widget, QEvent::Type type) : m_type(type) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

} // namespace tallyra::test
