/*
 * Runs the artist page's count and page queries on the gxflb table and maps the rows onto eight
 * photo slots. Each search or filter goes through reopen, which counts the matches and loads page
 * 1; pageDown and pageUp reload the rows in place. Each of these restores its earlier state when
 * the database throws. Photos are found in a lower-cased listing of the photo folder, built on
 * first use and built again after showAll.
 */
#include "player/core/ArtistBrowser.h"

#include "player/core/SongSearch.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
const QString PhotoFolder = u"Singers"_s;
const QString FallbackPicture = u"ORBGXBase.jpg"_s;
// By Serial (empty ones first), then by name, letter case aside, the same on both engines.
QString listOrder(const SqlDialect &dialect)
{
    // swanid comes last, so artists with equal serial and name still have a fixed order and
    // limit/offset pages do not overlap.
    return dialect.nullsFirst(u"serial"_s) + u", "_s + dialect.textOrder(u"name"_s) + u", swanid"_s;
}
} // namespace

ArtistBrowser::ArtistBrowser(const Database &library, const QString &programFolder)
    : m_db(library)
    , m_kept(library)
    , m_folder(programFolder)
{}

void ArtistBrowser::showAll()
{
    // Photos added since the page was last opened are found again.
    m_photosListed = false;
    // Ordered by swanid only, unlike search and filter.
    reopen({QString(), {}, u"swanid"_s});
}

bool ArtistBrowser::search(const QString &typed, quint16 languageId)
{
    if (typed.trimmed().isEmpty())
        return false;
    // The py column is searched on a Chinese system, name otherwise; the typed text goes into
    // bound values, not into the SQL.
    const QString column = SongFilter::isChineseSystem(languageId) ? u"py"_s : u"name"_s;
    const SongSearch::Statement match = SongSearch::prefixCondition(m_db.dialect(), column, typed);
    reopen({match.sql, match.values, listOrder(m_db.dialect())});
    return true;
}

void ArtistBrowser::filter(Filter which)
{
    switch (which) {
    case Filter::Female:
        reopen({u"sex = false"_s, {}, listOrder(m_db.dialect())});
        break;
    case Filter::Male:
        reopen({u"sex = true"_s, {}, listOrder(m_db.dialect())});
        break;
    case Filter::Group:
        reopen({u"zh = true"_s, {}, listOrder(m_db.dialect())});
        break;
    case Filter::All:
        reopen({QString(), {}, listOrder(m_db.dialect())});
        break;
    }
}

void ArtistBrowser::reopen(const Query &query)
{
    const QString where = query.where.isEmpty() ? QString() : u" where "_s + query.where;
    // Counted before any state changes, so a failing count throws with nothing altered.
    const int count = m_kept.scalar(u"select count(*) from gxflb"_s + where, query.values).toInt();
    const Query previous = m_query;
    const int previousCount = m_count;
    const int previousPage = m_page;
    m_query = query;
    m_count = count;
    // Page 0 means no artist; loadPage then leaves the row list empty.
    m_page = count > 0 ? 1 : 0;
    try {
        loadPage();
    } catch (...) {
        // What was shown stays shown.
        m_query = previous;
        m_count = previousCount;
        m_page = previousPage;
        throw;
    }
}

void ArtistBrowser::loadPage()
{
    QList<std::pair<int, QString>> rows;
    if (m_page > 0) {
        const QString where = m_query.where.isEmpty() ? QString() : u" where "_s + m_query.where;
        // The page's bounds are our numbers and stand in the statement (a
        // plan made for any limit counts on a tenth of the artists); the
        // first page is kept, a later one prepared for its run only.
        const QString sql = u"select swanid, name from gxflb"_s + where + u" order by "_s + m_query.order
                            + u" limit %1 offset %2"_s.arg(SlotsPerPage).arg((m_page - 1) * SlotsPerPage);
        const auto read = [&](QSqlQuery &query) {
            rows.clear(); // a run tried again starts over
            while (query.next())
                rows.append({query.value(0).toInt(), query.value(1).toString()});
        };
        if (m_page == 1) {
            m_kept.run(sql, m_query.values, read);
        } else {
            QSqlQuery query = m_db.exec(sql, m_query.values);
            read(query);
        }
    }
    // Assigned only after the read succeeded, so a throw leaves the old rows in place.
    m_rows = rows;
}

bool ArtistBrowser::pageDown()
{
    // pageCount is 0 when there is no artist, so from page 0 there is no next page.
    if (m_page >= pageCount())
        return false;
    ++m_page;
    try {
        loadPage();
    } catch (...) {
        --m_page;
        throw;
    }
    return true;
}

bool ArtistBrowser::pageUp()
{
    if (m_page <= 1)
        return false;
    --m_page;
    try {
        loadPage();
    } catch (...) {
        ++m_page;
        throw;
    }
    return true;
}

std::array<ArtistSlot, ArtistBrowser::SlotsPerPage> ArtistBrowser::pageSlots() const
{
    std::array<ArtistSlot, SlotsPerPage> result;
    const QString fallback = fallbackPhoto();
    for (std::size_t k = 0; k < result.size(); ++k) {
        ArtistSlot &slot = result[k];
        slot.photoPath = fallback;
        // Slots past the last row keep id 0, no name and the fallback photo path.
        if (qsizetype(k) >= m_rows.size())
            continue;
        slot.swanId = m_rows[qsizetype(k)].first;
        slot.name = m_rows[qsizetype(k)].second;
        const QString photo = photoOf(slot.name);
        if (!photo.isEmpty()) {
            slot.photoPath = photo;
            slot.isFallback = false;
        }
    }
    return result;
}

SongFilter ArtistBrowser::songsOfSlot(int slot) const
{
    // Slots are numbered from 1; 0, a negative number or one past the rows shown gives an empty
    // filter.
    if (slot < 1 || slot > m_rows.size())
        return {};
    return SongFilter::byArtist(m_rows[slot - 1].first);
}

QString ArtistBrowser::photoOf(const QString &name) const
{
    if (name.isEmpty())
        return {};
    // The folder is listed once per showAll; photos added afterwards are found only after the next
    // showAll.
    if (!m_photosListed) {
        m_photos.clear();
        const QDir folder(ProgramFolder::resolve(m_folder, PhotoFolder));
        const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Readable);
        for (const QFileInfo &file : files)
            m_photos.insert(file.fileName().toLower(), file.filePath());
        m_photosListed = true;
    }
    // A name that cannot be a file name (one with a '/') finds nothing.
    return m_photos.value((name + u".jpg"_s).toLower());
}

QString ArtistBrowser::fallbackPhoto() const
{
    const QString path = ProgramFolder::resolve(m_folder, FallbackPicture);
    return QFileInfo(path).isFile() ? path : QString();
}
