#pragma once
#include "player/playback/DvdNavigator.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What a DVD folder says of itself, read from its IFO files with libdvdread:
// its titles and, for each title set, the attributes of its audio streams and
// the languages of its subpicture streams. Reading a folder never throws; a
// folder that is no DVD says so in status().
// Threading: any thread; a DvdDisc is a plain value.
class DvdDisc
{
public:
    enum class Status {
        Ok,
        VolumeUnknown, // no folder, or no VIDEO_TS.IFO in it
        VolumeInvalid, // the IFO files cannot be read as a DVD
    };

    struct TitleSet {
        QList<DvdAudioAttributes> audio;
        QStringList subpictureLanguages; // empty text: the stream names no language
    };

    // `folder` holds VIDEO_TS.IFO (normally the disc's VIDEO_TS folder).
    static DvdDisc read(const QString &folder);

    Status status() const { return m_status; }
    bool isValid() const { return m_status == Status::Ok; }
    // What went wrong, for the log.
    QString detail() const { return m_detail; }
    QString folder() const { return m_folder; }
    // The path libdvdread and the DVD source open: the disc's root folder.
    QString devicePath() const { return m_device; }

    int titleCount() const { return int(m_titleSets.size()); }
    // The title set of title `title` (1-based); 0 when there is no such title.
    int titleSetOf(int title) const;
    // Title set `number` (1-based), or null.
    const TitleSet *titleSet(int number) const;

    // The menu's format code for an IFO audio format and its quantization/DRC field.
    static int formatCode(int ifoFormat, int quantization);

private:
    Status m_status = Status::VolumeUnknown;
    QString m_detail;
    QString m_folder;
    QString m_device;
    QList<int> m_titleSets;     // title set of each title
    QMap<int, TitleSet> m_sets; // by title set number
};
