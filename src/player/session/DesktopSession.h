#pragma once

// What the player asks of the desktop around it. Hiding the desktop icons
// and the task bar is up to the desktop session on Linux: there is no common
// way to do it, and a session that offers none is left as it is.
namespace DesktopSession {

// Shows (true) or hides (false) the desktop and task bar where the session
// allows it; nothing happens where it does not. Returns whether anything was done.
bool ShowDesktop(bool show);

// Media types are not assigned to fixed source components on this platform,
// so there are no per-extension keys to remove at start-up: nothing to do.
void releaseMediaExtensionKeys();

} // namespace DesktopSession
