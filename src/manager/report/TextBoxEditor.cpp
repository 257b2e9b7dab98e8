/*
 * A widget that edits a list of TextBox captions: a list of their texts on top, add and remove
 * buttons, and a form bound to the chosen caption. setTexts takes a copy, refreshList rebuilds the
 * list rows, and select with showSelected loads the chosen box into the form. Each form widget's
 * change signal calls storeSelected, which writes the whole form back into that box and emits
 * changed. texts() returns the edited copy. m_current is the one piece of state shared by every
 * method; -1 means no caption is chosen and the form is disabled.
 */
#include "manager/report/TextBoxEditor.h"

#include "manager/report/DesignerFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Index i of m_align stands for Alignments[i], so this order must match the combo items added in
// the constructor: "Centre" at index 1 is Qt::AlignHCenter.
const QList<Qt::Alignment> Alignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
}

TextBoxEditor::TextBoxEditor(const QString &objectName, QWidget *parent)
    : QWidget(parent)
    , m_list(new QListWidget)
    , m_text(new QLineEdit)
    , m_x(newMillimetreBox(QStringLiteral("textX")))
    , m_y(newMillimetreBox(QStringLiteral("textY")))
    , m_width(newMillimetreBox(QStringLiteral("textWidth")))
    , m_height(newMillimetreBox(QStringLiteral("textHeight")))
    , m_font(new FontEditor)
    , m_color(new ColorButton)
    , m_align(new QComboBox)
    , m_frame(new QCheckBox(QStringLiteral("Frame")))
{
    setObjectName(objectName);
    m_text->setObjectName(QStringLiteral("textEdit"));
    m_text->setToolTip(QStringLiteral("Variables: [my_Title], [DATE], [PAGE#], [TOTALPAGES#]"));
    m_list->setMaximumHeight(90);
    m_align->addItems({QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")});

    auto *add = new QPushButton(QStringLiteral("Add text"));
    auto *remove = new QPushButton(QStringLiteral("Remove text"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();

    auto *place = new QHBoxLayout;
    for (QDoubleSpinBox *box : {m_x, m_y, m_width, m_height})
        place->addWidget(box);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Text"), m_text);
    form->addRow(QStringLiteral("Left, top, width, height"), place);
    form->addRow(QStringLiteral("Font"), m_font);
    form->addRow(QStringLiteral("Colour"), m_color);
    form->addRow(QStringLiteral("Alignment"), m_align);
    form->addRow(QString(), m_frame);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    layout->addLayout(form);
    layout->addStretch();

    // A click in the list reloads the form through select, and every editing widget feeds
    // storeSelected, so each single edit is written to the current box at once.
    connect(m_list, &QListWidget::currentRowChanged, this, &TextBoxEditor::select);
    connect(add, &QPushButton::clicked, this, &TextBoxEditor::addText);
    connect(remove, &QPushButton::clicked, this, &TextBoxEditor::removeText);
    connect(m_text, &QLineEdit::textChanged, this, &TextBoxEditor::storeSelected);
    for (QDoubleSpinBox *box : {m_x, m_y, m_width, m_height})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TextBoxEditor::storeSelected);
    connect(m_font, &FontEditor::changed, this, &TextBoxEditor::storeSelected);
    connect(m_color, &ColorButton::changed, this, &TextBoxEditor::storeSelected);
    connect(m_align, &QComboBox::currentIndexChanged, this, &TextBoxEditor::storeSelected);
    connect(m_frame, &QCheckBox::toggled, this, &TextBoxEditor::storeSelected);
}

void TextBoxEditor::setTexts(const QList<TextBox> &texts)
{
    m_texts = texts;
    // Reset before refreshList so the list is not asked to show a row of the old list that may lie
    // beyond the new one.
    m_current = -1;
    refreshList();
    select(m_texts.isEmpty() ? -1 : 0);
}

void TextBoxEditor::refreshList()
{
    // Clearing and refilling the list emits currentRowChanged, which is connected to select and
    // would change m_current halfway through; the blocker keeps m_current as it is.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const TextBox &box : m_texts)
        m_list->addItem(box.text.isEmpty() ? QStringLiteral("(empty)") : box.text);
    m_list->setCurrentRow(m_current);
}

void TextBoxEditor::select(int index)
{
    // An index out of range, e.g. 5 in a list of three, becomes -1, which clears the selection and
    // disables the form.
    m_current = (index >= 0 && index < m_texts.size()) ? index : -1;
    {
        // Blocked because currentRowChanged would call select again.
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(m_current);
    }
    showSelected();
}

void TextBoxEditor::showSelected()
{
    // Each setter below emits a change signal. Without this flag, storeSelected would write the
    // half-loaded form into the box, e.g. the new x together with the previous caption's y, width
    // and height.
    m_loading = true;
    const bool any = m_current >= 0;
    // With nothing chosen, the widgets are only disabled and keep the values they last showed.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_text, m_x, m_y, m_width, m_height, m_font, m_color, m_align, m_frame})
        w->setEnabled(any);
    if (any) {
        const TextBox &box = m_texts.at(m_current);
        m_text->setText(box.text);
        m_x->setValue(box.rect.x());
        m_y->setValue(box.rect.y());
        m_width->setValue(box.rect.width());
        m_height->setValue(box.rect.height());
        m_font->setFont(box.font);
        m_color->setColor(box.color);
        // Only the horizontal bits are looked up. An alignment outside the table makes indexOf
        // give -1, which max turns into 0, "Left".
        m_align->setCurrentIndex(std::max<int>(0, int(Alignments.indexOf(box.align & Qt::AlignHorizontal_Mask))));
        m_frame->setChecked(box.frame);
    }
    m_loading = false;
}

void TextBoxEditor::storeSelected()
{
    // Skipped while showSelected fills the form, and when no caption is chosen.
    if (m_loading || m_current < 0)
        return;
    TextBox &box = m_texts[m_current];
    box.text = m_text->text();
    box.rect = QRectF(m_x->value(), m_y->value(), m_width->value(), m_height->value());
    box.font = m_font->fontStyle();
    box.color = m_color->color();
    // An index with no table entry, such as -1, stores AlignLeft. Only a horizontal flag is
    // stored, so vertical bits the box held before are dropped.
    box.align = Alignments.value(m_align->currentIndex(), Qt::AlignLeft);
    box.frame = m_frame->isChecked();
    // Only this row's label is changed; refreshList would rebuild every row for each keystroke.
    if (QListWidgetItem *item = m_list->item(m_current))
        item->setText(box.text.isEmpty() ? QStringLiteral("(empty)") : box.text);
    emit changed();
}

void TextBoxEditor::addText()
{
    TextBox box;
    // A new caption is 40 by 6 at the origin with the text "Text".
    box.rect = QRectF(0, 0, 40, 6);
    box.text = QStringLiteral("Text");
    m_texts.append(box);
    // Chosen before refreshList, which marks the row from m_current.
    m_current = int(m_texts.size()) - 1;
    refreshList();
    showSelected();
    emit changed();
}

void TextBoxEditor::removeText()
{
    if (m_current < 0)
        return;
    m_texts.removeAt(m_current);
    // The next caption moves up into the same index, so it becomes the chosen one. When the
    // removed caption was the last in the list, the new last is chosen instead. Removing the only
    // caption gives -1: for index 2 of three captions, min(2, 1) = 1.
    m_current = std::min<int>(m_current, int(m_texts.size()) - 1);
    refreshList();
    showSelected();
    emit changed();
}
