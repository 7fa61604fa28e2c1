/*
 * Shows a product in a dialog layer and keeps that layer in step with a ProductInfoCubit.
 * ProductInfoDialog::open() makes the cubit, the layer and a controller, starts the read and waits
 * until the layer is done. The controller listens to the cubit: a new product status swaps the
 * whole frame, any other change refreshes the tab counts. In the product frame every tab has an
 * empty holder, and a page is built into the holder of the current tab when that tab is shown.
 * Focus goes from the tab bar into a page through onEnterPage() and back through returnToTabBar(),
 * and m_pageHasFocus tells newly built pages which side has it.
 */
#include "features/products/product_info_dialog/product_info_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/date_time_extensions.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_scope.h"
#include "core/ui/keyboard_traversal.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/wire/date_time.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/global_dialog.h"
#include "widgets/styled_text.h"
#include "widgets/tabs.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Debug messages of this category are off unless logging rules turn them on.
Q_LOGGING_CATEGORY(lcProductInfoDialog, "tallyra.products.info.dialog", QtInfoMsg)

// The title: the name and the SKU in semi-bold; a click copies the SKU.
class ProductInfoTitleWidget : public QWidget {
public:
    ProductInfoTitleWidget(const QString& name, const QString& sku) : m_sku(sku)
    {
        setObjectName(QStringLiteral("productInfoTitle"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* nameLabel = styledLabel(name, [](const TextTheme& t, const ColorTheme&) { return t.titleMedium; });
        auto* skuLabel =
            styledLabel(sku, [](const TextTheme& t, const ColorTheme&) { return t.titleMedium.withWeight(600); });
        skuLabel->setObjectName(QStringLiteral("productInfoTitleSku"));
        row->addWidget(nameLabel);
        row->addWidget(skuLabel);
        row->addStretch(1);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release and checks the position, so a press can be called off by dragging out of the
    // title before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(m_sku,
                                                                    AppLocalizations::current().productSkuCopied());
    }

private:
    QString m_sku;
};

// The footer is made without a parent; productFrame() hands it to the tab view through the
// options.
QWidget* productInfoFooter(const StoreProduct& product)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("productInfoFooter"));
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(14, 8, 14, 8);
    column->setSpacing(4);
    const UserFacedTimeOptions when{.includeDate = true};
    // Captures the locals by reference, so it must not be kept beyond this function.
    auto line = [&](const QString& label, const api::DateTime& at, const QString& name) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(styledLabel(label + QStringLiteral(":"), [](const TextTheme& t, const ColorTheme& c) {
            return t.bodySmall.withColor(c.textMedium);
        }));
        auto* value = styledLabel(DateTimeX::toUserFacedTime(at.toQDateTime(), when),
                                  [](const TextTheme& t, const ColorTheme&) { return t.bodySmall.withWeight(500); });
        value->setObjectName(name);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(value);
        row->addStretch(1);
        column->addLayout(row);
    };
    line(l.created(), product.createdAt, QStringLiteral("productInfoCreatedAt"));
    line(l.lastModified(), product.lastModifiedAt, QStringLiteral("productInfoLastModifiedAt"));
    return footer;
}

// Keeps the layer's frame in step with the product read: loading, error or the product.
class ProductInfoDialogController : public QObject {
public:
    // The layer is the QObject parent, so the controller is deleted with it and needs no other
    // owner. The last step shows a first frame at once; as the read has not been started by then,
    // that is the loading frame.
    ProductInfoDialogController(DialogLayer* layer, std::shared_ptr<ProductInfoCubit> cubit, ProductInfoDialogArgs args,
                                QString userStoreUid)
        : QObject(layer), m_userStoreUid(std::move(userStoreUid)), m_layer(layer), m_cubit(std::move(cubit)),
          m_args(std::move(args))
    {
        // The controller as context object ends the connection when it is destroyed, which matters
        // because open() still holds the cubit after that.
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { onChanged(); });
        // The dialog is looked up at the time of the call because showFrame() replaces it. A
        // GlobalDialog is asked to close and can handle the request itself; with any other frame
        // the layer is finished directly.
        m_layer->setBarrierHandler([this] {
            if (auto* dialog = qobject_cast<GlobalDialog*>(m_layer->dialog()))
                dialog->requestClose();
            else
                m_layer->finish();
        });
        showFrame();
    }

private:
    void onChanged()
    {
        const AsyncStatus status = m_cubit->state().product.status;
        // With an unchanged status the frame stays, and with it the current tab, its page and the
        // focus. When the reservations are read again while the product stays complete, just the
        // numbers on the tabs change.
        if (status == m_shownStatus) {
            updateCounts();
            return;
        }
        showFrame();
    }

    // A count read again after the tabs were made, such as the reservations after an order changed.
    void updateCounts()
    {
        // Null while the loading or the error frame is shown, as those have no tabs.
        if (!m_tabView)
            return;
        const ProductInfoState& s = m_cubit->state();
        const QList<GlobalTabWidget*> tabs = m_tabView->tabBar()->tabWidgets();
        // Tab i of the bar belongs to visibleTabs[i]; the double bound covers lists of different
        // length.
        for (int i = 0; i < tabs.size() && i < s.visibleTabs.size(); ++i)
            tabs[i]->setCount(s.getTabContentQuantity(s.visibleTabs[i]));
    }

    // Builds the frame for the current product status and gives it to the layer. Each builder also
    // reports, through its pointer argument, the widget that is to have the focus first.
    void showFrame()
    {
        const ProductInfoState& s = m_cubit->state();
        // Remembered so that onChanged() can tell a new status from a change of other data.
        m_shownStatus = s.product.status;
        // Dropped before the new frame is built, so updateCounts() cannot reach the tabs of the
        // old one; productFrame() sets it again.
        m_tabView = nullptr;
        QWidget* frame = nullptr;
        QWidget* focus = nullptr;
        // Error and complete are tested by name; every other status, such as idle before the read
        // starts, shows the loading frame.
        if (s.product.isError())
            frame = errorFrame(s, &focus);
        else if (s.product.isComplete())
            frame = productFrame(s, &focus);
        else
            frame = loadingFrame(&focus);
        m_layer->setDialog(frame);
        m_layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(focus));
        // The focus call is queued so that it runs from the event loop, after the new frame is in
        // place, and it checks the layer again because it may be closed by then. For the frame
        // made in the constructor the layer is not open yet, so nothing is queued.
        if (m_layer->isVisible())
            QMetaObject::invokeMethod(
                m_layer,
                [layer = QPointer<DialogLayer>(m_layer)] {
                    if (layer && layer->isVisible())
                        layer->focusInside();
                },
                Qt::QueuedConnection);
    }

    QWidget* loadingFrame(QWidget** focus)
    {
        const DialogLoadFrame loading = dialogLoadingFrame(m_layer, QStringLiteral("productInfoLoading"), 48);
        *focus = loading.focus;
        return loading.frame;
    }

    // The retry button and the keyboard shortcut share one callable that starts the read again.
    // The change of status this brings makes onChanged() replace this frame.
    QWidget* errorFrame(const ProductInfoState& s, QWidget** focus)
    {
        const AppLocalizations& l = AppLocalizations::current();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(20);
        auto* text = plainLabel(failureText(s.product.error), true);
        text->setObjectName(QStringLiteral("productInfoErrorText"));
        column->addWidget(text);
        // The callable holds its own share of the cubit and not the controller, so the cubit
        // exists for as long as the button or the shortcut can start a read.
        auto cubit = m_cubit;
        auto fetchAgain = [cubit] { spawn(cubit->onFetchProductInfo(), QStringLiteral("ProductInfoDialog")); };
        auto* retry = GlobalButtonPrimary::submit(fetchAgain, {.autofocus = true, .preferredWidth = 280}, l.tryAgain());
        // The button shows Ctrl+Enter; the dialog's content takes it.
        GlobalCallbackShortcuts::attach(content, GlobalFormShortcuts::bindingsFor({.onSubmit = fetchAgain}));
        retry->setObjectName(QStringLiteral("productInfoTryAgain"));
        column->addWidget(retry, 0, Qt::AlignHCenter);
        GlobalDialogOptions frame;
        frame.dialogTitle = l.somethingWentWrong();
        frame.type = GlobalDialogType::warning;
        frame.width = 500;
        auto* dialog = new GlobalDialog(frame, content);
        dialog->setObjectName(QStringLiteral("productInfoErrorDialog"));
        *focus = retry;
        return dialog;
    }

    // Needs a loaded product, since the data is dereferenced; showFrame() calls it just for a
    // complete one. Scopes, holders and focus flag start anew here, because those of an earlier
    // product frame belong to widgets that are being replaced.
    QWidget* productFrame(const ProductInfoState& s, QWidget** focus)
    {
        const StoreProduct& product = *s.product.data;
        m_barScope = new GlobalFocusScope;
        m_pageScope = new GlobalFocusScope;
        m_pageHasFocus = false;
        m_holders.clear();
        QList<GlobalTab> tabs;
        QList<QWidget*> pages;
        // Tabs, pages and holders are filled in one pass, so a single index addresses the tab, its
        // holder and its entry in visibleTabs.
        for (ProductInfoTabENUM tab : s.visibleTabs) {
            tabs.append(GlobalTab{.count = s.getTabContentQuantity(tab), .label = productInfoTabLabel(tab)});
            // Stays empty until fillPage() puts the tab's page into it, so opening the dialog does
            // not build all the pages.
            auto* holder = new QWidget;
            (new QVBoxLayout(holder))->setContentsMargins(0, 0, 0, 0);
            m_holders.append(holder);
            pages.append(holder);
        }
        // The dialog fills the height less its insets (24 above and below) and its 48 high header.
        const int available = m_layer->height() > 0 ? m_layer->height() : 720;
        // A layer 900 high gives 900 - 48 - 48 = 804. One 380 high would give 284 and is raised to
        // 300. Without a height yet, 720 is assumed, which gives 624.
        m_pageHeight = std::max(300, available - 48 - 48);
        GlobalTabViewOptions options;
        options.tabBarFocusScope = m_barScope;
        options.pageFocusScope = m_pageScope;
        options.initialIndex = 0;
        options.tabs = tabs;
        options.pages = pages;
        options.extent = m_pageHeight;
        // Changing the tab shows its page but leaves the focus on the bar; submitting the tab is
        // what moves the focus into the page.
        options.onChangeTab = [this](int index) { onChangeTab(index); };
        options.onTabSubmitted = [this](int index) { onEnterPage(index); };
        options.footer = productInfoFooter(product);
        m_tabView = new GlobalTabViewVerticalWidget(options);
        m_tabView->setObjectName(QStringLiteral("productInfoTabs"));
        // Reset so that fillPage() does not take an index left from an earlier frame as a page to
        // clear.
        m_current = -1;
        // Matches initialIndex. The page height must be set by now, because the page arguments
        // copy it. This path does not go through onChangeTab(), so it starts none of the reads
        // that belong to a tab.
        fillPage(0);

        GlobalDialogOptions frame;
        frame.header = GlobalTooltip::pressToCopy(new ProductInfoTitleWidget(product.name, product.sku));
        frame.width = 1200;
        frame.fullHeight = true;
        frame.contentPadding = QMargins(0, 0, 0, 0);
        auto* dialog = new GlobalDialog(frame, m_tabView);
        dialog->setObjectName(QStringLiteral("productInfoDialog"));
        *focus = m_tabView->tabBar()->focusTarget();
        return dialog;
    }

    // Copies the focus flag and the height as they are now. A page does not see later changes of
    // them, which is why some tabs are built again when the focus enters or leaves.
    ProductInfoPageArgs pageArgs()
    {
        ProductInfoPageArgs a;
        a.cubit = m_cubit;
        a.userStoreUid = m_userStoreUid;
        a.hasFocus = m_pageHasFocus;
        // A page may keep this callback longer than the controller lives; the guarded pointer then
        // turns the call into nothing.
        a.returnToTabBar = [self = QPointer<ProductInfoDialogController>(this)] {
            if (self)
                self->returnToTabBar();
        };
        a.pageHeight = m_pageHeight;
        a.inSaleContext = m_args.inSaleContext;
        a.parentOrderItem = m_args.parentOrderItem;
        a.onAddAddon = m_args.onAddProductAddonFromInfo;
        return a;
    }

    // Makes a new page from the current state at each call; the caller puts it into a holder,
    // which becomes its parent.
    QWidget* buildPage(ProductInfoTabENUM tab)
    {
        const ProductInfoState& s = m_cubit->state();
        using T = ProductInfoTabENUM;
        switch (tab) {
        case T::overview:
            return new ProductInfoOverviewTabView(pageArgs());
        case T::media:
            // Media that are not loaded yet give an empty list, not a missing page.
            return makeProductInfoMediaTab(s.media.data ? s.media.data->items : QList<ProductMedia>{}, pageArgs());
        case T::properties:
            return makeProductInfoPropertiesTab(s, m_pageHeight);
        case T::description:
            return makeProductInfoDetailsTab(s);
        case T::packageComponents:
            return makeProductInfoPackageComponentsTab(s, pageArgs());
        case T::warehouse:
            return new ProductInfoStockTabView(pageArgs());
        case T::insurance:
            // Dereferencing is valid here and in the four similar cases because
            // getTabContentQuantity() returns a number for every link type tab, 0 without a
            // product.
            return makeProductInfoAccessoryTab(ProductLinkTypeENUM::insurance, *s.getTabContentQuantity(tab),
                                               pageArgs());
        case T::accessories:
            return makeProductInfoAccessoryTab(ProductLinkTypeENUM::accessory, *s.getTabContentQuantity(tab),
                                               pageArgs());
        case T::spareParts:
            return makeProductInfoAccessoryTab(ProductLinkTypeENUM::sparePart, *s.getTabContentQuantity(tab),
                                               pageArgs());
        case T::service:
            return makeProductInfoAccessoryTab(ProductLinkTypeENUM::service, *s.getTabContentQuantity(tab), pageArgs());
        case T::alternatives:
            return makeProductInfoAccessoryTab(ProductLinkTypeENUM::alternative, *s.getTabContentQuantity(tab),
                                               pageArgs());
        case T::reservations:
            // This page comes from a builder installed elsewhere. Without one the tab stays usable
            // but blank, and the log says so.
            if (const auto& build = openerSet<ProductInfoPageBuilders>().reservations)
                return build(pageArgs());
            qCWarning(lcProductInfoDialog) << "no reservations page installed";
            return new QWidget;
        case T::purchases:
            return makeProductInfoPurchasesTab(pageArgs());
        case T::serialNumbers:
            return new ProductInfoSerialNumbersTabView(pageArgs());
        case T::soa:
            return makeProductInfoSOATab(s);
        }
        return new QWidget;
    }

    // Switching discards the page shown before.
    void fillPage(int index)
    {
        // Also runs when the index is the current one: the old page is then removed and a new one
        // built in the same holder, which is how a page picks up a changed focus flag.
        if (m_current >= 0 && m_current < m_holders.size())
            clearHolder(m_holders[m_current]);
        // Set before the page is built, so that reservationsPage() and returnToTabBar() refer to
        // the new tab.
        m_current = index;
        const auto tab = m_cubit->state().getTabByIndex(index);
        if (!tab || index >= m_holders.size())
            return;
        m_holders[index]->layout()->addWidget(buildPage(*tab));
    }

    // takeAt() hands the layout item to the caller, so it is deleted here. The widget goes through
    // deleteLater() because the call can come from one of its own handlers, which must be able to
    // return first.
    void clearHolder(QWidget* holder)
    {
        while (QLayoutItem* item = holder->layout()->takeAt(0)) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
    }

    void onChangeTab(int index)
    {
        // Cleared before fillPage(), since the new page copies the flag and would otherwise be
        // built as if it had the focus.
        m_pageHasFocus = false;
        if (m_barScope)
            m_barScope->requestFocus();
        const auto tab = m_cubit->state().getTabByIndex(index);
        // An index without a tab gives an empty optional, which equals no tab, so neither read is
        // started. The reads run on their own and the page is built without waiting for them.
        if (tab == ProductInfoTabENUM::serialNumbers)
            spawn(m_cubit->onSerialNumbersTabSelected(), QStringLiteral("ProductInfoDialog"));
        if (tab == ProductInfoTabENUM::warehouse)
            spawn(m_cubit->onWarehouseTabSelected(), QStringLiteral("ProductInfoDialog"));
        fillPage(index);
    }

    void onEnterPage(int index)
    {
        const ProductInfoState& s = m_cubit->state();
        const auto tab = s.getTabByIndex(index);
        if (!tab)
            return;
        using T = ProductInfoTabENUM;
        // The tabs whose pages take the focus. Media needs at least one item; for the others, such
        // as overview or warehouse, submitting leaves the focus on the bar.
        const bool enters = (*tab == T::media && s.productMediaCount() > 0) || *tab == T::reservations
            || *tab == T::purchases || *tab == T::packageComponents || *tab == T::serialNumbers;
        if (!enters)
            return;
        // Must be set before the page is built again below, as the new page reads it from its
        // arguments.
        m_pageHasFocus = true;
        if (*tab == T::serialNumbers) {
            // Keeps the typed filter; only the search field takes the focus.
            if (auto* page = m_holders[index]->findChild<ProductInfoSerialNumbersTabView*>())
                if (page->searchField()->isVisible()) {
                    FocusNodeX::requestFocus(page->searchField()->lineEdit());
                    return;
                }
        } else if (*tab == T::reservations) {
            // The existing page is told about the focus instead of being built again, so what it
            // shows stays. If one of its fields has the focus already, returning here keeps the
            // scope from taking it away.
            if (auto* page = reservationsPage()) {
                page->setHasFocus(true);
                if (page->fieldHasFocus())
                    return;
            }
        } else if (*tab == T::media || *tab == T::packageComponents) {
            // These pages learn about the focus from their arguments, so they are built again with
            // the flag set.
            fillPage(index);
        }
        // Reached by purchases, by the pages just rebuilt, by reservations without a focused field
        // and by serial numbers when the search field is hidden.
        m_pageScope->requestFocus();
    }

    // Finds a page in the current holder by its type, not by its tab, and gives null when no page
    // has been filled or the current one is of another kind.
    ProductInfoEnteredPage* reservationsPage() const
    {
        if (m_current < 0 || m_current >= m_holders.size())
            return nullptr;
        return m_holders[m_current]->findChild<ProductInfoEnteredPage*>();
    }

    // Undoes onEnterPage() in the same two ways: the reservations page is told in place, while
    // media and package components are built again with the flag cleared.
    void returnToTabBar()
    {
        m_pageHasFocus = false;
        if (auto* page = reservationsPage())
            page->setHasFocus(false);
        if (m_barScope)
            m_barScope->requestFocus();
        if (m_tabView) {
            if (auto* bar = m_tabView->tabBar()->focusTarget())
                FocusNodeX::requestFocus(bar);
            const auto tab = m_cubit->state().getTabByIndex(m_current);
            // Queued because the call comes from a callback given to the page, and replacing that
            // page should wait until its handler has returned. With the controller as context, the
            // call is dropped if the controller is gone by then.
            if (tab == ProductInfoTabENUM::media || tab == ProductInfoTabENUM::packageComponents)
                QMetaObject::invokeMethod(
                    this, [this, index = m_current] { fillPage(index); }, Qt::QueuedConnection);
        }
    }

    QString m_userStoreUid;
    // Also the QObject parent, so it outlives this object and needs no guard here.
    DialogLayer* m_layer;
    std::shared_ptr<ProductInfoCubit> m_cubit;
    ProductInfoDialogArgs m_args;
    // The product status of the frame on show, written by showFrame() alone.
    AsyncStatus m_shownStatus = AsyncStatus::idle;
    // Guarded, as the layer's frames own these widgets and they can vanish with a frame.
    QPointer<GlobalTabViewWidget> m_tabView;
    QPointer<GlobalFocusScope> m_barScope;
    QPointer<GlobalFocusScope> m_pageScope;
    // One holder for each visible tab, in the order of visibleTabs.
    QList<QWidget*> m_holders;
    // Index of the holder that has the page, or -1 before the first fill.
    int m_current = -1;
    int m_pageHeight = 560;
    bool m_pageHasFocus = false;
};

} // namespace

// Completes when the layer is done. The cubit is shared with the controller and the retry
// callables, so it is closed explicitly at the end and not left to the last owner.
QCoro::Task<void> ProductInfoDialog::open(QWidget* context, QString productUid, ProductInfoDialogArgs args)
{
    const TallyraUser user = args.user.value_or(UserManager::instance().user());
    const auto cubit = std::make_shared<ProductInfoCubit>(user, productUid, args.repositories);
    auto* layer = new DialogLayer;
    // Not stored, since the constructor makes the layer its parent. It comes before the read
    // starts, so no change of the cubit is missed, and it takes over args, whose user and
    // repositories were used above.
    new ProductInfoDialogController(layer, cubit, std::move(args), user.storeUid);
    // Opened but not awaited yet: the read has to start while the loading frame is up, and
    // awaiting here would delay it until the dialog is closed.
    auto waiting = openLayer(context, layer);
    spawn(cubit->onFetchProductInfo(), QStringLiteral("ProductInfoDialog"));
    co_await std::move(waiting);
    cubit->close();
}

} // namespace tallyra
