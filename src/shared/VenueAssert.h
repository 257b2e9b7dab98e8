#pragma once

// Contracts the code relies on and cannot show in its types: which thread
// may call a class, what a caller must have done first. They are checked
// whenever the tests are built (VENUE_ASSERTIONS, which the build defines
// when VENUE_BUILD_TESTS is on), in every build type: Q_ASSERT is compiled
// out under QT_NO_DEBUG, which RelWithDebInfo and Release define. A broken
// contract ends the program at once with the condition, the reason and the
// place, in the log and on stderr; off, the condition is still compiled but
// never evaluated.
namespace Contracts {

[[noreturn]] void fail(const char *condition, const char *reason, const char *file, int line);

// True on the thread of the application object (the user-interface thread),
// and where there is no application object yet: nothing to compare with.
bool onUserInterfaceThread();

} // namespace Contracts

#ifdef VENUE_ASSERTIONS
#define VENUE_ASSERT_X(condition, reason)                                                                              \
    ((condition) ? static_cast<void>(0) : ::Contracts::fail(#condition, reason, __FILE__, __LINE__))
#else
#define VENUE_ASSERT_X(condition, reason) static_cast<void>(false && (condition))
#endif

#define VENUE_ASSERT(condition) VENUE_ASSERT_X(condition, "")

// For classes that say "user-interface thread only".
#define VENUE_ASSERT_UI_THREAD()                                                                                       \
    VENUE_ASSERT_X(::Contracts::onUserInterfaceThread(), "called off the user-interface thread")
