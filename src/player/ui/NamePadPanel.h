#pragma once
#include "player/core/NamePad.h"
#include "player/ui/PageKeys.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;
class SongFilter;
struct ScreenLayout;

// The name pad (Panel_PY): the search text, the box that takes a numeric
// remote's digit pairs, 26 letter buttons ("01 A" .. "26 Z"), Space, Clear
// and Enter. Enter searches the song names for the text.
class NamePadPanel
    : public QWidget
    , public PageKeys
{
    Q_OBJECT
public:
    explicit NamePadPanel(QWidget *parent = nullptr);
    void applyLayout(const ScreenLayout &layout);

    // The pad is opened from the home page: nothing typed yet.
    void open();
    void Button_PY1Click(const QString &hint);
    void Button_PY_SpaceClick();
    void Button_PY_CLClick();
    void Button_PY_OKClick();
    // A numeric remote's key in its box (Edit_PY1).
    void namePadRemoteKey(QChar c);
    const NamePad &namePad() const { return m_namePad; }

    bool fieldKeyDown(QWidget *field, const QKeyEvent &key, int code, const KeyMap &map) override;
    bool fieldCharacter(QWidget *field, QChar c, const KeyMap &map) override;

    QLineEdit *Edit_PY;
    QPushButton *Button_PY_OK;
    QLineEdit *Edit_PY1;
    std::array<QPushButton *, 26> letters; // Button_PY1 .. Button_PY26, the letter in the hint
    QPushButton *Button_PY_Space;
    QPushButton *Button_PY_CL;

signals:
    // Enter found something to search: the song list shows `filter` under `header`.
    void songsChosen(const SongFilter &filter, const QString &header);

private:
    void syncNamePad();

    NamePad m_namePad;
};
