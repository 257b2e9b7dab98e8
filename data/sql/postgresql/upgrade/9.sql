-- Version 9: the venue's ranking of the last 30 days, kept as plays arrive,
-- so that the "Top songs" page reads its songs in order from an index and
-- never sums the days at a query. playrecent holds, per song, the plays of
-- every day from playrecentfrom's first day on; the first reader of a new
-- day moves that day forward and takes the days it leaves off the counts.
create table playrecent (
  serial integer primary key,
  plays integer not null
);
create index playrecent_rank on playrecent (plays desc, serial);
create table playrecentfrom (
  firstday date not null
);
-- The plays already summed count from the start: the 30 days up to today
-- (by the server's clock; the first reader moves it to its own).
insert into playrecentfrom (firstday) values (current_date - 29);
insert into playrecent (serial, plays) select serial, sum(plays) from playdaily where playday >= (select firstday from playrecentfrom) group by serial;
-- A play counts in playrecent when its day is not before the first day. The
-- first day is read under a share lock: a reader moving it waits for the
-- plays being stored, and a play stored meanwhile sees the new day, so no
-- play is counted for a day already taken off.
create or replace function playlog_summary() returns trigger language plpgsql as $$ declare first date; begin
  if new.serial is not null then insert into playsummary (playday, roomno, serial, plays) values (new.playedat::date, new.roomno, new.serial, 1) on conflict (playday, roomno, serial) do update set plays = playsummary.plays + 1; insert into playdaily (playday, serial, plays) values (new.playedat::date, new.serial, 1) on conflict (playday, serial) do update set plays = playdaily.plays + 1; select firstday into first from playrecentfrom for share; if new.playedat::date >= first then insert into playrecent (serial, plays) values (new.serial, 1) on conflict (serial) do update set plays = playrecent.plays + 1; end if; end if; return null; end $$;
