#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace tallyra {

class FocusNode;

// The header row of the information tabs that list things: the title (and a subtitle below it)
// on the left, the actions to the right. Arrow Left on the actions leaves the page through
// onLeave; Arrow Down moves to downTarget.
class CustomerInfoTabHeader : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::optional<QString> subtitle;
        QList<QWidget*> actions;
        std::function<void()> onLeave;
        FocusNode* downTarget = nullptr;
    };
    explicit CustomerInfoTabHeader(Options options, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // Changes where Arrow Down goes; null: nowhere.
    void setDownTarget(FocusNode* target) { m_options.downTarget = target; }

private:
    Options m_options;
    QLabel* m_title = nullptr;
};

} // namespace tallyra
