#include "manager/ui/SettingsTab.h"
#include "shared/Database.h"
#include "manager/core/ManagerData.h"
#include "manager/ui/ManagerMessages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QCheckBox *checkBox(const QString &caption, const QString &objectName)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(objectName);
    return box;
}
} // namespace

SettingsTab::SettingsTab(ManagerData &data, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
{
    m_basic = buildBasicGroup();
    m_organization = buildOrganizationGroup();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_basic, 2, Qt::AlignTop);
    layout->addWidget(m_organization, 3, Qt::AlignTop);
    detach();
}

QGroupBox *SettingsTab::buildBasicGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Basic Setting"));
    Edit_QuitPW = new QLineEdit;
    Edit_QuitPW->setObjectName(QStringLiteral("Edit_QuitPW"));
    Edit_QuitPW->setEchoMode(QLineEdit::Password);
    Edit_QuitPW->setMaxLength(50);
    Check_DelBS = checkBox(QStringLiteral("Delete Playback Mode"), QStringLiteral("Check_DelBS"));
    Check_showVol = checkBox(QStringLiteral("Show Volume Bar"), QStringLiteral("Check_showVol"));
    Check_TwoDisplay = checkBox(QStringLiteral("Two Cards Mode"), QStringLiteral("Check_TwoDisplay"));
    Check_HideDesk = checkBox(QStringLiteral("Hide Desk And Taskbar"), QStringLiteral("Check_HideDesk"));
    Check_UseRemote = checkBox(QStringLiteral("Use Remote Control"), QStringLiteral("Check_UseRemote"));
    auto *save = new QPushButton(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("Btn2_Save"));
    connect(save, &QPushButton::clicked, this, &SettingsTab::Btn2_SaveClick);

    auto *layout = new QVBoxLayout(group);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Player Quit Password"), Edit_QuitPW);
    layout->addLayout(form);
    for (QCheckBox *box : {Check_DelBS, Check_showVol, Check_TwoDisplay, Check_HideDesk, Check_UseRemote})
        layout->addWidget(box);
    layout->addSpacing(8);
    layout->addWidget(save, 0, Qt::AlignRight);
    return group;
}

QGroupBox *SettingsTab::buildOrganizationGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Organization"));
    const char *captions[OrganizationRow::FieldCount] = {"Organization Name", "Address", "Telephone", "Fax",
                                                         "Bank", "Account Number", "Home Page", "AD word"};
    auto *form = new QFormLayout;
    for (int i = 0; i < OrganizationRow::FieldCount; ++i) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("Edit_") + QLatin1String(OrganizationRow::columns()[i]));
        edit->setMinimumWidth(260);
        m_orgEdits[i] = edit;
        form->addRow(QLatin1String(captions[i]), edit);
    }
    m_orgEdits[0]->setMaxLength(OrganizationRow::NameLimit);
    auto *save = new QPushButton(QStringLiteral("S&ave"));
    save->setObjectName(QStringLiteral("Btn2A_Save"));
    connect(save, &QPushButton::clicked, this, &SettingsTab::Btn2A_SaveClick);
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(save, 0, Qt::AlignRight);
    return group;
}

void SettingsTab::showQuitPasswordState(bool hasPassword)
{
    Edit_QuitPW->clear();
    Edit_QuitPW->setPlaceholderText(hasPassword ? QStringLiteral("(set; type a new one to change it)")
                                                : QStringLiteral("(none; type one to set it)"));
}

void SettingsTab::detach()
{
    Edit_QuitPW->clear();
    Edit_QuitPW->setPlaceholderText(QString());
    for (QCheckBox *box : {Check_DelBS, Check_showVol, Check_TwoDisplay, Check_HideDesk, Check_UseRemote})
        box->setChecked(false);
    for (QLineEdit *edit : m_orgEdits)
        edit->clear();
    m_basic->setEnabled(false);
    m_organization->setEnabled(false);
}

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

void SettingsTab::Btn2_SaveClick()
{
    PlayerSettingsRow row;
    row.deletePlayed = Check_DelBS->isChecked();
    row.showVolume = Check_showVol->isChecked();
    row.twoDisplays = Check_TwoDisplay->isChecked();
    row.hideDesktop = Check_HideDesk->isChecked();
    row.useRemote = Check_UseRemote->isChecked();
    try {
        SettingsRows rows(m_data.open());
        rows.savePlayerSettings(row, Edit_QuitPW->text());
        showQuitPasswordState(rows.loadPlayerSettings().hasQuitPassword);
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
    }
}

void SettingsTab::Btn2A_SaveClick()
{
    OrganizationRow row;
    for (int i = 0; i < OrganizationRow::FieldCount; ++i)
        row.fields[i] = m_orgEdits[i]->text();
    try {
        SettingsRows(m_data.open()).saveOrganization(row);
    } catch (const VenueError &e) {
        ManagerMessages::error(this, e);
    }
}
