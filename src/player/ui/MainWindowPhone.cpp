// The main window's part in the phone page: the server starts with the
// databases when the venue turned the page on, its QR code shows on the home
// page, and the room key changes from the menu and when the queue is emptied
// at close. The page's logic lives in player/phone.
#include "player/core/QueueModel.h"
#include "player/core/SongFilter.h"
#include "player/ui/HomePage.h"
#include "player/ui/MainWindow.h"
#include "player/ui/PlayerUiLog.h"
#include "player/ui/QueueViews.h"
#include "shared/SharedConfig.h"
#include "shared/SystemLanguage.h"

#include <QAction>
#include <QMenu>

namespace {
// The phone page's texts on the room's screen, in the system's language.
QString phoneText(const char *english, const char *chinese)
{
    return SongFilter::isChineseSystem(SystemLanguage::current()) ? QString::fromUtf8(chinese)
                                                                  : QString::fromUtf8(english);
}
} // namespace

void TFormMain::connectPhonePage()
{
    // The phone page's code on the home page; a phone's change in the grids.
    connect(m_session.get(), &RoomSession::phonePageChanged, this, [this](const QUrl &url) {
        m_home->showPhoneCode(url, phoneText("Scan to choose songs on your phone", "手机扫码点歌"));
    });
    connect(m_session.get(), &RoomSession::phoneRemoteAction, this, &TFormMain::performAction);
    connect(m_session.get(), &RoomSession::queueChangedByPhone, this, [this](int cursorXh) {
        // The grids read the queue again; whoever holds the remote keeps their row.
        reopenQueueViews();
        const QueueModel *grid = m_queueViews->playListModel();
        const int row = grid->rowOfXh(cursorXh);
        qCInfo(lcPlayerUi).noquote() << "a phone changed the play list:" << grid->rowCount() << "entries, entry"
                                     << cursorXh << (row >= 0 ? grid->entries().at(row).songName : QString());
    });
}

void TFormMain::showPhonePage()
{
    const SharedConfig::PhonePage settings = SharedConfig::readPhonePage(m_folder);
    if (QAction *item = m_popup->findChild<QAction *>(QStringLiteral("Menu_PhoneKey"))) {
        item->setText(phoneText("New Phone Key", "更换点歌二维码"));
        item->setVisible(settings.enabled);
    }
}

void TFormMain::Menu_PhoneKeyClick()
{
    m_session->renewPhoneKey();
}
