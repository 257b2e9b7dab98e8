#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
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

// Answers every message box and input dialog that opens while it lives:
// message boxes with OK, input dialogs with `inputs` in turn (cancelled once
// they run out). Notes each box's text and each input dialog's label in order.
struct ModalScript {
    QStringList inputs;
    QStringList messages;
    QStringList labels;

    explicit ModalScript(QStringList answers = {})
        : inputs(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages << box->text();
                if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->reject();
            } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
                labels << input->labelText();
                if (inputs.isEmpty()) {
                    input->reject();
                    return;
                }
                input->setTextValue(inputs.takeFirst());
                input->accept();
            }
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};
