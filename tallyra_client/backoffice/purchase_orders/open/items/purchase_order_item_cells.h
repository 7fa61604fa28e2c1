#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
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

// A column title of the lines' header: on one line, or broken between words onto a second; a title
// that does not fit whole so is drawn smaller, down to kMinScale of the header's text.
class PurchaseOrderColumnTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinScale = 0.7;
    explicit PurchaseOrderColumnTitle(QString text, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    // The lines drawn at the current size, and the scale they are drawn at.
    QStringList shownLines() const;
    double shownScale() const;
    // Whether the title as drawn leaves part of it out.
    bool isCut() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    // One line when the title fits one at its full size, else two.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontAt(double scale) const;
    // The lines of the title at the width in the font; empty when it does not fit whole in two.
    QStringList wholeLines(const QFont& font) const;
    QString m_text;
};

// The narrowest column in which a header title reads whole at the smallest size it is drawn at: on
// one line, or broken between two words; with the title cell's inset on both sides when centred,
// else on one.
int purchaseOrderTitleRoom(const QString& title, bool centred = true);
// The same at the title's full size: the room a narrow column of a fixed width takes so that its
// one-word title (Finnish "Muistiinpano", "Vastaanotettu") is not drawn smaller.
int purchaseOrderTitleRoomAtFullSize(const QString& title, bool centred = true);

} // namespace tallyra
