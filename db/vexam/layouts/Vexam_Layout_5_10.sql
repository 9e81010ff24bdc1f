-- Layout 5.10, run on a database that holds the current layout (5.12): the
-- tables and columns of 5.10 are those of 5.12; only the version differs.
UPDATE VERSION SET _MAJOR = 5, _MINOR = 10;
