/*
 * Reads a DVD folder's IFO files with libdvdread into a plain value. read() checks the folder and
 * its VIDEO_TS.IFO, derives the root folder libdvdread opens, then reads the title table from the
 * video manager and the audio and subpicture attributes of each title set. Any failure returns at
 * once with a status and a detail text; the status is Ok only when every title set was read.
 * titleSetOf() and titleSet() then look up a title's set.
 */
#include "player/dvd/DvdDisc.h"

#include "player/dvd/DvdLog.h"

#include <QDir>
#include <QFileInfo>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// libdvdread's messages go to our log instead of the terminal.
void logFromLibrary(void *, dvd_logger_level_t level, const char *format, va_list args)
{
    // vsnprintf truncates a longer message to 511 characters and always ends it.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    // Library errors go to the info level only; everything else is debug.
    if (level == DVD_LOGGER_LEVEL_ERROR)
        qCInfo(lcDvd) << "libdvdread:" << text;
    else
        qCDebug(lcDvd) << "libdvdread:" << text;
}

// The logger passed to DVDOpen2 so every libdvdread message goes through logFromLibrary.
const dvd_logger_cb Logger = {&logFromLibrary};

// Deleters that let unique_ptr close the reader and the IFO handles on every return path of
// read().
struct ReaderCloser {
    void operator()(dvd_reader_t *reader) const { DVDClose(reader); }
};
struct IfoCloser {
    void operator()(ifo_handle_t *ifo) const { ifoClose(ifo); }
};

// Takes the two bytes of an IFO language code, high byte first, as letters; a code with a zero
// high byte or a byte that is not a letter gives empty text.
QString languageOf(uint16_t code)
{
    if (code < 0x100)
        return {};
    const char letters[2] = {char((code >> 8) & 0xff), char(code & 0xff)};
    if (!std::isalpha(static_cast<unsigned char>(letters[0])) || !std::isalpha(static_cast<unsigned char>(letters[1])))
        return {};
    return QString::fromLatin1(letters, 2).toLower();
}

} // namespace

int DvdDisc::formatCode(int ifoFormat, int quantization)
{
    // IFO audio formats: 0 AC-3, 2 MPEG-1, 3 MPEG-2 extended, 4 LPCM, 5 SDDS,
    // 6 DTS. For MPEG audio the quantization field says whether dynamic range
    // control is present.
    switch (ifoFormat) {
    case 0:
        return DvdAc3;
    case 2:
        return quantization ? DvdMpeg1Drc : DvdMpeg1;
    case 3:
        return quantization ? DvdMpeg2Drc : DvdMpeg2;
    case 4:
        return DvdLpcm;
    case 5:
        return DvdSdds;
    case 6:
        return DvdDts;
    default:
        return DvdOtherFormat;
    }
}

DvdDisc DvdDisc::read(const QString &folder)
{
    DvdDisc disc;
    // cleanPath drops a trailing slash, so the VIDEO_TS name check below sees the folder's own
    // name.
    disc.m_folder = QDir::cleanPath(folder);
    const QFileInfo info(disc.m_folder);
    if (folder.isEmpty() || !info.isDir()) {
        disc.m_detail = u"no folder "_s + folder;
        return disc;
    }
    const QDir dir(disc.m_folder);
    const QStringList ifo = dir.entryList({u"VIDEO_TS.IFO"_s}, QDir::Files);
    if (ifo.isEmpty()) {
        disc.m_detail = u"no VIDEO_TS.IFO in "_s + folder;
        return disc;
    }
    // libdvdread opens the disc's root, the folder above VIDEO_TS.
    disc.m_device = info.fileName().compare(u"VIDEO_TS"_s, Qt::CaseInsensitive) == 0
                        ? QDir::cleanPath(disc.m_folder + u"/.."_s)
                        : disc.m_folder;
    // From here on a failure means the folder looked like a DVD but libdvdread could not read it.
    disc.m_status = Status::VolumeInvalid;

    const std::unique_ptr<dvd_reader_t, ReaderCloser> reader(
        DVDOpen2(nullptr, &Logger, QFile::encodeName(disc.m_device).constData()));
    if (!reader) {
        disc.m_detail = u"libdvdread cannot open "_s + disc.m_device;
        return disc;
    }
    const std::unique_ptr<ifo_handle_t, IfoCloser> vmg(ifoOpen(reader.get(), 0));
    // Without the title table and the manager's attributes no title or set count can be read.
    if (!vmg || !vmg->tt_srpt || !vmg->vmgi_mat) {
        disc.m_detail = u"VIDEO_TS.IFO cannot be read"_s;
        return disc;
    }
    const int sets = vmg->vmgi_mat->vmg_nr_of_title_sets;
    // Title t+1 is stored at index t, which titleSetOf() relies on.
    for (int t = 0; t < vmg->tt_srpt->nr_of_srpts; ++t)
        disc.m_titleSets.append(vmg->tt_srpt->title[t].title_set_nr);
    if (disc.m_titleSets.isEmpty()) {
        disc.m_detail = u"the disc has no titles"_s;
        return disc;
    }
    // Title sets are numbered from 1; a single unreadable set makes the whole disc invalid.
    for (int n = 1; n <= sets; ++n) {
        const std::unique_ptr<ifo_handle_t, IfoCloser> vts(ifoOpen(reader.get(), n));
        if (!vts || !vts->vtsi_mat) {
            disc.m_detail = u"VTS_%1_0.IFO cannot be read"_s.arg(n, 2, 10, QLatin1Char('0'));
            return disc;
        }
        const vtsi_mat_t *mat = vts->vtsi_mat;
        TitleSet set;
        // At most 8 audio and 32 subpicture streams are read, the sizes of the navigator's stream
        // tables.
        for (int i = 0; i < mat->nr_of_vts_audio_streams && i < 8; ++i) {
            const audio_attr_t &a = mat->vts_audio_attr[i];
            DvdAudioAttributes attributes;
            // Only a language type of 1 carries a code; any other type gives empty text.
            attributes.language = a.lang_type == 1 ? languageOf(a.lang_code) : QString();
            attributes.format = formatCode(a.audio_format, a.quantization);
            attributes.sampleRate = a.sample_frequency == 1 ? 96000 : 48000;
            // The field holds one less than the count: 5 gives 6 channels.
            attributes.channels = a.channels + 1;
            set.audio.append(attributes);
        }
        for (int j = 0; j < mat->nr_of_vts_subp_streams && j < 32; ++j) {
            const subp_attr_t &s = mat->vts_subp_attr[j];
            set.subpictureLanguages.append(s.type == 1 ? languageOf(s.lang_code) : QString());
        }
        disc.m_sets.insert(n, set);
    }
    disc.m_status = Status::Ok;
    return disc;
}

int DvdDisc::titleSetOf(int title) const
{
    // Title 1 reads index 0; 0, a negative number or one past the count gives 0, which titleSet()
    // answers with null.
    return title >= 1 && title <= m_titleSets.size() ? m_titleSets.at(title - 1) : 0;
}

const DvdDisc::TitleSet *DvdDisc::titleSet(int number) const
{
    const auto it = m_sets.constFind(number);
    // The pointer points into m_sets and lives only as long as this DvdDisc is unchanged.
    return it == m_sets.constEnd() ? nullptr : &it.value();
}
