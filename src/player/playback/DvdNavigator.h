#pragma once
#include "player/media/MediaError.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the disc says about one of its audio streams.
struct DvdAudioAttributes {
    QString language; // ISO 639 code from the disc ("en"), empty when it names none
    int format = -1;  // DvdAudioFormat
    int sampleRate = 0;
    int channels = 0;
};

// Audio format codes, as the pop-up menu names them.
enum DvdAudioFormat {
    DvdAc3 = 0,
    DvdMpeg1 = 1,
    DvdMpeg1Drc = 2,
    DvdMpeg2 = 3,
    DvdMpeg2Drc = 4,
    DvdLpcm = 5,
    DvdDts = 6,
    DvdSdds = 7,
    DvdOtherFormat = 8,
};

// What playback needs of DVD navigation: starting a disc from its
// VIDEO_TS.IFO, resuming normal-speed play, the disc's menus, chapters and
// fast scan, its audio and subpicture streams, and the mouse on its menus.
// The DVD pipeline provides it; without one, DVD entries cannot be played.
//
// Every command does nothing unless hasControl(): a disc is loaded in an
// active pipeline. The defaults here are a navigator that never has control.
// Threading: user-interface thread only; no call blocks it.
class DvdNavigator
{
public:
    virtual ~DvdNavigator() = default;

    // Starts the disc whose VIDEO_TS.IFO is `ifoPath` (its folder), or the
    // disc played last when `ifoPath` is empty; while a disc is loaded, only
    // resumes it. The disc is prepared while events run and plays by itself
    // once ready; what goes wrong later is told through the handlers below.
    // Throws MediaError when the disc cannot be played at all.
    virtual void playDvd(const QString &ifoPath) = 0;
    // Play forwards at normal speed (after a scan or a pause).
    virtual void resumeDvd() = 0;
    // The disc's audio stream `index` (0-based); it stays chosen across
    // chapters. Errors are not reported.
    virtual void selectDvdAudioStream(int index) = 0;

    virtual bool hasControl() const { return false; }
    virtual void showRootMenu() {}
    virtual void nextChapter() {}
    virtual void previousChapter() {}
    // Scans at `speed` times normal speed; refused while a menu shows.
    virtual void fastForward(double speed) { Q_UNUSED(speed) }
    virtual void rewind(double speed) { Q_UNUSED(speed) }
    virtual void selectSubpictureStream(int index) { Q_UNUSED(index) }
    virtual void setSubpicturesShown(bool shown) { Q_UNUSED(shown) }
    // The menu button under a point of the video window of `windowSize`.
    virtual void selectButtonAt(QPointF point, QSizeF windowSize)
    {
        Q_UNUSED(point)
        Q_UNUSED(windowSize)
    }
    virtual void activateButtonAt(QPointF point, QSizeF windowSize)
    {
        Q_UNUSED(point)
        Q_UNUSED(windowSize)
    }

    // What the disc tells of its streams in the title playing (nothing for
    // a stream it does not have), and the streams playing.
    virtual std::optional<DvdAudioAttributes> audioAttributes(int index) const
    {
        Q_UNUSED(index)
        return std::nullopt;
    }
    virtual std::optional<QString> subpictureLanguage(int index) const
    {
        Q_UNUSED(index)
        return std::nullopt;
    }
    virtual int currentAudioStream() const { return -1; }
    virtual int currentSubpictureStream() const { return -1; }
    virtual bool subpicturesDisabled() const { return true; }

    // Where a point of a window of `windowSize` falls on a video frame of
    // `frame` pixels shown letter-boxed at `displayAspect` (width / height).
    static QPointF toFramePoint(QPointF point, QSizeF windowSize, QSizeF frame, double displayAspect)
    {
        if (windowSize.isEmpty() || frame.isEmpty() || displayAspect <= 0)
            return point;
        double width = windowSize.width();
        double height = width / displayAspect;
        if (height > windowSize.height()) {
            height = windowSize.height();
            width = height * displayAspect;
        }
        const double left = (windowSize.width() - width) / 2;
        const double top = (windowSize.height() - height) / 2;
        return {(point.x() - left) * frame.width() / width, (point.y() - top) * frame.height() / height};
    }

    // Told on the user-interface thread, after playDvd() returned, that the
    // disc could not be played after all, or only partly (one text a failed
    // part, in the order they are shown).
    std::function<void(const MediaError &error)> onFailed;
    std::function<void(const QStringList &messages)> onPartlyRendered;
};
