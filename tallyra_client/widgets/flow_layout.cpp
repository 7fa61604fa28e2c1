#include "widgets/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace tallyra {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_hSpacing(horizontalSpacing), m_vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All on one line.
    int w = 0;
    int h = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        if (w > 0)
            w += m_hSpacing;
        w += item->sizeHint().width();
        h = std::max(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    QList<QList<Placed>> lines(1);
    int x = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        size.setWidth(std::min(size.width(), std::max(1, area.width())));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        const int next = x == 0 ? size.width() : x + m_hSpacing + size.width();
        if (x > 0 && next > area.width()) {
            lines.append(QList<Placed>());
            x = size.width();
        } else {
            x = next;
        }
        lines.last().append({item, size});
    }
    int y = area.top();
    bool first = true;
    for (const QList<Placed>& line : lines) {
        if (line.isEmpty())
            continue;
        if (!first)
            y += m_vSpacing;
        first = false;
        int lineHeight = 0;
        for (const Placed& p : line)
            lineHeight = std::max(lineHeight, p.size.height());
        int lx = area.left();
        if (m_centred) {
            int lineWidth = -m_hSpacing;
            for (const Placed& p : line)
                lineWidth += p.size.width() + m_hSpacing;
            lx += std::max(0, (area.width() - lineWidth) / 2);
        }
        for (const Placed& p : line) {
            if (apply)
                p.item->setGeometry(QRect(QPoint(lx, y + (lineHeight - p.size.height()) / 2), p.size));
            lx += p.size.width() + m_hSpacing;
        }
        y += lineHeight;
    }
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace tallyra
