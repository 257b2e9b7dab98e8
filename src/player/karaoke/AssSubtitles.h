#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

struct ass_track;

// An ASS/SSA subtitle script drawn by libass, karaoke effects (\k, \kf, \ko)
// and all. The song's file stays the video or audio file; the script is the
// file of the same base name beside it.
//
// Any thread; one call at a time per object. libass's renderer (its font
// cache is costly to build) is shared by all scripts of the process and
// taken in turn.
class AssSubtitles
{
public:
    // The script's text (any byte-order mark already dropped).
    explicit AssSubtitles(const QString &script);
    ~AssSubtitles();
    AssSubtitles(const AssSubtitles &) = delete;
    AssSubtitles &operator=(const AssSubtitles &) = delete;

    // Reads and decodes the file (its byte-order mark, else the character
    // set its styles name, else detection, else the venue's code page);
    // throws SongFileError when it cannot be read.
    static QString readScript(const QString &path);
    // The character set a script's styles name (their Encoding column), or
    // empty.
    static QByteArray declaredEncoding(const QByteArray &bytes);
    // The .ass or .ssa file beside `mediaPath` with the same base name
    // (compared without regard to case), or an empty string.
    static QString scriptFor(const QString &mediaPath);
    static bool isScriptName(const QString &path);

    // Dialogue events read from the script.
    int eventCount() const;

    // What shows at `ms` over a frame of `frame` pixels: premultiplied ARGB32
    // covering the drawn area, placed at `at`; a null image when nothing
    // shows.
    struct Picture {
        QImage image;
        QPoint at;
    };
    Picture render(qint64 ms, QSize frame);
    // Draws what shows at `ms` onto `target` (scaled to its size).
    void drawOnto(QImage &target, qint64 ms);

private:
    ass_track *m_track = nullptr;
};
