#pragma once

#include <QEvent>
#include <QScrollArea>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "widgets/scrolling.h"

namespace tallyra {

// A vertical scroll view of one child that asks for the child's whole height, so that it scrolls
// only when the window is too low for the child. A scroll area's own hint stops at 24 lines and
// reads the child's preferred height, which leaves out what wraps at the width the view gets (a
// strip of chips on several lines): the base view keeps its content at least as high as the
// child needs at that width, and this view asks for that height too.
class GlobalFittingScrollViewWidget : public GlobalSingleChildScrollViewWidget {
public:
    explicit GlobalFittingScrollViewWidget(QWidget* child, QWidget* parent = nullptr)
        : GlobalSingleChildScrollViewWidget(child, Qt::Vertical, false, std::nullopt, parent)
    {}

    QSize sizeHint() const override
    {
        const QWidget* content = scrollArea()->widget();
        if (!content)
            return GlobalSingleChildScrollViewWidget::sizeHint();
        QSize hint = content->sizeHint();
        hint.setHeight(std::max(hint.height(), content->minimumHeight()));
        return hint;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool handled = GlobalSingleChildScrollViewWidget::eventFilter(watched, event);
        const bool contentChanged = watched == scrollArea()->widget()
            && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest);
        if (contentChanged && sizeHint().height() != m_askedHeight) {
            m_askedHeight = sizeHint().height();
            updateGeometry();
        }
        return handled;
    }

private:
    int m_askedHeight = -1;
};

} // namespace tallyra
