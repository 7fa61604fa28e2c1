#include "features/payment/payment_methods_view.h"

#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/device/device_manager.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "data/models/payment/order_payment_method_x.h"
#include "features/payment/order_payment_cubit.h"
#include "features/payment/payment_entry.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_status_messages.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/key_values.h"
#include "widgets/list/list_item.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

QString withDecimals(qint64 amount)
{
    QString text = Price::fromInt(amount).displayable();
    if (!text.contains(QLatin1Char(',')))
        text += QStringLiteral(",00");
    return text;
}

QLabel* methodsText(const QString& text, bool strong = false)
{
    auto* label = styledLabel(text, [strong](const TextTheme& t, const ColorTheme&) {
        return strong ? t.bodyLarge.withWeight(600) : t.bodyLarge;
    });
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The amber box above the methods.
QFrame* paymentMethodsBox(const QString& title, qint64 available)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("paymentMethodsBox"));
    box->setStyleSheet(QStringLiteral("#paymentMethodsBox{background:#FFF4DC;border:1px solid #F5C26B;border-radius:8px;}"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    auto* head = new QHBoxLayout;
    if (!title.isEmpty())
        head->addWidget(methodsText(title, true));
    head->addStretch(1);
    head->addWidget(methodsText(l.available() + QLatin1Char(' ') + withDecimals(available), true));
    column->addLayout(head);
    return box;
}

} // namespace

QWidget* paymentMethodBadge(const OrderPaymentMethod& method, int size, QWidget* parent)
{
    auto* badge = new QFrame(parent);
    badge->setObjectName(QStringLiteral("paymentMethodBadge"));
    badge->setFixedSize(size, size);
    const QColor colour = calculateColorFromString(memberName(method.paymentMethodCode));
    badge->setStyleSheet(QStringLiteral("#paymentMethodBadge{background:%1;border-radius:%2px;}")
                             .arg(colour.name())
                             .arg(size / 2));
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(0, 0, 0, 0);
    const EnumIcon glyph = icon(method);
    auto* view = new SymbolIconView(glyph.symbol.codePoint, size * 3 / 5, QColor(Qt::white), badge);
    view->setRounded(glyph.rounded);
    view->setObjectName(QStringLiteral("paymentMethodBadgeIcon"));
    row->addWidget(view, 0, Qt::AlignCenter);
    return badge;
}

PaymentMethodListTile::PaymentMethodListTile(const OrderPaymentMethod& method, bool autofocus,
                                             std::function<void()> onPressed, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentMethodListTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(paymentMethodBadge(method, 32));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(methodsText(method.name, true));
    if (!method.description.isEmpty()) {
        QLabel* description = methodsText(method.description);
        description->setWordWrap(true);
        description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 2);
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);
    row->addWidget(methodsText(QStringLiteral("›"), true));
    GlobalListItemOptions options;
    options.body = body;
    options.autofocus = autofocus;
    options.onTap = std::move(onPressed);
    options.outlined = true;
    auto* item = new GlobalListItem(options, this);
    item->setObjectName(QStringLiteral("paymentMethodTile_") + method.storePaymentMethodUid);
    item->setMinimumHeight(54);
    column->addWidget(item);
}

PaymentMethodAmountListTileWidget::PaymentMethodAmountListTileWidget(const PaymentData& data,
                                                                     const OrderPaymentMethod& method, bool autofocus,
                                                                     std::function<void(qint64)> onSubmitted,
                                                                     QWidget* parent)
    : QWidget(parent), m_data(data), m_method(method), m_onSubmitted(std::move(onSubmitted))
{
    setObjectName(QStringLiteral("paymentMethodAmountTile_") + method.storePaymentMethodUid);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("paymentMethodAmountFrame"));
    frame->setStyleSheet(QStringLiteral("#paymentMethodAmountFrame{border:1px solid #D0D4DA;border-radius:8px;}"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(paymentMethodBadge(method, 32));
    QLabel* name = methodsText(method.name, true);
    name->setWordWrap(true);
    row->addWidget(name, 1);

    const PaymentAmountTileRules r = rules();
    GlobalAmountTextFieldOptions o;
    o.autofocus = autofocus;
    m_initialText = data.options.type == PaymentTypeENUM::prePayment
        ? QString()
        : Price::fromInt(data.initialAmountToSettleValue(method)).displayable();
    o.initialText = m_initialText;
    o.prefix = DeviceManager::instance().deviceInfo().currencyCode();
    o.textAlign = Qt::AlignRight;
    o.required = false;
    o.allowNegative = true;
    o.allowPercentageCharacter = r.allowPercentage;
    o.readOnly = !r.editable;
    o.validationMode = FieldValidationMode::disabled;
    QPointer<PaymentMethodAmountListTileWidget> self(this);
    o.onSubmitted = [self](const QString&) {
        if (self)
            self->submit();
    };
    m_field = new GlobalAmountTextFieldWidget(o, frame);
    m_field->setObjectName(QStringLiteral("paymentMethodAmountField"));
    m_field->setFixedWidth(168);
    row->addWidget(m_field);
}

bool PaymentMethodAmountListTileWidget::isEdited() const { return m_field->text() != m_initialText; }

PaymentAmountTileRules PaymentMethodAmountListTileWidget::rules() const
{
    return paymentAmountTileRules(m_data, m_method, true, DeviceManager::instance().isNorwegianTenant());
}

void PaymentMethodAmountListTileWidget::submit()
{
    const PaymentAmountTileRules r = rules();
    const QString text = m_field->text();
    if (r.editable && text.trimmed().endsWith(QLatin1Char('%'))) {
        if (const std::optional<QString> converted = convertPaymentAmountPercentage(text, r))
            m_field->field()->setText(*converted);
        return;
    }
    if (const std::optional<QString> error = validatePaymentAmountTile(text, r)) {
        m_field->field()->setErrorText(error);
        m_field->field()->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_field->field()->setErrorText(std::nullopt);
    if (m_onSubmitted)
        m_onSubmitted(api::parseStringToApiDecimalValue(text));
}

PaymentMethodsView::PaymentMethodsView(std::shared_ptr<PaymentSessionRepository> session,
                                       std::shared_ptr<PaymentFlowCubit> flow,
                                       std::shared_ptr<OrderPaymentCubit> orderPayment, QWidget* parent)
    : QWidget(parent), m_cubit(PaymentMethodsCubit::create(std::move(session))), m_flow(flow),
      m_orderPayment(orderPayment)
{
    setObjectName(QStringLiteral("paymentMethodsView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("paymentMethodsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("paymentMethodsContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(8);
    scroll->setWidget(content);
    connect(m_cubit.get(), &CubitBase::changed, this, &PaymentMethodsView::render);
    render();
}

PaymentMethodsView::~PaymentMethodsView() { m_cubit->close(); }

void PaymentMethodsView::render()
{
    const PaymentMethodsState& s = m_cubit->state();
    if (m_shown == s)
        return;
    // A tile is made again only when what it shows changed.
    m_shown = s;
    // What the seller typed, and which tile had the focus, survive the new tiles.
    QHash<QString, QString> typed;
    QString focusedTile;
    QWidget* focus = QApplication::focusWidget();
    for (const QPointer<QWidget>& tile : std::as_const(m_tiles)) {
        if (!tile)
            continue;
        if (auto* amount = qobject_cast<PaymentMethodAmountListTileWidget*>(tile.data()); amount && amount->isEdited())
            typed.insert(tile->objectName(), amount->amountField()->text());
        if (focus && (tile == focus || tile->isAncestorOf(focus)))
            focusedTile = tile->objectName();
    }
    m_tiles.clear();
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QWidget* content = m_column->parentWidget();
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<PaymentMethodsView> self(this);
    // Only the tile that had the focus takes it again.
    const bool restoreFocus = !focusedTile.isEmpty();
    auto keep = [this](QWidget* tile) {
        m_tiles.append(tile);
        return tile;
    };

    if (const std::optional<AuthorizedPaymentUsage> usage = s.authorizedPaymentUsage()) {
        QFrame* box = paymentMethodsBox(QString(), usage->reservationsLeft);
        ButtonOptions options;
        auto* use = new GlobalButton(
            GlobalButtonKind::secondary, l.useAuthorizedPayment(),
            [self] {
                if (!self)
                    return;
                if (auto flow = self->m_flow.lock())
                    flow->onUseAuthorizedPaymentSelected();
            },
            options, box);
        use->setObjectName(QStringLiteral("useAuthorizedPaymentButton"));
        keep(use);
        box->layout()->addWidget(use);
        box->setParent(content);
        m_column->addWidget(box);
    }
    if (const std::optional<OrderPaymentMethod> pre = s.prePaymentMethod()) {
        QFrame* box = paymentMethodsBox(l.usePrePayment(), s.paymentData.order->settlementTotals.remainingPrePayment);
        box->setParent(content);
        const OrderPaymentMethod method = *pre;
        auto* tile = new PaymentMethodAmountListTileWidget(
            s.paymentData, method, false,
            [self, method](qint64 amount) {
                if (!self)
                    return;
                if (auto flow = self->m_flow.lock()) {
                    PaymentInputArgs args;
                    args.amountToSettle = amount;
                    flow->onValidPaymentMethodInputSubmitted(args, method);
                }
            },
            box);
        keep(tile);
        box->layout()->addWidget(tile);
        m_column->addWidget(box);
    }
    if (!s.messages().isEmpty()) {
        QStringList texts;
        for (const OrderItemMessage& m : s.messages())
            texts << m.message;
        m_column->addWidget(new GlobalInfoMessagesBoxWidget(texts, GlobalInfoMessagesBoxTypeENUM::info, content));
    }
    if (s.hasPaymentMethodWithMinimumPaymentAmount())
        m_column->addWidget(new MinimumPaymentAmountsWidget(s.minimumPaymentAmountList(), content));

    for (const OrderPaymentMethod& method : s.paymentMethodsFeatured()) {
        const bool autofocus = !restoreFocus && s.autofocusFeaturedPaymentMethod(method);
        if (!method.hasParameters() && !s.paymentData.canChooseAgreement(method)) {
            m_column->addWidget(keep(new PaymentMethodAmountListTileWidget(
                s.paymentData, method, autofocus,
                [self, method](qint64 amount) {
                    if (self)
                        self->onPaymentMethodSelected(method, amount);
                },
                content)));
        } else {
            m_column->addWidget(keep(new PaymentMethodListTile(
                method, autofocus,
                [self, method] {
                    if (self)
                        self->onPaymentMethodSelected(method, std::nullopt);
                },
                content)));
        }
    }
    auto* divider = new QFrame(content);
    divider->setObjectName(QStringLiteral("paymentMethodsDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    m_column->addWidget(divider);
    const QList<OrderPaymentMethod> listed = s.paymentMethodsListed();
    for (int i = 0; i < listed.size(); ++i) {
        const OrderPaymentMethod method = listed.at(i);
        m_column->addWidget(keep(new PaymentMethodListTile(
            method, !restoreFocus && i == 0 && s.hasCompletedSettlementForFeaturedPaymentMethods(),
            [self, method] {
                if (self)
                    self->onPaymentMethodSelected(method, std::nullopt);
            },
            content)));
    }
    m_column->addStretch(1);

    for (const QPointer<QWidget>& tile : std::as_const(m_tiles)) {
        auto* amount = qobject_cast<PaymentMethodAmountListTileWidget*>(tile.data());
        if (amount && typed.contains(tile->objectName()))
            amount->amountField()->field()->setText(typed.value(tile->objectName()));
        if (!restoreFocus || tile->objectName() != focusedTile)
            continue;
        // After the new tiles are shown (the layout shows them queued); the caret goes to the end.
        QPointer<QWidget> target = tile;
        QTimer::singleShot(0, this, [target] {
            if (!target)
                return;
            if (auto* a = qobject_cast<PaymentMethodAmountListTileWidget*>(target.data())) {
                QWidget* editor = a->amountField()->field()->editor();
                editor->setFocus(Qt::OtherFocusReason);
                if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                    line->deselect();
                    line->end(false);
                }
                return;
            }
            if (auto* item = target->findChild<GlobalListItem*>(); item && item->rowButton())
                item->rowButton()->setFocus(Qt::OtherFocusReason);
            else
                target->setFocus(Qt::OtherFocusReason);
        });
    }
}

void PaymentMethodsView::onPaymentMethodSelected(OrderPaymentMethod method, std::optional<qint64> amount)
{
    if (m_selecting)
        return;
    m_selecting = true;
    QPointer<PaymentMethodsView> self(this);
    std::weak_ptr<PaymentMethodsCubit> weakCubit = m_cubit;
    std::weak_ptr<OrderPaymentCubit> weakOrder = m_orderPayment;
    PaymentRequirementSources sources;
    const PaymentData fallback = m_cubit->state().paymentData;
    auto data = [weakCubit, fallback]() -> PaymentData {
        auto c = weakCubit.lock();
        return c ? c->session().paymentData() : fallback;
    };
    sources.getCustomer = [data] { return data().customer; };
    sources.getCustomerContact = [data] { return data().customerContact; };
    sources.getOrder = [data] { return data().order.value_or(Order{}); };
    sources.getOrderReceipt = [data] { return data().orderReceipt; };
    sources.isPrePayment = fallback.options.type == PaymentTypeENUM::prePayment;
    sources.onCustomerAdded = [weakOrder](Customer customer) -> QCoro::Task<void> {
        if (auto o = weakOrder.lock()) {
            auto task = o->onCustomerAdded(std::move(customer));
            co_await std::move(task);
        }
    };
    sources.onCustomerContactAdded = [weakOrder](CustomerContact contact) -> QCoro::Task<void> {
        if (auto o = weakOrder.lock()) {
            auto task = o->onCustomerContactAdded(std::move(contact));
            co_await std::move(task);
        }
    };
    sources.onRefreshOrderCustomer = [weakOrder]() -> QCoro::Task<void> {
        if (auto o = weakOrder.lock()) {
            auto task = o->onRefreshOrderCustomer();
            co_await std::move(task);
        }
    };
    auto run = [](QPointer<PaymentMethodsView> view, PaymentRequirementSources src, OrderPaymentMethod m,
                  std::optional<qint64> a) -> QCoro::Task<void> {
        auto check = onValidatePaymentMethodRequirements(view, std::move(src), m);
        const bool ok = co_await std::move(check);
        if (!view)
            co_return;
        view->m_selecting = false;
        if (!ok)
            co_return;
        if (auto flow = view->m_flow.lock())
            flow->onValidPaymentMethodSelected(std::move(m), a);
    };
    spawn(run(self, std::move(sources), std::move(method), amount), QStringLiteral("payment method selected"));
}

} // namespace tallyra
