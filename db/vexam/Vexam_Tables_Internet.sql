-- Internet history, one row per asset, site and day (_PAGECOUNT counts the
-- repeat visits of the day), and the cookies found.
CREATE TABLE IEHIST (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _ASSET integer DEFAULT 0,
    _DATE timestamp(0),
    _SITE citext,
    _PAGECOUNT integer DEFAULT 0
);
CREATE INDEX IEHIST_ASSET_SITE ON IEHIST (_ASSET, _SITE);
CREATE INDEX IEHIST_DATE ON IEHIST (_DATE);

CREATE TABLE IECOOKIE (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _ASSET integer DEFAULT 0,
    _DATE timestamp(0),
    _NAME citext
);
CREATE INDEX IECOOKIE_ASSET ON IECOOKIE (_ASSET);
CREATE INDEX IECOOKIE_DATE ON IECOOKIE (_DATE);
