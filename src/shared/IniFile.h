#pragma once
#include "shared/VenueError.h"

#include <QString>
#include <QStringList>

#include <vector>

// A failure to write an INI file; the message names the file.
class IniWriteError : public VenueError
{
public:
    explicit IniWriteError(const QString &fileName);
    QString message() const { return userText(); }
};

// A small reader/writer of INI text files as the venue's programs keep them:
// sections and keys are matched without regard to case, values are read with
// the same 2,047-character limit as before, and whatever the file holds that
// we do not know (other sections, keys, comments) is written back unchanged,
// byte for byte. Lines are decoded one by one (UTF-8, else GBK); keys and
// values lose only ASCII blanks around them.
class IniFile
{
public:
    static constexpr int MaxValueLength = 2047;

    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }
    bool exists() const;

    // Reads the file; a missing or unreadable file leaves it empty.
    bool load();

    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    // Writes the file, creating it when needed. Throws IniWriteError.
    void save() const;

private:
    struct Line {
        QString key; // empty for comments, blank and unreadable lines
        QString value;
        QString raw;         // the text of a line we keep as it was
        QByteArray rawBytes; // its bytes as read; written back unchanged
    };
    struct Section {
        QString name; // empty for the lines before the first header (and for "[]")
        std::vector<Line> lines;
        bool hasHeader = false; // false only for the lines before the first header
        QByteArray headerBytes; // the header line as read
    };

    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;

    QString m_fileName;
    std::vector<Section> m_sections;
    // The file began with a UTF-8 byte order mark: a save writes it back.
    bool m_byteOrderMark = false;
};
