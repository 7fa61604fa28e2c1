#pragma once

#include <QString>
#include <QWidget>

namespace tallyra {

struct PurchaseOrderItem;

// An outlined icon with a small badge at its top right (none when the text is empty), in the
// active icon colour or muted.
class PurchaseOrderIconBadgeView : public QWidget {
    Q_OBJECT
public:
    PurchaseOrderIconBadgeView(char32_t glyph, QString badge, bool active, bool boldBadge, QWidget* parent = nullptr);
    QString badge() const { return m_badge; }
    bool isActive() const { return m_active; }
    QSize sizeHint() const override { return {34, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char32_t m_glyph;
    QString m_badge;
    bool m_active;
    bool m_boldBadge;
};

// The receivement history cell of a line: the history icon with the count of received
// receivements; with one or more and enabled, a focusable cell that opens the line's history.
QWidget* purchaseOrderHistoryCell(QWidget* context, const PurchaseOrderItem& line, bool enabled);

} // namespace tallyra
