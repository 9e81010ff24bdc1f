-- The change history of the assets and the events that point at it.
-- _CODE is (operation << 16) | class.
CREATE TABLE HISTORY (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _ASSET integer DEFAULT 0,
    _DATE timestamp(0),
    _CODE integer DEFAULT 0,
    _KEY citext,
    _VALUE1 citext,
    _VALUE2 citext,
    _USERNAME citext
);
CREATE INDEX HISTORY_ASSET_DATE ON HISTORY (_ASSET, _DATE);
CREATE INDEX HISTORY_DATE ON HISTORY (_DATE);

CREATE TABLE EVENTLOG (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _EVENT citext,
    _HISTID integer DEFAULT 0
);
CREATE INDEX EVENTLOG_HISTID ON EVENTLOG (_HISTID);
