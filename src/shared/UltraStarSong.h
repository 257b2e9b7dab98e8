#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One sung note of an UltraStar song, in milliseconds of the song's audio.
struct UltraStarNote {
    enum class Kind { Normal, Golden, Freestyle, Rap, GoldenRap };

    qint64 startMs = 0;
    qint64 durationMs = 0;
    int pitch = 0;  // semitones, 0 = middle C
    int singer = 0; // 0, or 1 for the second singer of a duet
    Kind kind = Kind::Normal;
    QString syllable; // as written, a leading space starting a new word

    qint64 endMs() const { return startMs + durationMs; }
    // Notes a score counts by pitch (not freestyle, not rap).
    bool isPitched() const { return kind == Kind::Normal || kind == Kind::Golden; }
    bool isGolden() const { return kind == Kind::Golden || kind == Kind::GoldenRap; }
};

// The notes of one singer between two line breaks.
struct UltraStarLine {
    int singer = 0;
    QList<UltraStarNote> notes;

    // Notes are in time order: the line starts with the first and ends
    // with the one that ends last.
    qint64 startMs() const { return notes.isEmpty() ? 0 : notes.first().startMs; }
    qint64 endMs() const;
    QString text() const;
};

// An UltraStar song file: "#KEY:value" headers (#TITLE, #ARTIST, #MP3 or
// #AUDIO, #VIDEO, #BPM, #GAP, #VIDEOGAP, #RELATIVE, #ENCODING), then note
// lines "<kind> <beat> <length> <pitch> <syllable>" with the kinds ':' normal,
// '*' golden, 'F' freestyle, 'R' rap and 'G' golden rap, line breaks
// "- <beat>" ("- <beat> <shift>" in relative files), "P1"/"P2" before each
// singer's part of a duet ("P3": both), and "E" at the end. A beat lasts a
// quarter of the header's BPM beat; note times count from #GAP.
//
// Plain Qt Core: the library rebuild, the player's screen and the singing
// score read the same notes. Parsing never reads past the text and never
// throws; text that is not a song gives no value.
class UltraStarSong
{
public:
    QString title;
    QString artist;
    QString audioFile; // #AUDIO, else #MP3, as written (relative to the song's folder)
    QString videoFile;
    double bpm = 0;
    qint64 gapMs = 0;
    qint64 videoGapMs = 0;
    bool relative = false;
    QString encoding; // #ENCODING as written, empty when not declared
    // Lines of every singer, each singer's in the file's order; a duet's
    // second singer's lines follow the first's.
    QList<UltraStarLine> lines;

    // A song needs #TITLE, #ARTIST, a positive #BPM, a sound (#AUDIO, #MP3
    // or #VIDEO) and at least one note.
    static std::optional<UltraStarSong> parse(QStringView text);
    // Whether the start of a file reads as an UltraStar song's headers: a
    // cheap first look before the whole file is decoded and parsed.
    static bool looksLikeSong(const QByteArray &head);
    // The value of "#ENCODING:" in the raw bytes, empty when there is none.
    static QByteArray declaredEncoding(const QByteArray &bytes);

    // Every note of every singer, by start time (then singer).
    QList<UltraStarNote> notes() const;
    int singerCount() const;
    qint64 endMs() const;
    // The file a header names, found beside the song file `songPath` (the
    // name compared without regard to case); empty when it is not there.
    static QString fileBeside(const QString &songPath, const QString &name);
    // The file that gives the song's sound: the audio file, else the video.
    QString soundPath(const QString &songPath) const;
};
