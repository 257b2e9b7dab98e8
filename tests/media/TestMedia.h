#pragma once
#include <QDir>
#include <QString>

// The files tools/make_test_media.sh made for this build (see its header for
// the tones each file carries).
inline QString testMedia(const QString &name)
{
    return QDir(QStringLiteral(TEST_MEDIA_DIR)).filePath(name);
}

inline constexpr double LeftTone = 500;
inline constexpr double RightTone = 1200;
inline constexpr double StreamTones[] = {500, 1100, 1700};
