#pragma once
#include <QWidget>

#include <array>

class QPushButton;
class QSlider;
class VideoBox;
struct ScreenLayout;

// The bar at the bottom of the window (PanelBottom): eight large buttons,
// the two key buttons, the volume bar and, at the right end, the small video
// window.
class BottomBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int VolumeMax = 65535;

    explicit BottomBar(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

    QPushButton *Btn_Play;
    QPushButton *Btn_stop;   // PAUSE
    QPushButton *Btn_RePlay; // REPEAT
    QPushButton *Btn_NextPlay;
    QPushButton *Btn_Channel; // AUDIO
    QPushButton *Btn_List;    // PLAY LIST
    QPushButton *Btn_Main;    // HOME
    QPushButton *Btn_FH;      // BACK
    QPushButton *Btn_KeyDown; // the song a semitone lower
    QPushButton *Btn_KeyUp;   // the song a semitone higher
    QSlider *TrackBar1;
    QWidget *Panel_Video;
    VideoBox *videoBox;

private:
    std::array<QPushButton *, 8> buttons() const;
};
