#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A media folder tree made on the spot: files (empty unless told) at the paths asked for.
class MediaTree
{
public:
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Creates the file and every folder above it.
    void add(const QString &relative, const QByteArray &contents = {}) const
    {
        const QString full = path(relative);
        QDir().mkpath(full.left(full.lastIndexOf(QLatin1Char('/'))));
        QFile f(full);
        if (!f.open(QIODevice::WriteOnly) || f.write(contents) != contents.size())
            qFatal("cannot create %s", qPrintable(full));
    }

    void addFolder(const QString &relative) const { QDir().mkpath(path(relative)); }

private:
    QTemporaryDir m_dir;
};
