-- The console users and the security switch.
CREATE TABLE USERS (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _USER citext,
    _PASSWD citext,
    _LEVEL integer DEFAULT 0,
    _LOCID integer DEFAULT 0,
    _PROFILE citext,
    _FNAME citext,
    _LNAME citext
);
CREATE INDEX USERS_USER ON USERS (_USER);
CREATE INDEX USERS_LEVEL ON USERS (_LEVEL);

-- One row, _ID 1: _ENABLED non-zero makes the logon compare user name and
-- password. A new database has no users, so the switch starts off; the
-- administrator adds users and then turns it on.
CREATE TABLE SECURITY (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _ENABLED integer DEFAULT 0
);
INSERT INTO SECURITY (_ENABLED) VALUES (0);
