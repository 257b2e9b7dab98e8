#pragma once
#include "manager/LibraryGenerator.h"

#include <QWidget>

class GeneratorRunner;
class ManagerData;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The "Auto Search" page: main folders, filter list, help, and the rebuild,
// which runs off the user-interface thread while the lists follow it.
class GeneratorPage : public QWidget
{
    Q_OBJECT
public:
    GeneratorPage(ManagerData &data, QString playerServerName, QWidget *parent = nullptr);

    bool isRunning() const;

    // The main folders as listed; the list is kept in the configuration file
    // at every change and read back when the page is made.
    QStringList mainFolders() const;
    // Marks listed folders that do not exist now; returns them.
    QStringList missingMainFolders();
    // Adds a chosen folder as the chooser gives it: a trailing separator is
    // dropped, blank text is ignored; a folder that does not exist or is
    // listed already is refused with a message. True when added.
    bool addMainFolder(const QString &chosen);

    QStringList filterList() const;
    void setFilterList(const QStringList &entries);

    QString statusText() const;
    // The text beside the status: songs found so far, and after a rebuild
    // that kept the codes, how many are new and how many were removed.
    QString songCountText() const;

    // No rebuild: the library cannot be written.
    void setReadOnly(bool readOnly);

    // Handlers of the page's controls.
    void Button_ADDdirClick();
    void Button_DelClick();
    void Button_MakeClick();
    void ButtonADDClick();
    void N_RemoveClick();

signals:
    void runStarting(); // before the rebuild touches the library
    void runFinished(const GeneratorResult &result);
    void sampleRequested(); // "&Sample"
    void closeRequested();  // "&Back"

private:
    void appendMainFolder(const QString &path);
    void loadMainFolders();
    void rememberMainFolders();
    QWidget *buildFolderColumn();
    QWidget *buildFilterColumn();
    void onMainFolderStarted(int index, const QString &folder, const QStringList &artistFolders);
    void onArtistFolderStarted(int index);
    void onSongsFound(int songs);
    void onFinished(const GeneratorResult &result);
    void setStatus(const QString &text);

    ManagerData &m_data;
    QString m_playerServerName;
    GeneratorRunner *m_runner = nullptr;
    bool m_readOnly = false;

    QListWidget *ListBox1 = nullptr;       // main folders
    QListWidget *ListBox2 = nullptr;       // artist folders of the main folder being scanned
    QListWidget *ListBox_Filter = nullptr; // extensions to skip
    QLineEdit *Edit1a = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button_Make = nullptr;
    QLabel *Lab_infor = nullptr;
    QProgressBar *ProgressBar_Songs = nullptr;

    // The loudness of the songs, measured after every rebuild in the
    // background; stopping keeps what was measured.
public:
    void Button_StopLoudnessClick();
    bool isMeasuring() const;
    // The songs the last measuring left out, each named with the reason.
    QStringList notMeasured() const;

private:
    void startMeasuring();
    class LoudnessRunner *m_loudness = nullptr;
    QProgressBar *ProgressBar_Loudness = nullptr;
    QPushButton *Button_StopLoudness = nullptr;
    QListWidget *List_NotMeasured = nullptr;
};
