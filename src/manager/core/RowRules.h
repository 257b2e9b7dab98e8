#pragma once
#include "shared/VenueError.h"

#include <QSet>
#include <QVariant>
#include <QVector>

class Database;
struct GridSource;

// A grid row that cannot be stored as typed; the text says why.
class RowRefused : public VenueError
{
public:
    using VenueError::VenueError;
};

// What a grid row must be before it is stored, and what follows from it:
//  - a song has a code of one to five digits that no other song has, a name
//    and a file; renaming it gives it the initials key and word count of
//    the new name (unless those were edited too);
//  - an artist has a name; renaming one gives it the new name's initials key.
namespace RowRules {

// `values` are the row's values in the source's column order, `changed` the
// columns edited; both are completed here. `key` is the row's key (invalid
// for a new row). Throws RowRefused, or SqlError from the uniqueness check.
void prepare(const Database &db, const GridSource &source, const QVariant &key, QVector<QVariant> &values,
             QSet<int> &changed, bool isNew);

// The row's name as a confirmation names it ("00012 Moon River").
QString describe(const GridSource &source, const QVector<QVariant> &values);

} // namespace RowRules
