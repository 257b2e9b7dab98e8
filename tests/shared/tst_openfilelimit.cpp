// The soft limit of open files raised to the hard one at a program's start,
// tried in a child process so that the test's own limits stay as they are.
#include "shared/OpenFileLimit.h"

#include <QTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestOpenFileLimit : public QObject
{
    Q_OBJECT

private slots:
    void softLimitRaisedToTheHardOne_data()
    {
        QTest::addColumn<int>("soft");
        QTest::addColumn<int>("hard");
        QTest::newRow("desktop default") << 1024 << 4096;
        QTest::newRow("small") << 64 << 200;
        QTest::newRow("already equal") << 512 << 512;
    }

    void softLimitRaisedToTheHardOne()
    {
        QFETCH(int, soft);
        QFETCH(int, hard);
        rlimit mine{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &mine) == 0);
        // Without privilege a hard limit cannot be raised, so a case whose hard limit exceeds the
        // session's own could not be set up in the child.
        if (mine.rlim_max != RLIM_INFINITY && rlim_t(hard) > mine.rlim_max)
            QSKIP("the hard limit of this session is lower than the case needs");
        // Limits change only in the forked child, so the test process keeps its own.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const rlimit start{rlim_t(soft), rlim_t(hard)};
            // Exit code 3 means the case could not be set up. Exit code 1 means raiseToHardLimit
            // left the limits wrong or answered a value other than the hard limit.
            if (::setrlimit(RLIMIT_NOFILE, &start) != 0)
                ::_exit(3);
            const long long answered = OpenFileLimit::raiseToHardLimit();
            rlimit now{};
            ::getrlimit(RLIMIT_NOFILE, &now);
            ::_exit(now.rlim_cur == rlim_t(hard) && now.rlim_max == rlim_t(hard) && answered == hard ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(TestOpenFileLimit)
#include "tst_openfilelimit.moc"
