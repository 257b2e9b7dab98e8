#pragma once
#include "shared/DatabaseConfig.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// A memo column that holds text as raw UTF-16 little-endian code units, two
// bytes each, without byte-order mark or terminator (usergq.list).
//
// SQLite keeps the bytes as a blob in the column. PostgreSQL's text columns
// cannot hold such bytes (they are UTF-8 and refuse NUL), so there the column
// keeps the same code units as text. Reading takes either form.
namespace MyWideMemoField {

// The raw bytes of `text`.
QByteArray encode(const QString &text);

// The text of raw bytes: byte length / 2 code units (an odd last byte is dropped).
QString decode(const QByteArray &bytes);

// The value to bind when writing `text` into the column on `engine`.
QVariant toStored(const QString &text, DatabaseConfig::Engine engine);

// The text of a value read from the column (a blob of code units, or text).
QString fromStored(const QVariant &value);

} // namespace MyWideMemoField
