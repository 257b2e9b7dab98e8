#pragma once
#include <QObject>

// Keeps the screen saver away through the desktop's screen-saver inhibit
// service (org.freedesktop.ScreenSaver on the session bus). Where there is no
// session bus or no such service it quietly does nothing.
// Threading: user-interface thread.
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void setInhibited(bool inhibited);
    bool isInhibited() const { return m_cookie != 0; }

private:
    uint m_cookie = 0;
};
