#include "manager/core/ManagerData.h"
#include "manager/core/LibraryLock.h"
#include "shared/Database.h"

ManagerData::ManagerData(QString programFolder)
    : m_folder(std::move(programFolder))
{
}

ManagerData::~ManagerData() = default;

DatabaseConfig ManagerData::config() const
{
    return DatabaseConfig::library(m_folder);
}

Database &ManagerData::open()
{
    if (!m_db) {
        auto db = std::make_unique<Database>(config());
        LibraryLock::useShortWait(*db);
        m_db = std::move(db);
    }
    return *m_db;
}

void ManagerData::close()
{
    m_db.reset();
}
