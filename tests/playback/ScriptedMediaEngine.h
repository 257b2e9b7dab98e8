#pragma once
#include "player/media/MediaEngine.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimer>

// A media engine that plays nothing and does what its script says, for the
// player's tests: how long a file takes to load (or that it never gets
// ready), that it fails to load, how long it lasts, whether it completes by
// itself, stream errors. The position runs with the clock while playing.
// Everything it is asked is recorded. Signals come on the calling thread,
// never from inside the call that caused them, as a real engine's do.
class ScriptedMediaEngine : public MediaEngine
{
    Q_OBJECT
public:
    struct Script {
        int loadMs = 0;         // -1: never gets ready
        bool loadFails = false; // renderFailed instead of renderReady
        QString failText = QStringLiteral("Could not determine type of stream.");
        quint32 failCode = 0x80040004u;
        qint64 durationMs = 60000; // -1: unknown
        bool completesByItself = false;
        bool stalls = false; // the position never moves
        int audioStreams = 1;
    };

    explicit ScriptedMediaEngine(QObject *parent = nullptr);

    // The script of files by name (without folder); other files get `Script{}`.
    void script(const QString &fileName, const Script &script) { m_scripts.insert(fileName, script); }
    void setDefaultScript(const Script &script) { m_default = script; }

    // The file playing reaches its end / stops with a stream error.
    void complete();
    void failStream(const QString &text = QStringLiteral("Internal data stream error."), quint32 code = 0x80040001u);

    // What was asked: every render (file names), every run of a rendered
    // file, the components attached at each activation, audio streams.
    QStringList renders;
    QStringList runs;
    QList<QList<ComponentFilter *>> activations;
    QList<int> enabledStreams;
    QString currentFile() const { return m_file; }
    const QList<ComponentFilter *> &attached() const { return m_attached; }

    Mode mode() const override { return m_mode; }
    void setMode(Mode mode) override;
    bool isActive() const override { return m_active; }
    void activate() override;
    void deactivate() override;
    void attachComponent(ComponentFilter *component) override;
    void detachComponent(ComponentFilter *component) override;
    void clear() override;
    void renderFileAsync(const QString &path) override;
    bool isRendering() const override { return m_rendering; }
    void run() override;
    void pause() override;
    void stop() override;
    State state() const override { return m_state; }
    qint64 positionMs() const override;
    qint64 durationMs() const override;
    int audioStreamCount() const override;
    void enableAudioStream(int index) override;
    void setOutputLevel(int level) override { m_level = level; }
    int outputLevel() const override { return m_level; }
    void setVideoWindow(WId) override {}
    void exposeVideo() override {}
    void setColourControls(const ColourControls &) override {}

private:
    const Script &currentScript() const;
    void setState(State state);
    void forget();

    QHash<QString, Script> m_scripts;
    Script m_default;
    Mode m_mode = Mode::File;
    State m_state = State::NotInitialised;
    bool m_active = false;
    bool m_rendering = false;
    quint64 m_serial = 0;
    QList<ComponentFilter *> m_attached;
    QString m_file;
    bool m_ended = false;
    qint64 m_playedMs = 0;
    QElapsedTimer m_clock; // valid while playing
    QTimer m_endTimer;
    int m_level = 65535;
};
