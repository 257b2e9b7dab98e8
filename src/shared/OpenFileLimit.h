#pragma once

// A desktop session starts programs with a soft limit of 1,024 open files,
// far below the hard limit the system allows. The room's media pipelines, its
// databases and the phone page's connections share that budget, and a
// process that runs out aborts inside libraries that cannot fail gracefully
// (GLib's wake-up pipes), so every program raises its soft limit to the hard
// one at start. Call from main(), before any thread starts.
namespace OpenFileLimit {

// Raises the soft limit to the hard one and returns the soft limit in force
// afterwards (the old one when it could not be raised; -1 when unknown).
long long raiseToHardLimit();

} // namespace OpenFileLimit
