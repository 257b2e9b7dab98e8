#pragma once
#include "manager/report/SongBookTemplate.h"

#include <QByteArray>
#include <QString>

// The template file: JSON text that a person can read and edit, with the
// header picture embedded as base64. Lengths are millimetres, font sizes points.
namespace SongBookTemplateFile {

// Throws SongBookError when the file cannot be read or is not a song book template.
SongBookTemplate read(const QString &path);
SongBookTemplate parse(const QByteArray &json);

// Throws SongBookError when the file cannot be written; a failed write leaves the old file.
void write(const SongBookTemplate &layout, const QString &path);
QByteArray serialize(const SongBookTemplate &layout);

} // namespace SongBookTemplateFile
