#pragma once
#include <QString>

// What the player needs to know of a file to choose its pipeline: the
// container ("Format/String"), the number of audio streams ("AudioCount") and
// the first video stream's codec ("Codec/String"), all as MediaInfo reports
// them, trimmed and in upper case, and the two flags derived from them.
struct MediaLayout {
    bool examined = false; // the file existed and was opened
    QString format;
    int audioCount = 0;
    QString videoCodec;
    // AVI, Matroska or MPEG transport stream: streams are chosen in the splitter.
    bool multiStream = false;
    // MPEG program stream with two or more audio streams, or MPEG-2 content.
    bool programStream = false;
};

// The file examined for `path`: a DVD's VIDEO_TS.IFO is examined through the
// first title set's first VOB in the same folder.
QString examinedFileFor(const QString &path);

// Applies the classification rules to what MediaInfo read.
MediaLayout layoutFrom(const QString &format, int audioCount, const QString &videoCodec);

// Reads the file with MediaInfo. A missing file gives an unexamined layout;
// a file MediaInfo cannot read gives empty fields and no flags.
MediaLayout classifyMedia(const QString &path);
