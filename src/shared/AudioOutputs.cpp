/*
 * Lists this computer's sound outputs and inputs through GStreamer's device monitor and reads a
 * device name back out of a stored element description. For each device found, `outputOf` builds
 * its element only to learn the factory name and `device` property, then forms the description
 * that `deviceOf` can later parse. `isAvailable` compares that parsed name against a fresh list.
 */
#include "shared/AudioOutputs.h"

#include <QRegularExpression>

#include <gst/gst.h>

using namespace Qt::StringLiterals;

namespace AudioOutputs {

namespace {

// Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
// doubled again.
QString quoted(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    return u'"' + escaped + u'"';
}

// A device whose element has no `device` property gets the bare factory name as its sink and its
// display name as its name. It is dropped when no factory name is known.
std::optional<Output> outputOf(GstDevice *device)
{
    GstElement *element = gst_device_create_element(device, nullptr);
    if (!element)
        return std::nullopt;
    Output output;
    gchar *display = gst_device_get_display_name(device);
    output.description = QString::fromUtf8(display);
    g_free(display);
    GstElementFactory *factory = gst_element_get_factory(element);
    const QString factoryName = factory ? QString::fromUtf8(GST_OBJECT_NAME(factory)) : QString();
    gchar *deviceName = nullptr;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "device"))
        g_object_get(element, "device", &deviceName, nullptr);
    output.name = deviceName ? QString::fromUtf8(deviceName) : output.description;
    output.sink = deviceName ? factoryName + u" device="_s + quoted(output.name) : factoryName;
    g_free(deviceName);
    gst_object_unref(element);
    if (factoryName.isEmpty())
        return std::nullopt;
    return output;
}

} // namespace

namespace {

// Starts GStreamer on first use. A monitor that cannot start gives an empty list.
QList<Output> devicesOf(const char *deviceClass)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    QList<Output> outputs;
    GstDeviceMonitor *monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, deviceClass, nullptr);
    if (gst_device_monitor_start(monitor)) {
        GList *devices = gst_device_monitor_get_devices(monitor);
        for (GList *d = devices; d; d = d->next) {
            if (const std::optional<Output> output = outputOf(GST_DEVICE(d->data)))
                outputs.append(*output);
        }
        // Releases the list and the reference held on each device.
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return outputs;
}

} // namespace

QList<Output> list()
{
    return devicesOf("Audio/Sink");
}

QList<Output> inputs()
{
    QList<Output> found = devicesOf("Audio/Source");
    // What an output plays is offered as a source too; it hears no singer.
    found.removeIf([](const Output &input) { return input.name.endsWith(QLatin1String(".monitor")); });
    return found;
}

QString deviceOf(const QString &sink)
{
    // Group 1 takes a quoted value with backslash escapes, group 2 an unquoted one up to
    // whitespace or '!'. For example, `alsasink device=hw:0 ! x` gives "hw:0".
    static const QRegularExpression device(uR"re(\bdevice\s*=\s*(?:"((?:[^"\\]|\\.)*)"|([^\s!]+)))re"_s);
    const QRegularExpressionMatch m = device.match(sink);
    if (!m.hasMatch())
        return {};
    // An empty quoted value (device="") falls through to group 2, which is also empty.
    if (m.capturedLength(1) > 0) {
        QString value = m.captured(1);
        value.replace(u"\\\""_s, u"\""_s).replace(u"\\\\"_s, u"\\"_s);
        return value;
    }
    return m.captured(2);
}

bool isAvailable(const QString &sink, const QList<Output> &outputs)
{
    const QString device = deviceOf(sink);
    if (device.isEmpty())
        return true;
    for (const Output &output : outputs)
        if (output.name == device)
            return true;
    return false;
}

} // namespace AudioOutputs
