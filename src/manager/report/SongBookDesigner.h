#pragma once
#include "manager/report/SongBook.h"
#include "manager/report/SongBookTemplate.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class ColorButton;
class FontEditor;
class PageView;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class TextBoxEditor;

// The designer: edits the template (page, captions, headings, columns,
// picture, footer) beside a live preview of the first page, and saves it back
// to its file.
class SongBookDesigner : public QDialog
{
    Q_OBJECT
public:
    using SampleBook = std::function<SongBook(const SongBookTemplate &)>;

    SongBookDesigner(const SongBookTemplate &layout, QString path, SampleBook sample, QWidget *parent = nullptr);

    SongBookTemplate currentTemplate() const;
    // The book the preview beside the fields shows.
    const SongBook &previewBook() const { return m_previewBook; }
    // Embeds a picture file in the header; false when it is not a picture.
    bool setPictureFile(const QString &file);

    // True when the fields differ from what was loaded or last saved.
    bool hasChanges() const;
    // The warning line about columns that do not fit the page; empty when they fit.
    QString fitWarning() const;

public slots:
    // Writes the template to its file. Columns that do not fit the page are
    // written only after a confirmation; when the file cannot be written the
    // message offers another file, and false means the designer stays open
    // with every change.
    bool save();
    // Writes the template to `file` instead of its own; false with the message shown on failure.
    bool saveAs(const QString &file);
    // Close, the close box and Esc: unsaved changes ask Save / Discard / Cancel.
    void reject() override;

private slots:
    void scheduleRefresh();
    void refreshPreview();
    void choosePicture();

private:
    QWidget *buildPageTab();
    QWidget *buildHeaderTab();
    QWidget *buildColumnsTab();
    QWidget *buildFooterTab();
    void loadTemplate(const SongBookTemplate &layout);
    void loadColumns(const QList<BookColumn> &columns);
    QList<BookColumn> columnsFromTable() const;
    void showPicture();
    bool writeTo(const QString &file, QString *error);
    bool offerAnotherFile(const QString &why);
    bool chooseAnotherFile();

    QString m_path;
    SampleBook m_sample;
    SongBookTemplate m_base;  // keeps what the designer has no field for
    SongBookTemplate m_saved; // as loaded or last written, to tell unsaved changes
    QByteArray m_picture;
    SongBook m_previewBook;
    QTimer m_refresh;

    QDoubleSpinBox *m_paperWidth, *m_paperHeight;
    QDoubleSpinBox *m_marginLeft, *m_marginTop, *m_marginRight, *m_marginBottom;
    QSpinBox *m_columns;
    QDoubleSpinBox *m_columnWidth, *m_rowHeight, *m_fillerMinSpace;
    QDoubleSpinBox *m_headerHeight, *m_headingTop, *m_headingHeight, *m_footerHeight;
    QLineEdit *m_dateFormat;
    QLineEdit *m_fallbackFamily;
    FontEditor *m_headingFont;
    ColorButton *m_headingColor, *m_frameColor;
    QDoubleSpinBox *m_pictureX, *m_pictureY, *m_pictureWidth, *m_pictureHeight;
    QLabel *m_pictureLabel;
    TextBoxEditor *m_headerTexts, *m_footerTexts;
    QTableWidget *m_columnTable;
    QComboBox *m_groupField;
    PageView *m_preview;
    QLabel *m_fitWarning;
};
