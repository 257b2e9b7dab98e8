#pragma once
#include <QDialog>

// "About": the program icon, its name and version.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

// "Conformation folder sample": a picture of a correctly laid-out media tree,
// as large as the main window. Only one exists at a time.
class TFormSample : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSample(QWidget *mainWindow);
    static bool isOpen();
    // Opens the window modally unless one is open already.
    static void showFor(QWidget *mainWindow);

private:
    static TFormSample *s_open;
};
