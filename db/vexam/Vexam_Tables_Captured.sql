-- Files whose whole text an audit captured, one row per asset and name.
CREATE TABLE SWCAPTURE (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _ASSET integer DEFAULT 0,
    _FNAME citext,
    _CONTENT text
);
CREATE INDEX SWCAPTURE_ASSET_FNAME ON SWCAPTURE (_ASSET, _FNAME);
