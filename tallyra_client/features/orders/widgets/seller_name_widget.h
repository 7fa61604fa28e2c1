#pragma once

#include <QString>
#include <QWidget>

namespace tallyra {

class RichTextView;

// "Seller:" (or "Settled by:" for the one who settled) and the name in semi-bold.
class SellerNameWidget : public QWidget {
    Q_OBJECT
public:
    SellerNameWidget(QString name, bool settled, QWidget* parent = nullptr);
    QString text() const;

private:
    RichTextView* m_text = nullptr;
};

} // namespace tallyra
