-- The player's play queue, SQLite. Schema version 1.
-- The order of the first six columns is part of the format: the player reads
-- Channel and Volume as the fifth and sixth column of a "select *" row.
create table tmp_musiclist (
  xh integer,
  songname text,
  artist text,
  filepath text,
  channel integer,
  volume integer,
  pxh integer not null default 9,
  id integer primary key,
  -- the key chosen while the entry played; added after the first files
  keyshift integer not null default 0
);
create index tmp_musiclist_xh on tmp_musiclist (xh, pxh);
