#pragma once

// Where the room's window goes on HOME, BACK and PLAY LIST, and the page
// levels behind it: the home page is level 0, a pad (code, name, artist,
// services) level 2, and a song list reached from a pad goes back to it.
// BACK pressed three times on the home page asks to quit. No widgets: the
// window shows the page a step names.
class PageNavigation
{
public:
    enum Page { Home = 0, SongList = 1, Pads = 2, PlayList = 3 };
    static constexpr int NoPage = 100;

    // What the window does for a step.
    struct Step {
        int page = -1;          // the page to show; -1: the page stays
        bool clearHome = false; // the HOME field empties
        bool askToQuit = false; // the quit dialog opens
        bool operator==(const Step &) const = default;
    };

    // HOME: the home page, and BACK counts from the start.
    Step home();
    // A pad opens on the pads page.
    Step openPad();
    // A pad's search shows the song list; BACK returns to the pad.
    Step songListFromPad();
    // PLAY LIST from `currentPage`; BACK returns there.
    Step playList(int currentPage);
    // BACK on `currentPage`.
    Step back(int currentPage);

    int level() const { return m_level; }
    bool listFromPad() const { return m_listFromPad; }
    int pageBeforeList() const { return m_pageBeforeList; }

private:
    unsigned char m_level = 0; // 0, then 255 and 254 as BACK is pressed on the home page
    bool m_listFromPad = false;
    int m_pageBeforeList = NoPage;
};
