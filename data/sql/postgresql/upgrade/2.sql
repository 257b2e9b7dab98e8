-- Version 2: the song list's searches read their first page straight from an
-- index in the list's order instead of sorting every match. The list sorts
-- lower(text) with the text_pattern_ops operator (~<~), which these indexes
-- hold, then by gqid for equal names.
drop index if exists vcdgqb_py;
create index vcdgqb_py on vcdgqb (lower(py) text_pattern_ops, lower(songname) text_pattern_ops, gqid);
drop index if exists vcdgqb_songname;
create index vcdgqb_songname on vcdgqb (lower(songname) text_pattern_ops, gqid);
drop index if exists vcdgqb_swanid;
create index vcdgqb_swanid on vcdgqb (swanid, lower(songname) text_pattern_ops, gqid);
