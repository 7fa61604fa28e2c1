#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/sale/change_delivery/change_delivery_choice_sections.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalDateFieldWidget;
class OrderDeliveryCubit;
class OrderDeliveryFocusManager;
class OrderDeliveryFormWidget;
class OrderRepository;
class TimeslotRepository;

// What the tiles read through: the delivery-options lookup and the form's timeslots. Kept by the
// dialog for as long as its tiles live.
struct ChangeDeliveryTileRepositories {
    const OrderRepository* orders = nullptr;
    const TimeslotRepository* timeslots = nullptr;
};

// An address delivery or the new delivery as a tile: selected, the delivery's form; otherwise the
// delivery's list tile with its notes. Nothing while the tile has no controller.
class DeliveryTileWidget : public QWidget {
    Q_OBJECT
public:
    DeliveryTileWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QString tileKey, bool selected,
                       std::function<void()> onChoose, ChangeDeliveryTileRepositories repositories,
                       QWidget* parent = nullptr);
    ~DeliveryTileWidget() override;

    const QString& tileKey() const { return m_key; }
    bool isSelected() const { return m_selected; }
    // The tappable part of an unselected tile; null when selected or not tappable.
    QWidget* tapTarget() const { return m_tap; }
    OrderDeliveryFormWidget* form() const { return m_form; }
    // The focus handle the form puts on its delivery-address control.
    FocusNode* addressFocusNode() const;
    // The texts of the notes under an unselected tile.
    QStringList noteTexts() const { return m_notes; }

private:
    void render();
    void onTap();
    void onFindDeliveryOption();

    std::shared_ptr<OrderItemChangeDeliveryCubit> m_cubit;
    std::shared_ptr<OrderDeliveryCubit> m_tile;
    QString m_key;
    bool m_selected;
    std::function<void()> m_onChoose;
    ChangeDeliveryTileRepositories m_repositories;
    std::unique_ptr<OrderDeliveryFocusManager> m_focus;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_tap = nullptr;
    OrderDeliveryFormWidget* m_form = nullptr;
    QStringList m_notes;
    QByteArray m_shownKey;
};

// A store pickup or the new pickup as a tile: selected, its agreed pickup date; otherwise the date
// read-only (tappable) or the pickup's label (not tappable).
class StorePickupTileWidget : public QWidget {
    Q_OBJECT
public:
    StorePickupTileWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QString tileKey, bool selected,
                          std::function<void()> onTap, QWidget* parent = nullptr);
    ~StorePickupTileWidget() override;

    const QString& tileKey() const { return m_key; }
    QWidget* tapTarget() const { return m_tap; }
    GlobalDateFieldWidget* dateField() const { return m_date; }
    FocusNode* dateFocusNode() const { return m_dateNode; }
    QStringList noteTexts() const { return m_notes; }

private:
    void render();
    void onTapped();

    std::shared_ptr<OrderItemChangeDeliveryCubit> m_cubit;
    std::shared_ptr<OrderDeliveryCubit> m_tile;
    QString m_key;
    bool m_selected;
    std::function<void()> m_onTap;
    FocusNode* m_dateNode = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_tap = nullptr;
    GlobalDateFieldWidget* m_date = nullptr;
    QStringList m_notes;
    QByteArray m_shownKey;
};

// "Delivery": the order's address deliveries, the new delivery and the pickups the lines leave.
class DeliverToAddressSectionWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    DeliverToAddressSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                  ChangeDeliveryTileRepositories repositories, QWidget* parent = nullptr);

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;

private:
    ChangeDeliveryTileRepositories m_repositories;
};

// "Pickup": the order's store pickups, no agreed pickup and the new pickup.
class StorePickupSectionWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    explicit StorePickupSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit, QWidget* parent = nullptr);
    // The no-agreed-pickup tile; null before the pickups are read.
    QWidget* noAgreedPickupTile() const { return m_noAgreed; }

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;

private:
    QWidget* m_noAgreed = nullptr;
};

// "Taken off delivery": the deliveries and pickups that the lines leave.
class LeavingDeliveriesSectionWidget : public ChangeDeliverySectionWidget {
    Q_OBJECT
public:
    LeavingDeliveriesSectionWidget(std::shared_ptr<OrderItemChangeDeliveryCubit> cubit,
                                   ChangeDeliveryTileRepositories repositories, QWidget* parent = nullptr);

protected:
    QByteArray keyOf(const OrderItemChangeDeliveryState& state) const override;
    void build(const OrderItemChangeDeliveryState& state, QVBoxLayout* column) override;

private:
    ChangeDeliveryTileRepositories m_repositories;
};

} // namespace tallyra
