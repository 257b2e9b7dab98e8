#pragma once
#include "manager/report/SongBookTemplate.h"

#include <QWidget>

class ColorButton;
class FontEditor;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;

// Edits the captions of one band (page header or footer): a list of texts,
// and below it the text, place, font, colour, alignment and frame of the chosen one.
class TextBoxEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TextBoxEditor(const QString &objectName, QWidget *parent = nullptr);

    void setTexts(const QList<TextBox> &texts);
    QList<TextBox> texts() const { return m_texts; }

    // Chooses a caption for editing (as a click in the list does).
    void select(int index);

signals:
    void changed();

private:
    void showSelected();
    void storeSelected();
    void addText();
    void removeText();
    void refreshList();

    QList<TextBox> m_texts;
    int m_current = -1;
    bool m_loading = false;

    QListWidget *m_list;
    QLineEdit *m_text;
    QDoubleSpinBox *m_x;
    QDoubleSpinBox *m_y;
    QDoubleSpinBox *m_width;
    QDoubleSpinBox *m_height;
    FontEditor *m_font;
    ColorButton *m_color;
    QComboBox *m_align;
    QCheckBox *m_frame;
};
