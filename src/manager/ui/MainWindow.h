#pragma once
#include "manager/core/ManagerData.h"

#include <QMainWindow>

#include <memory>

class LibraryTab;
class QActionGroup;
class QTabWidget;
class RemoteKeyTab;
class SettingsTab;
class TFormLogin;

// Where the main window finds its files and its player, and whether it asks
// for a login when first shown (tests log in by hand).
struct ManagerContext {
    QString programFolder;
    QString playerServerName;
    bool loginOnShow = true;
    static ManagerContext standard(); // the program folder and this session's player
};

// Tunekeep's main window: the library, settings and remote-control tabs, the
// menu, and the login dialog it asks for when first shown.
class TForm_Auto : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm_Auto(ManagerContext context, QWidget *parent = nullptr);
    ~TForm_Auto() override;

    // Asks for the login first (when the context says so) and shows the
    // window only after a good one; false when the user quit instead.
    bool start();
    // What the user is told once at start when the program folder cannot be written to.
    QString readOnlyMessage() const;

    QString skinName() const { return m_skinName; }
    // The skins-menu entry carrying the check mark; empty when none does.
    QString checkedSkinEntry() const;

    TFormLogin *loginDialog() const { return m_login; }
    LibraryTab *libraryTab() const { return m_library; }
    SettingsTab *settingsTab() const { return m_settings; }
    RemoteKeyTab *remoteKeyTab() const { return m_remoteKeys; }
    QTabWidget *pageControl() const { return PageControl1; }
    ManagerData &data() { return m_data; }

    // Menu commands.
    void Menu_PasswordChangeClick();
    void Menu_SkinClick(const QString &skinName);
    void Menu_PrintClick();
    void Menu_HelpClick();
    void Menu_HomePageClick();
    void Menu_AboutClick();
    void PageControl1Change(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void readSkin();
    void saveOnClose();

    ManagerContext m_context;
    ManagerData m_data;
    QString m_skinName;
    bool m_shownOnce = false;
    int m_currentTab = 0;
    QTabWidget *PageControl1 = nullptr;
    LibraryTab *m_library = nullptr;
    SettingsTab *m_settings = nullptr;
    RemoteKeyTab *m_remoteKeys = nullptr;
    QActionGroup *m_skinGroup = nullptr;
    TFormLogin *m_login = nullptr;
};
