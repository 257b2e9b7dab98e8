-- Version 6: the highest song code a rebuild has ever given in this library.
-- A rebuild that keeps the codes of the songs it finds again gives new songs
-- the codes after it, so that a removed song's code is never given to
-- another song (a printed song book would then name the wrong song). A
-- library that had songs before starts from its highest code.
create table songcodes (highest integer not null);
insert into songcodes (highest) select coalesce(max(serial), 0) from vcdgqb;
