#pragma once
#include "shared/KeyMapFile.h"

#include <QList>
#include <QWidget>

#include <span>

class QGridLayout;
class QLabel;
class QPushButton;
class QLineEdit;

// The "Remote Control Setting" tab: the fifteen key boxes of the key map
// file, the two of the key change, the four of the chart pages and "Use my
// key", reloaded from the file on every visit when it exists.
class RemoteKeyTab : public QWidget
{
    Q_OBJECT
public:
    explicit RemoteKeyTab(QString programFolder, QWidget *parent = nullptr);

    // The tab was selected: hide "Save OK" and load the file, if there is one.
    void loadKeyMap();
    QStringList values() const;
    // The two key-change boxes ("Key up", "Key down"), saved after the fifteen.
    QStringList keyChangeValues() const;
    // The four chart boxes ("Top songs" ... "Disco"), saved after the key change.
    QStringList chartValues() const;
    // The "Use my key" box, saved after the charts.
    QStringList offerValues() const;
    bool saveOkShown() const;
    // The note shown with "Save OK": the players read the keys when they next start.
    static const QString SaveNote;

    void Btn3_SaveClick();
    // Shows the key map but does not write it.
    void setReadOnly(bool readOnly);
    void Edit1Change();

private:
    QWidget *buildKeyHelp();
    // One box per key, named Edit<row + 1>, under its caption.
    QList<QLineEdit *> addBoxes(QGridLayout *grid, int firstRow, std::span<const KeyMapFile::RemoteKey> keys,
                                const QStringList &defaults);

    QString m_folder;
    QList<QLineEdit *> m_boxes;
    QList<QLineEdit *> m_keyChangeBoxes;
    QList<QLineEdit *> m_chartBoxes;
    QList<QLineEdit *> m_offerBoxes;
    QLabel *Lab_SaveOK = nullptr;
    QLabel *Lab_SaveNote = nullptr; // beside "Save OK": when the players take the keys
    QPushButton *Btn3_Save = nullptr;
    bool m_readOnly = false;
};
