#pragma once
#include <QList>
#include <QString>

// The sound outputs of this computer as GStreamer's device monitor finds
// them (class "Audio/Sink"), and how one is named in [Media] AudioSink: as
// the GStreamer element description that plays to it, for example
// pulsesink device="alsa_output.usb-Focusrite_Scarlett-00.analog-stereo".
namespace AudioOutputs {

struct Output {
    QString name;        // the device's own name (what the sink is told)
    QString description; // what a person reads ("Scarlett 2i2 Analog Stereo")
    QString sink;        // the element description stored in the settings
};

// Every output found now; empty when no sound system answers.
QList<Output> list();
// Every sound input (class "Audio/Source", without the outputs' monitors),
// named the same way: `sink` holds the source's element description.
QList<Output> inputs();

// The device a stored sink description names ("device=..."), empty when
// it names none (the default output of that sink, or a sink such as fakesink).
QString deviceOf(const QString &sink);

// Whether `sink` can play now: an empty one (the default output) or one
// that names no device always can; one that names a device only when that
// device is among `outputs`.
bool isAvailable(const QString &sink, const QList<Output> &outputs);

} // namespace AudioOutputs
