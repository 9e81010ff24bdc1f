-- The schema version and the options of the asset database.
-- Every table of the asset database follows the same rules: _ID first, a
-- 32-bit integer that the database assigns from 1; integer columns 32-bit
-- and 0 when an insert leaves them out; date-times to the second; short
-- texts citext, which compares without letter case (=, LIKE, IN) as the
-- default collation of the SQL Server role does, long contents text.
CREATE EXTENSION IF NOT EXISTS citext;

-- One row: the version number is _MAJOR * 100 + _MINOR.
CREATE TABLE VERSION (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _MAJOR integer NOT NULL,
    _MINOR integer NOT NULL
);
CREATE UNIQUE INDEX VERSION_ONE_ROW ON VERSION ((true));
INSERT INTO VERSION (_MAJOR, _MINOR) VALUES (5, 12);

-- Settings of the database by key (CompanyName).
CREATE TABLE OPTIONS (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _KEY citext,
    _VAL citext
);
CREATE UNIQUE INDEX OPTIONS_KEY ON OPTIONS (_KEY);
