/*
 * Shows a modal Ok box captioned Servicedesk, with the text rendered as plain text.
 */
#include "servicedesk/ui/DeskMessageBox.h"

namespace DeskMessageBox {

void show(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QStringLiteral("Servicedesk"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace DeskMessageBox
