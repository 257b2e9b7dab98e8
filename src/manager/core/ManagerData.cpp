/*
 * Decides once, at construction, whether the library may be written, and opens the single
 * connection lazily. When read-only, a SQLite library is copied into a temporary folder that lives
 * as long as this object, so reopening after close reuses the same copy.
 */
#include "manager/core/ManagerData.h"

#include "manager/core/CoreLogging.h"
#include "manager/core/LibraryLock.h"
#include "shared/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

ManagerData::ManagerData(QString programFolder)
    : m_folder(std::move(programFolder))
{
    const DatabaseConfig library = DatabaseConfig::library(m_folder);
    const QFileInfo folder(m_folder);
    // A folder that does not exist is not counted as read-only here; only an existing folder that
    // cannot be written is.
    m_readOnly = folder.isDir() && !folder.isWritable();
    // A writable folder whose library file cannot be written also makes the manager read-only.
    if (library.engine == DatabaseConfig::SQLite && QFileInfo::exists(library.sqliteFile)
        && !QFileInfo(library.sqliteFile).isWritable())
        m_readOnly = true;
    if (m_readOnly)
        qCWarning(lcManagerCore).noquote() << "the program folder" << m_folder << "cannot be written to: read-only";
}

ManagerData::~ManagerData() = default;

DatabaseConfig ManagerData::config() const
{
    return DatabaseConfig::library(m_folder);
}

Database &ManagerData::open()
{
    if (!m_db) {
        DatabaseConfig library = config();
        if (m_readOnly && library.engine == DatabaseConfig::SQLite && QFileInfo::exists(library.sqliteFile)) {
            if (!m_copy) {
                auto copy = std::make_unique<QTemporaryDir>();
                const QString file = copy->filePath(QFileInfo(library.sqliteFile).fileName());
                if (!copy->isValid() || !QFile::copy(library.sqliteFile, file))
                    throw SqlError(QStringLiteral("The library %1 cannot be read.").arg(library.sqliteFile));
                // Rows not yet merged into the file itself.
                QFile::copy(library.sqliteFile + QStringLiteral("-wal"), file + QStringLiteral("-wal"));
                // The copy gets owner read and write, so SQLite can open it and keep its journal
                // beside it even when the original was read-only.
                QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                m_copy = std::move(copy);
            }
            // Only the file path changes; every other setting of the library configuration is
            // kept.
            library.sqliteFile = m_copy->filePath(QFileInfo(library.sqliteFile).fileName());
        }
        auto db = std::make_unique<Database>(library);
        // The short wait is set before the connection is kept, so no caller ever receives the
        // connection without it.
        LibraryLock::useShortWait(*db);
        m_db = std::move(db);
    }
    return *m_db;
}

void ManagerData::close()
{
    m_db.reset();
}
