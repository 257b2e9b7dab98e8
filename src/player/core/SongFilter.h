#pragma once
#include <QString>

// Which songs the song list shows: one of the pads' filters. Values are
// carried as values and bound into the statement, never spliced into it,
// so a typed quote or '%' is only text.
class SongFilter
{
public:
    enum Kind {
        None,     // no filter: the song list is closed and shows nothing
        Code,     // song code (Serial) equal to a number
        Name,     // SongName begins with a text, letter case aside
        Initials, // PY (initials key) begins with a text, letter case aside
        Artist,   // the songs of one artist (SwanID)
    };

    SongFilter() = default;

    static SongFilter byCode(int serial);
    static SongFilter byName(const QString &prefix);
    static SongFilter byInitials(const QString &prefix);
    static SongFilter byArtist(int swanId);

    // The name pad's choice for a typed text (trimmed): the initials when
    // the system language is Chinese (0x0404 or 0x0804) and the text holds
    // no Chinese (double-byte) character, else the name. A blank text gives
    // no filter.
    static SongFilter forTypedText(const QString &typed, quint16 languageId);

    // True for the Chinese language identifiers 0x0404 (1028) and 0x0804 (2052).
    static bool isChineseSystem(quint16 languageId);

    // True when `text` takes more bytes than characters in the 8-bit code
    // page of the language (Big5 for 0x0404, else GBK): it holds a Chinese
    // (double-byte) character. Characters the code page lacks count as one byte.
    static bool hasDoubleByteCharacter(const QString &text, quint16 languageId);

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != None; }
    QString text() const { return m_text; }
    int number() const { return m_number; }

    bool operator==(const SongFilter &other) const = default;

private:
    Kind m_kind = None;
    QString m_text;
    int m_number = 0;
};
