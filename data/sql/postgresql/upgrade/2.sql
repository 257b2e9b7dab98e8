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

-- Saved queues keep their text as raw UTF-16LE code units, as SQLite does:
-- lists stored as text before are converted (surrogate pairs for characters
-- beyond the first plane).
create function pg_temp.utf16le(t text) returns bytea language sql immutable as $$
  select coalesce(string_agg(
    case when c < 65536 then set_byte(set_byte('\x0000'::bytea, 0, c % 256), 1, c / 256)
    else set_byte(set_byte(set_byte(set_byte('\x00000000'::bytea,
      0, (55296 + (c - 65536) / 1024) % 256), 1, (55296 + (c - 65536) / 1024) / 256),
      2, (56320 + (c - 65536) % 1024) % 256), 3, (56320 + (c - 65536) % 1024) / 256)
    end, ''::bytea order by n), ''::bytea)
  from (select n, ascii(substr(t, n, 1)) as c from generate_series(1, length(t)) as n) as chars
$$;
alter table usergq alter column list type bytea using pg_temp.utf16le(list);
drop function pg_temp.utf16le(text);
