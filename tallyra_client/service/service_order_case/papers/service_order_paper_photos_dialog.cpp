/*
 * Lets the user tick photos for a paper in a dialog and returns their uids. The opening coroutine
 * builds the view, shows it in a dialog layer and waits until that layer is popped; a confirmed
 * choice reaches it through a shared list filled just before the pop. Clicks on a thumbnail and
 * changes of a check box both end in toggle(), which updates the one list of chosen uids, and
 * render() then brings the counter, the warnings and the boxes in line with it. Thumbnails load in
 * coroutines of their own, one per photo, which check after each wait that their label still
 * exists.
 */
#include "service/service_order_case/papers/service_order_paper_photos_dialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/images/service_order_case_image_decoder.h"
#include "service/service_order_case/papers/service_order_case_papers_rules.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

// In logical pixels. The drawing and decoding code multiplies it by the device pixel ratio, so a
// ratio of 1.5 gives 60 device pixels.
constexpr int kPaperThumbSide = 40;
const QColor kPaperPhotosRed = QColor::fromRgba(0xFFD5110F);

// The 40 × 40 placeholder of a thumbnail: an image glyph, red in its error look.
void showPaperThumbPlaceholder(QLabel* label, bool error)
{
    const auto& palette = ThemeManager::instance().palette();
    // Without the icon font the label keeps the font it has, and the glyph's code point is still
    // set as its text.
    if (const std::optional<QFont> font = symbolIconFont(22))
        label->setFont(*font);
    // The glyph is a single code point and not a terminated string, so the length of 1 must be
    // passed; otherwise fromUcs4 would read on until it met a zero.
    label->setText(QString::fromUcs4(error ? &ViewGlyph::imageNotSupported : &ViewGlyph::image, 1));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1;").arg((error ? kPaperPhotosRed : palette.textHint).name()));
}

// Draws the image centred in a square with rounded corners, working in device pixels throughout.
// The image must not be null; loadThumbnail() sorts that case out beforehand.
QPixmap roundedPaperThumb(const QImage& image, qreal ratio)
{
    const int side = int(std::lround(kPaperThumbSide * ratio));
    QPixmap out(side, side);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 6 * ratio, 6 * ratio);
    p.setClipPath(clip);
    // Expanding fits the shorter edge and lets the longer one overhang. With a side of 40, an 80 ×
    // 60 image becomes 53 × 40 and is drawn at x = (40 - 53) / 2 = -6, so the clip cuts both ends
    // by about the same amount.
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    p.end();
    // Set only after painting: a painter opened on a pixmap that already carries the ratio would
    // scale the device-pixel coordinates above a second time.
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace

// Builds every row at once and starts the thumbnail loads, then calls render() for the first state
// of the counter and the warnings. The groups are not kept: what is needed later goes into m_all
// and m_boxes.
ServiceOrderPaperPhotosView::ServiceOrderPaperPhotosView(AssetRepository assets, QString tenantUid,
                                                         QList<ServiceOrderPaperPhotoGroup> groups,
                                                         ServiceOrderPaperPhotosTexts texts,
                                                         std::function<void(QList<QString>)> onConfirmed,
                                                         std::function<void()> onCancelled, QWidget* parent)
    : QWidget(parent), m_assets(std::move(assets)), m_tenantUid(std::move(tenantUid)), m_texts(std::move(texts)),
      m_onConfirmed(std::move(onConfirmed))
{
    setObjectName(QStringLiteral("ServiceOrderPaperPhotos"));
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* title = new QLabel(m_texts.photosTitle);
    title->setObjectName(QStringLiteral("ServiceOrderPaperPhotosTitle"));
    ControlStyles::label(title, ControlText::body);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    column->addWidget(title);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    bool firstGroup = true;
    for (const ServiceOrderPaperPhotoGroup& group : groups) {
        // A group with neither heading nor detail gets no heading row; open() relies on this to
        // show one plain list.
        if (!group.heading.isEmpty() || !group.detail.isEmpty()) {
            if (!firstGroup)
                rows->addSpacing(12);
            // The label shows rich text, so heading and detail are escaped before the formatting
            // is put around them. A heading such as "A < B" would otherwise be read as markup.
            QString text = group.heading.toHtmlEscaped();
            if (!group.heading.isEmpty())
                text = QStringLiteral("<b>%1</b>").arg(text);
            if (!group.heading.isEmpty() && !group.detail.isEmpty())
                text += QStringLiteral(" · ");
            if (!group.detail.isEmpty())
                text += QStringLiteral("<span style=\"color:%1\">%2</span>")
                            .arg(palette.textHint.name(), group.detail.toHtmlEscaped());
            auto* heading = new QLabel(text);
            heading->setTextFormat(Qt::RichText);
            heading->setWordWrap(true);
            ControlStyles::label(heading, ControlText::body);
            rows->addWidget(heading);
        }
        firstGroup = false;
        for (const ServiceOrderAsset& photo : group.photos) {
            m_all.append(photo);
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("ServiceOrderPaperPhoto-") + photo.assetUid);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 2, 0, 2);
            line->setSpacing(12);
            auto* thumb = new QLabel;
            thumb->setObjectName(QStringLiteral("ServiceOrderPaperPhotoThumb-") + photo.assetUid);
            thumb->setFixedSize(kPaperThumbSide, kPaperThumbSide);
            thumb->setCursor(Qt::PointingHandCursor);
            thumb->installEventFilter(this);
            // eventFilter() recognises a thumbnail by this property. The check boxes share the
            // filter but do not carry it, so a mouse release on a box is left to the box itself.
            thumb->setProperty("tallyraPhotoUid", photo.assetUid);
            showPaperThumbPlaceholder(thumb, false);
            line->addWidget(thumb);
            GlobalCheckboxOptions box;
            box.label = photo.name;
            box.checkboxFirst = true;
            // Copied for the callback, because photo refers into the groups parameter, which is
            // gone once the constructor has returned.
            const QString uid = photo.assetUid;
            // The box's new value is ignored: m_chosen decides what is ticked, and render()
            // corrects a box that differs from it.
            box.onChanged = [this, uid](bool) { toggle(uid); };
            auto* check = new GlobalCheckboxWidget(box);
            check->setObjectName(QStringLiteral("ServiceOrderPaperPhotoCheck-") + photo.assetUid);
            check->installEventFilter(this);
            line->addWidget(check, 1);
            m_boxes.append({photo.assetUid, check});
            rows->addWidget(row);
            spawn(loadThumbnail(photo.assetUid, QPointer<QLabel>(thumb)), QStringLiteral("paper photo thumbnail"));
        }
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ServiceOrderPaperPhotosList"));
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured once all rows are in. The list is as tall as its rows but takes at most half the
    // available screen height: with 1000 pixels available, 300 pixels of rows stay at 300, while
    // 800 are cut to 500 and scroll.
    const int rowsHeight = list->sizeHint().height();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        scroll->setFixedHeight(std::min(rowsHeight, screen->availableGeometry().height() / 2));
    else
        scroll->setFixedHeight(rowsHeight);
    column->addWidget(scroll);

    auto* counterRow = new QHBoxLayout;
    counterRow->setSpacing(8);
    m_counter = new QLabel;
    m_counter->setObjectName(QStringLiteral("ServiceOrderPaperPhotosCounter"));
    counterRow->addWidget(m_counter);
    m_cap = new QLabel(l.serviceSaleLookupTickCap(kServiceOrderPaperPhotoLimit));
    m_cap->setObjectName(QStringLiteral("ServiceOrderPaperPhotosCap"));
    ControlStyles::label(m_cap, ControlText::body, kPaperPhotosRed);
    counterRow->addWidget(m_cap);
    counterRow->addStretch(1);
    column->addLayout(counterRow);

    m_overLimit = new ServiceOrderIntakeCautionLineWidget(m_texts.overLimitText, kPaperPhotosRed, ViewGlyph::error);
    m_overLimit->setObjectName(QStringLiteral("ServiceOrderPaperPhotosOverLimit"));
    column->addWidget(m_overLimit);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    ButtonOptions expand;
    expand.expandWidth = true;
    auto* cancel = GlobalButtonSecondary::closeOrDismiss(l.cancel(), std::move(onCancelled), expand);
    cancel->setObjectName(QStringLiteral("ServiceOrderPaperPhotosCancel"));
    ButtonOptions confirmOptions = expand;
    confirmOptions.symbol = m_texts.confirmIcon;
    m_confirm = GlobalButtonPrimary::submit([this] { confirm(); }, confirmOptions, m_texts.confirmLabel);
    m_confirm->setObjectName(QStringLiteral("ServiceOrderPaperPhotosConfirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_confirm, 1);
    column->addLayout(buttons);
    render();
}

// The first check box, or the first widget inside it that accepts Tab when the box itself does
// not. With no photos at all the confirm button takes the focus.
QWidget* ServiceOrderPaperPhotosView::firstFocus() const
{
    if (m_boxes.isEmpty())
        return m_confirm;
    GlobalCheckboxWidget* box = m_boxes.first().second;
    // A focus policy is a set of bits. StrongFocus and WheelFocus include TabFocus, so the bit is
    // tested instead of comparing for equality.
    if (box->focusPolicy() & Qt::TabFocus)
        return box;
    for (QWidget* w : box->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus)
            return w;
    return box;
}

// Gives the first box with this uid, or null when no row has it.
GlobalCheckboxWidget* ServiceOrderPaperPhotosView::checkbox(const QString& uid) const
{
    for (const auto& [u, box] : m_boxes)
        if (u == uid)
            return box;
    return nullptr;
}

// The only place where m_chosen changes. Falling back within the limit hides the over-limit line,
// but exceeding it does not show the line; that is left to confirm(). With a limit of twelve, a
// thirteenth tick turns the counter red, a confirm attempt then adds the line, and unticking one
// photo removes both signs.
void ServiceOrderPaperPhotosView::toggle(const QString& uid)
{
    m_chosen = serviceOrderPaperPhotosToggled(m_chosen, uid);
    if (!serviceOrderPaperPhotosOverLimit(m_chosen))
        m_overLimitShown = false;
    render();
}

// Reached from the button and from the submit shortcut. Over the limit nothing is handed on and
// the dialog stays open with the warning. An empty choice is passed on like any other.
void ServiceOrderPaperPhotosView::confirm()
{
    if (serviceOrderPaperPhotosOverLimit(m_chosen)) {
        m_overLimitShown = true;
        render();
        return;
    }
    if (m_onConfirmed)
        m_onConfirmed(m_chosen);
}

// Derives the whole display from m_chosen and m_overLimitShown, so it must run after each change
// of either.
void ServiceOrderPaperPhotosView::render()
{
    const bool over = serviceOrderPaperPhotosOverLimit(m_chosen);
    m_counter->setText(AppLocalizations::current().serviceOrderPaperPhotosChosen(m_chosen.size(), m_all.size()));
    ControlStyles::label(m_counter, ControlText::body,
                         over ? std::optional<QColor>(kPaperPhotosRed) : std::optional<QColor>());
    m_cap->setVisible(over);
    m_overLimit->setVisible(m_overLimitShown);
    // Only boxes that disagree with m_chosen are written. After a click on a thumbnail, for
    // instance, its box still holds the old value and is brought up to date here.
    for (const auto& [uid, box] : m_boxes)
        if (box->value() != m_chosen.contains(uid))
            box->setValue(m_chosen.contains(uid));
}

// Serves two kinds of watched widget: a mouse release on a thumbnail toggles its photo, and the up
// and down keys move the focus from one check box to the next. Other events go on to the base
// class.
bool ServiceOrderPaperPhotosView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString uid = watched->property("tallyraPhotoUid").toString();
        if (!uid.isEmpty()) {
            toggle(uid);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            for (int i = 0; i < m_boxes.size(); ++i) {
                if (m_boxes.at(i).second != watched
                    && !m_boxes.at(i).second->isAncestorOf(qobject_cast<QWidget*>(watched)))
                    continue;
                // At either end the focus stays where it is, yet the key is still consumed. With
                // three boxes, Down on index 2 gives 3, which is out of range, so nothing moves
                // and true is returned.
                const int next = key == Qt::Key_Up ? i - 1 : i + 1;
                if (next >= 0 && next < m_boxes.size())
                    m_boxes.at(next).second->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The parameters are values because the coroutine outlives the loop that started it. The view's
// members are read only before the first wait; afterwards the work depends on the label alone,
// which may be deleted while the dialog closes.
QCoro::Task<void> ServiceOrderPaperPhotosView::loadThumbnail(QString uid, QPointer<QLabel> into)
{
    QByteArray bytes;
    bool failed = false;
    // Any failure of the download only ends in the red placeholder of this row; the photo can
    // still be ticked.
    try {
        auto reading = m_assets.downloadAsset(uid, m_tenantUid);
        bytes = co_await std::move(reading);
    } catch (...) {
        failed = true;
    }
    if (!into)
        co_return;
    if (failed) {
        showPaperThumbPlaceholder(into, true);
        co_return;
    }
    // Read once and used for both decoding and drawing, so the two sizes agree even if the window
    // changes to a screen with another ratio during the decoding.
    const qreal ratio = into->devicePixelRatioF();
    auto decoding = decodeServiceOrderCaseImage(bytes, 0, int(std::lround(kPaperThumbSide * ratio)));
    const QImage image = co_await std::move(decoding);
    if (!into)
        co_return;
    // Bytes that arrived but could not be decoded get the same look as a failed download.
    if (image.isNull()) {
        showPaperThumbPlaceholder(into, true);
        co_return;
    }
    into->setStyleSheet(QString());
    into->setText(QString());
    into->setPixmap(roundedPaperThumb(image, ratio));
    into->setProperty("tallyraLoaded", true);
}

// An empty optional means cancelled or closed without confirming; an empty list means confirmed
// with nothing ticked. Callers have to keep the two apart.
QCoro::Task<std::optional<QList<QString>>>
ServiceOrderPaperPhotosDialog::openGroups(const QWidget* context, AssetRepository assets, QString tenantUid,
                                          QList<ServiceOrderPaperPhotoGroup> groups, ServiceOrderPaperPhotosTexts texts)
{
    GlobalDialogOptions frame;
    // Copied here because texts is moved into the view further down.
    frame.dialogTitle = texts.title;
    frame.width = 720;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* dialog = new GlobalDialog(frame, holder);
    QPointer<GlobalDialog> guard(dialog);
    // Shared with the confirm callback, so the choice can still be read after the dialog and its
    // view have been destroyed.
    auto chosen = std::make_shared<QList<QString>>();
    auto* view = new ServiceOrderPaperPhotosView(
        std::move(assets), std::move(tenantUid), std::move(groups), std::move(texts),
        [guard, chosen](QList<QString> uids) {
            *chosen = std::move(uids);
            // The list has been filled before this pop, since popping ends the wait below that
            // goes on to read it.
            if (guard)
                guard->pop(true);
        },
        [guard] {
            if (guard)
                guard->pop();
        });
    QPointer<ServiceOrderPaperPhotosView> viewGuard(view);
    FormShortcutCallbacks keys;
    // The shortcut takes the same path as the button, so the photo limit holds for it as well.
    keys.onSubmit = [viewGuard] {
        if (viewGuard)
            viewGuard->confirm();
    };
    column->addWidget(new GlobalFormShortcuts(keys, view));
    DialogLayer* layer = dialog->makeLayer();
    layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(view->firstFocus()));
    auto shown = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->toBool())
        co_return std::nullopt;
    co_return *chosen;
}

QCoro::Task<std::optional<QList<QString>>>
ServiceOrderPaperPhotosDialog::open(const QWidget* context, AssetRepository assets, QString tenantUid,
                                    ServiceOrderDocumentTypeENUM type, QList<ServiceOrderAsset> photos,
                                    QString serviceNumber)
{
    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrderPaperPhotosTexts texts;
    texts.title = l.serviceOrderPaperTitle(label(type), serviceNumber);
    texts.photosTitle = l.serviceOrderPaperPhotosTitle();
    texts.confirmLabel = l.serviceOrderPaperOpenPdf();
    texts.confirmIcon = 0xE415;
    texts.overLimitText = l.serviceOrderPaperPhotosOverLimit(kServiceOrderPaperPhotoLimit);
    auto opening = openGroups(
        context, std::move(assets), std::move(tenantUid),
        QList<ServiceOrderPaperPhotoGroup>{ServiceOrderPaperPhotoGroup{{}, {}, std::move(photos)}}, std::move(texts));
    co_return co_await std::move(opening);
}

} // namespace tallyra
