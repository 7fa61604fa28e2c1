/*
 * Paints and lays out what is shown while a settlement is processed: the box of minimum amounts,
 * the animated message lines and the QR code. PaymentStatusMessagesWidget puts the pieces
 * together, with one line widget per message in a scroll area and the code below it. The code is
 * encoded once into an image with one pixel per module, which a fixed-size widget scales up when
 * painting.
 */
#include "features/payment/payment_status_messages.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qrencode.h>

#include "core/money/price.h"
#include "core/theme/app_theme.h"
#include "core/theme/state_colors.h"
#include "l10n/app_localizations.h"
#include "widgets/content_box.h"
#include "widgets/rich_text.h"
#include "widgets/styled_text.h"
#include "widgets/tween.h"

namespace tallyra {

// Each line gets the same object name, by which lines() finds it again. No minimums leave an empty
// padded box.
MinimumPaymentAmountsWidget::MinimumPaymentAmountsWidget(const MinimumPaymentAmountList& minimums, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("minimumPaymentAmounts"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(4);
    const AppLocalizations& l = AppLocalizations::current();
    for (const MinimumPaymentAmount& m : minimums.items) {
        RichTextBuilder text;
        text.spacing = true;
        text.parts = {SimpleRichTextX::bold(m.name), SimpleRichTextX::normal(l.paymentDialogMinimumPaymentAmountText()),
                      SimpleRichTextX::normal(Price::fromInt(m.amount).displayable())};
        auto* view = text.build();
        view->setObjectName(QStringLiteral("minimumPaymentAmountLine"));
        column->addWidget(view, 0, Qt::AlignHCenter);
    }
}

// Reads the texts back from the child widgets; no separate copy is kept.
QStringList MinimumPaymentAmountsWidget::lines() const
{
    QStringList out;
    for (const RichTextView* v : findChildren<RichTextView*>(QStringLiteral("minimumPaymentAmountLine")))
        out << v->text();
    return out;
}

// The colour is fetched at each paint, so a changed theme shows with the next repaint.
void MinimumPaymentAmountsWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ThemeManager::instance().theme().palette.orangeBackground);
    p.drawRoundedRect(rect(), 6, 6);
}

// The tween starts at 0, where the line is fully transparent, and each new value asks for a
// repaint.
PaymentStatusMessageWidget::PaymentStatusMessageWidget(const QString& message, QWidget* parent)
    : QWidget(parent), m_text(QStringLiteral("- ") + message),
      m_tween(new ClockTween(300, QEasingCurve::Linear, 0, this))
{
    setObjectName(QStringLiteral("paymentStatusMessage"));
    followTextStyle(this, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_tween, &ClockTween::valueChanged, this, qOverload<>(&QWidget::update));
}

QString PaymentStatusMessageWidget::text() const { return m_text; }
double PaymentStatusMessageWidget::progress() const { return m_tween->value(); }

void PaymentStatusMessageWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget reappears; the flag keeps the animation from
    // playing again.
    if (m_started)
        return;
    m_started = true;
    m_tween->animateTo(1);
}

QSize PaymentStatusMessageWidget::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text) + 2, fm.height() + 4};
}

void PaymentStatusMessageWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double t = m_tween->value();
    p.setOpacity(t);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // For a height of 24 the text starts 12 lower, is 6 lower halfway and sits in place at the
    // end.
    const int offset = int((1.0 - t) * height() / 2.0);
    const QFontMetrics fm(font());
    p.drawText(rect().translated(0, offset), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(m_text, Qt::ElideRight, width()));
}

// Version 0 lets the library choose the smallest code that fits the UTF-8 bytes. Empty text or
// text too long for a code yields a null image.
QImage PaymentQrCodeWidget::encode(const QString& data)
{
    const QByteArray bytes = data.toUtf8();
    QRcode* code = QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return {};
    QImage image(code->width, code->width, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // The lowest bit of a module byte says dark or light; the other bits must be masked off. Rows
    // follow each other: at width 21, x 2 in row 1 is byte 23.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            image.setPixel(x, y, (code->data[y * code->width + x] & 1) ? 1 : 0);
    // The library allocated the code and the caller must free it; the image holds its own pixels.
    QRcode_free(code);
    return image;
}

namespace {

// The code scaled without smoothing inside a white square.
class PaymentQrImage : public QWidget {
public:
    explicit PaymentQrImage(QImage modules) : m_modules(std::move(modules)) { setFixedSize(176, 176); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), paperWhite());
        // Data that could not be encoded leaves a plain white square.
        if (m_modules.isNull())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Leaves 160 by 160 for the modules. The white rim helps scanners find the code, and
        // scaling without smoothing keeps the module edges sharp.
        p.drawImage(rect().adjusted(8, 8, -8, -8), m_modules);
    }

private:
    QImage m_modules;
};

} // namespace

PaymentQrCodeWidget::PaymentQrCodeWidget(const QString& data, std::optional<QString> description, QWidget* parent)
    : QWidget(parent), m_modules(encode(data))
{
    setObjectName(QStringLiteral("paymentQrCode"));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (description) {
        auto* text = styledLabel(
            *description, [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge.withWeight(600); }, true);
        text->setObjectName(QStringLiteral("paymentQrCodeDescription"));
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
    }
    column->addWidget(new PaymentQrImage(m_modules), 0, Qt::AlignHCenter);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalContentBoxWidget(inner));
}

// A description without QR code data is not shown, and qrCode() then stays null. The processing
// details, if given, are taken over by the layout.
PaymentStatusMessagesWidget::PaymentStatusMessagesWidget(const Settlement&, const QList<PaymentMessage>& messages,
                                                         std::optional<QString> qrCodeData,
                                                         std::optional<QString> qrCodeDescription,
                                                         QWidget* processingDetails, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentStatusMessages"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (processingDetails) {
        column->addWidget(processingDetails);
        column->addSpacing(20);
    }
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    for (const PaymentMessage& m : messages) {
        auto* line = new PaymentStatusMessageWidget(m.message);
        m_lines.append(line);
        lines->addWidget(line);
    }
    // Keeps a few lines at the top instead of spreading them.
    lines->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("paymentStatusMessagesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    // The scroll area takes the spare height, so many messages scroll while the details and the
    // code stay in view.
    column->addWidget(scroll, 1);
    if (qrCodeData) {
        column->addSpacing(20);
        m_qr = new PaymentQrCodeWidget(*qrCodeData, std::move(qrCodeDescription));
        column->addWidget(m_qr);
    }
}

} // namespace tallyra
