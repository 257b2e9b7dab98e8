/*
 * Works out the page for HOME, BACK, PLAY LIST and pad actions from three pieces of state: the
 * level counter, whether the song list came from a pad, and the page left for the play list.
 */
#include "player/core/PageNavigation.h"

PageNavigation::Step PageNavigation::home()
{
    m_level = 0;
    m_listFromPad = false;
    m_pageBeforeList = NoPage;
    return {Home, true, false};
}

PageNavigation::Step PageNavigation::openPad()
{
    m_level = 2;
    m_listFromPad = false;
    return {Pads, false, false};
}

PageNavigation::Step PageNavigation::songListFromPad()
{
    m_listFromPad = true;
    return {SongList, false, false};
}

PageNavigation::Step PageNavigation::playList(int currentPage)
{
    // Only the first PLAY LIST press records a page, so pressing it again on the play list keeps
    // BACK's target.
    if (m_pageBeforeList == NoPage)
        m_pageBeforeList = currentPage;
    return {PlayList, false, false};
}

PageNavigation::Step PageNavigation::back(int currentPage)
{
    if (currentPage == PlayList) {
        const int page = m_pageBeforeList == NoPage ? Home : m_pageBeforeList;
        m_pageBeforeList = NoPage;
        return {page, false, false};
    }
    switch (m_level) {
    case 0:
    case 255:
    case 254:
        // The counter runs down from 0 (wrapping); the third BACK asks to quit.
        --m_level;
        // BACK takes the counter from 0 to 255, then 254, then 253; that third press resets it to
        // 0 and asks to quit.
        if (m_level == 253) {
            m_level = 0;
            return {-1, false, true};
        }
        return {};
    case 2:
        if (m_listFromPad) {
            m_listFromPad = false;
            return {Pads, false, false};
        }
        m_level = 0;
        return {Home, true, false};
    default:
        return {};
    }
}
