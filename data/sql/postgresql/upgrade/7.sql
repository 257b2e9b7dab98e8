-- Version 7: what every room shows, for the service desk's board, and when
-- the desk handled an order or a call.
-- Each room keeps one row of its own, written by the room alone; the desk
-- only reads it. `written` is the server's clock at the write, with its time
-- zone, so rooms whose sessions differ in time zone still compare alike.
create table roomstatus (
  room text primary key,
  code integer,
  songname text,
  artist text,
  waiting integer not null default 0,
  paused boolean not null default false,
  alarmshown boolean not null default false,
  version text,
  written timestamptz not null default current_timestamp
);
-- Orders and calls the desk has not yet dealt with have no time here. Those
-- stored before count as dealt with, at the upgrade: the desk's window would
-- otherwise open on every order of the library's past.
alter table buymenu add column handled timestamp;
alter table usercall add column handled timestamp;
update buymenu set handled = current_timestamp;
update usercall set handled = current_timestamp;
create index buymenu_unhandled on buymenu (id) where handled is null;
create index usercall_unhandled on usercall (id) where handled is null;
