/*
 * The print window: three buttons each prepare a song book in one SongOrder through the
 * SongBookSession and show it in a SongBookPreview, one opens the SongBookDesigner on the
 * session's template, and one closes the window. Rows come from the LibrarySource when one was
 * given; otherwise database() opens a Database on the program folder's library at the first print
 * and done() drops it, so that connection lives only while the window is open. A VenueError from
 * any action is logged and shown in a message box that does not block the handler.
 */
#include "manager/report/ReportWindow.h"

#include "manager/report/SongBookDesigner.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookLog.h"
#include "manager/report/SongBookPreview.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"

#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString AppTitle = QStringLiteral("Tunekeeper");

QPushButton *newButton(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setMinimumHeight(34);
    return button;
}
} // namespace

// An empty LibrarySource makes database() open the window's own connection.
TForm_Rep::TForm_Rep(QWidget *parent)
    : TForm_Rep(LibrarySource(), parent)
{}

TForm_Rep::TForm_Rep(LibrarySource library, QWidget *parent)
    : QDialog(parent)
    , m_session(ProgramFolder::path())
    , m_library(std::move(library))
{
    setObjectName(QStringLiteral("Form_Rep"));
    setWindowTitle(QStringLiteral("Print"));
    setModal(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Print Songs List"));
    // Button captions come from the same SongOrder values the handlers print, so text and action
    // stay matched.
    SpeedButton1 = newButton(QStringLiteral("SpeedButton1"), SongBookData::caption(SongOrder::ByCode));
    SpeedButton2 = newButton(QStringLiteral("SpeedButton2"), SongBookData::caption(SongOrder::ByArtist));
    SpeedButton3 = newButton(QStringLiteral("SpeedButton3"), SongBookData::caption(SongOrder::ByLanguage));
    SpeedButton7 = newButton(QStringLiteral("SpeedButton7"), QStringLiteral("&Designer"));
    SpeedButton8 = newButton(QStringLiteral("SpeedButton8"), QStringLiteral("&Back"));

    auto *books = new QVBoxLayout(GroupBox1);
    books->addWidget(SpeedButton1);
    books->addWidget(SpeedButton2);
    books->addWidget(SpeedButton3);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(SpeedButton7);
    bottom->addStretch();
    bottom->addWidget(SpeedButton8);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(bottom);
    setMinimumWidth(320);

    connect(SpeedButton1, &QPushButton::clicked, this, &TForm_Rep::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TForm_Rep::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TForm_Rep::SpeedButton3Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TForm_Rep::SpeedButton7Click);
    connect(SpeedButton8, &QPushButton::clicked, this, &TForm_Rep::SpeedButton8Click);
}

TForm_Rep::~TForm_Rep() = default;

void TForm_Rep::SpeedButton1Click()
{
    printBook(SongOrder::ByCode);
}

void TForm_Rep::SpeedButton2Click()
{
    printBook(SongOrder::ByArtist);
}

void TForm_Rep::SpeedButton3Click()
{
    printBook(SongOrder::ByLanguage);
}

const Database &TForm_Rep::database()
{
    // An empty std::function tests false, so only a given source is called.
    if (m_library)
        return m_library();
    // The window's own connection, opened at the first print and closed with the window.
    if (!m_database)
        m_database = std::make_unique<Database>(DatabaseConfig::library(ProgramFolder::path()));
    return *m_database;
}

void TForm_Rep::printBook(SongOrder order)
{
    try {
        // The rows are read when the button is pressed; the preview runs modally inside this call.
        SongBookPreview preview(m_session.prepare(database(), order), this);
        preview.exec();
    } catch (const VenueError &e) {
        showError(e.userText());
    }
}

void TForm_Rep::SpeedButton7Click()
{
    try {
        const SongBookTemplate layout = m_session.loadTemplate();
        // The designer gets a way to build a sample book from the template being edited; the
        // lambda captures the session by reference, which stays valid because designer.exec()
        // returns before this function does.
        const SongBookSession &session = m_session;
        SongBookDesigner designer(
            layout, m_session.templatePath(), [&session](const SongBookTemplate &t) { return session.sample(t); },
            this);
        designer.exec();
    } catch (const VenueError &e) {
        showError(e.userText());
    }
}

void TForm_Rep::SpeedButton8Click()
{
    // close() rejects the dialog, which goes through done() and releases the own connection.
    close();
}

void TForm_Rep::done(int result)
{
    // Every way of ending the dialog passes through done(), by Back, Escape or the title bar, so
    // the connection is dropped before the base class finishes.
    m_database.reset();
    QDialog::done(result);
}

void TForm_Rep::showError(const QString &message)
{
    qCWarning(lcSongBook).noquote() << message;
    // Modal to this window without a loop of its own: the handler ends at once.
    auto *box = new QMessageBox(QMessageBox::Critical, AppTitle, message, QMessageBox::Ok, this);
    // The box deletes itself when closed, so nothing here needs to keep it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
