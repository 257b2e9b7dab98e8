#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal windows that open one after another (a question, then a
// file dialog, ...): each step gets the next visible modal window and says
// whether it was the one it expected. The texts of the message boxes answered
// are kept in order. Its timers belong to it: once it is gone, none fires.
class ModalSteps
{
public:
    using Step = std::function<bool(QWidget *)>;

    ModalSteps()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
    }
    ~ModalSteps() { m_timer.stop(); }

    // Presses `button` in the next message box.
    ModalSteps &box(QMessageBox::StandardButton button)
    {
        m_steps.append([this, button](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            texts.append(box->text());
            if (QAbstractButton *b = box->button(button))
                b->click();
            else
                box->reject();
            return true;
        });
        return start();
    }

    // Chooses `file` in the next file dialog.
    ModalSteps &file(const QString &path)
    {
        m_steps.append([path](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept(); // public in QDialog, overridden by the file dialog
            return true;
        });
        return start();
    }

    // Runs `step` on the next modal window of type T (which it may leave open
    // for the following steps, or close).
    template <typename T>
    ModalSteps &window(std::function<void(T *)> step)
    {
        m_steps.append([step](QWidget *modal) {
            auto *w = qobject_cast<T *>(modal);
            if (!w)
                return false;
            step(w);
            return true;
        });
        return start();
    }

    bool done() const { return m_steps.isEmpty(); }

    QStringList texts;

private:
    ModalSteps &start()
    {
        if (!m_timer.isActive())
            m_timer.start();
        return *this;
    }

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (m_steps.isEmpty() || !modal || !modal->isVisible())
            return;
        // A step may open the next window inside itself (a loop of its own):
        // it is taken off first, so the next step answers that window.
        const Step step = m_steps.takeFirst();
        if (!step(modal))
            m_steps.prepend(step);
        else if (m_steps.isEmpty())
            m_timer.stop();
    }

    QList<Step> m_steps;
    QTimer m_timer;
};
