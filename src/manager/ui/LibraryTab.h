#pragma once
#include <QWidget>

class GeneratorPage;
class ListPage;
class ManagerData;
class QButtonGroup;
class QStackedWidget;

// The first tab: page buttons on the left ("Auto Search", "Media List",
// "Artist List") and the page they show. Only the grid of the visible list
// page is attached to the library.
class LibraryTab : public QWidget
{
    Q_OBJECT
public:
    enum Page { AutoSearch, MediaList, ArtistList };

    LibraryTab(ManagerData &data, const QString &playerServerName, QWidget *parent = nullptr);

    // Shows a page; false (the page stays) when the visible grid has unsaved
    // changes the user does not want to leave.
    bool showPage(Page page);
    // The visible grid's unsaved changes, saved or dropped as the user answers.
    bool settleEdits();
    Page currentPage() const;
    void detachGrids();

    GeneratorPage *generatorPage() const { return m_generator; }
    ListPage *songList() const { return m_songs; }
    ListPage *artistList() const { return m_artists; }

private:
    void setRunning(bool running);

    ManagerData &m_data;
    QButtonGroup *m_buttons = nullptr;
    QStackedWidget *m_pages = nullptr;
    GeneratorPage *m_generator = nullptr;
    ListPage *m_songs = nullptr;
    ListPage *m_artists = nullptr;
};
