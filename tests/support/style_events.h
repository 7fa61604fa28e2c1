#pragma once

#include <QApplication>
#include <QEvent>
#include <QString>
#include <QWidget>

namespace tallyra::test {

// Counts, over the whole application while it lives, how the widgets of one object name are
// styled: their polish, and their style changes before and after it. A widget's own sheet gives
// one change; so does each move to another parent, which styles all inside it again.
class NamedStyleEvents : public QObject {
public:
    explicit NamedStyleEvents(QString name) : m_name(std::move(name)) { qApp->installEventFilter(this); }
    ~NamedStyleEvents() override { qApp->removeEventFilter(this); }
    NamedStyleEvents(const NamedStyleEvents&) = delete;
    NamedStyleEvents& operator=(const NamedStyleEvents&) = delete;

    int polishes = 0;
    int restylesBeforePolish = 0;
    int restylesAfterPolish = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || watched->objectName() != m_name)
            return false;
        if (event->type() == QEvent::Polish)
            ++polishes;
        else if (event->type() == QEvent::StyleChange)
            ++(static_cast<QWidget*>(watched)->testAttribute(Qt::WA_WState_Polished) ? restylesAfterPolish
                                                                                     : restylesBeforePolish);
        return false;
    }

private:
    QString m_name;
};

} // namespace tallyra::test
