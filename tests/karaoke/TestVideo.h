/*
 * Runs ffmpeg once and synchronously to build a test video whose pictures come from a filter graph
 * and whose sound is the audio of its only input, reporting any failure as text.
 */
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// Writes an H.264 MP4 at `path` whose pictures come from an ffmpeg filter
// graph ending in [v] and whose sound is the file `sound`. Returns ffmpeg's
// complaint, empty when the file was written.
inline QString writeTestVideo(const QString &path, const QString &pictureGraph, const QString &sound)
{
    QProcess ffmpeg;
    // -nostdin keeps ffmpeg from reading the console, -y overwrites any file already at path, and
    // the two -map options take pictures only from the graph's [v] output and sound only from
    // input 0.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"),
                                            QStringLiteral("-loglevel"),
                                            QStringLiteral("error"),
                                            QStringLiteral("-nostdin"),
                                            QStringLiteral("-y"),
                                            QStringLiteral("-i"),
                                            sound,
                                            QStringLiteral("-filter_complex"),
                                            pictureGraph,
                                            QStringLiteral("-map"),
                                            QStringLiteral("[v]"),
                                            QStringLiteral("-map"),
                                            QStringLiteral("0:a"),
                                            QStringLiteral("-c:v"),
                                            QStringLiteral("libx264"),
                                            QStringLiteral("-preset"),
                                            QStringLiteral("ultrafast"),
                                            QStringLiteral("-pix_fmt"),
                                            QStringLiteral("yuv420p"),
                                            QStringLiteral("-c:a"),
                                            QStringLiteral("aac"),
                                            path});
    // Waits up to 60 s; this also returns false when ffmpeg could not be started, and errorString
    // then says why.
    if (!ffmpeg.waitForFinished(60000))
        return QStringLiteral("ffmpeg did not finish: ") + ffmpeg.errorString();
    // A crash or a non-zero exit code counts as failure; with -loglevel error the standard error
    // holds only ffmpeg's error messages.
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    return {};
}
