-- Version 8: what the rooms sing. Each song that played long enough is one
-- row of playlog, sent by its room under an identity the room made, so that
-- a record sent twice (the room could not tell whether it arrived) is kept
-- once. playsummary counts the plays per day, room and song as the rows
-- arrive, so that charts and statistics never count the whole log.
create table playlog (
  recordid text primary key,
  roomno text not null,
  serial integer,
  filepath text,
  playedat text not null,
  seconds integer not null,
  score integer
);
create index playlog_playedat on playlog (playedat);
create table playsummary (
  playday text not null,
  roomno text not null,
  serial integer not null,
  plays integer not null,
  primary key (playday, roomno, serial)
);
create index playsummary_room on playsummary (roomno, playday);
create table playdaily (
  playday text not null,
  serial integer not null,
  plays integer not null,
  primary key (playday, serial)
);
-- A play names its song by file; the room finds its code through this index.
create index vcdgqb_filepath on vcdgqb (filepath);
-- The curated lists, paged in code order without reading every song.
create index vcdgqb_newsong on vcdgqb (serial) where newsong;
create index vcdgqb_lovesong on vcdgqb (serial) where lovesong;
create index vcdgqb_disco on vcdgqb (serial) where disco;
-- A file not in the library is logged but not counted. (A line that ends
-- in a semicolon ends a statement: the trigger's body ends on one line.)
create trigger playlog_summary after insert on playlog when new.serial is not null
begin
  insert into playsummary (playday, roomno, serial, plays) values (substr(new.playedat, 1, 10), new.roomno, new.serial, 1) on conflict (playday, roomno, serial) do update set plays = playsummary.plays + 1; insert into playdaily (playday, serial, plays) values (substr(new.playedat, 1, 10), new.serial, 1) on conflict (playday, serial) do update set plays = playdaily.plays + 1; end;
-- The key each entry of a saved list was sung in, beside the list so that
-- older programs read the list as before: "<list checksum>:k1,k2,..." (a
-- list saved again by an older program no longer matches its checksum).
alter table usergq add column keys text;
