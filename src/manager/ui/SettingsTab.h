#pragma once
#include "shared/SettingsRows.h"

#include <QWidget>

#include <array>

class ManagerData;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The "System Setting" tab: the player's settings row and the venue's details.
// Both are read afresh on every visit (unsaved edits are dropped) and stored
// only by their save buttons.
class SettingsTab : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsTab(ManagerData &data, QWidget *parent = nullptr);

    // Reads both rows into the controls (the tab was selected).
    void reload();
    // Empties and disables the controls (another tab was selected).
    void detach();

    void Btn2_SaveClick();
    void Btn2A_SaveClick();
    // Clears the quit password after a confirmation.
    void Btn2_ClearQuitPWClick();
    // Whether "Save OK" shows beside the settings or the organisation save button.
    bool settingsSaveOkShown() const;
    bool organizationSaveOkShown() const;
    // Whether the warning that the quit password is empty shows.
    bool quitPasswordWarningShown() const;
    // Shows the rows but stores nothing.
    void setReadOnly(bool readOnly);

private:
    QGroupBox *buildBasicGroup();
    QGroupBox *buildOrganizationGroup();
    // The room's sound: the output the player plays to and the loudness
    // every measured song is brought to ([Media] in the shared file).
    QGroupBox *buildSoundGroup();

public:
    void Btn2S_SaveClick();
    // Lists the outputs and inputs found now and selects the stored ones.
    void loadSound();

private:
    class QComboBox *Combo_AudioOutput = nullptr;
    class QDoubleSpinBox *Spin_LoudnessTarget = nullptr;
    // The singing score ([Score]): on or off, the live pitch line, the input.
    class QCheckBox *Check_ScoreEnabled = nullptr;
    class QCheckBox *Check_ScorePitchLine = nullptr;
    class QComboBox *Combo_ScoreInput = nullptr;
    QLabel *Lab2S_SaveOK = nullptr;
    void showQuitPasswordState(bool hasPassword);

    ManagerData &m_data;
    QGroupBox *m_basic = nullptr;
    QGroupBox *m_organization = nullptr;
    QLineEdit *Edit_QuitPW = nullptr;
    QPushButton *Btn2_ClearQuitPW = nullptr;
    QLabel *Lab2_QuitPWWarning = nullptr;
    QLabel *Lab2_SaveOK = nullptr;
    QLabel *Lab2A_SaveOK = nullptr;
    QPushButton *Btn2_Save = nullptr;
    QPushButton *Btn2A_Save = nullptr;
    bool m_readOnly = false;
    QCheckBox *Check_DelBS = nullptr;
    QCheckBox *Check_showVol = nullptr;
    QCheckBox *Check_TwoDisplay = nullptr;
    QCheckBox *Check_HideDesk = nullptr;
    QCheckBox *Check_UseRemote = nullptr;
    // The phone page of the player and its port, kept in the shared configuration file.
    QCheckBox *Check_PhonePage = nullptr;
    QSpinBox *Spin_PhonePort = nullptr;
    // Whether rebuilds keep song codes ([Tunekeep] KeepSongCodes).
    QCheckBox *Check_KeepSongCodes = nullptr;
    std::array<QLineEdit *, OrganizationRow::FieldCount> m_orgEdits{};
};
