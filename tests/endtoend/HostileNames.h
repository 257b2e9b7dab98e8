#pragma once
// Song files whose names (and so titles and artists) hold what breaks naive
// code: quotes of both kinds, the saved-queue separator "|", emoji, LIKE's
// wildcards and its escape character, a title of over 200 characters and
// mixed scripts. Each is a real, short MP3 in an artist folder, rebuilt into
// a library by the real generator.
#include "manager/LibraryGenerator.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace HostileNames {

struct Song {
    QString artist; // the artist folder
    QString title;  // the file's name without ".mp3"
};

inline QString longTitle()
{
    QString title;
    while (title.size() < 205)
        title += QStringLiteral("A Very Long Title That Keeps Going ");
    return title.trimmed() + QStringLiteral(" End");
}

// In the order of the rebuild: artist folders by name, as the generator scans them.
inline const QList<Song> &songs()
{
    static const QList<Song> list{
        {QStringLiteral("AC|DC Tribute"), QStringLiteral("Either|Or")},
        {QStringLiteral("Decoy"), QStringLiteral("1000 Miles")},
        {QStringLiteral("Long Runner"), longTitle()},
        {QStringLiteral("Mic \U0001F3A4 Crew"), QStringLiteral("Mic Drop \U0001F3A4\U0001F525")},
        {QStringLiteral("O'Brien \"Big\" Band"), QStringLiteral("It's a \"Quoted\" Song")},
        {QStringLiteral("Percent_Crew"), QStringLiteral("100% Pure_Love \\ Backslash")},
        {QStringLiteral("王菲 Фэй فاي"), QStringLiteral("夜 Night Ночь ليل")},
    };
    return list;
}

// The media tree: Songs/<artist>/<title>.mp3, each a copy of `mp3`.
class Tree
{
public:
    explicit Tree(const QString &mp3)
    {
        for (const Song &song : songs()) {
            QDir().mkpath(mainFolder() + QLatin1Char('/') + song.artist);
            if (!QFile::copy(mp3, path(song)))
                qFatal("cannot copy the test song to %s", qUtf8Printable(path(song)));
        }
    }

    QString mainFolder() const { return m_dir.path() + QStringLiteral("/Songs"); }
    QString path(const Song &song) const
    {
        return mainFolder() + QLatin1Char('/') + song.artist + QLatin1Char('/') + song.title + QStringLiteral(".mp3");
    }

private:
    QTemporaryDir m_dir;
};

// Rebuilds `config`'s library from the tree with the real generator.
inline GeneratorResult rebuild(const DatabaseConfig &config, const Tree &tree, quint16 languageId = 0x0409)
{
    LibraryGenerator generator(config, {{tree.mainFolder()}, {QStringLiteral(".JPG")}, languageId});
    generator.setPlayerCloser([](QString *) { return true; });
    return generator.run();
}

} // namespace HostileNames
