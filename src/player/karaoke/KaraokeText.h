#pragma once
#include <QByteArray>
#include <QString>

// Lyric text as files carry it: UTF-8 (a byte-order mark is dropped) when the
// bytes are valid UTF-8, else GB18030 (the Chinese code page that contains
// GBK), the usual encoding of older Chinese song files.
QString decodeKaraokeText(const QByteArray &bytes);
