#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "widgets/small_views.h"

namespace tallyra {

struct Order;
struct OrderDeviation;
struct OrderHandling;
struct OrderItem;

// A deviation's chip: dark orange on light orange, one line cut with an ellipsis, the warning icon
// in front when asked. Without a label it reads "Deviation".
class GlobalOrderDeviationChipWidget : public GlobalChipWidget {
    Q_OBJECT
public:
    explicit GlobalOrderDeviationChipWidget(std::optional<QString> label = std::nullopt, bool showIcon = false,
                                            QWidget* parent = nullptr);
    QString text() const { return m_text; }
    bool showsIcon() const { return m_icon; }

private:
    GlobalOrderDeviationChipWidget(QWidget* content, QString text, bool showIcon, QWidget* parent);
    QString m_text;
    bool m_icon;
};

// The order's deviations, one row each: the type's chip, the description and the lines it names.
// Nothing at all when the order has none.
class GlobalOrderDeviationsSectionWidget : public QWidget {
    Q_OBJECT
public:
    GlobalOrderDeviationsSectionWidget(const Order& order, bool framed = false, QWidget* parent = nullptr);

    // The order's lines the deviation names, in the deviation's order; unknown uids are skipped.
    static QList<OrderItem> itemsOf(const Order& order, const OrderDeviation& deviation);
    // "2 pcs · Cable · AB-12".
    static QString itemText(const OrderItem& item);

    bool isEmptySection() const { return m_empty; }
    // The texts of a row's right cell, top to bottom.
    QStringList rowTexts(int row) const { return m_rowTexts.value(row); }
    QList<GlobalOrderDeviationChipWidget*> chips() const { return m_chips; }

private:
    bool m_empty = true;
    QList<QStringList> m_rowTexts;
    QList<GlobalOrderDeviationChipWidget*> m_chips;
};

// The deviations section framed, scrolling inside at most a quarter of the window's height.
class GlobalOrderDeviationsFramedSectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalOrderDeviationsFramedSectionWidget(const Order& order, QWidget* parent = nullptr);
    GlobalOrderDeviationsSectionWidget* section() const { return m_section; }
    // A quarter of the window's height.
    int heightLimit() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLimit();
    GlobalOrderDeviationsSectionWidget* m_section;
    QWidget* m_scroll = nullptr;
    QPointer<QWidget> m_watched;
};

// The order's handlings, each with its state chip; nothing at all without handlings.
class GlobalOrderHandlingsSectionWidget : public QWidget {
    Q_OBJECT
public:
    explicit GlobalOrderHandlingsSectionWidget(const QList<OrderHandling>& handlings, QWidget* parent = nullptr);
    bool isEmptySection() const { return m_empty; }

private:
    bool m_empty = true;
};

} // namespace tallyra
