/*
 * Holds at most one inhibit cookie from the session bus's org.freedesktop.ScreenSaver service:
 * turning inhibition on calls Inhibit and keeps the returned cookie, turning it off calls
 * UnInhibit with that cookie and zeroes it, and the destructor turns it off.
 */
#include "player/media/ScreenSaverInhibitor.h"

#include "player/media/MediaLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

constexpr auto SaverService = "org.freedesktop.ScreenSaver";
constexpr auto SaverPath = "/org/freedesktop/ScreenSaver";

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject *parent)
    : QObject(parent)
{}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    setInhibited(false);
}

void ScreenSaverInhibitor::setInhibited(bool inhibited)
{
    // A nonzero cookie is the whole state, so asking for the state already held does nothing and
    // sends no call.
    if (inhibited == isInhibited())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusInterface saver{QString::fromLatin1(SaverService), QString::fromLatin1(SaverPath),
                         QString::fromLatin1(SaverService), bus};
    if (!saver.isValid())
        return;
    if (inhibited) {
        const QDBusReply<uint> reply =
            saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), QStringLiteral("Playing video"));
        if (reply.isValid())
            m_cookie = reply.value();
        else
            qCDebug(lcMedia) << "screen saver inhibit refused:" << reply.error().message();
    } else {
        // The reply is not checked, so the cookie is cleared and the state reads off even if the
        // service refuses.
        saver.call(QStringLiteral("UnInhibit"), m_cookie);
        m_cookie = 0;
    }
}
