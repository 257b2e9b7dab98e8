#pragma once
#include <QThread>

// Contracts the code relies on and cannot show in its types: which thread
// may call a class, what a caller must have done first. A broken contract
// ends the program at once, with the condition, the reason and the place in
// the log and on stderr, in every build that has the tests (the build option
// VENUE_ASSERTIONS, on with VENUE_BUILD_TESTS), whatever the build type:
// Q_ASSERT is compiled out under QT_NO_DEBUG, which release builds define.
// In the package (built without tests) it is written to the log once per
// place and the program goes on: a room keeps playing. The conditions are
// cheap (a thread comparison) and are evaluated in every build.
namespace Contracts {

// Whether a broken contract ends the program (this build's VENUE_ASSERTIONS).
bool enforced();

void broken(const char *condition, const char *reason, const char *file, int line);

// True on the thread of the application object (the user-interface thread),
// and where there is no application object yet: nothing to compare with.
bool onUserInterfaceThread();

} // namespace Contracts

#define VENUE_ASSERT_X(condition, reason)                                                                              \
    ((condition) ? static_cast<void>(0) : ::Contracts::broken(#condition, reason, __FILE__, __LINE__))

#define VENUE_ASSERT(condition) VENUE_ASSERT_X(condition, "")

// For classes that say "user-interface thread only".
#define VENUE_ASSERT_UI_THREAD()                                                                                       \
    VENUE_ASSERT_X(::Contracts::onUserInterfaceThread(), "called off the user-interface thread")

// For QObjects used only on the thread they live on (the user-interface
// thread in the player; a room's own thread in the load harness).
#define VENUE_ASSERT_OWN_THREAD()                                                                                      \
    VENUE_ASSERT_X(QThread::currentThread() == thread(), "called off the thread the object lives on")
