-- Folders and files found by the audits, shared between assets, and the
-- links that say which asset has which folder (_FILE 0) and which file in
-- which folder.
CREATE TABLE SWFOLDER (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _NAME citext,
    _PARENT integer DEFAULT 0
);
CREATE INDEX SWFOLDER_PARENT_NAME ON SWFOLDER (_PARENT, _NAME);

-- _APPID is the APPS row of the application the file belongs to, 0 none.
CREATE TABLE SWFILE (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _NAME citext,
    _SIZE integer DEFAULT 0,
    _CRC integer DEFAULT 0,
    _FDATE integer DEFAULT 0,
    _RESMFR citext,
    _RESAPP citext,
    _RESVER citext,
    _APPID integer DEFAULT 0
);
CREATE INDEX SWFILE_NAME ON SWFILE (_NAME);
CREATE INDEX SWFILE_APPID ON SWFILE (_APPID);

CREATE TABLE SWLINK (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _ASSET integer DEFAULT 0,
    _FOLDER integer DEFAULT 0,
    _FILE integer DEFAULT 0
);
CREATE INDEX SWLINK_ASSET_FOLDER ON SWLINK (_ASSET, _FOLDER, _FILE);
CREATE INDEX SWLINK_FOLDER ON SWLINK (_FOLDER);
CREATE INDEX SWLINK_FILE ON SWLINK (_FILE);
