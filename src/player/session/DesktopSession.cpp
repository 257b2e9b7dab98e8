#include "player/session/DesktopSession.h"

#include "player/session/SessionLog.h"

namespace DesktopSession {

bool ShowDesktop(bool show)
{
    // X11 and Wayland sessions own their panels and desktop windows; a
    // full-screen window on top already covers them. Nothing more is
    // possible without session-specific tools, which we do not depend on.
    qCDebug(lcPlayerSession) << (show ? "desktop shown" : "desktop hidden") << "(left to the session)";
    return false;
}

void releaseMediaExtensionKeys() {}

} // namespace DesktopSession
