-- Version 3: prices are kept exactly. PostgreSQL's numeric(19, 4) already
-- is exact; this step makes sure both price columns have that type and scale
-- (in a library made by hand they may not), rounding to four places.
alter table usermenu alter column price type numeric(19, 4) using round(price::numeric, 4);
alter table buymenu alter column price type numeric(19, 4) using round(price::numeric, 4);
