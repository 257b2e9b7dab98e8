/*
 * Builds the settings tab from three groups: basic player settings and organization fields, both
 * stored through SettingsRows on the library ManagerData opens, and room sound, stored through
 * MediaSettings and ScoreSettings. The basic and organization groups start cleared and disabled by
 * detach and are enabled only after reload reads the library without error; the sound group loads
 * itself when built and on "Find Outputs". Each group has its own Save button and "Save OK" label,
 * hidden by edits in that group and shown only after that group's save succeeds. setReadOnly
 * disables saving, and every save handler checks the flag again.
 */
#include "manager/ui/SettingsTab.h"

#include "manager/LibraryGenerator.h"
#include "manager/core/ManagerConfig.h"
#include "manager/core/ManagerData.h"
#include "manager/ui/ManagerMessages.h"
#include "shared/AudioOutputs.h"
#include "shared/Database.h"
#include "shared/MediaSettings.h"
#include "shared/ScoreSettings.h"
#include "shared/SharedConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Every group's label starts hidden and bold; only a successful save shows it.
QLabel *saveOkLabel(const QString &objectName)
{
    auto *label = new QLabel(QStringLiteral("Save OK"));
    label->setObjectName(objectName);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->hide();
    return label;
}

QCheckBox *checkBox(const QString &caption, const QString &objectName)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(objectName);
    return box;
}
} // namespace

// The ManagerData reference is kept, so it must outlive the tab.
SettingsTab::SettingsTab(ManagerData &managerData, QWidget *parent)
    : QWidget(parent)
    , m_data(managerData)
{
    m_basic = buildBasicGroup();
    m_organization = buildOrganizationGroup();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_basic, 2, Qt::AlignTop);
    layout->addWidget(m_organization, 3, Qt::AlignTop);
    // The sound group is not stored as a member because detach neither clears nor disables it.
    layout->addWidget(buildSoundGroup(), 2, Qt::AlignTop);
    // detach touches widgets of both stored groups, so it runs only after they are built.
    detach();
}

QGroupBox *SettingsTab::buildSoundGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Room Sound"));
    Combo_AudioOutput = new QComboBox;
    Combo_AudioOutput->setObjectName(QStringLiteral("Combo_AudioOutput"));
    Spin_LoudnessTarget = new QDoubleSpinBox;
    Spin_LoudnessTarget->setObjectName(QStringLiteral("Spin_LoudnessTarget"));
    // Loudness is limited to MediaSettings' range; QDoubleSpinBox clamps any value set outside it.
    Spin_LoudnessTarget->setRange(MediaSettings::LowestLoudnessTarget, MediaSettings::HighestLoudnessTarget);
    Spin_LoudnessTarget->setDecimals(1);
    Spin_LoudnessTarget->setSuffix(QStringLiteral(" LUFS"));
    auto *refresh = new QPushButton(QStringLiteral("Find &Outputs"));
    refresh->setObjectName(QStringLiteral("Btn2S_Refresh"));
    // Re-lists the devices and re-reads the stored settings, dropping unsaved changes in this
    // group.
    connect(refresh, &QPushButton::clicked, this, &SettingsTab::loadSound);
    auto *save = new QPushButton(QStringLiteral("Save S&ound"));
    save->setObjectName(QStringLiteral("Btn2S_Save"));
    connect(save, &QPushButton::clicked, this, &SettingsTab::Btn2S_SaveClick);
    Lab2S_SaveOK = saveOkLabel(QStringLiteral("Lab2S_SaveOK"));
    connect(Combo_AudioOutput, &QComboBox::currentIndexChanged, Lab2S_SaveOK, &QWidget::hide);
    connect(Spin_LoudnessTarget, &QDoubleSpinBox::valueChanged, Lab2S_SaveOK, &QWidget::hide);
    Check_ScoreEnabled = new QCheckBox(QStringLiteral("Score the singer"));
    Check_ScoreEnabled->setObjectName(QStringLiteral("Check_ScoreEnabled"));
    Check_ScorePitchLine = new QCheckBox(QStringLiteral("Show the pitch line while singing"));
    Check_ScorePitchLine->setObjectName(QStringLiteral("Check_ScorePitchLine"));
    Combo_ScoreInput = new QComboBox;
    Combo_ScoreInput->setObjectName(QStringLiteral("Combo_ScoreInput"));
    connect(Check_ScoreEnabled, &QCheckBox::toggled, Lab2S_SaveOK, &QWidget::hide);
    connect(Check_ScorePitchLine, &QCheckBox::toggled, Lab2S_SaveOK, &QWidget::hide);
    connect(Combo_ScoreInput, &QComboBox::currentIndexChanged, Lab2S_SaveOK, &QWidget::hide);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Sound output"), Combo_AudioOutput);
    form->addRow(QStringLiteral("Loudness of every song"), Spin_LoudnessTarget);
    form->addRow(QStringLiteral("Singing score"), Check_ScoreEnabled);
    form->addRow(QString(), Check_ScorePitchLine);
    form->addRow(QStringLiteral("Singer's sound input"), Combo_ScoreInput);
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(form);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(Lab2S_SaveOK);
    saveRow->addStretch();
    saveRow->addWidget(refresh);
    saveRow->addWidget(save);
    layout->addLayout(saveRow);
    // loadSound needs every sound widget and Lab2S_SaveOK, so it runs only after all of them
    // exist.
    loadSound();
    return group;
}

void SettingsTab::loadSound()
{
    const QString stored = MediaSettings::audioSink();
    Combo_AudioOutput->clear();
    // The first entry's empty data stands for the default output, so an empty stored sink selects
    // it.
    Combo_AudioOutput->addItem(QStringLiteral("The computer's default output"), QString());
    for (const AudioOutputs::Output &output : AudioOutputs::list())
        Combo_AudioOutput->addItem(QStringLiteral("%1 (%2)").arg(output.description, output.name), output.sink);
    int index = Combo_AudioOutput->findData(stored);
    // A stored sink missing from the current list is appended as "(not connected)" and selected,
    // so a later save writes it back rather than losing it.
    if (index < 0 && !stored.isEmpty()) { // kept, though not connected now
        Combo_AudioOutput->addItem(QStringLiteral("%1 (not connected)").arg(stored), stored);
        index = Combo_AudioOutput->count() - 1;
    }
    // The max guards the -1 findData returns when nothing matched.
    Combo_AudioOutput->setCurrentIndex(std::max(index, 0));
    Spin_LoudnessTarget->setValue(MediaSettings::loudnessTarget());

    const ScoreSettings::Values score = ScoreSettings::read();
    Check_ScoreEnabled->setChecked(score.enabled);
    Check_ScorePitchLine->setChecked(score.pitchLine);
    Combo_ScoreInput->clear();
    Combo_ScoreInput->addItem(QStringLiteral("The computer's default input"), QString());
    for (const AudioOutputs::Output &input : AudioOutputs::inputs())
        Combo_ScoreInput->addItem(QStringLiteral("%1 (%2)").arg(input.description, input.name), input.sink);
    Combo_ScoreInput->addItem(QStringLiteral("None (no score)"), ScoreSettings::NoInput);
    int input = Combo_ScoreInput->findData(score.input);
    // An input not in the list is appended and selected the same way; the NoInput entry above
    // keeps "no score" from landing here.
    if (input < 0) { // kept, though not connected now
        Combo_ScoreInput->addItem(QStringLiteral("%1 (not connected)").arg(score.input), score.input);
        input = Combo_ScoreInput->count() - 1;
    }
    Combo_ScoreInput->setCurrentIndex(input);
    // Hidden at the end because the clear and set calls above do not emit change signals when the
    // values stay the same.
    Lab2S_SaveOK->hide();
}

void SettingsTab::Btn2S_SaveClick()
{
    if (m_readOnly)
        return;
    try {
        // The saved value is the item's data, so the "(not connected)" caption never reaches the
        // settings.
        MediaSettings::write({}, Combo_AudioOutput->currentData().toString(), Spin_LoudnessTarget->value());
        // If the media write throws, the score settings are not written.
        ScoreSettings::write({}, {Check_ScoreEnabled->isChecked(), Check_ScorePitchLine->isChecked(),
                                  Combo_ScoreInput->currentData().toString()});
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
        return;
    }
    Lab2S_SaveOK->show();
}

QGroupBox *SettingsTab::buildBasicGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Basic Setting"));
    Edit_QuitPW = new QLineEdit;
    Edit_QuitPW->setObjectName(QStringLiteral("Edit_QuitPW"));
    // The stored password is never put in this box; only text typed here is sent on save.
    Edit_QuitPW->setEchoMode(QLineEdit::Password);
    Edit_QuitPW->setMaxLength(50);
    Check_DelBS = checkBox(QStringLiteral("Delete Playback Mode"), QStringLiteral("Check_DelBS"));
    Check_showVol = checkBox(QStringLiteral("Show Volume Bar"), QStringLiteral("Check_showVol"));
    Check_TwoDisplay = checkBox(QStringLiteral("Two Cards Mode"), QStringLiteral("Check_TwoDisplay"));
    Check_HideDesk = checkBox(QStringLiteral("Hide Desk And Taskbar"), QStringLiteral("Check_HideDesk"));
    Check_UseRemote = checkBox(QStringLiteral("Use Remote Control"), QStringLiteral("Check_UseRemote"));
    Check_PhonePage =
        checkBox(QStringLiteral("Phone Page (guests choose songs on their phones)"), QStringLiteral("Check_PhonePage"));
    Check_KeepSongCodes = checkBox(QStringLiteral("Keep song codes at every rebuild (printed song books stay right)"),
                                   QStringLiteral("Check_KeepSongCodes"));
    Check_KeepSongCodes->setToolTip(
        QStringLiteral("A song found again keeps its code; new songs get codes after the highest ever given. "
                       "Off: the songs are numbered 1, 2, 3 ... in folder order at every rebuild."));
    Spin_PhonePort = new QSpinBox;
    Spin_PhonePort->setObjectName(QStringLiteral("Spin_PhonePort"));
    Spin_PhonePort->setRange(1, 65535);
    // Gives the spin box the default port before reload reads the stored one.
    Spin_PhonePort->setValue(SharedConfig::DefaultPhonePort);
    auto *save = new QPushButton(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("Btn2_Save"));
    connect(save, &QPushButton::clicked, this, &SettingsTab::Btn2_SaveClick);
    Btn2_Save = save;
    Btn2_ClearQuitPW = new QPushButton(QStringLiteral("Clear"));
    Btn2_ClearQuitPW->setObjectName(QStringLiteral("Btn2_ClearQuitPW"));
    Btn2_ClearQuitPW->setToolTip(QStringLiteral("Remove the quit password: an empty entry then quits the player"));
    connect(Btn2_ClearQuitPW, &QPushButton::clicked, this, &SettingsTab::Btn2_ClearQuitPWClick);
    Lab2_SaveOK = saveOkLabel(QStringLiteral("Lab2_SaveOK"));

    auto *layout = new QVBoxLayout(group);
    auto *form = new QFormLayout;
    auto *password = new QHBoxLayout;
    password->addWidget(Edit_QuitPW, 1);
    password->addWidget(Btn2_ClearQuitPW);
    form->addRow(QStringLiteral("Player Quit Password"), password);
    layout->addLayout(form);
    Lab2_QuitPWWarning = new QLabel(AdminTexts::EmptyQuitPassword);
    Lab2_QuitPWWarning->setObjectName(QStringLiteral("Lab2_QuitPWWarning"));
    Lab2_QuitPWWarning->setWordWrap(true);
    Lab2_QuitPWWarning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    Lab2_QuitPWWarning->hide();
    layout->addWidget(Lab2_QuitPWWarning);
    // textEdited and clicked fire only on user action, so reload's clear and setChecked calls do
    // not hide the label.
    connect(Edit_QuitPW, &QLineEdit::textEdited, Lab2_SaveOK, &QWidget::hide);
    for (QCheckBox *box : {Check_DelBS, Check_showVol, Check_TwoDisplay, Check_HideDesk, Check_UseRemote}) {
        layout->addWidget(box);
        connect(box, &QCheckBox::clicked, Lab2_SaveOK, &QWidget::hide);
    }
    auto *phone = new QHBoxLayout;
    phone->addWidget(Check_PhonePage);
    phone->addWidget(new QLabel(QStringLiteral("Port")));
    phone->addWidget(Spin_PhonePort);
    phone->addStretch();
    layout->addLayout(phone);
    layout->addWidget(Check_KeepSongCodes);
    connect(Check_KeepSongCodes, &QCheckBox::clicked, Lab2_SaveOK, &QWidget::hide);
    connect(Check_PhonePage, &QCheckBox::clicked, Lab2_SaveOK, &QWidget::hide);
    // valueChanged also fires when reload or detach set the port.
    connect(Spin_PhonePort, &QSpinBox::valueChanged, Lab2_SaveOK, &QWidget::hide);
    layout->addSpacing(8);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(Lab2_SaveOK);
    saveRow->addStretch();
    saveRow->addWidget(save);
    layout->addLayout(saveRow);
    return group;
}

QGroupBox *SettingsTab::buildOrganizationGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Organization"));
    // The captions follow the order of OrganizationRow::columns(), and the array holds FieldCount
    // entries.
    const char *captions[OrganizationRow::FieldCount] = {"Organization Name", "Address",   "Telephone", "Fax", "Bank",
                                                         "Account Number",    "Home Page", "AD word"};
    auto *form = new QFormLayout;
    for (int i = 0; i < OrganizationRow::FieldCount; ++i) {
        auto *edit = new QLineEdit;
        // Object names come from the column names, so each field can be found by its column.
        edit->setObjectName(QStringLiteral("Edit_") + QLatin1String(OrganizationRow::columns()[i]));
        edit->setMinimumWidth(260);
        m_orgEdits[i] = edit;
        form->addRow(QLatin1String(captions[i]), edit);
    }
    Lab2A_SaveOK = saveOkLabel(QStringLiteral("Lab2A_SaveOK"));
    for (QLineEdit *edit : m_orgEdits)
        connect(edit, &QLineEdit::textEdited, Lab2A_SaveOK, &QWidget::hide);
    // Only the first field, the organization name, has a length limit.
    m_orgEdits[0]->setMaxLength(OrganizationRow::NameLimit);
    auto *save = new QPushButton(QStringLiteral("S&ave"));
    save->setObjectName(QStringLiteral("Btn2A_Save"));
    connect(save, &QPushButton::clicked, this, &SettingsTab::Btn2A_SaveClick);
    Btn2A_Save = save;
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(form);
    layout->addSpacing(8);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(Lab2A_SaveOK);
    saveRow->addStretch();
    saveRow->addWidget(save);
    layout->addLayout(saveRow);
    return group;
}

// Clears the box and uses the placeholder to say whether a password is stored; Clear is enabled
// only when one exists and the tab is writable, and the warning shows when none does.
void SettingsTab::showQuitPasswordState(bool hasPassword)
{
    Edit_QuitPW->clear();
    Edit_QuitPW->setPlaceholderText(hasPassword ? QStringLiteral("(set; type a new one to change it)")
                                                : QStringLiteral("(none; type one to set it)"));
    Btn2_ClearQuitPW->setEnabled(hasPassword && !m_readOnly);
    Lab2_QuitPWWarning->setVisible(!hasPassword);
}

// Resets every basic and organization control to blank or default and disables both groups, so
// after a failed reload nothing from an earlier library stays editable.
void SettingsTab::detach()
{
    Edit_QuitPW->clear();
    Edit_QuitPW->setPlaceholderText(QString());
    Lab2_QuitPWWarning->hide();
    Lab2_SaveOK->hide();
    Lab2A_SaveOK->hide();
    for (QCheckBox *box : {Check_DelBS, Check_showVol, Check_TwoDisplay, Check_HideDesk, Check_UseRemote})
        box->setChecked(false);
    Check_PhonePage->setChecked(false);
    Check_KeepSongCodes->setChecked(false);
    Spin_PhonePort->setValue(SharedConfig::DefaultPhonePort);
    for (QLineEdit *edit : m_orgEdits)
        edit->clear();
    m_basic->setEnabled(false);
    m_organization->setEnabled(false);
}

// Starts from detach, so a VenueError partway through leaves both groups disabled; fields already
// filled before the error stay shown but cannot be edited.
void SettingsTab::reload()
{
    detach();
    try {
        SettingsRows rows(m_data.open());
        const PlayerSettingsRow settings = rows.loadPlayerSettings();
        showQuitPasswordState(settings.hasQuitPassword);
        Check_DelBS->setChecked(settings.deletePlayed);
        Check_showVol->setChecked(settings.showVolume);
        Check_TwoDisplay->setChecked(settings.twoDisplays);
        Check_HideDesk->setChecked(settings.hideDesktop);
        Check_UseRemote->setChecked(settings.useRemote);
        const SharedConfig::PhonePage phone = SharedConfig::readPhonePage(m_data.programFolder());
        Check_PhonePage->setChecked(phone.enabled);
        Spin_PhonePort->setValue(phone.port);
        Check_KeepSongCodes->setChecked(LibraryGenerator::resolveKeepSongCodes(m_data.programFolder(), m_data.open()));
        const OrganizationRow organization = rows.loadOrganization();
        for (int i = 0; i < OrganizationRow::FieldCount; ++i)
            m_orgEdits[i]->setText(organization.fields[i]);
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
        return;
    }
    m_basic->setEnabled(true);
    m_organization->setEnabled(true);
}

// Turning read-only off leaves Clear as it is; the next showQuitPasswordState call enables it
// again when a password exists.
void SettingsTab::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    Btn2_Save->setEnabled(!readOnly);
    Btn2A_Save->setEnabled(!readOnly);
    if (readOnly)
        Btn2_ClearQuitPW->setEnabled(false);
}

// Writes player settings, then the phone page, then song-code keeping; a VenueError stops the
// later writes and keeps "Save OK" hidden.
void SettingsTab::Btn2_SaveClick()
{
    if (m_readOnly)
        return;
    PlayerSettingsRow row;
    row.deletePlayed = Check_DelBS->isChecked();
    row.showVolume = Check_showVol->isChecked();
    row.twoDisplays = Check_TwoDisplay->isChecked();
    row.hideDesktop = Check_HideDesk->isChecked();
    row.useRemote = Check_UseRemote->isChecked();
    try {
        SettingsRows rows(m_data.open());
        rows.savePlayerSettings(row, Edit_QuitPW->text());
        SharedConfig::writePhonePage(m_data.programFolder(),
                                     {Check_PhonePage->isChecked(), quint16(Spin_PhonePort->value())});
        ManagerConfig::saveKeepSongCodes(m_data.programFolder(), Check_KeepSongCodes->isChecked());
        // Re-reading the stored state clears the typed password and shows or hides the
        // empty-password warning to match.
        showQuitPasswordState(rows.loadPlayerSettings().hasQuitPassword);
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
        return;
    }
    Lab2_SaveOK->show();
}

void SettingsTab::Btn2_ClearQuitPWClick()
{
    if (m_readOnly)
        return;
    // Confirmation defaults to No, so Enter keeps the password.
    if (!ManagerMessages::confirm(this, QStringLiteral("Clear the player's quit password?\n"
                                                       "Anyone can then quit the player with an empty entry.")))
        return;
    try {
        SettingsRows rows(m_data.open());
        rows.clearQuitPassword();
        // No "Save OK" follows a clear; the refreshed state shows the warning instead.
        showQuitPasswordState(rows.loadPlayerSettings().hasQuitPassword);
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
    }
}

void SettingsTab::Btn2A_SaveClick()
{
    if (m_readOnly)
        return;
    OrganizationRow row;
    for (int i = 0; i < OrganizationRow::FieldCount; ++i)
        row.fields[i] = m_orgEdits[i]->text();
    try {
        // A temporary SettingsRows serves this single save.
        SettingsRows(m_data.open()).saveOrganization(row);
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
        return;
    }
    Lab2A_SaveOK->show();
}

// Uses isHidden so the answer holds while the tab is not on screen; the two following checks work
// the same way.
bool SettingsTab::settingsSaveOkShown() const
{
    return !Lab2_SaveOK->isHidden();
}

bool SettingsTab::organizationSaveOkShown() const
{
    return !Lab2A_SaveOK->isHidden();
}

bool SettingsTab::quitPasswordWarningShown() const
{
    return !Lab2_QuitPWWarning->isHidden();
}
