#pragma once
#include "player/media/ChannelRoutine.h"
#include "player/media/GstComponentFilter.h"

#include <QPointer>

// The channel filter component: owns at most one channel filter element and
// keeps the chosen channel mode. Attached to a pipeline before activation, its
// element goes into the audio output on activation and is dropped on
// deactivation; the next activation gets a fresh element, which starts in
// stereo whatever mode is stored (the player re-applies the track after each
// start). Threading: user-interface thread only.
class Balancer final : public GstComponentFilter
{
public:
    explicit Balancer(QString name = QStringLiteral("Bal_KTV1"));
    ~Balancer() override;
    Balancer(const Balancer &) = delete;
    Balancer &operator=(const Balancer &) = delete;

    MediaEngine *filterGraph() const { return m_graph; }
    // Moves the component from its current pipeline's list to `graph`'s.
    void setFilterGraph(MediaEngine *graph);

    AudioChannel audioChannel() const { return m_channel; }
    // Stores the mode and hands it to the current element, if there is one.
    void setAudioChannel(AudioChannel channel);

    // The current element, or null between a deactivation and the next
    // activation. For tests and diagnostics.
    GstElement *filterInstance() const { return m_instance; }

    QString componentName() const override { return m_name; }
    Placement placement() const override { return Placement::AudioPath; }
    GstElement *insertIntoPipeline() override;
    void removeFromPipeline() override;

private:
    void createInstance();

    QString m_name;
    QPointer<MediaEngine> m_graph;
    AudioChannel m_channel = AudioChannel::Stereo;
    GstElement *m_instance = nullptr; // our own reference
};
