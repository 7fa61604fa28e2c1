#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

#include "core/time/clock.h"

namespace rlottie {
class Animation;
}

namespace tallyra {

// One of the program's vector animations (a resource under ":/"), played in a loop at its own
// frame rate on the application clock, square, scaled to the given size.
class GlobalLottieView : public QWidget {
    Q_OBJECT
public:
    GlobalLottieView(const QString& assetPath, int size, QWidget* parent = nullptr);
    ~GlobalLottieView() override;

    bool hasAnimation() const { return m_animation != nullptr; }
    int frameCount() const;
    int currentFrame() const { return m_frameNumber; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<rlottie::Animation> m_animation;
    TimerHandle m_ticks;
    QImage m_image;
    int m_frameNumber = 0;
    int m_drawnFrame = -1;
};

} // namespace tallyra
