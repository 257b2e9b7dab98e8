#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The character set of a lyric file (LRC, MIDI text events, subtitles, song
// text files). Such files carry no reliable label: they are written in the code
// page of whatever machine made them, so the choice goes
//   1. a byte-order mark (UTF-8, UTF-16, UTF-32, GB18030), else
//   2. the encoding the file declares, when we know the name, else
//   3. detection among UTF-8, GB18030, Big5, Shift_JIS, EUC-KR (as its
//      superset windows-949) and windows-1252, else
//   4. the 8-bit code page of the venue's language identifier (also when the
//      detector says Windows-1252, its answer for any short 8-bit line, and
//      the venue's double-byte code page reads the bytes too).
// Names are the ones QStringDecoder (ICU) accepts. Safe from any thread.
struct LyricsEncoding {
    enum class Basis { ByteOrderMark, Declared, Detected, CodePage };

    QByteArray name;
    Basis basis = Basis::CodePage;
    qsizetype bomLength = 0;

    // Chooses the encoding of `bytes` as above. `declared` is the file's own
    // label (`#ENCODING:CP1252`, a subtitle header's code page through
    // fromWindowsCharset()), empty when it has none.
    static LyricsEncoding of(const QByteArray &bytes, QByteArrayView declared, quint16 languageId);
    // The text of `bytes` in this encoding, without the byte-order mark;
    // bytes the encoding cannot read become U+FFFD.
    QString decode(const QByteArray &bytes) const;

    // of(...).decode(bytes) in one call.
    static QString decodeText(const QByteArray &bytes, QByteArrayView declared, quint16 languageId);

    // The name a file's label stands for ("UTF8", "cp1252", "GBK", "SJIS",
    // "Big5"...), or empty when the label is unknown or means "no label"
    // ("AUTO", "LOCALE"). Every name this class hands out reads as itself,
    // so a subtitle style's code page passed on as a label is kept.
    static QByteArray fromLabel(QByteArrayView label);
    // The name a Windows character-set number stands for (subtitle styles'
    // Encoding: 128 Shift_JIS, 129 Korean, 134 Chinese simplified, 136
    // Chinese traditional, ...). Empty for 0 (ANSI) and 1 (default), which
    // subtitle editors write into UTF-8 files too.
    static QByteArray fromWindowsCharset(int charset);
    // The 8-bit code page of a language identifier (0x0404 Big5, 0x0804
    // GB18030, 0x0411 Shift_JIS, 0x0412 windows-949, others their Windows
    // code page; windows-1252 when we do not know the language).
    static QByteArray codePage(quint16 languageId);
    // The encoding detection finds among the six, or empty.
    static QByteArray detect(const QByteArray &bytes);
};
