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
  firstday text not null
);
-- The plays already summed count from the start: the 30 days up to today
-- (by this computer's clock; the first reader moves it to its own).
insert into playrecentfrom (firstday) values (date('now', '-29 days'));
insert into playrecent (serial, plays) select serial, sum(plays) from playdaily where playday >= (select firstday from playrecentfrom) group by serial;
-- (A line that ends in a semicolon ends a statement: the trigger's body ends on one line.)
create trigger playlog_recent after insert on playlog when new.serial is not null and substr(new.playedat, 1, 10) >= (select firstday from playrecentfrom)
begin
  insert into playrecent (serial, plays) values (new.serial, 1) on conflict (serial) do update set plays = playrecent.plays + 1; end;
