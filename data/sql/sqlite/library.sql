-- The song library, SQLite. Schema version 1.
-- Text columns searched by prefix are NOCASE, so that "like 'AB%'" uses their index.
-- Integer primary keys without AUTOINCREMENT: emptying a table restarts its identifiers at 1.

create table schemainfo (version integer not null);

create table vcdgqb (
  gqid integer primary key,
  serial integer,
  songname text collate nocase,
  filepath text,
  py text collate nocase,
  zsid integer,
  yyid integer,
  swanid integer,
  movieid integer,
  otherid integer,
  newsong boolean not null default false,
  lovesong boolean not null default false,
  disco boolean not null default false,
  channel integer,
  dvd integer,
  songexplain text,
  volume integer not null default 85
);
create index vcdgqb_serial on vcdgqb (serial);
create index vcdgqb_py on vcdgqb (py);
create index vcdgqb_songname on vcdgqb (songname);
create index vcdgqb_swanid on vcdgqb (swanid);
create index vcdgqb_yyid on vcdgqb (yyid);

create table gxflb (
  swanid integer primary key,
  name text collate nocase,
  py text collate nocase,
  sex boolean not null default false,
  zh boolean not null default false,
  serial integer
);
create index gxflb_name on gxflb (name);
create index gxflb_py on gxflb (py);
create index gxflb_serial on gxflb (serial, name);

create table yyflb (yyid integer primary key, name text);
create table zsflb (zsid integer primary key, name text);
create table dyflb (movieid integer primary key, name text);
create table other (otherid integer primary key, name text);

create table systemset (
  id integer primary key,
  quitpw text,
  delbs boolean not null default true,
  showvol boolean not null default true,
  twodisplay boolean not null default false,
  hidedesk boolean not null default false,
  useremote boolean not null default true,
  fullscreen boolean not null default true,
  money text,
  firealarm boolean not null default false,
  fatsy text
);

create table dwxxb (
  id integer primary key,
  dwname text,
  dwadd text,
  tel text,
  fax text,
  bank text,
  banknumber text,
  home text,
  adyy text
);

create table czyb (
  id integer primary key,
  name text,
  pw text,
  system boolean not null default false
);

create table managerinfor (
  id integer primary key,
  roomno text,
  sendinfor text,
  hjsb boolean not null default false,
  viewed boolean not null default false,
  senttime text default current_timestamp
);
create index managerinfor_room on managerinfor (roomno, hjsb);

create table usermenu (id integer primary key, name text, price numeric, unit text);

create table buymenu (
  id integer primary key,
  roomno text,
  name text,
  price numeric,
  quantity integer,
  ordertime text default current_timestamp
);

create table usercall (
  id integer primary key,
  roomno text,
  information text,
  calltime text default current_timestamp
);

create table usergq (
  usertel text primary key,
  list text
);
