#pragma once
#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <zlib.h>

// Writes zip archives byte by byte, for tests and the fuzzing corpus, so that
// an archive can also say what no archiver would: names that leave the
// folder, sizes that lie, a huge entry of zeros deflated to a few hundred
// kilobytes (made in pieces, never held whole). Names are marked UTF-8.
class ZipWriter
{
public:
    void add(const QByteArray &name, const QByteArray &data, bool deflate = true)
    {
        Entry entry{name, std::uint16_t(deflate ? 8 : 0), 0, std::uint32_t(data.size()), std::uint32_t(data.size()),
                    {}};
        entry.crc = crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
        entry.stored = deflate ? deflated(data, 0) : data;
        entry.compressedSize = std::uint32_t(entry.stored.size());
        m_entries.append(entry);
    }
    // `count` zero bytes, deflated.
    void addZeros(const QByteArray &name, std::uint32_t count) { m_entries.append(zeros(name, count)); }
    // A folder entry ("name/").
    void addFolder(const QByteArray &name) { add(name, {}, false); }
    // The last entry says it unpacks to `size` bytes, whatever it holds.
    void declareSize(std::uint32_t size) { m_entries.last().size = size; }

    QByteArray data() const
    {
        QByteArray out, central;
        for (const Entry &e : m_entries) {
            const std::uint32_t offset = std::uint32_t(out.size());
            u32(out, 0x04034b50);
            header(out, e);
            u16(out, 0); // extra field
            out += e.name;
            out += e.stored;
            u32(central, 0x02014b50);
            u16(central, 20); // made by
            header(central, e);
            u16(central, 0); // extra field
            u16(central, 0); // comment
            u16(central, 0); // disk
            u16(central, 0); // internal attributes
            u32(central, 0); // external attributes
            u32(central, offset);
            central += e.name;
        }
        const std::uint32_t centralOffset = std::uint32_t(out.size());
        out += central;
        u32(out, 0x06054b50);
        u16(out, 0);
        u16(out, 0);
        u16(out, std::uint16_t(m_entries.size()));
        u16(out, std::uint16_t(m_entries.size()));
        u32(out, std::uint32_t(central.size()));
        u32(out, centralOffset);
        u16(out, 0); // comment
        return out;
    }

private:
    struct Entry {
        QByteArray name;
        std::uint16_t method;
        std::uint32_t crc;
        std::uint32_t compressedSize;
        std::uint32_t size;
        QByteArray stored;
    };

    static void u16(QByteArray &out, std::uint16_t v)
    {
        out += char(v & 0xFF);
        out += char(v >> 8);
    }
    static void u32(QByteArray &out, std::uint32_t v)
    {
        u16(out, std::uint16_t(v & 0xFFFF));
        u16(out, std::uint16_t(v >> 16));
    }
    // The fields local and central headers share, from "version needed" to
    // the name's length.
    static void header(QByteArray &out, const Entry &e)
    {
        u16(out, 20);
        u16(out, 0x0800); // names in UTF-8
        u16(out, e.method);
        u16(out, 0);    // time
        u16(out, 0x21); // 1 January 1980
        u32(out, e.crc);
        u32(out, e.compressedSize);
        u32(out, e.size);
        u16(out, std::uint16_t(e.name.size()));
    }

    // Raw deflate of `data`, followed by `zeroCount` zero bytes.
    static QByteArray deflated(const QByteArray &data, std::uint32_t zeroCount)
    {
        z_stream z{};
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        QByteArray out;
        const QByteArray chunk(1 << 20, '\0');
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        auto pump = [&](const QByteArray &in, int flush) {
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
            z.avail_in = uInt(in.size());
            do {
                z.next_out = reinterpret_cast<Bytef *>(buffer.data());
                z.avail_out = uInt(buffer.size());
                deflate(&z, flush);
                out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
            } while (z.avail_out == 0);
        };
        pump(data, Z_NO_FLUSH);
        for (std::uint32_t left = zeroCount; left > 0;) {
            const std::uint32_t n = std::min<std::uint32_t>(left, std::uint32_t(chunk.size()));
            pump(chunk.left(n), Z_NO_FLUSH);
            left -= n;
        }
        pump({}, Z_FINISH);
        deflateEnd(&z);
        return out;
    }

    static Entry zeros(const QByteArray &name, std::uint32_t count)
    {
        Entry entry{name, 8, 0, 0, count, deflated({}, count)};
        const QByteArray chunk(1 << 20, '\0');
        for (std::uint32_t left = count; left > 0;) {
            const std::uint32_t n = std::min<std::uint32_t>(left, std::uint32_t(chunk.size()));
            entry.crc = crc32(entry.crc, reinterpret_cast<const Bytef *>(chunk.constData()), n);
            left -= n;
        }
        entry.compressedSize = std::uint32_t(entry.stored.size());
        return entry;
    }

    QList<Entry> m_entries;
};
