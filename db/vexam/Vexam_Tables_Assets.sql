-- The assets. _STATUS holds the status bits; _CAT, _MAKE and _MODEL hold
-- the names of the category, make and model.
CREATE TABLE ASSET (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _NAME citext,
    _LOCATION integer DEFAULT 0,
    _STATUS integer DEFAULT 0,
    _CAT citext,
    _MAKE citext,
    _MODEL citext,
    _SERIAL citext,
    _MACADDR citext,
    _IPADDR citext,
    _AUDDATE timestamp(0)
);
CREATE INDEX ASSET_NAME ON ASSET (_NAME);
CREATE INDEX ASSET_LOCATION ON ASSET (_LOCATION);
CREATE INDEX ASSET_MACADDR ON ASSET (_MACADDR);
