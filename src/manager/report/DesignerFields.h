#pragma once
#include "manager/report/SongBookTemplate.h"

#include <QPushButton>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QFontComboBox;

// Small editors the designer is made of.

// A length in millimetres, to two decimals.
QDoubleSpinBox *newMillimetreBox(const QString &objectName, double maximum = 500);

// Family, size and weight of a font.
class FontEditor : public QWidget
{
    Q_OBJECT
public:
    explicit FontEditor(QWidget *parent = nullptr);
    void setFont(const FontStyle &font);
    FontStyle fontStyle() const;

signals:
    void changed();

private:
    QFontComboBox *m_family;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold;
    bool m_italic = false;
};

// A button that shows a colour and lets the user choose another.
class ColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorButton(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

signals:
    void changed();

private:
    QColor m_color;
};
