#pragma once
// A program folder for a room: a fresh library on the engine of the test run
// with nine artists and their songs, the queue file, photos for some of the
// artists and the fallback picture, and the key map with the values the
// manager proposes.
#include "player/core/PlayQueue.h"
#include "shared/Database.h"
#include "shared/IniFile.h"
#include "shared/KeyMapFile.h"
#include "shared/ProgramFolder.h"
#include "shared/SchemaInstaller.h"
#include "shared/SharedConfig.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <memory>

class RoomFolder
{
public:
    struct Artist {
        const char16_t *name;
        const char16_t *py;
        bool photo;
    };
    struct Song {
        int serial;
        const char16_t *name;
        const char16_t *py;
        int artist; // 1-based index into artists()
    };

    static const QList<Artist> &artists()
    {
        static const QList<Artist> list{
            {u"Star", u"S", true},     {u"O'Brien", u"OB", true}, {u"Nova", u"N", false},
            {u"鄧麗君", u"DLJ", true}, {u"Aria", u"A", false},    {u"Blue Sky", u"BS", true},
            {u"Coral", u"C", false},   {u"Dawn", u"D", false},    {u"周杰伦", u"ZJL", true},
        };
        return list;
    }

    static const QList<Song> &songs()
    {
        static const QList<Song> list{
            {8, u"Danny Boy", u"DB", 1},       {3, u"O'Brien's Lament", u"OBL", 2},
            {4, u"Oak Tree", u"OT", 2},        {6, u"晚安你好", u"WANH", 4},
            {12, u"我爱你", u"WAN", 4},        {9, u"Wanted", u"W", 1},
            {10, u"Wandering Star", u"WS", 3}, {15, u"晴天", u"QT", 9},
        };
        return list;
    }

    // `mediaFile` is the file every song plays (none: the songs have no file);
    // `deletePlayed` the venue's delete-played-songs setting.
    explicit RoomFolder(const QString &mediaFile = {}, bool deletePlayed = false)
    {
        m_folder = m_library.folder();
        ProgramFolder::setPath(m_folder);
        {
            Database queue(DatabaseConfig::queue(m_folder), Database::CreateFile);
            SchemaInstaller::install(queue, SchemaInstaller::Queue);
        }
        Database db(m_library.config());
        WriteTransaction transaction(db);
        int id = 0;
        for (const Artist &a : artists())
            db.exec(QStringLiteral("insert into gxflb (swanid, name, py, sex, zh, serial) values (?, ?, ?, ?, ?, ?)"),
                    {++id, QString::fromUtf16(a.name), QString::fromUtf16(a.py), false, false, id});
        for (const Song &s : songs())
            db.exec(QStringLiteral("insert into vcdgqb (serial, songname, filepath, py, swanid, yyid, channel, volume) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {s.serial, QString::fromUtf16(s.name),
                     mediaFile.isEmpty() ? m_folder + QStringLiteral("missing.mpg") : mediaFile,
                     QString::fromUtf16(s.py), s.artist, 0, 1, 85});
        // Keep mode by default: a song that cannot start (the songs have no
        // file) leaves the queue only in delete-played mode.
        db.exec(QStringLiteral("update systemset set delbs = ?"), {deletePlayed});
        transaction.commit();

        QDir(m_folder).mkpath(QStringLiteral("Singers"));
        for (const Artist &a : artists()) {
            if (a.photo)
                picture(Qt::darkBlue)
                    .save(m_folder + QStringLiteral("Singers/") + QString::fromUtf16(a.name) + QStringLiteral(".jpg"));
        }
        picture(Qt::gray).save(fallbackPhoto());
        KeyMapFile::save(m_folder, defaultKeys());
    }

    // The key map's defaults (what a player applies to missing keys).
    static QStringList defaultKeys()
    {
        QStringList values;
        for (const KeyMapFile::RemoteKey &key : KeyMapFile::Keys)
            values.append(QLatin1String(key.defaultValue));
        return values;
    }

    // Sets the language identifier the player takes as the system's.
    void setLanguage(quint16 languageId)
    {
        IniFile file(SharedConfig::path(m_folder));
        file.load();
        file.setValue(SharedConfig::SystemSection, SharedConfig::LanguageIdKey, QString::number(languageId));
        file.save();
    }

    // A yes/no column of the settings row (the column name is the test's own).
    void setSetting(const char *column, bool value)
    {
        Database db(m_library.config());
        db.exec(QStringLiteral("update systemset set ") + QLatin1String(column) + QStringLiteral(" = ?"), {value});
    }

    QString folder() const { return m_folder; }
    QString fallbackPhoto() const { return m_folder + QStringLiteral("ORBGXBase.jpg"); }
    QString photoOf(const QString &name) const
    {
        return m_folder + QStringLiteral("Singers/") + name + QStringLiteral(".jpg");
    }

    static QString songName(int serial)
    {
        for (const Song &s : songs()) {
            if (s.serial == serial)
                return QString::fromUtf16(s.name);
        }
        return {};
    }

private:
    static QImage picture(Qt::GlobalColor colour)
    {
        QImage image(40, 50, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    TestLibrary m_library;
    QString m_folder;
};
