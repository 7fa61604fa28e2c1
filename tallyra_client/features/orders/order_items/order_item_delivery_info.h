#pragma once

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/theme/text_theme.h"
#include "data/models/order/order_item.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "widgets/rich_text.h"

namespace tallyra {

// The parts of a line's delivery sentence and whether a space goes between them.
struct OrderItemDeliveryInfoText {
    QList<SimpleTextSpanItem> parts;
    bool spacing = true;

    // The characters as shown.
    QString plainText() const;
};

// How a line leaves or enters the store, as one paragraph: taken at payment, picked up on a date,
// shipped with a method, received at a refund, and where the goods come from.
class GlobalOrderItemDeliveryInfoWidget : public QWidget {
    Q_OBJECT
public:
    // None: the body text in the medium-emphasis colour.
    GlobalOrderItemDeliveryInfoWidget(std::optional<OrderDeliveryWithDetails> delivery, OrderItem orderItem,
                                      std::optional<TextStyle> textStyle = std::nullopt, QWidget* parent = nullptr);

    // For a cell of a fixed height: the sources in their short form, separated by "|" rather than
    // put on lines of their own, cut with an ellipsis after maxLines, the whole text in the tooltip.
    static GlobalOrderItemDeliveryInfoWidget* inCell(std::optional<OrderDeliveryWithDetails> delivery,
                                                     OrderItem orderItem, int maxLines, QWidget* parent = nullptr);

    static OrderItemDeliveryInfoText textOf(const std::optional<OrderDeliveryWithDetails>& delivery,
                                            const OrderItem& orderItem, bool sourcesOnLines = true);
    // A translated "status from source" sentence split at the mark (U+E000) that stands for the
    // source; without exactly one mark, the status followed by the sources.
    static QList<SimpleTextSpanItem> sourceSentenceParts(const QString& sentence, const QString& dateText,
                                                         const std::optional<QString>& method, const QString& status,
                                                         const QList<SimpleTextSpanItem>& sources);
    // The label that opens the sentence when the delivery says nothing more.
    static QString transactionLabel(const OrderItem& orderItem);

    RichTextView* textView() const { return m_view; }
    QString text() const;

    ~GlobalOrderItemDeliveryInfoWidget() override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    GlobalOrderItemDeliveryInfoWidget(const OrderItemDeliveryInfoText& info, std::optional<TextStyle> textStyle,
                                      std::optional<int> maxLines, QWidget* parent);

    // Whether the line has a place its goods come from or go to.
    static bool _hasSource(const OrderItem& orderItem);

    RichTextView* m_view = nullptr;
    bool m_tipWhenCut = false;
    // In a cell: the text in its own order, with the status first, and unlimited for measuring.
    std::optional<RichTextBuilder> m_inOrder;
    std::optional<RichTextBuilder> m_statusFirst;
    std::unique_ptr<RichTextView> m_whole;
    bool m_statusShownFirst = false;
};

} // namespace tallyra
