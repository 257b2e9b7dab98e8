#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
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
    // Says whether the window is the one it expects; answers it when `act`.
    using Step = std::function<bool(QWidget *, bool act)>;

    ModalSteps()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
    }
    ~ModalSteps() { m_timer.stop(); }

    // Presses `button` in the next message box.
    ModalSteps &box(QMessageBox::StandardButton button)
    {
        m_steps.append([this, button](QWidget *modal, bool act) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box || !act)
                return box != nullptr;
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
        m_steps.append([path](QWidget *modal, bool act) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog || !act)
                return dialog != nullptr;
            const QFileInfo file(path);
            dialog->setDirectory(file.absolutePath());
            // Typed into the name field, as a user does: a name only selected
            // would give way to the dialog's first one when its folder loads.
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(file.fileName());
            static_cast<QDialog *>(dialog)->accept(); // public in QDialog, overridden by the file dialog
            return true;
        });
        return start();
    }

    // Runs `step` on the next modal window of type T (which it may leave open
    // for the following steps, or close).
    template <typename T> ModalSteps &window(std::function<void(T *)> step)
    {
        m_steps.append([step](QWidget *modal, bool act) {
            auto *w = qobject_cast<T *>(modal);
            if (!w || !act)
                return w != nullptr;
            step(w);
            return true;
        });
        return start();
    }

    bool done() const { return m_steps.isEmpty() && !m_answering; }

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
        if (m_steps.isEmpty() || !modal || !modal->isVisible() || modal == m_answering)
            return;
        if (!m_steps.first()(modal, false))
            return;
        // The answer runs from a timer of its own: a window it opens runs a
        // loop inside it, and this timer must fire there to answer that one.
        const Step step = m_steps.takeFirst();
        m_answering = modal;
        QTimer::singleShot(0, &m_timer, [this, step, window = QPointer<QWidget>(modal)] {
            if (window)
                step(window, true);
            m_answering = nullptr;
        });
        if (m_steps.isEmpty())
            m_timer.stop();
    }

    QList<Step> m_steps;
    QTimer m_timer;
    QPointer<QWidget> m_answering; // the window whose answer is under way
};
