// Opens the "Media List" page (grid and navigator) on a library of N songs (default 1,000,000)
// and prints how long opening, showing the first rows and jumping to the last
// row take, how many pages of rows were read, and the same once ordered by a column.
//   bench_manager_ui_listopen [N]   (VENUE_TEST_ENGINE=postgresql with VENUE_TEST_PG_DIR for PostgreSQL)
#include "manager/core/GridSource.h"
#include "manager/core/SqlPagedModel.h"
#include "manager/ui/ListPage.h"
#include "shared/Database.h"
#include "support/TestDatabases.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;

    TestLibrary lib;
    QElapsedTimer timer;
    timer.start();
    {
        Database db(lib.config());
        WriteTransaction t(db);
        QSqlQuery insert =
            db.prepare(u"insert into vcdgqb (serial, songname, filepath, py, zsid, yyid) values (?, ?, ?, ?, ?, 1)"_s);
        for (int i = 1; i <= rows; ++i)
            Database::run(insert, {i, QString(u"Song number %1"_s).arg(i),
                                   QString(u"/media/Songs1/Artist/%1.mpg"_s).arg(i), u"SN"_s, 10});
        t.commit();
    }
    std::printf("engine %s, %d songs written in %.1f s\n",
                TestLibrary::engineUnderTest() == DatabaseConfig::SQLite ? "sqlite" : "postgresql", rows,
                timer.elapsed() / 1000.0);

    Database db(lib.config());
    ListPage page(GridSource::songs());
    page.resize(1100, 600);
    page.show();
    SqlPagedModel &model = *page.model();
    QTableView &view = *page.grid();

    timer.restart();
    page.attach(db);
    QApplication::processEvents();
    std::printf("open and show first rows: %lld ms (%d rows, %d pages read)\n", timer.elapsed(), model.rowCount(),
                model.pagesRead());

    timer.restart();
    view.scrollToBottom();
    view.setCurrentIndex(model.index(model.rowCount() - 1, 0));
    QApplication::processEvents();
    const QString last = model.index(model.rowCount() - 1, 1).data().toString();
    std::printf("jump to last row: %lld ms (%s, %d pages read)\n", timer.elapsed(), qPrintable(last),
                model.pagesRead());

    timer.restart();
    view.scrollTo(model.index(rows / 2, 0));
    QApplication::processEvents();
    std::printf("jump to the middle: %lld ms (%d pages read)\n", timer.elapsed(), model.pagesRead());

    // Ordered by a column title's click: the database sorts, the grid still reads pages.
    for (int column : {1, 0}) {
        timer.restart();
        page.sortByColumn(column);
        QApplication::processEvents();
        const QString first = model.index(0, 1).data().toString();
        std::printf("order by %s: %lld ms (first %s)\n",
                    qPrintable(model.headerData(column, Qt::Horizontal).toString()), timer.elapsed(),
                    qPrintable(first));
        timer.restart();
        view.scrollToBottom();
        view.setCurrentIndex(model.index(model.rowCount() - 1, 0));
        QApplication::processEvents();
        std::printf("  then jump to the last row: %lld ms\n", timer.elapsed());
    }
    return 0;
}
