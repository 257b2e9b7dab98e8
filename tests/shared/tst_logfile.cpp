// The log file: what reaches it at each level, its rotation, thread names,
// passwords kept out, and what the programs write there at start, when the
// program folder is read-only and when they crash.
#include "shared/Database.h"
#include "shared/LogFile.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <thread>
#include <unistd.h>

// Category for every line these tests log. Its own default threshold is warning, yet the Info and
// debug rows of levels expect info lines in the file, so the level given in LogFile::Settings
// decides what is written.
Q_LOGGING_CATEGORY(lcLogTest, "venue.logtest", QtWarningMsg)

namespace {

// Returns the whole file as UTF-8 text, or an empty string when it cannot be opened. A log that
// was never created therefore reads like an empty one, which programs relies on for the quiet
// command.
QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Outcome of one child run; programs compares the status to tell a deliberate crash from a normal
// exit.
struct ProgramRun {
    QProcess::ExitStatus status;
    int exitCode;
};

// Runs a program with `args`; as the unprivileged user "nobody" when
// `asNobody` (root writes into read-only folders regardless).
ProgramRun runProgram(const QString &program, const QStringList &args, const QStringList &env, bool asNobody)
{
    QProcess p;
    // Starts from the test's own environment so PATH and the rest still reach the child. Each
    // entry of env is KEY=VALUE, split at the first '=' only, so a value may itself contain '='.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : env)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(environment);
    // A crash on purpose leaves no core file behind.
    p.setChildProcessModifier([] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    });
    // setpriv switches both user and group id to 65534 and drops supplementary groups before
    // running the program, so it is refused where root would not be; args follow the program
    // unchanged.
    if (asNobody)
        p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                       QStringLiteral("--clear-groups"), program}
                                               + args);
    else
        p.start(program, args);
    // Waits at most 60 seconds; a hang aborts the whole test run through qFatal rather than
    // failing one row.
    if (!p.waitForFinished(60000))
        qFatal("the program did not finish");
    return {p.exitStatus(), p.exitCode()};
}

} // namespace

// Every slot works in one temporary folder. init empties its logs folder and cleanup closes the
// log, so each row opens LogFile afresh.
class TestLogFile : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so a file such as secrets.db persists from one row to the
    // next; only logs is removed between rows.
    QTemporaryDir m_dir;

    // Settings for the program name Test with both the program folder and the state folder inside
    // m_dir. With a writable folder the log lands at logs/Test.log, which levels checks against
    // the path open returns.
    LogFile::Settings settings(QtMsgType level = QtWarningMsg) const
    {
        LogFile::Settings s;
        s.program = QStringLiteral("Test");
        s.programFolder = m_dir.path();
        s.stateFolder = m_dir.filePath(QStringLiteral("state"));
        s.level = level;
        return s;
    }

    QString logText() const { return readAll(m_dir.filePath(QStringLiteral("logs/Test.log"))); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Removing the whole folder also drops rotated files such as Test.log.1, so rotation sees
        // only the files it made itself.
        QDir(m_dir.filePath(QStringLiteral("logs"))).removeRecursively();
    }

    void cleanup() { LogFile::close(); }

    void levels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("infoKept");
        QTest::addColumn<bool>("warningKept");
        QTest::addColumn<bool>("criticalKept");
        // An empty level word gives the warning default, and so does a word that is not known, as
        // in the last row. Letter case does not matter, as Info and debug show.
        QTest::newRow("default: warnings and above") << QString() << false << true << true;
        QTest::newRow("info raises it") << QStringLiteral("Info") << true << true << true;
        QTest::newRow("debug raises it") << QStringLiteral("debug") << true << true << true;
        QTest::newRow("critical lowers it") << QStringLiteral("critical") << false << false << true;
        QTest::newRow("unknown word: warnings") << QStringLiteral("loud") << false << true << true;
    }

    void levels()
    {
        QFETCH(QString, level);
        QFETCH(bool, infoKept);
        QFETCH(bool, warningKept);
        QFETCH(bool, criticalKept);
        const QString file = LogFile::open(settings(LogFile::levelFromText(level)));
        QCOMPARE(file, m_dir.filePath(QStringLiteral("logs/Test.log")));
        qCInfo(lcLogTest) << "an info line";
        qCWarning(lcLogTest) << "a warning line";
        qCCritical(lcLogTest) << "a critical line";
        const QString text = logText();
        // Lines carry the level word and the category before the message, so these substrings pin
        // the format as well as the filtering.
        QCOMPARE(text.contains(QLatin1String("info venue.logtest: an info line")), infoKept);
        QCOMPARE(text.contains(QLatin1String("warning venue.logtest: a warning line")), warningKept);
        QCOMPARE(text.contains(QLatin1String("critical venue.logtest: a critical line")), criticalKept);
    }

    void header_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<bool>("logSomething");
        QTest::addColumn<int>("headerLines");
        // With headerAtOnce the header is written at open even if nothing follows. Without it the
        // header waits for the first real line, so a quiet run leaves none and two lines still
        // give exactly one.
        QTest::newRow("at once, quiet run") << true << false << 1;
        QTest::newRow("at once, run that logs") << true << true << 1;
        QTest::newRow("with the first line, quiet run") << false << false << 0;
        QTest::newRow("with the first line, run that logs") << false << true << 1;
    }

    // The header is written once per run, and a quiet command leaves none.
    void header()
    {
        QFETCH(bool, atOnce);
        QFETCH(bool, logSomething);
        QFETCH(int, headerLines);
        LogFile::Settings s = settings();
        s.header = {QStringLiteral("Test 1.0 started")};
        s.headerAtOnce = atOnce;
        LogFile::open(s);
        if (logSomething) {
            qCWarning(lcLogTest) << "first";
            qCWarning(lcLogTest) << "second";
        }
        const QString text = logText();
        // Header lines carry the prefix start:. The order check below makes sure a deferred header
        // still comes before the line it was held back for.
        QCOMPARE(text.count(QLatin1String("start: Test 1.0 started")), headerLines);
        if (logSomething)
            QVERIFY(text.indexOf(QLatin1String("Test 1.0 started")) < text.indexOf(QLatin1String("first")));
    }

    // Five files of at most the size limit; the newest lines in the first.
    void rotation()
    {
        LogFile::Settings s = settings();
        // Each message is 50 characters plus its prefix, so 400 lines come to far more than the 5
        // × 2000 bytes five files can hold, and the oldest lines must be dropped.
        s.maxBytes = 2000;
        s.files = 5;
        LogFile::open(s);
        for (int i = 0; i < 400; ++i)
            qCWarning(lcLogTest).noquote()
                << QStringLiteral("line %1 ").arg(i, 4, 10, QLatin1Char('0')) + QString(40, QLatin1Char('x'));
        const QString base = m_dir.filePath(QStringLiteral("logs/Test.log"));
        for (const QString &name : {base, base + QStringLiteral(".1"), base + QStringLiteral(".4")}) {
            QVERIFY2(QFile::exists(name), qPrintable(name));
            // Each kept file must be over half the limit and not over it, so a file is rotated
            // only when it is full, not early.
            QVERIFY2(QFileInfo(name).size() <= s.maxBytes, qPrintable(name));
            QVERIFY2(QFileInfo(name).size() > s.maxBytes / 2, qPrintable(name));
        }
        // Five files means Test.log plus .1 to .4; a .5 would be one too many.
        QVERIFY(!QFile::exists(base + QStringLiteral(".5")));
        QVERIFY(readAll(base).contains(QLatin1String("line 0399")));
        QVERIFY(readAll(base + QStringLiteral(".1")).contains(QLatin1String("line 03")));
        QVERIFY(!readAll(base + QStringLiteral(".4")).contains(QLatin1String("line 0000")));
    }

    void threadNames()
    {
        LogFile::open(settings());
        std::thread worker([] {
            // The name set inside the thread appears in brackets before the level word of each
            // line that thread logs.
            LogFile::nameThisThread("desk poll");
            qCWarning(lcLogTest) << "from the worker";
        });
        worker.join();
        std::thread longName([] {
            // Names are cut to their first 15 characters, so this one shows as "a name longer t".
            LogFile::nameThisThread("a name longer than fifteen");
            qCWarning(lcLogTest) << "long name";
        });
        longName.join();
        const QString text = logText();
        QVERIFY2(text.contains(QLatin1String("[desk poll] warning venue.logtest: from the worker")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("[a name longer t] warning")), qPrintable(text));
    }

    void noPasswords_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("secret");
        // Each row binds its secret to the single placeholder and must fail against the tables
        // made below. The accounts rows meet a duplicate key, the quitpw row a length check, and
        // the notes row a body too long.
        QTest::newRow("password column") << QStringLiteral("insert into accounts (name, pw) values ('keeper', ?)")
                                         << QStringLiteral("Sesame-4711");
        QTest::newRow("quit password") << QStringLiteral("insert into settings (quitpw) values (?)")
                                       << QStringLiteral("Quit-0815");
        QTest::newRow("hash in another column")
            << QStringLiteral("insert into accounts (name, pw) select 'keeper', ?")
            << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g");
        QTest::newRow("hash, no password column") << QStringLiteral("insert into notes (body) values (?)")
                                                  << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
    }

    // A statement that fails is logged, without the secret it held.
    void noPasswords()
    {
        QFETCH(QString, statement);
        QFETCH(QString, secret);
        LogFile::open(settings());
        // The database file lives in the shared folder, so tables are created only if absent.
        // accounts is emptied and refilled with the row keeper, so every row meets the same
        // duplicate key.
        Database db(DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("secrets.db"))), Database::CreateFile);
        db.exec(QStringLiteral("create table if not exists accounts (name text primary key, pw text)"));
        db.exec(QStringLiteral("create table if not exists notes (body text check (length(body) < 5))"));
        db.exec(QStringLiteral("create table if not exists settings (quitpw text check (length(quitpw) < 3))"));
        db.exec(QStringLiteral("delete from accounts"));
        db.exec(QStringLiteral("insert into accounts (name, pw) values ('keeper', 'x')"));
        // The statement must throw SqlError. The log must still say that a statement failed, yet
        // hold neither the bound value nor even the word argon2 from a hash.
        QVERIFY_THROWS_EXCEPTION(SqlError, db.exec(statement, {secret}));
        const QString text = logText();
        QVERIFY2(text.contains(QLatin1String("statement failed")), qPrintable(text));
        QVERIFY2(!text.contains(secret), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("argon2")), qPrintable(text));
    }

    void programs_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("crash");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<QStringList>("expected"); // patterns, in this order
        // The header Tunekeep writes at start, in this order: its name and version with the
        // library version, the program folder, and the library file inside that folder.
        const QStringList header{QStringLiteral("\\[Tunekeep\\] start: Tunekeep \\d+\\.\\d+ \\(library version \\d+"),
                                 QStringLiteral("start: program folder: FOLDER\n"),
                                 QStringLiteral("start: library: FOLDER/ORBDataBaseEN.dat\n")};
        const QString tunekeep = QStringLiteral(TUNEKEEP_PATH);
        const QStringList help{QStringLiteral("--help")};
        QTest::newRow("normal run: the header") << tunekeep << help << QString() << false << header;
        // Same run, but the program folder is read-only, so the log must go under the state folder
        // instead.
        QTest::newRow("read-only program folder: the state folder") << tunekeep << help << QString() << true << header;
        // VENUE_TEST_CRASH makes the program crash with the named signal. The log must then hold
        // the header, followed by the signal's number and name and at least one backtrace frame.
        QTest::newRow("crash: SIGSEGV") << tunekeep << help << QStringLiteral("segv") << false
                                        << header
                                               + QStringList{
                                                   QStringLiteral("crash: signal 11 \\(SIGSEGV\\), backtrace:\n"),
                                                   QStringLiteral("Tunekeep\\(.*\\)\\[0x[0-9a-f]+\\]\n")};
        QTest::newRow("crash: SIGABRT") << tunekeep << help << QStringLiteral("abort") << false
                                        << header
                                               + QStringList{
                                                   QStringLiteral("crash: signal 6 \\(SIGABRT\\), backtrace:\n"),
                                                   QStringLiteral("\\(.*\\)\\[0x[0-9a-f]+\\]\n")};
        // The service desk's --help logs nothing, not even a header, so the file must be empty or
        // absent.
        QTest::newRow("the desk's quiet command: nothing logged")
            << QStringLiteral(SERVICEDESK_PATH) << help << QString() << false << QStringList();
    }

    void programs()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, crash);
        QFETCH(bool, readOnlyFolder);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("venue"));
        const QString state = dir.filePath(QStringLiteral("state"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(state));
        // Root ignores file permissions, so when the test runs as root the read-only case runs the
        // program as the user nobody.
        const bool asNobody = readOnlyFolder && ::geteuid() == 0;
        if (readOnlyFolder) {
            // The folder becomes read and search only, for its owner and for others. The parent
            // keeps its owner's rights, while others may only pass through it and not list it.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther);
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ExeOther);
            if (asNobody)
                QVERIFY(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("65534"), state}) == 0);
        }
        // The user nobody may not enter a checkout only root may read: it runs
        // a copy of the program from the test's own folder.
        if (asNobody) {
            // The copy keeps the program's file name, because the log file is named after it.
            const QString copy = dir.filePath(QFileInfo(program).fileName());
            QVERIFY(QFile::copy(program, copy));
            QVERIFY(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                    | QFileDevice::ReadOther | QFileDevice::ExeOther));
            program = copy;
        }
        // XDG_STATE_HOME points the program's state folder into the test folder, where the log is
        // expected under venue/logs.
        QStringList env{QStringLiteral("XDG_STATE_HOME=") + state};
        if (!crash.isEmpty())
            env << QStringLiteral("VENUE_TEST_CRASH=") + crash;
        const ProgramRun run =
            runProgram(program, QStringList{QStringLiteral("--folder"), folder} + args, env, asNobody);
        QCOMPARE(run.status, crash.isEmpty() ? QProcess::NormalExit : QProcess::CrashExit);

        const QString name = QFileInfo(program).fileName() + QStringLiteral(".log");
        const QString inFolder = folder + QStringLiteral("/logs/") + name;
        const QString inState = state + QStringLiteral("/venue/logs/") + name;
        // The log must not appear in the other place, so the program writes to exactly one of the
        // two.
        QVERIFY(!QFile::exists(readOnlyFolder ? inFolder : inState));
        const QString text = readAll(readOnlyFolder ? inState : inFolder);
        if (expected.isEmpty()) {
            QVERIFY2(text.isEmpty(), qPrintable(text));
            return;
        }
        // Each pattern is searched from where the previous match ended, so the expected lines must
        // appear in this order, with anything allowed between them.
        qsizetype from = 0;
        for (QString pattern : expected) {
            // Replaces FOLDER with the program folder's path, escaped so that characters such as
            // dots in it match only themselves.
            pattern.replace(QLatin1String("FOLDER"), QRegularExpression::escape(folder));
            const QRegularExpressionMatch match = QRegularExpression(pattern).match(text, from);
            QVERIFY2(match.hasMatch(), qPrintable(pattern + QStringLiteral(" not in:\n") + text));
            from = match.capturedEnd();
        }
    }
};

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
