/*
 * Captures a handwritten signature on the terms and shows stored ones. Mouse, pen and touch input
 * all feed the surface's begin, extend and end, which collect strokes as painter paths; the pad
 * puts the terms, their link and a hint around that surface. The dialog combines its own flags
 * with the signing cubit's state and renders again whenever either changes. Saving runs from the
 * strokes through a cropped PNG to Base64 text, which is checked for length and handed to the
 * cubit. Stored text goes the opposite way, through serviceOrderTermsSignaturePng to
 * ServiceOrderTermsSignatureImage.
 */
#include "service/service_order_case/terms/service_order_terms_signature.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/terms/service_order_terms_link.h"
#include "service/service_order_case/terms/service_order_terms_signing_cubit.h"
#include "service/service_order_case/terms/service_order_terms_text_widget.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/scrolling.h"

namespace tallyra {

namespace {

constexpr int kSignaturePadHeight = 200;
constexpr qreal kSignatureStrokeWidth = 3;
constexpr int kSignatureExportMargin = 3;
constexpr char32_t kSignaturePenGlyph = 0xE3C9;
constexpr char32_t kSignatureBackspaceGlyph = 0xE14A;

// Used for both the screen and the export, so the two look alike. The round cap is what turns the
// tiny segment of a single tap into a visible dot, 3 wide.
QPen signatureStrokePen()
{
    QPen pen(paperInk(), kSignatureStrokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

// ---- The surface

ServiceOrderTermsSignatureSurface::ServiceOrderTermsSignatureSurface(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("serviceOrderTermsSignaturePad"));
    nameByCatalogue(this, &AppLocalizations::serviceOrderTermsSignatureLabel);
    setFixedHeight(kSignaturePadHeight);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Promises Qt that paintEvent covers every pixel, so Qt does not erase the background first.
    // The full fillRect there must stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void ServiceOrderTermsSignatureSurface::clear()
{
    // Read before the strokes go, because drawnChanged reports only the change between blank and
    // drawn, not each stroke or each clear.
    const bool had = hasStrokes();
    m_strokes.clear();
    // Ends a stroke still in progress: further moves are ignored until the next begin, so the
    // cleared pad does not fill again under a pressed pen.
    m_drawing = false;
    update();
    if (had)
        Q_EMIT drawnChanged(false);
}

void ServiceOrderTermsSignatureSurface::begin(const QPointF& at)
{
    if (!m_accepting)
        return;
    const bool had = hasStrokes();
    QPainterPath path(at);
    // A dot is a stroke too.
    path.lineTo(at + QPointF(0.01, 0));
    m_strokes.append(path);
    m_drawing = true;
    update();
    if (!had)
        Q_EMIT drawnChanged(true);
}

void ServiceOrderTermsSignatureSurface::extend(const QPointF& at)
{
    // Moves count only after an accepted begin. If the pad stops accepting in the middle of a
    // stroke, the points drawn so far stay and later ones are dropped.
    if (!m_drawing || !m_accepting || m_strokes.isEmpty())
        return;
    m_strokes.last().lineTo(at);
    update();
}

void ServiceOrderTermsSignatureSurface::end() { m_drawing = false; }

void ServiceOrderTermsSignatureSurface::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        begin(event->position());
    event->accept();
}

void ServiceOrderTermsSignatureSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        extend(event->position());
    event->accept();
}

void ServiceOrderTermsSignatureSurface::mouseReleaseEvent(QMouseEvent* event)
{
    end();
    event->accept();
}

void ServiceOrderTermsSignatureSurface::tabletEvent(QTabletEvent* event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        begin(event->position());
        break;
    case QEvent::TabletMove:
        extend(event->position());
        break;
    case QEvent::TabletRelease:
        end();
        break;
    default:
        break;
    }
    // Accepting the pen event keeps Qt from sending a matching mouse event, which would begin a
    // second stroke on top of this one.
    event->accept();
}

bool ServiceOrderTermsSignatureSurface::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // Only the first listed touch point draws, so a second finger adds no stroke of its own.
        if (!touch->points().isEmpty()) {
            const QEventPoint& point = touch->points().first();
            if (event->type() == QEvent::TouchBegin)
                begin(point.position());
            else if (event->type() == QEvent::TouchUpdate)
                extend(point.position());
            else
                end();
        }
        // TouchBegin has to be accepted for the updates and the end to arrive here, and to stop Qt
        // from replaying the touch as mouse input.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void ServiceOrderTermsSignatureSurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), paperWhite());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(signatureStrokePen());
    for (const QPainterPath& path : m_strokes)
        p.drawPath(path);
}

QByteArray ServiceOrderTermsSignatureSurface::exportPng() const
{
    // An installed exporter replaces the drawing entirely, even when there are no strokes.
    if (m_exporter)
        return m_exporter();
    if (m_strokes.isEmpty())
        return {};
    // Starts as a null rectangle, which united ignores. A path of zero width and height would be
    // ignored as well; the 0.01 added in begin keeps a single dot in the box.
    QRectF box;
    for (const QPainterPath& path : m_strokes)
        box = box.united(path.boundingRect());
    // The path bounds leave out the pen's thickness, which reaches 1.5 beyond them, so the margin
    // of 3 keeps the edges whole. A dot at (100, 50) has the aligned box 1 by 0 there and gives an
    // image of 7 by 6 with its corner at (97, 47).
    const QRect area = box.toAlignedRect().adjusted(-kSignatureExportMargin, -kSignatureExportMargin,
                                                    kSignatureExportMargin, kSignatureExportMargin);
    // The format has no alpha, so the signature is stored on opaque paper. The size is in widget
    // units, which makes the result independent of the screen's scaling.
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(paperWhite());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the crop's corner to the image origin; the strokes keep their widget coordinates.
    p.translate(-area.topLeft());
    p.setPen(signatureStrokePen());
    for (const QPainterPath& path : m_strokes)
        p.drawPath(path);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// ---- The pad view

ServiceOrderTermsSignaturePadWidget::ServiceOrderTermsSignaturePadWidget(const QString& termsText,
                                                                         const QString& termsUrl,
                                                                         std::function<void()> onCleared,
                                                                         QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& colors = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString text = termsText.trimmed();
    if (!text.isEmpty()) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("serviceOrderTermsPadTerms"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        ViewStyles::transparent(scroll, QStringLiteral("QScrollArea"));
        auto* terms = new ServiceOrderTermsTextWidget(text);
        // setWidget switches the child's background filling on, so the reset below has to follow
        // it.
        scroll->setWidget(terms);
        // The scroll area paints its child with the page colour; the terms sit on the dialog.
        terms->setAutoFillBackground(false);
        scroll->setMaximumHeight(160);
        // Short terms get the height they need at a width of 680 and long ones scroll: 90 asks for
        // at least 90, while 400 is held to 160.
        scroll->setMinimumHeight(qMin(160, terms->heightForWidth(680)));
        column->addWidget(new GlobalScrollShadowWidget(scroll));
        column->addSpacing(8);
    }
    auto* link = new ServiceOrderTermsLinkWidget(termsUrl);
    if (!link->isEmpty()) {
        column->addWidget(link);
        column->addSpacing(8);
    } else {
        // The empty link never entered the layout and has no parent, so nothing else would delete
        // it.
        delete link;
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(l.serviceOrderTermsPadLabel());
    label->setTextFormat(Qt::PlainText);
    ControlStyles::label(label, ControlText::body);
    QFont semi = label->font();
    semi.setWeight(QFont::DemiBold);
    label->setFont(semi);
    row->addWidget(label, 1);
    ButtonOptions clearOptions;
    clearOptions.symbol = kSignatureBackspaceGlyph;
    m_clear =
        new GlobalButton(GlobalButtonKind::text, l.serviceOrderTermsPadClear(), std::move(onCleared), clearOptions);
    m_clear->setObjectName(QStringLiteral("serviceOrderTermsPadClear"));
    row->addWidget(m_clear);
    column->addLayout(row);
    column->addSpacing(4);

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("serviceOrderTermsPadBox"));
    ViewStyles::box(box, QStringLiteral("#serviceOrderTermsPadBox"),
                    ViewStyles::BoxLook()
                        .filled(ViewStyles::opaque(paperWhite()))
                        .bordered(ViewStyles::opaque(colors.textHint), 2));
    auto* inside = new QVBoxLayout(box);
    // Matches the border width of 2, so the surface, which paints its whole area, does not cover
    // the frame.
    inside->setContentsMargins(2, 2, 2, 2);
    m_surface = new ServiceOrderTermsSignatureSurface;
    inside->addWidget(m_surface);
    column->addWidget(box);
    column->addSpacing(4);
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("serviceOrderTermsPadHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
}

void ServiceOrderTermsSignaturePadWidget::render(bool hasDrawing, bool tooLarge, bool enabled)
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& colors = ThemeManager::instance().palette();
    m_clear->setButtonDisabled(!enabled);
    // After a drawing that was too large, new strokes are refused until it is cleared. The clear
    // button depends on enabled alone and therefore stays usable in that state.
    m_surface->setAccepting(enabled && !tooLarge);
    // Tested before hasDrawing, because an oversized signature is also a drawing and would
    // otherwise hide the hint.
    if (tooLarge) {
        m_hint->setText(l.serviceOrderTermsPadTooLarge());
        ControlStyles::label(m_hint, ControlText::body, destructiveRed());
        m_hint->show();
    } else if (!hasDrawing) {
        m_hint->setText(l.serviceOrderTermsPadEmpty());
        ControlStyles::label(m_hint, ControlText::body, colors.textMedium);
        m_hint->show();
    } else {
        m_hint->clear();
        m_hint->hide();
    }
}

// ---- The dialog

ServiceOrderTermsSignatureDialog::ServiceOrderTermsSignatureDialog(
    std::shared_ptr<ServiceOrderTermsSigningCubit> signing, const QString& termsText, const QString& termsUrl,
    QWidget* parent)
    : QWidget(parent), m_signing(std::move(signing))
{
    setObjectName(QStringLiteral("ServiceOrderTermsSignatureDialog"));
    const AppLocalizations& l = AppLocalizations::current();
    // The button and shortcut callbacks check this pointer, so one that runs after the dialog is
    // destroyed does nothing.
    QPointer<ServiceOrderTermsSignatureDialog> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pad = new ServiceOrderTermsSignaturePadWidget(termsText, termsUrl, [self] {
        if (self)
            self->onCleared();
    });
    column->addWidget(m_pad);
    m_error = new ServiceOrderIntakeCautionLineWidget(QString(), destructiveRed(), ViewGlyph::warning);
    m_error->setObjectName(QStringLiteral("serviceOrderTermsSignatureError"));
    column->addSpacing(12);
    column->addWidget(m_error);
    column->addSpacing(20);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(20);
    ButtonOptions cancelOptions;
    cancelOptions.autofocus = true;
    cancelOptions.expandWidth = true;
    m_cancel = GlobalButtonSecondary::closeOrDismiss(
        l.cancel(),
        [self] {
            if (self && !self->isWriting() && self->onCancelled)
                self->onCancelled();
        },
        cancelOptions);
    m_cancel->setObjectName(QStringLiteral("serviceOrderTermsSignatureCancel"));
    ButtonOptions saveOptions;
    saveOptions.symbol = kSignaturePenGlyph;
    saveOptions.expandWidth = true;
    m_save = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->save();
        },
        saveOptions, l.serviceOrderTermsSaveSignature());
    m_save->setObjectName(QStringLiteral("serviceOrderTermsSaveSignature"));
    // Ignored widths with equal stretch give both buttons the same width, whatever the length of
    // their labels.
    for (GlobalButton* button : {m_cancel, m_save}) {
        QSizePolicy even = button->sizePolicy();
        even.setHorizontalPolicy(QSizePolicy::Ignored);
        button->setSizePolicy(even);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor({.onSubmit = [self] {
                                        if (self)
                                            self->save();
                                    }}));
    // m_hasDrawing follows the surface through this signal; canSave and render read the flag and
    // do not ask the surface.
    connect(m_pad->surface(), &ServiceOrderTermsSignatureSurface::drawnChanged, this, [this](bool drawn) {
        if (drawn != m_hasDrawing) {
            m_hasDrawing = drawn;
            render();
        }
    });
    // The cubit is shared and may outlive the dialog. With this as the receiver, Qt drops the
    // connection when the dialog is destroyed.
    connect(m_signing.get(), &CubitBase::changed, this, &ServiceOrderTermsSignatureDialog::render);
    render();
}

bool ServiceOrderTermsSignatureDialog::isWriting() const { return m_signing->state().acceptanceWrite.isInProgress(); }

// Both the button and the submit shortcut end in save, and render never disables the save button,
// so this check is what stops an empty, oversized, repeated or late save.
bool ServiceOrderTermsSignatureDialog::canSave() const
{
    return m_hasDrawing && !m_tooLarge && !isWriting() && !m_signing->state().isFinal();
}

void ServiceOrderTermsSignatureDialog::render()
{
    const ServiceOrderTermsSigningState& s = m_signing->state();
    const bool enabled = !s.acceptanceWrite.isInProgress() && !s.isFinal();
    m_pad->render(m_hasDrawing, m_tooLarge, enabled);
    // The cubit can arrive with an error from an earlier write; m_saveAttempted hides it until a
    // save has been started from this dialog.
    const bool showError = m_saveAttempted && s.acceptanceWrite.isError();
    m_error->textLabel()->setText(s.acceptanceWrite.error.value_or(QString()));
    m_error->setVisible(showError);
    m_cancel->setButtonDisabled(s.acceptanceWrite.isInProgress());
    // Only a write by the counterDevice method shows on this button, though any write in progress
    // locks the pad and the cancel button.
    m_save->setWorking(s.isWritingWith(ServiceTermsAcceptanceMethodENUM::counterDevice));
}

void ServiceOrderTermsSignatureDialog::onCleared()
{
    if (isWriting() || m_signing->state().isFinal())
        return;
    // clear emits drawnChanged at once, and the render it causes still sees m_tooLarge as true.
    // Resetting the flag and rendering again is what replaces the hint and lets the pad accept
    // strokes.
    m_pad->surface()->clear();
    m_tooLarge = false;
    render();
}

void ServiceOrderTermsSignatureDialog::save()
{
    if (!canSave())
        return;
    const QByteArray png = m_pad->surface()->exportPng();
    if (png.isEmpty())
        return;
    const QString signature = QString::fromLatin1(png.toBase64());
    // The limit applies to the Base64 text, not to the PNG: every 3 bytes become 4 characters, so
    // 3000 bytes count as 4000. An oversized signature never reaches the cubit.
    if (signature.size() > kServiceOrderTermsSignatureMaxChars) {
        m_tooLarge = true;
        render();
        return;
    }
    // Set before the write starts, so that an error it reports is shown by the render that follows
    // the cubit's change.
    m_saveAttempted = true;
    spawn(m_signing->onSignatureSaved(signature), QStringLiteral("ServiceOrderTermsSignatureDialog.save"));
}

QCoro::Task<void> ServiceOrderTermsSignatureDialog::open(QWidget* context,
                                                         std::shared_ptr<ServiceOrderTermsSigningCubit> signing,
                                                         QString termsText, QString termsUrl)
{
    // The close callback is needed to build the frame, before the GlobalDialog exists. The shared
    // holder is filled in afterwards, and its QPointer turns null if the dialog is deleted.
    auto holder = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new ServiceOrderTermsSignatureDialog(signing, termsText, termsUrl);
    // The callback does not keep the cubit alive. Once the cubit is gone no write can be pending
    // through it, so closing is allowed.
    std::weak_ptr<ServiceOrderTermsSigningCubit> weak = signing;
    const auto close = [holder, weak] {
        auto s = weak.lock();
        // Both the cancel button and the frame's own close come through here, so neither can
        // remove the dialog during a write.
        if (*holder && !(s && s->state().acceptanceWrite.isInProgress()))
            (*holder)->pop();
    };
    view->onCancelled = close;
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().serviceOrderTermsSignHere();
    frame.width = 720;
    frame.onClose = close;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("ServiceOrderTermsSignatureFrame"));
    *holder = dialog;
    DialogLayer* layer = dialog->makeLayer();
    layer->setObjectName(QStringLiteral("ServiceOrderTermsSignatureLayer"));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
}

// ---- A stored signature

std::optional<QByteArray> serviceOrderTermsSignaturePng(const QString& signature)
{
    if (signature.isEmpty())
        return std::nullopt;
    // Aborting on errors makes damaged text yield nullopt; the lenient default would skip foreign
    // characters and return altered bytes. Whether the bytes form an image is not checked here:
    // QImage::fromData gives a null image if they do not.
    const auto decoded = QByteArray::fromBase64Encoding(signature.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    // Only Latin-1 text can be Base64.
    for (QChar c : signature)
        if (c.unicode() > 0x7F)
            return std::nullopt;
    return decoded.decoded;
}

ServiceOrderTermsSignatureImage::ServiceOrderTermsSignatureImage(const QByteArray& png, QWidget* parent)
    : QWidget(parent), m_image(QImage::fromData(png))
{
    setObjectName(QStringLiteral("serviceOrderTermsSignatureImage"));
    nameByCatalogue(this, &AppLocalizations::serviceOrderTermsSignatureAlt);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Computed once, which is enough because m_image is not changed after construction. A null
    // image gives 0 by 0, so the widget takes no room.
    setFixedSize(sizeHint());
}

QSize ServiceOrderTermsSignatureImage::sizeHint() const
{
    if (m_image.isNull())
        return {0, 0};
    // The image may take 286 by 126, leaving 1 on each side for the border within 288 by 128.
    // Smaller images are not enlarged: 100 by 40 gives a widget of 102 by 42, while 572 by 126
    // shrinks to 286 by 63 and gives 288 by 65.
    const QSize fitted = m_image.size().scaled(QSize(288 - 2, 128 - 2), Qt::KeepAspectRatio);
    const QSize inside = m_image.width() <= 286 && m_image.height() <= 126 ? m_image.size() : fitted;
    return inside + QSize(2, 2);
}

void ServiceOrderTermsSignatureImage::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset centres the 1-wide pen on the outermost pixels, which keeps the
    // straight edges sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(ThemeManager::instance().palette().divider, 1));
    p.setBrush(paperWhite());
    p.drawRoundedRect(box, 6, 6);
    // Insetting by 1 restores the size chosen in sizeHint, so an image that already fits is drawn
    // at its own size.
    p.drawImage(rect().adjusted(1, 1, -1, -1), m_image);
}

} // namespace tallyra
