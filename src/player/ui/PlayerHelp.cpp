/*
 * Opens the help page in the program folder with the desktop's handler for it. When the file is
 * absent or no handler takes it, the text is logged and shown in a critical message box, and
 * open() returns false.
 */
#include "player/ui/PlayerHelp.h"

#include "player/session/PlayerTexts.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/ProgramFolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace PlayerHelp {

namespace {
void tell(QWidget *parent, const QString &text)
{
    qCWarning(lcPlayerUi).noquote() << text;
    auto *box = new QMessageBox(QMessageBox::Critical, PlayerTexts::Title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("HelpBox"));
    box->setTextFormat(Qt::PlainText);
    // open() returns at once without blocking; WA_DeleteOnClose frees the box when the user closes
    // it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
} // namespace

bool open(const QString &folder, QWidget *parent)
{
    const QString page = ProgramFolder::resolve(folder, FileName);
    if (!QFileInfo(page).isFile()) {
        tell(parent, QStringLiteral("The help file %1 is missing.").arg(page));
        return false;
    }
    // openUrl returns false when the desktop could not hand the file to any program.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
        tell(parent, QStringLiteral("Nothing on this computer could open the help file %1. Open it in a web browser.")
                         .arg(page));
        return false;
    }
    return true;
}

} // namespace PlayerHelp
