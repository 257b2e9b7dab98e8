/*
 * Editing widgets for a length in millimetres, a font and a colour, each of them announcing user
 * edits through a changed signal. Loading values with setFont or setColor emits no changed, so
 * filling the widgets from stored settings does not count as an edit.
 */
#include "manager/report/DesignerFields.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QHBoxLayout>

// A spin box from 0 to `maximum` millimetres, shown with two decimals and stepping by half a
// millimetre.
QDoubleSpinBox *newMillimetreBox(const QString &objectName, double maximum)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(objectName);
    box->setDecimals(2);
    box->setRange(0, maximum);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// The family box takes any spare width; an edit to any of the three controls emits changed.
FontEditor::FontEditor(QWidget *parent)
    : QWidget(parent)
    , m_family(new QFontComboBox)
    , m_size(new QDoubleSpinBox)
    , m_bold(new QCheckBox(QStringLiteral("Bold")))
{
    m_family->setObjectName(QStringLiteral("fontFamily"));
    m_size->setObjectName(QStringLiteral("fontSize"));
    m_size->setRange(4, 72);
    m_size->setDecimals(1);
    m_size->setSuffix(QStringLiteral(" pt"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_family, 1);
    layout->addWidget(m_size);
    layout->addWidget(m_bold);
    connect(m_family, &QFontComboBox::currentFontChanged, this, &FontEditor::changed);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, &FontEditor::changed);
    connect(m_bold, &QCheckBox::toggled, this, &FontEditor::changed);
}

// Blocking the signals keeps loading a style from emitting changed. Italic has no control, so it
// is kept here and handed back unchanged by fontStyle().
void FontEditor::setFont(const FontStyle &font)
{
    const QSignalBlocker b1(m_family), b2(m_size), b3(m_bold);
    // The family is kept as written even when this computer lacks it.
    m_family->setEditText(font.family);
    m_family->setCurrentText(font.family);
    m_size->setValue(font.pointSize);
    m_bold->setChecked(font.bold);
    m_italic = font.italic;
}

FontStyle FontEditor::fontStyle() const
{
    FontStyle font;
    // Reading the text rather than the selected font keeps a family this computer lacks exactly as
    // it was written.
    font.family = m_family->currentText();
    font.pointSize = m_size->value();
    font.bold = m_bold->isChecked();
    font.italic = m_italic;
    return font;
}

ColorButton::ColorButton(QWidget *parent)
    : QPushButton(parent)
{
    // changed fires only when the user picks a different valid colour; a cancelled dialog returns
    // an invalid colour.
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(m_color, this);
        if (chosen.isValid() && chosen != m_color) {
            setColor(chosen);
            emit changed();
        }
    });
}

void ColorButton::setColor(const QColor &color)
{
    m_color = color;
    setText(color.name());
    // The colour is shown as a 14-pixel swatch on the left border, next to its #rrggbb name.
    setStyleSheet(QStringLiteral("QPushButton { border-left: 14px solid %1; padding-left: 4px; }").arg(color.name()));
}
