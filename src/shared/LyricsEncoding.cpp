#include "shared/LyricsEncoding.h"

#include <QStringDecoder>

#include <array>
#include <map>
#include <memory>
#include <uchardet.h>

namespace {

struct Mark {
    QByteArrayView bytes;
    const char *name;
};

// UTF-32LE before UTF-16LE: its mark begins with the other's.
const std::array<Mark, 6> Marks = {{
    {QByteArrayView("\xEF\xBB\xBF", 3), "UTF-8"},
    {QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {QByteArrayView("\xFF\xFE", 2), "UTF-16LE"},
    {QByteArrayView("\xFE\xFF", 2), "UTF-16BE"},
    {QByteArrayView("\x84\x31\x95\x33", 4), "GB18030"},
}};

// Opening an ICU converter costs more than decoding a lyric line, and MIDI
// files decode one syllable at a time: keep one decoder per name and thread.
QStringDecoder &decoderFor(const QByteArray &name)
{
    thread_local std::map<QByteArray, std::unique_ptr<QStringDecoder>> decoders;
    std::unique_ptr<QStringDecoder> &decoder = decoders[name];
    if (!decoder)
        decoder = std::make_unique<QStringDecoder>(name.constData(), QStringDecoder::Flag::Stateless);
    decoder->resetState();
    return *decoder;
}

bool decodesCleanly(const QByteArray &name, const QByteArray &bytes)
{
    QStringDecoder &decoder = decoderFor(name);
    if (!decoder.isValid())
        return false;
    const QString text = decoder.decode(bytes); // decode() is lazy: the conversion runs here
    return !decoder.hasError();
}

// Labels compared in upper case without '-', '_' and blanks.
QByteArray squeezed(QByteArrayView label)
{
    QByteArray out;
    for (const char c : label)
        if (c != '-' && c != '_' && c != ' ' && c != '\t')
            out += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return out;
}

} // namespace

LyricsEncoding LyricsEncoding::of(const QByteArray &bytes, QByteArrayView declared, quint16 languageId)
{
    for (const Mark &mark : Marks)
        if (QByteArrayView(bytes).startsWith(mark.bytes))
            return {mark.name, Basis::ByteOrderMark, mark.bytes.size()};
    if (QByteArray name = fromLabel(declared); !name.isEmpty() && decoderFor(name).isValid())
        return {name, Basis::Declared, 0};
    const QByteArray local = codePage(languageId);
    if (QByteArray name = detect(bytes); !name.isEmpty()) {
        // The detector answers Latin-1 for a short line of any 8-bit text; in a
        // venue whose code page is a double-byte one that reads the line, the
        // line is far more likely in that code page.
        const bool doubleByte = local == "GB18030" || local == "Big5" || local == "Shift_JIS" || local == "windows-949";
        if (!(name == "windows-1252" && doubleByte && decodesCleanly(local, bytes)))
            return {name, Basis::Detected, 0};
    }
    return {local, Basis::CodePage, 0};
}

QString LyricsEncoding::decode(const QByteArray &bytes) const
{
    const QByteArray body = bytes.mid(bomLength);
    QStringDecoder &decoder = decoderFor(name);
    if (!decoder.isValid())
        return QString::fromLatin1(body);
    return decoder.decode(body);
}

QString LyricsEncoding::decodeText(const QByteArray &bytes, QByteArrayView declared, quint16 languageId)
{
    return of(bytes, declared, languageId).decode(bytes);
}

QByteArray LyricsEncoding::fromLabel(QByteArrayView label)
{
    const QByteArray key = squeezed(label);
    if (key.isEmpty())
        return {};
    static const std::map<QByteArray, QByteArray> Names = {
        {"UTF8", "UTF-8"},
        {"UTF16", "UTF-16"},
        {"UTF16LE", "UTF-16LE"},
        {"UTF16BE", "UTF-16BE"},
        {"GB18030", "GB18030"},
        {"GBK", "GB18030"},
        {"GB2312", "GB18030"},
        {"CP936", "GB18030"},
        {"EUCCN", "GB18030"},
        {"BIG5", "Big5"},
        {"CP950", "Big5"},
        {"BIG5HKSCS", "Big5-HKSCS"},
        {"SHIFTJIS", "Shift_JIS"},
        {"SJIS", "Shift_JIS"},
        {"CP932", "Shift_JIS"},
        {"MS932", "Shift_JIS"},
        {"WINDOWS31J", "Shift_JIS"},
        {"EUCJP", "EUC-JP"},
        {"EUCKR", "windows-949"},
        {"CP949", "windows-949"},
        {"UHC", "windows-949"},
        {"KSC5601", "windows-949"},
        {"WINDOWS949", "windows-949"},
        {"MS949", "windows-949"},
        {"TIS620", "windows-874"},
        {"WINDOWS874", "windows-874"},
        {"LATIN1", "windows-1252"},
        {"ISO88591", "windows-1252"},
        {"ANSI", "windows-1252"},
        {"ISO885915", "ISO-8859-15"},
        {"KOI8R", "KOI8-R"},
        {"CP874", "windows-874"},
    };
    if (const auto found = Names.find(key); found != Names.end())
        return found->second;
    // The Windows code pages by number: CP1250..CP1258, WINDOWS-1250...
    for (const QByteArrayView prefix : {QByteArrayView("CP"), QByteArrayView("WINDOWS")}) {
        if (!key.startsWith(prefix))
            continue;
        bool ok = false;
        const int number = key.mid(prefix.size()).toInt(&ok);
        if (ok && number >= 1250 && number <= 1258)
            return "windows-" + QByteArray::number(number);
    }
    return {};
}

QByteArray LyricsEncoding::fromWindowsCharset(int charset)
{
    switch (charset) {
    case 128:
        return "Shift_JIS";
    case 129:
        return "windows-949";
    case 134:
        return "GB18030";
    case 136:
        return "Big5";
    case 161:
        return "windows-1253";
    case 162:
        return "windows-1254";
    case 163:
        return "windows-1258";
    case 177:
        return "windows-1255";
    case 178:
        return "windows-1256";
    case 186:
        return "windows-1257";
    case 204:
        return "windows-1251";
    case 222:
        return "windows-874";
    case 238:
        return "windows-1250";
    default:
        return {};
    }
}

QByteArray LyricsEncoding::codePage(quint16 languageId)
{
    const int primary = languageId & 0x3FF;
    const int sub = languageId >> 10;
    switch (primary) {
    case 0x04: // Chinese: Taiwan, Hong Kong, Macau and "traditional" use Big5
        return sub == 1 || sub == 3 || sub == 5 || sub == 0x1F ? "Big5" : "GB18030";
    case 0x11:
        return "Shift_JIS";
    case 0x12:
        return "windows-949";
    case 0x05:
    case 0x0E:
    case 0x15:
    case 0x18:
    case 0x1B:
    case 0x1C:
    case 0x24:
        return "windows-1250"; // Czech, Hungarian, Polish, Romanian, Slovak, Albanian, Slovenian
    case 0x02:
    case 0x19:
    case 0x22:
    case 0x23:
    case 0x2F:
        return "windows-1251"; // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian
    case 0x08:
        return "windows-1253";
    case 0x1F:
        return "windows-1254";
    case 0x0D:
        return "windows-1255";
    case 0x01:
    case 0x20:
    case 0x29:
        return "windows-1256"; // Arabic, Urdu, Persian
    case 0x25:
    case 0x26:
    case 0x27:
        return "windows-1257"; // Estonian, Latvian, Lithuanian
    case 0x2A:
        return "windows-1258";
    case 0x1E:
        return "windows-874";
    default:
        return "windows-1252";
    }
}

QByteArray LyricsEncoding::detect(const QByteArray &bytes)
{
    // Valid UTF-8 is UTF-8 (plain ASCII included): other encodings of real
    // text almost never form it, and the detector needs more text to say so.
    if (decodesCleanly("UTF-8", bytes))
        return "UTF-8";
    // Making a detector costs more than running it on a lyric file: one a thread.
    thread_local const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (!detector)
        return {};
    uchardet_reset(detector.get());
    if (uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    // The detector's names for the six we accept (and their near relatives).
    static const std::map<QByteArray, QByteArray> Accepted = {
        {"GB18030", "GB18030"},           {"GB2312", "GB18030"},          {"BIG5", "Big5"},
        {"SHIFT_JIS", "Shift_JIS"},       {"EUC-KR", "windows-949"},      {"UHC", "windows-949"},
        {"WINDOWS-1252", "windows-1252"}, {"ISO-8859-1", "windows-1252"}, {"ISO-8859-15", "windows-1252"},
    };
    const auto found = Accepted.find(QByteArray(uchardet_get_charset(detector.get())).toUpper());
    // A guess the bytes do not fit is no answer.
    if (found == Accepted.end() || !decodesCleanly(found->second, bytes))
        return {};
    return found->second;
}
