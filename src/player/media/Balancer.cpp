/*
 * Manages the channel filter component's element and its place in a pipeline. The constructor
 * builds a first element. insertIntoPipeline hands out the current element, building a new one if
 * the last was dropped, and removeFromPipeline releases it. A rebuilt element is not given
 * m_channel, so it plays in mode 0 until setAudioChannel is called again.
 */
#include "player/media/Balancer.h"

#include "player/media/BalancerFilter.h"
#include "player/media/MediaLog.h"
#include "player/media/MediaPlatform.h"

Balancer::Balancer(QString name)
    : m_name(std::move(name))
{
    ensureMediaPlatform();
    createInstance();
}

Balancer::~Balancer()
{
    setFilterGraph(nullptr);
    removeFromPipeline();
}

void Balancer::setFilterGraph(MediaEngine *graph)
{
    if (graph == m_graph)
        return;
    if (m_graph)
        m_graph->detachComponent(this);
    m_graph = graph;
    if (graph)
        graph->attachComponent(this);
}

void Balancer::setAudioChannel(AudioChannel channel)
{
    m_channel = channel;
    if (m_instance)
        g_object_set(m_instance, "mode", guint(channel), nullptr);
}

GstElement *Balancer::insertIntoPipeline()
{
    if (!m_instance)
        createInstance();
    return m_instance;
}

void Balancer::removeFromPipeline()
{
    if (m_instance) {
        gst_object_unref(m_instance);
        m_instance = nullptr;
    }
}

void Balancer::createInstance()
{
    GstElement *element = gst_element_factory_make(BalancerFilterFactoryName, m_name.toUtf8().constData());
    if (!element) {
        qCWarning(lcMedia) << "channel filter element unavailable";
        return;
    }
    // Sinking the floating reference leaves m_instance with one plain reference, which
    // removeFromPipeline's unref releases.
    m_instance = GST_ELEMENT(gst_object_ref_sink(element));
}
