#pragma once
#include "player/media/GstComponentFilter.h"

#include <QStringList>

// The installed element factory whose display name ("long name") equals
// `friendlyName` without regard to case; when several match, the last one
// listed wins. Empty when none is installed.
QString findInstalledFilter(const QString &friendlyName);

// A slot of preferred splitters or decoders. While its pipeline is active its
// factories outrank every other candidate, so building the pipeline for a file
// uses them where they fit. A slot with nothing installed adds nothing.
// The preference is process-wide (element ranks), which fits a player with one
// pipeline; it is counted, so two active pipelines may share a slot.
// Threading: user-interface thread only.
class PreferredFilter final : public GstComponentFilter
{
public:
    PreferredFilter(QString slotName, QStringList factoryNames);
    ~PreferredFilter() override;
    PreferredFilter(const PreferredFilter &) = delete;
    PreferredFilter &operator=(const PreferredFilter &) = delete;

    const QStringList &factoryNames() const { return m_factories; }
    bool isEmpty() const { return m_factories.isEmpty(); }

    QString componentName() const override { return m_slot; }
    Placement placement() const override { return Placement::Preference; }
    GstElement *insertIntoPipeline() override;
    void removeFromPipeline() override;

private:
    QString m_slot;
    QStringList m_factories;
    bool m_inserted = false;
};

// The four slots the player binds at start-up, each found by friendly name.
// The slot names map to what this platform has:
//   Ftest   the stream-selecting demuxers (Matroska, AVI, transport stream, MP4)
//   Filter1 "MPEG-2 Splitter"   -> the MPEG program-stream demuxer
//   Filter2 "LAV Video Decoder" -> the libav video decoders
//   Filter3 "LAV Audio Decoder" -> the libav audio decoders
struct PreferredFilterSlots {
    PreferredFilter ftest;
    PreferredFilter filter1;
    PreferredFilter filter2;
    PreferredFilter filter3;

    // The friendly names each slot looks for.
    static QStringList friendlyNames(const QString &slotName);
    static PreferredFilterSlots bind();
};
