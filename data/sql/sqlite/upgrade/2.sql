-- Version 2: the song list's searches read their first page straight from an
-- index in the list's order (initials, then name; an artist's songs by name)
-- instead of sorting every match. The name index already holds that order
-- (songname, then the row id).
drop index if exists vcdgqb_py;
create index vcdgqb_py on vcdgqb (py, songname);
drop index if exists vcdgqb_swanid;
create index vcdgqb_swanid on vcdgqb (swanid, songname);
