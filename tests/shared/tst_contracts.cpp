// The contracts VENUE_ASSERT enforces in test builds: a Database is used
// only by the thread that opened it, and "user-interface thread only" holds. Each
// breach runs in a child process (this program with --breach), which must
// end at once with the contract's words on stderr; the same work done right
// must run to the end.
#include "shared/Database.h"
#include "shared/DatabaseConfig.h"
#include "shared/VenueAssert.h"
#include "support/TestDatabases.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The texts each breach must print after "contract broken: "; breachEndsTheProgram matches stderr
// against them.
const QString WrongThread = u"a Database used on a thread that did not open it"_s;
const QString WrongThreadStatement = u"a prepared statement run on a thread that did not open its Database"_s;
const QString OffUiThread = u"called off the user-interface thread"_s;

// Runs work on a new thread and joins it, so any contract fires inside that thread while the
// caller waits.
void onOtherThread(const std::function<void()> &work)
{
    std::thread other(work);
    other.join();
}

// One case, in the child. Returns normally only when nothing fired.
void breach(const QString &name, const QString &folder)
{
    // The name picks one case; the first four return early, and the rest share one Database opened
    // on this thread and touched from another.
    const DatabaseConfig config = DatabaseConfig::library(folder);
    const QString select = u"select count(*) from vcdgqb where serial > ?"_s;
    // The correct use: each thread opens its own Database, so the write, prepare and run on the
    // other thread must all pass.
    if (name == u"own connection on each thread") {
        Database here(config);
        here.exec(u"select 1"_s);
        onOtherThread([&] {
            Database there(config);
            WriteTransaction t(there);
            there.exec(u"insert into usercall (roomno, information) values ('room1', 'x')"_s);
            t.commit();
            QSqlQuery query = there.prepare(select);
            Database::run(query, {0});
        });
        return;
    }
    // The Database is created on the other thread and then used on this one, which must fire.
    if (name == u"opened on another thread, used here") {
        std::unique_ptr<Database> db;
        onOtherThread([&] { db = std::make_unique<Database>(config); });
        db->exec(u"select 1"_s);
        return;
    }
    if (name == u"ui thread check on the ui thread") {
        VENUE_ASSERT_UI_THREAD();
        return;
    }
    if (name == u"ui thread check on another thread") {
        onOtherThread([] { VENUE_ASSERT_UI_THREAD(); });
        return;
    }
    // Opened here, so each action taken inside onOtherThread below breaks the owning-thread rule.
    auto db = std::make_unique<Database>(config);
    std::optional<WriteTransaction> open;
    QSqlQuery prepared;
    // For commit and prepared statement the transaction or statement is made on the owning thread,
    // so only the commit or the run crosses threads.
    if (name == u"commit")
        open.emplace(*db);
    if (name == u"prepared statement")
        prepared = db->prepare(select);
    onOtherThread([&] {
        if (name == u"statement")
            db->exec(u"select 1"_s);
        else if (name == u"statement with values")
            db->scalar(select, {0});
        else if (name == u"prepare")
            db->prepare(select);
        else if (name == u"prepared statement")
            Database::run(prepared, {0});
        else if (name == u"transaction") {
            // Only beginning a transaction on the other thread must already fire.
            WriteTransaction t(*db);
        } else if (name == u"commit")
            open->commit();
        else if (name == u"table list")
            db->hasTable(u"vcdgqb"_s);
        else if (name == u"close")
            db.reset();
        else
            std::fprintf(stderr, "unknown case\n");
    });
}

} // namespace

class TestContracts : public QObject
{
    Q_OBJECT

private slots:
    void breachEndsTheProgram_data()
    {
        QTest::addColumn<QString>("fired"); // empty: the child runs to its end
        QTest::newRow("statement") << WrongThread;
        QTest::newRow("statement with values") << WrongThread;
        QTest::newRow("prepare") << WrongThread;
        QTest::newRow("prepared statement") << WrongThreadStatement;
        QTest::newRow("transaction") << WrongThread;
        QTest::newRow("commit") << WrongThread;
        QTest::newRow("table list") << WrongThread;
        QTest::newRow("close") << WrongThread;
        QTest::newRow("opened on another thread, used here") << WrongThread;
        // Empty: this case must finish with exit code 0 and no contract text.
        QTest::newRow("own connection on each thread") << QString();
        QTest::newRow("ui thread check on another thread") << OffUiThread;
        QTest::newRow("ui thread check on the ui thread") << QString();
    }

    void breachEndsTheProgram()
    {
        // Contracts::enforced() reports whether this build stops on a breach; without that the
        // child would not crash and the checks below would fail.
        if (!Contracts::enforced())
            QSKIP("built without VENUE_ASSERTIONS: a broken contract is only logged");
        QFETCH(QString, fired);
        TestLibrary lib;
        QProcess child;
        // The child is this same program with --breach, the row's tag as the case name, and the
        // test library's folder.
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--breach"_s, QString::fromUtf8(QTest::currentDataTag()), lib.folder()});
        // Waits up to 60 seconds; a child that hangs fails the test.
        QVERIFY(child.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(child.readAllStandardError());
        if (fired.isEmpty()) {
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
            QVERIFY2(!said.contains(u"contract broken"_s), qPrintable(said));
            return;
        }
        // A fired contract must end the child abnormally; the return 2 path for a VenueError is a
        // normal exit and fails here.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, qPrintable(said));
        QVERIFY2(said.contains(u"contract broken: "_s + fired), qPrintable(said));
        // The text must also name a source file with its line.
        QVERIFY2(said.contains(u".cpp:"_s), qPrintable(said));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exactly three arguments after the program name select child mode; anything else runs the
    // tests.
    if (argc == 4 && qstrcmp(argv[1], "--breach") == 0) {
        // An abort here is the expected end: no core file for it.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        try {
            breach(QString::fromUtf8(argv[2]), QString::fromLocal8Bit(argv[3]));
        } catch (const VenueError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.logText()));
            return 2;
        }
        return 0;
    }
    TestContracts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_contracts.moc"
