#pragma once
#include "player/core/KeptStatements.h"
#include "player/core/SongFilter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <array>

class Database;

// One photo slot of the artist page.
struct ArtistSlot {
    int swanId = 0;    // 0 for an empty slot
    QString name;      // empty for an empty slot
    QString photoPath; // the artist's photo, else the fallback picture; empty when neither exists
    bool isFallback = true;

    bool isEmpty() const { return name.isEmpty(); }
};

// The artist browser's queries and paging: artists eight at a time, narrowed
// by the first letters of their initials (or names), by gender or group.
// Photos are "Singers/" + name + ".jpg" in the program folder, the fallback
// "ORBGXBase.jpg" beside the programs, both matched without regard to case.
// Database failures throw SqlError and leave the artists shown as they were.
class ArtistBrowser
{
public:
    static constexpr int SlotsPerPage = 8;
    enum class Filter { All, Female, Male, Group };

    // `library` must outlive the browser.
    ArtistBrowser(const Database &library, const QString &programFolder);

    // Opening the page: every artist, in the table's order.
    void showAll();

    // A search box change: artists whose initials (on a Chinese system,
    // languageId 0x0404/0x0804) or names begin with the text, ordered by
    // their Serial, then name. A blank text changes nothing (returns false).
    bool search(const QString &typed, quint16 languageId);

    // The gender and group buttons; ordered by Serial, then name.
    void filter(Filter filter);

    int artistCount() const { return m_count; }
    int pageCount() const { return (m_count + SlotsPerPage - 1) / SlotsPerPage; }
    // The page shown, from 1; 0 when there is no artist.
    int page() const { return m_page; }

    // Next / previous page; false (nothing changes) on the last / first page.
    bool pageDown();
    bool pageUp();

    // The eight slots of the page shown, slot 1 first. Slots after the last
    // artist are empty and show the fallback picture.
    std::array<ArtistSlot, SlotsPerPage> pageSlots() const;

    // The songs of the artist in slot `slot` (1..8); no filter for an empty slot.
    SongFilter songsOfSlot(int slot) const;

    // The photo of an artist named `name`, or empty when there is none.
    QString photoOf(const QString &name) const;
    // The fallback picture, or empty when it is missing.
    QString fallbackPhoto() const;

private:
    struct Query {
        QString where;
        QVariantList values;
        QString order;
    };
    void reopen(const Query &query);
    void loadPage();

    const Database &m_db;
    // The page's statements, each prepared once (a search's count and page
    // are asked again with every letter typed).
    KeptStatements m_kept;
    QString m_folder;
    Query m_query;
    int m_count = 0;
    int m_page = 0;
    QList<std::pair<int, QString>> m_rows; // the page shown: SwanID, name
    mutable bool m_photosListed = false;
    mutable QHash<QString, QString> m_photos; // lower-case name -> file
};
