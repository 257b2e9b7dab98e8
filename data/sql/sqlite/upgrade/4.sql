-- Version 4: the loudness of each song file, measured by the manager in the
-- background. Kept by file path with the size and modification time it was
-- measured at, so a rebuild (which numbers the songs anew) keeps it and a
-- changed file is measured again. integrated: EBU R128 integrated loudness
-- in LUFS, null for a file without sound; peak: its loudest sample in dBFS.
create table loudness (
  filepath text primary key,
  filesize integer not null,
  modified integer not null,
  integrated real,
  peak real,
  measured text default current_timestamp
);
