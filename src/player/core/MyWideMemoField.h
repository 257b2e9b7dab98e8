#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

// A memo column that holds text as raw UTF-16 little-endian code units, two
// bytes each, without byte-order mark or terminator (usergq.list): a blob in
// SQLite, bytea in PostgreSQL. Reading also takes a value stored as text (a
// row written by other means), so no saved list is ever unreadable.
namespace MyWideMemoField {

// The raw bytes of `text`.
QByteArray encode(const QString &text);

// The text of raw bytes: byte length / 2 code units (an odd last byte is dropped).
QString decode(const QByteArray &bytes);

// The value to bind when writing `text` into the column.
QVariant toStored(const QString &text);

// The text of a value read from the column (a blob of code units, or text).
QString fromStored(const QVariant &value);

} // namespace MyWideMemoField
