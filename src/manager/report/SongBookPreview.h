#pragma once
#include "manager/report/SongBook.h"
#include "manager/report/SongBookExport.h"

#include <QDialog>
#include <QPrinter>

class PageView;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

// The preview of a freshly prepared book: print, page set-up, zoom, page
// navigation, search and the exports.
class SongBookPreview : public QDialog
{
    Q_OBJECT
public:
    explicit SongBookPreview(SongBook book, QWidget *parent = nullptr);

    const SongBook &book() const { return m_book; }
    int currentPage() const;
    void showPage(int page);
    void setZoom(double zoom);

    // Finds the next song containing `text` after the last match and shows its page.
    bool findNext(const QString &text);
    int lastFoundRow() const { return m_foundRow; }

    // Writes the book; on failure shows the message and returns false.
    bool exportTo(SongBookExport::Format format, const QString &path);

    // Saves the prepared book, edits included, to a file of ours, or loads
    // one in place of the book shown; on failure shows the message and
    // returns false (a failed load keeps the book shown).
    bool savePrepared(const QString &path);
    bool openPrepared(const QString &path);

    // Gives an object of a prepared page a new text, for the preview, the
    // print and the exports.
    void editText(const PageObject &object, const QString &text);

private slots:
    void print();
    void pageSetup();
    void chooseExport(SongBookExport::Format format);
    void zoomChosen(int index);
    void searchClicked();
    void saveClicked();
    void openClicked();
    void pageDoubleClicked(const QPointF &mm);

private:
    void buildToolBar();
    void updatePageControls();
    void fitWidth();
    void showError(const QString &message);

    SongBook m_book;
    QPrinter m_printer;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    int m_foundRow = -1;
    QString m_foundText;
};
