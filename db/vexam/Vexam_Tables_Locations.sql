-- The location levels (a chain from the top) and the location tree. The
-- company is location 0 and has no row.
CREATE TABLE LOCTYPE (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _LABEL citext,
    _PARENT integer DEFAULT 0
);
CREATE INDEX LOCTYPE_PARENT ON LOCTYPE (_PARENT);

-- _IPADDR holds the IP address prefixes of the location, separated by ";".
CREATE TABLE LOCDATA (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _NAME citext,
    _PARENT integer DEFAULT 0,
    _TYPE integer DEFAULT 0,
    _IPADDR citext
);
CREATE INDEX LOCDATA_PARENT_NAME ON LOCDATA (_PARENT, _NAME);
CREATE INDEX LOCDATA_TYPE ON LOCDATA (_TYPE);
