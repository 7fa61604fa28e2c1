#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tallyra {

class CampaignOpenCubit;
struct CampaignOpenState;

enum class CampaignBannerKind { none, success, error };

// What a listener of the open campaign does with one published state: the banner it shows and
// whether its dialog closes (the dialogs' frames cover the writes while they run).
struct CampaignListenerReaction {
    CampaignBannerKind banner = CampaignBannerKind::none;
    QString bannerText{};
    bool closes = false;

    bool operator==(const CampaignListenerReaction&) const = default;
};

// The campaign dialog: a banner for every outcome, and closing after a deletion.
CampaignListenerReaction campaignOpenListenerReaction(const CampaignOpenState& previous,
                                                      const CampaignOpenState& current);
// The name dialog and the time period dialog follow the details change.
CampaignListenerReaction campaignChangeNameListenerReaction(const CampaignOpenState& previous,
                                                            const CampaignOpenState& current);
CampaignListenerReaction campaignValidDateRangeListenerReaction(const CampaignOpenState& previous,
                                                                const CampaignOpenState& current);
// The activation dialog follows the status change.
CampaignListenerReaction campaignActivateListenerReaction(const CampaignOpenState& previous,
                                                          const CampaignOpenState& current);

using CampaignListenerReact = CampaignListenerReaction (*)(const CampaignOpenState&, const CampaignOpenState&);

// One dialog's listener on the open campaign: shows its banner and closes its dialog. Listeners run in the order they were
// made, so a sub-dialog's runs after the campaign dialog's and its banner is the one left.
class CampaignOpenStateListener : public QObject {
    Q_OBJECT
public:
    // closeFirst: the dialog closes before its success banner shows.
    CampaignOpenStateListener(QWidget* owner, const std::shared_ptr<CampaignOpenCubit>& cubit,
                              CampaignListenerReact react, std::function<void()> close, bool closeFirst = false);
    ~CampaignOpenStateListener() override;

private:
    void follow();
    std::weak_ptr<CampaignOpenCubit> m_cubit;
    CampaignListenerReact m_react;
    std::function<void()> m_close;
    bool m_closeFirst;
    std::unique_ptr<CampaignOpenState> m_previous;
};

} // namespace tallyra
