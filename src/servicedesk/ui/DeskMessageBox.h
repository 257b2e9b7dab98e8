#pragma once
#include <QMessageBox>

// The desk's message boxes: captioned "Servicedesk", their text always plain
// (it may carry room names, drink names and the library's own messages).
namespace DeskMessageBox {

void show(QWidget *parent, QMessageBox::Icon icon, const QString &text);

} // namespace DeskMessageBox
