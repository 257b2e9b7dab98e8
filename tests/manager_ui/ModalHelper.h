#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Answers the next message box that opens: remembers its caption, text and
// icon and presses `button`. Tests never wait on a modal loop by hand.
// Its timers belong to the answer: once the answer is gone (the test returned
// before a box opened), none of them fires.
struct MessageBoxAnswer {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;

    void arm(QMessageBox::StandardButton button = QMessageBox::Ok, int attempts = 200)
    {
        QTimer::singleShot(10, &m_timers, [this, button, attempts] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                if (attempts > 0)
                    arm(button, attempts - 1);
                return;
            }
            seen = true;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            if (QAbstractButton *b = box->button(button))
                b->click();
            else
                box->reject();
        });
    }

private:
    QObject m_timers;
};
