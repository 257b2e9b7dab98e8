-- Version 5: the artist page's searches read only these indexes, not the
-- artist table: how many artists a typed prefix finds, and the page of eight
-- in the page's order (Serial, then name), both from the index entries of the
-- prefix. They take the place of the plain prefix indexes on the same keys.
drop index if exists gxflb_py;
create index gxflb_py on gxflb (lower(py) text_pattern_ops) include (py, serial, name, swanid);
drop index if exists gxflb_name;
create index gxflb_name on gxflb (lower(name) text_pattern_ops) include (name, serial, swanid);
