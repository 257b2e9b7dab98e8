#include "manager/core/ManagerData.h"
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
    if (!m_db)
        m_db = std::make_unique<Database>(config());
    return *m_db;
}

void ManagerData::close()
{
    m_db.reset();
}
