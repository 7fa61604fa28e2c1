/*
 * Stands in for the sale's dialogs and sets up a sale to run an action against. Constructing the
 * fake replaces callbacks in a `SaleActionDialogs` and registers it as the shared instance, so
 * action code that opens a dialog gets a prepared answer at once and leaves a record of the
 * question. A test fills the answer fields before it runs the action and reads the recorded lists
 * afterwards. The rig joins these dialogs to a cubit over a fake backend and opens the order
 * first, so that the recorded backend calls start with the action under test.
 */
#pragma once
// The sale's dialogs as scripted answers: every question is written down in `asked`.

#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <optional>

#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/shortcut_hint.h"

namespace tallyra::test {

// Takes the value by copy, so it lives in the coroutine frame and callers may pass locals of a
// lambda. A QCoro task starts running at once, so the answer is ready before the caller awaits it.
template <class T>
QCoro::Task<T> saleFakeAnswer(T value)
{
    co_return value;
}

inline QCoro::Task<void> saleFakeDone() { co_return; }

// Answers kept in a deque are used up one per question, while answers in a plain optional are
// given again each time. An unset answer acts like a dialog closed without a result.
struct FakeSaleDialogs {
    QStringList asked;
    QStringList banners;
    // Confirm answers in turn; when used up, none.
    std::deque<std::optional<bool>> confirms;
    QList<GlobalConfirmDialogOptions> confirmOptions;
    // The texts of the body content's labels, per confirm.
    QList<QStringList> confirmBodies;
    QList<PaymentDialogOptions> payments;
    std::optional<bool> paymentAnswer;
    std::optional<OrderItemAddonsDialogResult> addons;
    std::deque<std::optional<QString>> references;
    std::deque<std::optional<SerialnumberInputDialogResult>> serials;
    QList<SerialnumberInputDialogOptions> serialOptions;
    std::optional<QList<TextareaMultipleDialogResult>> notes;
    std::optional<TextareaDialogResult> note;
    std::optional<Customer> selected;
    std::optional<CustomerContact> contact;
    // Customer search: the customer added with the add action.
    std::optional<Customer> searchAdds;
    // The search's hints under the list: description and key of each.
    QStringList searchHints;
    QList<OrderItem> pricesAsked;
    // Starts from the standard set, so a callback that the constructor does not replace keeps its
    // standard behaviour.
    SaleActionDialogs dialogs = SaleActionDialogs::standard();

    FakeSaleDialogs()
    {
        SaleActionDialogs& d = dialogs;
        d.confirm = [this](QWidget*, GlobalConfirmDialogType type, GlobalConfirmDialogOptions o) {
            // Keeps only what follows the first dot of the type's name, which gives entries such
            // as "confirm delete" or "confirm yesNo".
            asked << "confirm " + toString(type).section(QLatin1Char('.'), 1);
            QStringList texts;
            if (o.bodyContent) {
                // `findChildren` returns descendants only, so a body that is itself a label is
                // read separately below.
                for (QLabel* label : o.bodyContent->findChildren<QLabel*>())
                    texts << label->text();
                if (auto* own = qobject_cast<QLabel*>(o.bodyContent))
                    texts << own->text();
                // The fake takes over the body widget as a shown dialog would. The texts must be
                // read before this, and the pointer is cleared so that the options stored below do
                // not keep a dangling one.
                delete o.bodyContent;
                o.bodyContent = nullptr;
            }
            confirmBodies << texts;
            confirmOptions << o;
            std::optional<bool> answer;
            if (!confirms.empty()) {
                answer = confirms.front();
                confirms.pop_front();
            }
            return saleFakeAnswer(answer);
        };
        d.showErrorBanner = [this](QString text) { banners << "error " + text; };
        d.showSuccessBanner = [this](QString text) { banners << "success " + text; };
        d.openPayment = [this](QWidget*, PaymentDialogOptions options) {
            asked << "payment";
            payments << options;
            return saleFakeAnswer(paymentAnswer);
        };
        d.parkOrderValidUntil = [this](QWidget*, std::shared_ptr<SaleCubit>) {
            asked << "parkUntil";
            return saleFakeDone();
        };
        d.createOffer = [this](QWidget*, std::shared_ptr<SaleCubit>, QString uid) {
            asked << "offer " + uid;
            return saleFakeDone();
        };
        d.customerSearch = [this](QWidget*, SaleCustomerSearchArgs args) {
            asked << "customerSearch " + args.title;
            if (args.itemShortcutHints) {
                QWidget holder;
                // Owns the hints for this block: once reparented, they are deleted with it on
                // leaving the scope.
                for (GlobalShortcutHintTextWidget* hint : args.itemShortcutHints()) {
                    hint->setParent(&holder);
                    searchHints << hint->descriptionText().trimmed() + " | " + hint->keyLabel();
                }
            }
            // Runs while the search still counts as open, before its task is returned, so whatever
            // the add action asks directly is recorded after "customerSearch".
            if (searchAdds)
                args.onAdd(*searchAdds);
            return saleFakeDone();
        };
        d.selectCompanyContact = [this](QWidget*, Customer) {
            asked << "contact";
            return saleFakeAnswer(contact);
        };
        d.setCustomerAddressAsDeliveryAddress = [this](QWidget*, std::shared_ptr<SaleCubit>, OrderAddress,
                                                       QList<OrderDeliveryWithDetails>) {
            asked << "addressAsDelivery";
            return saleFakeDone();
        };
        d.selectCustomer = [this](QWidget*, SelectCustomerDialogArgs) {
            asked << "selectCustomer";
            return saleFakeAnswer(selected);
        };
        d.addons = [this](QWidget*, SaleAddonsDialogArgs) {
            asked << "addons";
            return saleFakeAnswer(addons);
        };
        d.orderItemReference = [this](QWidget*, QString format, QString) {
            asked << "reference " + format;
            std::optional<QString> r;
            if (!references.empty()) {
                r = references.front();
                references.pop_front();
            }
            return saleFakeAnswer(r);
        };
        d.serialnumberInput = [this](QWidget*, SerialnumberInputDialogOptions options) {
            asked << "serial";
            serialOptions << options;
            std::optional<SerialnumberInputDialogResult> r;
            if (!serials.empty()) {
                r = serials.front();
                serials.pop_front();
            }
            return saleFakeAnswer(r);
        };
        d.textarea = [this](QWidget*, QString, GlobalTextareaDialogOptions) {
            asked << "textarea";
            return saleFakeAnswer(note);
        };
        d.textareaMultiple = [this](QWidget*, QString, QList<TextareaMultipleDialogTab>, std::optional<QString>,
                                    std::optional<int> index) {
            // Writes -1 when no tab was requested, so that a missing index differs from the first
            // tab, 0.
            asked << QStringLiteral("notes %1").arg(index ? *index : -1);
            return saleFakeAnswer(notes);
        };
        d.changePrice = [this](QWidget*, std::shared_ptr<SaleCubit>, OrderItem item) {
            asked << "price " + item.orderItemUid;
            pricesAsked << item;
            return saleFakeDone();
        };
        d.activationCode = [this](QWidget*, OrderItem) {
            asked << "activationCode";
            return saleFakeAnswer(std::optional<QString>());
        };
        d.purchaseOrderItemsForProduct = [this](QWidget*, PurchaseOrderItemsForProductArgs) {
            asked << "purchaseOrderItems";
            return saleFakeAnswer(std::optional<PurchaseOrderItemsForProductResult>());
        };
        // Registers the address of a member, and the lambdas hold `this`, so the object must stay
        // where it is; that is why copying is deleted. With two fakes in one scope, the later one
        // takes over, so finish with the first before building the second.
        SaleActionDialogs::setInstance(&dialogs);
    }
    // Unregisters before the members go, so the shared pointer never outlives the dialogs it
    // points to.
    ~FakeSaleDialogs() { SaleActionDialogs::setInstance(nullptr); }
    FakeSaleDialogs(const FakeSaleDialogs&) = delete;
    FakeSaleDialogs& operator=(const FakeSaleDialogs&) = delete;
};

// A sale with the open order "o1" over a fake backend, the fake dialogs and a view.
struct SaleActionRig {
    // Must be declared before the cubit, whose initializer calls `fake->backend()`.
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit = SaleCubit::create(fake->backend());
    FakeSaleDialogs dialogs;
    QWidget view;

    // Without an argument the order "o1" is opened; pass `std::nullopt` for a sale with no open
    // order.
    explicit SaleActionRig(std::optional<Order> order = saleOrder(QStringLiteral("o1")))
    {
        if (order) {
            fake->orders.insert(order->orderUid, *order);
            runTask(cubit->onOpenOrder(order->orderUid, QStringLiteral("store-t")));
        }
        // Drops the calls made by opening the order, so a test can require an empty list when its
        // action should do nothing.
        fake->calls.clear();
    }
    // Closes the cubit while the view, the dialogs and the backend still exist, since members are
    // destroyed only after this body.
    ~SaleActionRig() { cubit->close(); }
};

} // namespace tallyra::test
