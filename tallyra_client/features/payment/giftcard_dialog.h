#pragma once

#include <QFrame>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/payment/giftcard_details_cubit.h"

class QVBoxLayout;

class QScrollArea;

namespace tallyra {

class GlobalButton;
class GlobalTextFieldWidget;
struct DeviceInfo;

struct GiftcardDialogArgs {
    GiftcardDialogMode mode = GiftcardDialogMode::unknown;
    // None: the dialog asks for a number.
    QList<GiftcardMetaData> initialCardsMetaData;
    GiftcardDetailsBackend backend;
    // The systems the tenant has, in order; the first given default is selected.
    QList<GiftcardTypeSelectedENUM> types;
    std::optional<GiftcardTypeSelectedENUM> defaultType;
};

// The systems whose extension the tenant has, and the default of the device.
QList<GiftcardTypeSelectedENUM> giftcardTypesOf(const DeviceInfo& device);
std::optional<GiftcardTypeSelectedENUM> defaultGiftcardTypeOf(const DeviceInfo& device);

// One card: brand, status and balance, numbers, validity and the date change.
class GiftcardDetailsCardWidget : public QFrame {
    Q_OBJECT
public:
    GiftcardDetailsCardWidget(const GiftcardDetails& details, bool canEdit, std::function<void()> onEditDate,
                              QWidget* parent = nullptr);
    // The upper-case status label, empty when none.
    QString statusText() const { return m_status; }
    GlobalButton* editDateButton() const { return m_edit; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_status;
    GlobalButton* m_edit = nullptr;
};

// The content of the gift card dialog.
class GiftcardDialogView : public QWidget {
    Q_OBJECT
public:
    GiftcardDialogView(std::shared_ptr<GiftcardDetailsCubit> cubit, QList<GiftcardTypeSelectedENUM> types,
                       QWidget* parent = nullptr);
    ~GiftcardDialogView() override;

    const std::shared_ptr<GiftcardDetailsCubit>& cubit() const { return m_cubit; }
    GlobalTextFieldWidget* numberField() const { return m_number; }
    GlobalTextFieldWidget* cvcField() const { return m_cvc; }
    QList<GiftcardDetailsCardWidget*> cards() const { return m_cards; }
    void submit();

private:
    void render();
    void renderResults();
    std::shared_ptr<GiftcardDetailsCubit> m_cubit;
    QList<GiftcardTypeSelectedENUM> m_types;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_query = nullptr;
    QWidget* m_typeSelector = nullptr;
    GlobalTextFieldWidget* m_number = nullptr;
    GlobalTextFieldWidget* m_cvc = nullptr;
    QWidget* m_results = nullptr;
    QScrollArea* m_resultsScroll = nullptr;
    QList<GiftcardDetailsCardWidget*> m_cards;
    std::optional<GiftcardDetailsState> m_previous;
    std::optional<GiftcardTypeSelectedENUM> m_shownType;
};

class GiftcardDialog {
public:
    static QCoro::Task<void> open(QWidget* context, GiftcardDialogArgs args);
};

// The valid-until date of one card; the change runs in the gift card dialog.
class GiftCardEditDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<GiftcardDetailsCubit> cubit,
                                  GiftcardDetails details);
};

} // namespace tallyra
