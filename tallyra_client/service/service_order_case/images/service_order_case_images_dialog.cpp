/*
 * Shows a service order case's attachments in a dialog: a picture viewer or a grid, details and
 * actions for the shown file, a file picker, and lines for failed or waiting uploads.
 * ServiceOrderCaseImagesDialog::open makes the cubit and the view, waits for the layer to end and
 * then closes the cubit. User actions go to the cubit, directly or through spawned tasks, and its
 * changed signal brings them back through onStateChanged and render. Picture bytes are decoded in
 * a coroutine into m_pictures, which requestPicture fills, onStateChanged prunes and renderViewer
 * reads. Code that runs later checks that the view still exists before touching it.
 */
#include "service/service_order_case/images/service_order_case_images_dialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/extensions/focus_extensions.h"
#include "core/files/file_size.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/state_colors.h"
#include "core/theme/symbol_icon.h"
#include "core/theme/view_styles.h"
#include "core/time/clock.h"
#include "core/ui/layout_swap.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_storage.h"
#include "data/models/service/service_order.h"
#include "data/repository/asset_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_order_case/images/on_open_service_order_case_images.h"
#include "service/service_order_case/images/service_order_case_image_decoder.h"
#include "service/service_order_case/images/service_order_case_images_grid.h"
#include "service/service_order_case/images/service_order_case_images_rules.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/terms/service_order_terms_signing_dialog.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/files/file_picker.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// These code points lie in Unicode's private use area, so they give the intended icon only with a
// symbol font set on the label or button.
constexpr char32_t kImagesGridGlyph = 0xE9B0;
constexpr char32_t kImagesCarouselGlyph = 0xE8EB;
constexpr char32_t kImagesDownloadGlyph = 0xF090;
constexpr char32_t kImagesPdfGlyph = 0xE415;
constexpr char32_t kImagesFileGlyph = 0xE24D;
constexpr char32_t kImagesRefreshGlyph = 0xE5D5;
const QColor kImagesRed = warningRed();
const QColor kImagesAmber = noticeAmberText();

// Builds an icon label without a parent, so the caller must put it in a layout that takes it over.
// When symbolIconFont gives no font the label keeps its default one and is still returned.
QLabel* imagesGlyph(char32_t glyph, int size, const QColor& color)
{
    auto* label = new QLabel;
    if (const std::optional<QFont> font = symbolIconFont(size))
        label->setFont(*font);
    label->setText(QString::fromUcs4(&glyph, 1));
    label->setAlignment(Qt::AlignCenter);
    ViewStyles::lineColor(label, ViewStyles::opaque(color));
    return label;
}

} // namespace

ServiceOrderCaseImagePictureArea::ServiceOrderCaseImagePictureArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseImagesViewer"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 120);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 8, 8);
}

// The pixmap is painted only while there is no content widget, so showing a picture also needs
// setContent(nullptr). A null pixmap clears the area.
void ServiceOrderCaseImagePictureArea::setPicture(QPixmap pixmap)
{
    m_pixmap = std::move(pixmap);
    update();
}

// Takes over the widget and deletes the one shown before at once. The equality check comes first
// because passing the current widget again would otherwise delete it and then add it to the
// layout. Null leaves the area to the painted picture.
void ServiceOrderCaseImagePictureArea::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    delete m_content.data();
    m_content = content;
    if (content)
        m_layout->addWidget(content, 1, Qt::AlignCenter);
    update();
}

// Draws the picture centred and shrunk to fit, never enlarged. With an area of 416 x 316 the inner
// rectangle is 400 x 300. A 1600 x 1200 pixmap at ratio 2 is 800 x 600 logically and is drawn at
// 400 x 300, while one of 200 x 150 would fit at 400 x 300 but stays 200 x 150.
void ServiceOrderCaseImagePictureArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& palette = ThemeManager::instance().palette();
    if (!m_content && !m_pixmap.isNull()) {
        const QSizeF logical = QSizeF(m_pixmap.size()) / m_pixmap.devicePixelRatio();
        // The inset of 8 equals the layout margins set in the constructor, and requestPicture
        // subtracts the same 8 on both sides. Change the three together, or pictures are decoded
        // for a width other than the one drawn.
        const QRectF inner = QRectF(rect()).adjusted(8, 8, -8, -8);
        const QSizeF fit = logical.scaled(inner.size(), Qt::KeepAspectRatio);
        const QSizeF size = fit.width() > logical.width() ? logical : fit;
        const QRectF target(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2, size.width(),
                            size.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 8, 8);
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The source rectangle counts the pixmap's own pixels, not logical ones. Using the logical
        // size here would cut off part of the picture on a scaled screen.
        p.drawPixmap(target, m_pixmap, QRectF(QPointF(0, 0), QSizeF(m_pixmap.size())));
        // The clip must be lifted before the focus ring is drawn, since the ring runs along the
        // widget's edge, outside the picture's rounded rectangle.
        p.setClipping(false);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette.primary, 2));
        // A pen 2 wide reaches 1 to each side of its line, so the inset of 1 keeps the whole ring
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

// Once onStep is set the arrow counts as handled even if the callback decides not to step, as with
// a single asset, so it does not travel on to another handler.
KeyResult ServiceOrderCaseImagePictureArea::onChainKey(const QKeyEvent& event)
{
    // Left and right (down or held) step; releases and other keys go on.
    if (event.type() == QEvent::KeyRelease || event.modifiers() != Qt::NoModifier)
        return KeyResult::ignored;
    if ((event.key() != Qt::Key_Left && event.key() != Qt::Key_Right) || !onStep)
        return KeyResult::ignored;
    onStep(event.key() == Qt::Key_Left ? -1 : 1);
    return KeyResult::handled;
}

// The same two arrows for a key event that Qt delivers straight to this widget. Other keys go to
// QWidget, which leaves them unaccepted so that the parent gets them.
void ServiceOrderCaseImagePictureArea::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && event->modifiers() == Qt::NoModifier
        && onStep) {
        onStep(event->key() == Qt::Key_Left ? -1 : 1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ServiceOrderCaseImagePictureArea::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void ServiceOrderCaseImagePictureArea::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// The signal goes out after the base class has handled the event. The view answers by rendering
// again, which asks for a decode at the new width.
void ServiceOrderCaseImagePictureArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

// Builds the rows from top to bottom: toggle, content, details, picker, problems. The widgets are
// made once and later updated by render, except the toggle button, the grid, the picker and the
// viewer's inner box, which are replaced.
ServiceOrderCaseImagesView::ServiceOrderCaseImagesView(std::shared_ptr<ServiceOrderCaseImagesCubit> cubit,
                                                       QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("ServiceOrderCaseImages"));
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);

    m_toggleRow = new QWidget;
    auto* toggleRow = new QHBoxLayout(m_toggleRow);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->addStretch(1);
    ButtonOptions toggle;
    toggle.shortcut = ShortcutConfig(Qt::Key_G, true);
    toggle.symbol = kImagesGridGlyph;
    m_toggle = new GlobalButton(
        GlobalButtonKind::secondary, l.serviceOrderCaseImagesGrid(), [this] { toggleView(); }, toggle);
    m_toggle->setObjectName(QStringLiteral("ServiceOrderCaseImagesViewToggle"));
    toggleRow->addWidget(m_toggle);
    m_column->addWidget(m_toggleRow);

    auto* contentHost = new QWidget;
    m_content = new QStackedLayout(contentHost);
    m_empty = new GlobalDataEmptyWidget(l.serviceOrderCaseAttachmentsEmpty(), ViewGlyph::image);
    m_empty->setObjectName(QStringLiteral("ServiceOrderCaseImagesEmpty"));
    // A read-only view has no picker, so with no assets this empty notice is what focusPicker
    // focuses. It needs a focus policy for that.
    if (m_cubit->readOnly())
        m_empty->setFocusPolicy(Qt::StrongFocus);
    m_content->addWidget(m_empty);

    m_viewer = new QWidget;
    auto* viewerRow = new QHBoxLayout(m_viewer);
    viewerRow->setContentsMargins(0, 0, 0, 0);
    viewerRow->setSpacing(8);
    m_previous =
        new GlobalButtonIcon(QString::fromUcs4(&ViewGlyph::chevronLeft, 1), [this] { m_cubit->onStepped(-1); });
    m_previous->setObjectName(QStringLiteral("ServiceOrderCaseImagesPrevious"));
    m_previous->setToolTip(l.previous());
    // Neither arrow button takes the focus when clicked, so it stays where it was, for instance on
    // the picture, where the arrow keys work.
    m_previous->setFocusPolicy(Qt::NoFocus);
    m_next = new GlobalButtonIcon(QString::fromUcs4(&ViewGlyph::chevronRight, 1), [this] { m_cubit->onStepped(1); });
    m_next->setObjectName(QStringLiteral("ServiceOrderCaseImagesNext"));
    m_next->setToolTip(l.next());
    m_next->setFocusPolicy(Qt::NoFocus);
    m_picture = new ServiceOrderCaseImagePictureArea;
    // Runs for the arrow keys only; the buttons beside the picture call the cubit directly. With
    // fewer than two assets there is nowhere to step, and the focus is left alone too.
    m_picture->onStep = [this](int delta) {
        if (m_cubit->state().assets.size() >= 2) {
            FocusNodeX::requestFocus(m_picture);
            m_cubit->onStepped(delta);
        }
    };
    connect(m_picture, &ServiceOrderCaseImagePictureArea::resized, this, [this] {
        const ServiceOrderCaseImagesState s = m_cubit->state();
        renderViewer(s);
    });
    viewerRow->addWidget(m_previous, 0, Qt::AlignVCenter);
    viewerRow->addWidget(m_picture, 1);
    viewerRow->addWidget(m_next, 0, Qt::AlignVCenter);
    m_content->addWidget(m_viewer);
    m_column->addWidget(contentHost, 1);

    m_details = new QWidget;
    m_details->setObjectName(QStringLiteral("ServiceOrderCaseImageDetails"));
    auto* detailsRow = new QHBoxLayout(m_details);
    detailsRow->setContentsMargins(0, 0, 0, 0);
    detailsRow->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("ServiceOrderCaseImageName"));
    ControlStyles::label(m_name, ControlText::body);
    QFont bold = m_name->font();
    bold.setWeight(QFont::DemiBold);
    m_name->setFont(bold);
    m_name->setMinimumWidth(80);
    m_detailLine = new QLabel;
    m_detailLine->setObjectName(QStringLiteral("ServiceOrderCaseImageDetailLine"));
    m_detailLine->setWordWrap(true);
    ControlStyles::label(m_detailLine, ControlText::small, palette.textHint);
    texts->addWidget(m_name);
    texts->addWidget(m_detailLine);
    detailsRow->addLayout(texts, 1);
    ButtonOptions download;
    download.symbol = kImagesDownloadGlyph;
    m_download = new GlobalButton(
        GlobalButtonKind::secondary, l.download(),
        [this] {
            // The asset is read when the button is pressed, not when it is built, so one button
            // serves whichever file is shown. With nothing shown the press does nothing. Rename
            // and the visibility box work the same way.
            if (const auto a = m_cubit->state().shownAsset())
                spawn(onDownloadServiceOrderCaseImage(this, m_cubit, *a), QStringLiteral("case image download"));
        },
        download);
    m_download->setObjectName(QStringLiteral("ServiceOrderCaseImageDownload"));
    detailsRow->addWidget(m_download);
    ButtonOptions rename;
    rename.symbol = ViewGlyph::edit;
    m_rename = new GlobalButton(
        GlobalButtonKind::secondary, l.changeName(),
        [this] {
            if (const auto a = m_cubit->state().shownAsset())
                spawn(onRenameServiceOrderCaseImage(this, m_cubit, *a), QStringLiteral("case image rename"));
        },
        rename);
    m_rename->setObjectName(QStringLiteral("ServiceOrderCaseImageRename"));
    detailsRow->addWidget(m_rename);
    GlobalCheckboxOptions visible;
    visible.label = l.serviceOrderCaseImageShowToCustomer();
    visible.checkboxFirst = true;
    visible.disabled = m_cubit->readOnly();
    visible.onChanged = [this](bool value) {
        if (const auto a = m_cubit->state().shownAsset())
            spawn(onChangeServiceOrderCaseImageVisibility(this, m_cubit, *a, value),
                  QStringLiteral("case image visibility"));
    };
    m_visible = new GlobalCheckboxWidget(visible);
    m_visible->setObjectName(QStringLiteral("ServiceOrderCaseImageCustomerVisible"));
    detailsRow->addWidget(m_visible);
    ButtonOptions remove;
    remove.symbol = ViewGlyph::deleteOutline;
    m_remove = GlobalButtonSecondary::desctructive(
        l.deleteImage(), [this] { removeShown(); }, remove);
    m_remove->setObjectName(QStringLiteral("ServiceOrderCaseImageRemove"));
    detailsRow->addWidget(m_remove);
    m_column->addWidget(m_details);

    m_pickerArea = new QWidget;
    m_pickerArea->setObjectName(QStringLiteral("ServiceOrderCaseImagesPicker"));
    m_pickerLayout = new QVBoxLayout(m_pickerArea);
    m_pickerLayout->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_pickerArea);
    // Only a writable view gets a picker, so m_picker stays null when read-only and code that uses
    // it must allow for that.
    if (!m_cubit->readOnly())
        renewPicker();
    else
        m_pickerArea->hide();

    auto* problemsScroll = new QScrollArea;
    problemsScroll->setObjectName(QStringLiteral("ServiceOrderCaseImagesProblems"));
    problemsScroll->setFrameShape(QFrame::NoFrame);
    problemsScroll->setWidgetResizable(true);
    problemsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* problemsList = new QWidget;
    m_problemsLayout = new QVBoxLayout(problemsList);
    m_problemsLayout->setContentsMargins(0, 0, 0, 0);
    m_problemsLayout->setSpacing(4);
    problemsScroll->setWidget(problemsList);
    m_problems = problemsScroll;
    m_column->addWidget(m_problems);

    ShortcutBindings keys;
    keys.append(ShortcutConfig(Qt::Key_G, true).bind([this] {
        if (!m_cubit->state().assets.isEmpty())
            toggleView();
    }));
    keys.append(ShortcutConfig(Qt::Key_X, true).bind([this] { removeShown(); }));
    m_keys = GlobalCallbackShortcuts::attach(this, keys);

    // The remembered state is set before the signal is connected, so the first onStateChanged
    // compares with what this constructor renders and does not take an existing upload or grid for
    // a new one.
    m_shown = m_cubit->state();
    connect(m_cubit.get(), &CubitBase::changed, this, &ServiceOrderCaseImagesView::onStateChanged);
    render();
}

// Null unless the grid is the current view, because render deletes the widget on leaving it.
ServiceOrderCaseImagesGridWidget* ServiceOrderCaseImagesView::grid() const { return m_grid.data(); }

// Null when the cubit is read-only. The pointer also changes after each pick, as renewPicker puts
// a new widget in place, so callers should not keep it.
GlobalFilePickerWidget* ServiceOrderCaseImagesView::picker() const { return m_picker.data(); }

// Lets go of the loading overlay when the view goes while an upload or removal still runs, since
// onStateChanged can then no longer do so.
ServiceOrderCaseImagesView::~ServiceOrderCaseImagesView()
{
    m_overlayHold.reset();
    m_pictures.clear();
}

void ServiceOrderCaseImagesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QPointer<ServiceOrderCaseImagesView> self(this);
    // The focus is set one event loop turn later, when the show has been processed. An empty case
    // focuses the picker and the single view the picture; in the grid this leaves the focus alone.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        if (self->m_cubit->state().shownAssetUid.isEmpty())
            self->focusPicker();
        else if (!self->m_cubit->state().isGrid)
            FocusNodeX::requestFocus(self->m_picture);
    });
}

// Gives the focus to the first usable control inside the picker, or to the picker itself if there
// is none. A read-only view has no picker, so the empty notice or the picture takes its place.
void ServiceOrderCaseImagesView::focusPicker()
{
    if (m_cubit->readOnly()) {
        if (m_cubit->state().shownAssetUid.isEmpty())
            FocusNodeX::requestFocus(m_empty);
        else
            FocusNodeX::requestFocus(m_picture);
        return;
    }
    if (!m_picker)
        return;
    // The test looks for the tab bit: Qt::StrongFocus contains it and passes, Qt::ClickFocus does
    // not. Visibility is asked relative to this view, so controls hidden inside the picker are
    // passed over.
    for (QWidget* w : m_picker->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(this)) {
            FocusNodeX::requestFocus(w);
            return;
        }
    FocusNodeX::requestFocus(m_picker);
}

// Puts a fresh, empty picker in place of the current one; the constructor also uses it to make the
// first.
void ServiceOrderCaseImagesView::renewPicker()
{
    // Must be read before the old picker is hidden, because hiding a widget that holds the focus
    // moves the focus away.
    const bool hadFocus = m_picker && m_picker->isAncestorOf(QApplication::focusWidget());
    if (m_picker) {
        // The old picker is hidden at once so that it takes no room beside the new one, and is
        // deleted only when control is back in the event loop.
        m_picker->hide();
        m_picker->deleteLater();
    }
    GlobalFilePickerOptions options;
    options.enabledMimeTypes = GlobalFilePickerEnabledMimeTypesENUM::imagesOnly;
    QPointer<ServiceOrderCaseImagesView> self(this);
    options.onFilesChanged = [self](const QList<PickedFile>& files) {
        if (!self || files.isEmpty())
            return;
        // The argument is a reference owned by the caller, and the work runs in a later turn, so
        // the list is copied for the timer. The upload uses this copy and does not depend on the
        // picker that gets replaced.
        const QList<PickedFile> picked = files;
        // A new picker clears the list; the focus comes back after the frame.
        QTimer::singleShot(0, self, [self, picked] {
            if (!self)
                return;
            self->renewPicker();
            spawn(onAddServiceOrderCaseImages(self, self->m_cubit, picked), QStringLiteral("case image upload"));
        });
    };
    m_picker = new GlobalFilePickerWidget(options);
    m_picker->setObjectName(QStringLiteral("ServiceOrderCaseImagesFilePicker"));
    m_pickerLayout->addWidget(m_picker);
    if (hadFocus) {
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->focusPicker();
        });
    }
}

void ServiceOrderCaseImagesView::toggleView()
{
    if (m_cubit->state().assets.isEmpty())
        return;
    m_cubit->onViewToggled();
}

// Serves both the remove button and the shortcut. The shortcut works even when the button is
// hidden, so the conditions are tested here: nothing is removed from the grid, in a read-only
// case, or while a write, upload or removal is in progress.
void ServiceOrderCaseImagesView::removeShown()
{
    const ServiceOrderCaseImagesState& s = m_cubit->state();
    if (s.isGrid || m_cubit->readOnly() || s.isWriting())
        return;
    if (const auto a = s.shownAsset())
        spawn(onRemoveServiceOrderCaseImage(this, m_cubit, *a), QStringLiteral("case image remove"));
}

// Compares the new state with the last one handled and acts on the differences: the loader
// starting or ending, the last asset going, the grid being left. Everything else is left to
// render.
void ServiceOrderCaseImagesView::onStateChanged()
{
    const ServiceOrderCaseImagesState s = m_cubit->state();
    const ServiceOrderCaseImagesState before = m_shown;
    // Set before render, since rendering the grid can publish another state. That nested call then
    // compares with this state and does not repeat its transitions.
    m_shown = s;
    // The hold is taken only when the loader starts and released only when it ends. If a removal
    // begins while an upload runs, showsLoader stays true throughout and the one hold covers both.
    if (s.showsLoader() && !before.showsLoader()) {
        if (GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(this))
            m_overlayHold = overlay->hold();
    } else if (!s.showsLoader() && before.showsLoader()) {
        m_overlayHold.reset();
    }
    // Pictures whose bytes went or changed are dropped.
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        // An asset without a download entry counts as in progress, so its picture is dropped as
        // well. Decoded pictures therefore last no longer than the bytes they came from, and a
        // decode still running for a dropped entry finds nothing to fill.
        const AsyncData<ServiceOrderCaseImageBytes> d = s.downloadOf(it.key());
        if (!d.isComplete() || !d.data || !(*d.data == it->bytes))
            it = m_pictures.erase(it);
        else
            ++it;
    }
    render();
    QPointer<ServiceOrderCaseImagesView> self(this);
    // When the last asset goes, the picture or tile that could hold the focus goes with it, so the
    // focus moves to the picker.
    if (s.assets.isEmpty() && !before.assets.isEmpty())
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->focusPicker();
        });
    // The target is chosen when the next turn comes, not now. If the assets have gone by then it
    // returns null, and the picture, no longer on screen, is not picked.
    if (!s.isGrid && before.isGrid)
        FocusNodeX::requestFocusNextTurn(this, [self]() -> QWidget* {
            if (self && !self->m_cubit->state().shownAssetUid.isEmpty())
                return self->m_picture;
            return nullptr;
        });
}

// Brings every part in line with the cubit's current state. It can be called again at any time, as
// parts that already match are mostly left as they are.
void ServiceOrderCaseImagesView::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    // A copy: the grid may publish a new state while it takes this one.
    const ServiceOrderCaseImagesState s = m_cubit->state();
    m_toggleRow->setVisible(!s.assets.isEmpty());
    // The first button never gets this property, and an unset property reads as false, which
    // matches its grid label. A swap happens only when the mode really differs.
    if (m_toggle->property("tallyraGrid").toBool() != s.isGrid) {
        // The button shows the other view: its label and icon are made with it.
        ButtonOptions toggle;
        toggle.shortcut = ShortcutConfig(Qt::Key_G, true);
        toggle.symbol = s.isGrid ? kImagesCarouselGlyph : kImagesGridGlyph;
        auto* next = new GlobalButton(
            GlobalButtonKind::secondary, s.isGrid ? l.serviceOrderCaseImagesSingle() : l.serviceOrderCaseImagesGrid(),
            [this] { toggleView(); }, toggle);
        next->setObjectName(QStringLiteral("ServiceOrderCaseImagesViewToggle"));
        next->setProperty("tallyraGrid", s.isGrid);
        // Asked before the swap, because the old button loses the focus when it leaves the layout.
        // Without this, toggling by keyboard would drop the focus.
        const bool hadFocus = m_toggle->hasFocus();
        swapLayoutWidget(m_toggleRow->layout(), m_toggle, next);
        m_toggle = next;
        if (hadFocus)
            FocusNodeX::requestFocus(m_toggle);
    }
    if (s.shownAssetUid.isEmpty()) {
        m_content->setCurrentWidget(m_empty);
        delete m_grid.data();
    } else if (s.isGrid) {
        // The grid is made on entering grid mode and kept while that mode lasts, so later states
        // only update it.
        if (!m_grid) {
            m_grid = new ServiceOrderCaseImagesGridWidget(m_cubit);
            m_content->addWidget(m_grid);
        }
        m_grid->setState(s);
        m_content->setCurrentWidget(m_grid);
    } else {
        delete m_grid.data();
        m_content->setCurrentWidget(m_viewer);
        renderViewer(s);
    }
    renderDetails(s);
    renderProblems(s);
}

// Makes sure a decode exists for this asset at the present width. An entry with the same width and
// buffer is enough whether it is decoding, done or failed, so a picture that cannot be decoded is
// not tried again at each render.
void ServiceOrderCaseImagesView::requestPicture(const ServiceOrderAsset& asset, const ServiceOrderCaseImageBytes& bytes)
{
    // The width in device pixels, less the margin of 8 on both sides. An area 816 wide at ratio
    // 1.5 gives (816 - 16) * 1.5 = 1200. The lower bound of 1 keeps the width positive in a very
    // narrow area.
    const int width = int(std::lround(std::max(1, m_picture->width() - 16) * m_picture->devicePixelRatioF()));
    const auto it = m_pictures.constFind(asset.assetUid);
    if (it != m_pictures.constEnd() && it->width == width && it->bytes == bytes)
        return;
    Picture picture;
    picture.width = width;
    picture.bytes = bytes;
    picture.decoding = true;
    // Stored before the decode starts, so a render in the meantime finds the entry and does not
    // start a second one. It replaces an entry of another width, whose pixmap goes, and the viewer
    // shows loading until the new one is ready.
    m_pictures.insert(asset.assetUid, picture);
    QPointer<ServiceOrderCaseImagesView> self(this);
    // The lambda captures nothing and takes all it needs as parameters, because a coroutine copies
    // its parameters into its frame while captures would die with the lambda. The copy of bytes
    // also keeps the buffer alive during the decode.
    auto decoding = [](QPointer<ServiceOrderCaseImagesView> self, QString uid, ServiceOrderCaseImageBytes bytes,
                       int width, qreal ratio) -> QCoro::Task<void> {
        auto work = decodeServiceOrderCaseImage(bytes.bytes(), width);
        const QImage image = co_await std::move(work);
        if (!self)
            co_return;
        auto found = self->m_pictures.find(uid);
        // Drops a result that is out of date. If the area shrinks while a decode for 1200 runs,
        // the entry now says, for example, 900; the first result is discarded and the second
        // decode fills the entry.
        if (found == self->m_pictures.end() || found->width != width || !(found->bytes == bytes))
            co_return;
        found->decoding = false;
        if (image.isNull()) {
            found->failed = true;
        } else {
            QPixmap pixmap = QPixmap::fromImage(image);
            // paintEvent divides by this ratio to get the logical size, so a picture decoded 1200
            // wide at ratio 1.5 is drawn 800 wide.
            pixmap.setDevicePixelRatio(ratio);
            found->pixmap = pixmap;
        }
        // An empty shape matches nothing, so renderViewer rebuilds and shows the result. If
        // another asset is shown by now, that one is simply built again.
        self->m_viewerShape.clear();
        const ServiceOrderCaseImagesState now = self->m_cubit->state();
        self->renderViewer(now);
    };
    spawn(decoding(self, asset.assetUid, bytes, width, m_picture->devicePixelRatioF()), QStringLiteral("case picture"));
}

// Describes what should be visible as a string, the shape, and rebuilds the area only when it
// differs from the last one. The prefix before the colon later selects what is built. A state
// change that does not concern the shown file, such as a new upload problem, leaves the spinner or
// retry button in place.
void ServiceOrderCaseImagesView::renderViewer(const ServiceOrderCaseImagesState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto& palette = ThemeManager::instance().palette();
    const bool steps = s.assets.size() >= 2;
    m_previous->setVisible(steps);
    m_next->setVisible(steps);
    const std::optional<ServiceOrderAsset> shown = s.shownAsset();
    // render comes here only in single view, but the resize signal and a finished decode call this
    // directly, so the grid and the empty case must be ruled out here.
    if (!shown || s.isGrid)
        return;
    const ServiceOrderAsset& a = *shown;
    QString shape;
    if (serviceOrderAssetIsImage(a)) {
        const AsyncData<ServiceOrderCaseImageBytes> d = s.downloadOf(a.assetUid);
        if (d.isComplete() && d.data) {
            // Has to come before the lookup below, because it may replace the entry. The lookup
            // then sees the fresh one, still decoding, and shows loading instead of a pixmap of
            // the wrong width.
            requestPicture(a, *d.data);
            const Picture picture = m_pictures.value(a.assetUid);
            if (picture.failed)
                shape = QStringLiteral("undecodable:") + a.assetUid;
            else if (!picture.pixmap.isNull())
                shape = QStringLiteral("picture:") + a.assetUid + QString::number(picture.width);
            else
                shape = QStringLiteral("loading:") + a.assetUid;
        } else if (d.isError()) {
            // The message is part of the shape, so a retry that fails with another text replaces
            // the one shown.
            shape = QStringLiteral("error:") + a.assetUid + d.error.value_or(QString());
        } else {
            shape = QStringLiteral("loading:") + a.assetUid;
        }
    } else {
        // The name and type are included because this box shows the name and picks its button by
        // type; a rename then rebuilds it.
        shape = QStringLiteral("file:") + a.assetUid + a.name + a.mimeType;
    }
    if (shape == m_viewerShape)
        return;
    m_viewerShape = shape;
    // A reader hears which file the viewer shows, whether it shows it yet or not.
    m_picture->setAccessibleName(a.name.isEmpty() ? l.serviceOrderCaseImagesListName() : a.name);
    // The old picture is cleared first in every case, so it cannot appear under the new file while
    // that one is loading or has failed.
    m_picture->setPicture(QPixmap());
    if (shape.startsWith(u"picture:")) {
        m_picture->setContent(nullptr);
        m_picture->setPicture(m_pictures.value(a.assetUid).pixmap);
        // Holds a uid only while that asset's picture is really displayed; loading, problem and
        // file boxes set it to an empty string.
        m_picture->setProperty("tallyraShownUid", a.assetUid);
        return;
    }
    m_picture->setProperty("tallyraShownUid", QString());
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->setAlignment(Qt::AlignCenter);
    if (shape.startsWith(u"loading:")) {
        box->setObjectName(QStringLiteral("ServiceOrderCaseImageLoading"));
        column->addWidget(new GlobalWorkingIndicatorWidget(32), 0, Qt::AlignCenter);
    } else if (shape.startsWith(u"error:") || shape.startsWith(u"undecodable:")) {
        box->setObjectName(QStringLiteral("ServiceOrderCaseImageProblem"));
        auto* icon = imagesGlyph(ViewGlyph::imageNotSupported, 96, kImagesRed);
        column->addWidget(icon, 0, Qt::AlignCenter);
        // For undecodable bytes the download itself succeeded, so there is no message of its own
        // and the general text is used. The same text stands in for a download error without one.
        const AsyncData<ServiceOrderCaseImageBytes> d = s.downloadOf(a.assetUid);
        const QString error = shape.startsWith(u"error:") && d.error && !d.error->isEmpty()
            ? *d.error
            : l.serviceOrderCaseImageLoadFailed();
        auto* text = new QLabel(error);
        text->setObjectName(QStringLiteral("ServiceOrderCaseImageProblemText"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        ControlStyles::label(text, ControlText::body);
        column->addWidget(text, 0, Qt::AlignCenter);
        // Only a failed download offers a retry. Undecodable bytes have already arrived, and
        // requestPicture keeps the failed entry.
        if (shape.startsWith(u"error:")) {
            ButtonOptions retry;
            retry.symbol = kImagesRefreshGlyph;
            const QString uid = a.assetUid;
            auto* button = new GlobalButton(
                GlobalButtonKind::text, l.retry(), [this, uid] { m_cubit->onDownloadRetried(uid); }, retry);
            button->setObjectName(QStringLiteral("ServiceOrderCaseImageRetry"));
            column->addWidget(button, 0, Qt::AlignCenter);
        }
    } else {
        box->setObjectName(QStringLiteral("ServiceOrderCaseImageFileView"));
        auto* icon = imagesGlyph(kImagesFileGlyph, 72, palette.textMedium);
        column->addWidget(icon, 0, Qt::AlignCenter);
        auto* name = new QLabel(a.name);
        name->setObjectName(QStringLiteral("ServiceOrderCaseImageFileName"));
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        ControlStyles::label(name, ControlText::body);
        column->addWidget(name, 0, Qt::AlignCenter);
        // An asset without a file shows just its icon and name. A PDF is offered for opening and
        // other files for download, but both buttons call the same function.
        if (serviceOrderAssetHasFile(a)) {
            const bool pdf = serviceOrderAssetIsPdf(a);
            ButtonOptions file;
            file.symbol = pdf ? kImagesPdfGlyph : kImagesDownloadGlyph;
            const ServiceOrderAsset asset = a;
            auto* button = new GlobalButton(
                GlobalButtonKind::secondary, pdf ? l.openAsVerb() : l.download(),
                [this, asset] { spawn(onOpenServiceOrderCaseFile(this, m_cubit, asset), QStringLiteral("case file")); },
                file);
            button->setObjectName(QStringLiteral("ServiceOrderCaseImageFile"));
            column->addWidget(button, 0, Qt::AlignCenter);
        }
    }
    m_picture->setContent(box);
}

void ServiceOrderCaseImagesView::renderDetails(const ServiceOrderCaseImagesState& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    const std::optional<ServiceOrderAsset> shown = s.shownAsset();
    const bool showsDetails = shown && !s.isGrid;
    m_details->setVisible(showsDetails);
    if (!showsDetails)
        return;
    const ServiceOrderAsset& a = *shown;
    m_name->setText(a.name);
    QStringList parts;
    // The index counts from zero, so the second of five assets reads "2 / 5". Size, date and
    // author are added only when known, and joining a list leaves no stray separators for the
    // missing ones.
    parts.append(QStringLiteral("%1 / %2").arg(s.shownIndex() + 1).arg(s.assets.size()));
    if (const std::optional<QString> size = formatFileSize(a.size))
        parts.append(*size);
    // A time at or before the epoch counts as not set, so an asset with a zero timestamp shows no
    // date instead of one in 1970.
    if (const QDateTime at = a.createdAt.toQDateTime(); at.isValid() && at.toMSecsSinceEpoch() > 0)
        parts.append(
            formatServiceOrderCaseEventAt(at, intlLocale(), l, appClock().now(), serviceOrderTermsTenantZone()));
    if (!a.tenantUserDisplayName.trimmed().isEmpty())
        parts.append(l.serviceOrderCaseImageAddedBy(a.tenantUserDisplayName.trimmed()));
    m_detailLine->setText(parts.join(QStringLiteral(" · ")));
    const bool image = serviceOrderAssetIsImage(a);
    const bool editable = !m_cubit->readOnly();
    // Other files have their button inside the viewer, so this one is for images only.
    m_download->setVisible(image);
    m_rename->setVisible(editable);
    m_visible->setVisible(serviceOrderAssetHasFile(a));
    // Written only when it differs, so a render that changes nothing here leaves the checkbox
    // untouched.
    if (m_visible->value() != s.customerVisibleOf(a))
        m_visible->setValue(s.customerVisibleOf(a));
    m_remove->setVisible(editable);
    m_remove->setText(image ? l.deleteImage() : l.delete_());
}

// Rebuilds all lines on each render, failures first in red and then waiting uploads in amber.
void ServiceOrderCaseImagesView::renderProblems(const ServiceOrderCaseImagesState& s)
{
    // takeAt hands over the layout item but not its widget, so both must be deleted, the widget
    // first because it is reached through the item.
    while (QLayoutItem* item = m_problemsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ServiceOrderCaseImageProblem& problem : s.uploadProblems) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(problem.fileName + QStringLiteral(": ") + problem.message,
                                                             kImagesRed, ViewGlyph::warning);
        line->setObjectName(QStringLiteral("ServiceOrderCaseImagesProblem"));
        m_problemsLayout->addWidget(line);
    }
    for (const QString& waiting : s.waitingUploads) {
        auto* line = new ServiceOrderIntakeCautionLineWidget(
            waiting + QStringLiteral(": ") + AppLocalizations::current().serviceOrderCaseImageWaiting(), kImagesAmber,
            ViewGlyph::info);
        line->setObjectName(QStringLiteral("ServiceOrderCaseImagesWaiting"));
        m_problemsLayout->addWidget(line);
    }
    const bool anyLine = !s.uploadProblems.isEmpty() || !s.waitingUploads.isEmpty();
    m_problems->setVisible(anyLine);
    if (anyLine) {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // The list may take a fifth of the usable screen height: 216 of 1080. Up to that it gets
        // the full height of its lines, so lines needing 70 set a minimum of 70; beyond it the
        // area scrolls. Taking the smaller value keeps the minimum from exceeding the maximum.
        const int cap = screen ? screen->availableGeometry().height() / 5 : 144;
        m_problems->setMaximumHeight(cap);
        m_problems->setMinimumHeight(std::min(cap, m_problemsLayout->sizeHint().height()));
    }
}

// Returns at once when there is no case or it has not loaded. Otherwise the task lasts until the
// dialog's layer has ended, and its frame keeps the images cubit alive until then.
QCoro::Task<void> ServiceOrderCaseImagesDialog::open(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit)
{
    if (!caseCubit)
        co_return;
    const ServiceOrderCaseState s = caseCubit->state();
    if (!s.serviceOrder.isComplete() || !s.serviceOrder.data)
        co_return;
    const ServiceOrder c = *s.serviceOrder.data;
    // The images cubit keeps the reread callback, so a strong pointer in it would keep the case
    // cubit alive as well. If the case has gone, the callback answers none, the same as for a case
    // that is not loaded.
    std::weak_ptr<ServiceOrderCaseCubit> weakCase = caseCubit;
    ServiceOrderCaseImagesCubit::Reread reread = [weakCase]() -> QCoro::Task<std::optional<QList<ServiceOrderAsset>>> {
        // The strong pointer is taken before the first wait and lives in the coroutine's frame. It
        // keeps the case cubit alive during the reread, and the captured pointer is not needed
        // after that.
        const std::shared_ptr<ServiceOrderCaseCubit> held = weakCase.lock();
        if (!held)
            co_return std::nullopt;
        auto rereading = held->onReread();
        co_await std::move(rereading);
        const ServiceOrderCaseState& now = held->state();
        if (!now.serviceOrder.data)
            co_return std::nullopt;
        QList<ServiceOrderAsset> assets = now.serviceOrder.data->assets;
        co_return assets;
    };
    KeyValueStore* settings = nullptr;
    // The settings are not essential. If the storage throws, the pointer stays null and the dialog
    // still opens, with the limit that serviceOrderCaseUploadLimit gives for null.
    try {
        settings = DeviceStorage::instance().preferences();
    } catch (...) {}
    // The assets and the read-only flag are passed as they stand at opening. Later versions of the
    // asset list come through reread.
    auto cubit = std::make_shared<ServiceOrderCaseImagesCubit>(
        AssetRepository(caseCubit->serviceRepository().api()), c.assets, s.readOnly, reread, c.serviceOrderUid,
        caseCubit->user(), serviceOrderCaseUploadLimit(settings));
    cubit->onInit();

    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().attachments();
    frame.width = touchModeAdaptiveValue(960, 1100);
    frame.fullHeight = true;
    // The close handler must be in the options before the dialog and view exist, so it captures
    // this shared pair, which is filled below. The pair holds QPointers, which own nothing and
    // turn null when the widgets go.
    auto closing = std::make_shared<std::pair<QPointer<GlobalDialog>, QPointer<ServiceOrderCaseImagesView>>>();
    // A write in progress keeps the dialog open.
    frame.onClose = [closing] {
        // If the view has already gone there is nothing left to ask, and the dialog may close.
        if (closing->first && (!closing->second || closing->second->canClose()))
            closing->first->pop();
    };
    auto* view = new ServiceOrderCaseImagesView(cubit);
    auto* dialog = new GlobalDialog(frame, view);
    closing->first = dialog;
    closing->second = view;
    DialogLayer* layer = dialog->makeLayer();
    auto shown = openLayer(context, layer);
    co_await std::move(shown);
    // Closed explicitly because the view and spawned tasks share the cubit, so dropping this
    // pointer need not destroy it.
    cubit->close();
}

} // namespace tallyra
