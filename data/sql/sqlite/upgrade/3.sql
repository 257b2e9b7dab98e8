-- Version 3: prices are kept exactly. A numeric column turns "12.35" into a
-- binary double; as text with four places ("12.3500") the amount stays what
-- was written. Prices stored as numbers before are written with four places,
-- rounded to the nearest ten-thousandth (which gives back what was typed);
-- any other text is kept as it is.
create table usermenu_prices (id integer primary key, name text, price text, unit text);
insert into usermenu_prices (id, name, price, unit)
  select id, name,
         case when typeof(price) in ('integer', 'real') then printf('%.4f', price) else price end,
         unit
  from usermenu;
drop table usermenu;
alter table usermenu_prices rename to usermenu;

create table buymenu_prices (
  id integer primary key,
  roomno text,
  name text,
  price text,
  quantity integer,
  ordertime text default current_timestamp
);
insert into buymenu_prices (id, roomno, name, price, quantity, ordertime)
  select id, roomno, name,
         case when typeof(price) in ('integer', 'real') then printf('%.4f', price) else price end,
         quantity, ordertime
  from buymenu;
drop table buymenu;
alter table buymenu_prices rename to buymenu;
