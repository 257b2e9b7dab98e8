-- The rows shipped with every new library, for both engines.
-- Rows whose tables number themselves leave the identifier to the database.

insert into schemainfo (version) values (1);

-- Language 1 is the default of songs without a language marker.
insert into yyflb (yyid, name) values (1, 'English');
insert into yyflb (yyid, name) values (2, 'Mandarin');
insert into yyflb (yyid, name) values (3, 'Cantonese');
insert into yyflb (yyid, name) values (4, 'Hokkien');
insert into yyflb (yyid, name) values (5, 'Japanese');
insert into yyflb (yyid, name) values (6, 'Korean');
insert into yyflb (yyid, name) values (7, 'Thai');
insert into yyflb (yyid, name) values (8, 'Vietnamese');
insert into yyflb (yyid, name) values (9, 'Malay');
insert into yyflb (yyid, name) values (10, 'Indonesian');
insert into yyflb (yyid, name) values (11, 'Tagalog');
insert into yyflb (yyid, name) values (12, 'Hakka');

insert into zsflb (zsid, name) values (1, '1 Character');
insert into zsflb (zsid, name) values (2, '2 Characters');
insert into zsflb (zsid, name) values (3, '3 Characters');
insert into zsflb (zsid, name) values (4, '4 Characters');
insert into zsflb (zsid, name) values (5, '5 Characters');
insert into zsflb (zsid, name) values (6, '6 Characters');
insert into zsflb (zsid, name) values (7, '7 Characters');
insert into zsflb (zsid, name) values (8, '8 Characters');
insert into zsflb (zsid, name) values (9, '9 Characters');
insert into zsflb (zsid, name) values (10, '10 or More Characters');

insert into dyflb (movieid, name) values (1, 'Action');
insert into dyflb (movieid, name) values (2, 'Comedy');
insert into dyflb (movieid, name) values (3, 'Drama');
insert into dyflb (movieid, name) values (4, 'Romance');
insert into dyflb (movieid, name) values (5, 'Animation');
insert into dyflb (movieid, name) values (6, 'Musical');
insert into dyflb (movieid, name) values (7, 'Martial Arts');

insert into other (otherid, name) values (1, 'Duet');
insert into other (otherid, name) values (2, 'Children');
insert into other (otherid, name) values (3, 'Birthday');
insert into other (otherid, name) values (4, 'Festive');
insert into other (otherid, name) values (5, 'Folk');
insert into other (otherid, name) values (6, 'Opera');
insert into other (otherid, name) values (7, 'Patriotic');

insert into systemset (quitpw, delbs, showvol, twodisplay, hidedesk, useremote, fullscreen, money, firealarm, fatsy)
  values ('', true, true, false, false, true, true, '$', false,
          'Fire alarm! Please leave the room calmly by the nearest exit.');

insert into dwxxb (dwname, dwadd, tel, fax, bank, banknumber, home, adyy)
  values ('Karaoke Venue', '', '', '', '', '', '', 'Welcome! Enjoy your evening.');
