#pragma once
#include "player/dvd/DvdCommandQueue.h"
#include "player/dvd/DvdDisc.h"
#include "player/playback/DvdNavigator.h"

#include <QObject>
#include <QTimer>

#include <gst/gst.h>

#include <memory>

class GstMediaEngine;

// DVD navigation on GStreamer's DVD source (rsndvdbin, libdvdnav inside),
// with guards where that source falls short:
//  - it goes back to the disc's own audio stream at every chapter, so the
//    guest's audio and subpicture choices are kept here and re-asserted on
//    every stream change the source sends (a probe on its output);
//  - a seek while a menu shows leaves the pipeline waiting for ever, so fast
//    scans are refused in menus; scans step through the title (the source
//    cannot play backwards, and a faster rate is stretched back to real
//    time by the key shift in the audio output);
//  - commands that travel through the pipeline run on a thread of their own
//    with a time limit (DvdCommandQueue): a command that does not come back
//    counts as a failure of the disc and the queue moves on.
// The stream attributes for the pop-up menu come from the disc's IFO files
// (DvdDisc); chapter starts come from the source's title tags and reach the
// engine's dvdChapterStarted().
// Threading: user-interface thread; the probe runs on the streaming thread.
class GstDvdNavigator final
    : public QObject
    , public DvdNavigator
{
    Q_OBJECT
public:
    static constexpr int CommandLimitMs = 5000;
    static constexpr int ScanStepMs = 250;

    // The engine must outlive the navigator.
    explicit GstDvdNavigator(GstMediaEngine &engine, QObject *parent = nullptr);
    ~GstDvdNavigator() override;

    void playDvd(const QString &ifoPath) override;
    void resumeDvd() override;
    void selectDvdAudioStream(int index) override;

    bool hasControl() const override;
    void showRootMenu() override;
    void nextChapter() override;
    void previousChapter() override;
    void fastForward(double speed) override;
    void rewind(double speed) override;
    void selectSubpictureStream(int index) override;
    void setSubpicturesShown(bool shown) override;
    void selectButtonAt(QPointF point, QSizeF windowSize) override;
    void activateButtonAt(QPointF point, QSizeF windowSize) override;

    std::optional<DvdAudioAttributes> audioAttributes(int index) const override;
    std::optional<QString> subpictureLanguage(int index) const override;
    int currentAudioStream() const override;
    int currentSubpictureStream() const override;
    bool subpicturesDisabled() const override;

    // Where the disc is: in a menu, or in a title and chapter (1-based).
    bool inMenu() const;
    int currentTitle() const;
    int currentChapter() const;
    // The scan speed (1 normal, 8 fast forward, -8 rewinding).
    double speed() const { return m_speed; }
    const DvdDisc &disc() const { return m_disc; }
    // Every command sent has come back.
    bool isQuiet() const { return m_commands.isIdle(); }

    // The texts of the failed parts of a disc that did not load.
    static QString volumeInvalidText();
    static QString volumeUnknownText();
    static QString streamsFailedText();

private:
    struct Shared;
    void onRenderReady();
    void onRenderFailed(const QString &description, quint32 code);
    void onChapter(int title, int chapter);
    void partlyRendered(const QStringList &messages);
    void dropSource();
    void attachProbe();
    void sendToSource(const QByteArray &name, GstEvent *event);
    void sendToPipeline(const QByteArray &name, GstEvent *event);
    void startScan(double speed);
    void scanStep();
    QPointF framePoint(QPointF point, QSizeF windowSize) const;

    GstMediaEngine &m_engine;
    std::shared_ptr<Shared> m_shared;
    DvdCommandQueue m_commands;
    DvdDisc m_disc;
    QString m_lastFolder;
    GstElement *m_source = nullptr; // the DVD source inside the pipeline (a reference of ours)
    bool m_loading = false;
    bool m_started = false;
    double m_speed = 1.0;
    QTimer m_scan;
};
