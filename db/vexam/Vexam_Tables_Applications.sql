-- The software catalogue (operating systems included) and the
-- installations on assets. APPS._FLAGS: 1 application, 2 operating system,
-- 8 left out of the search by name; _ALIAS the row this one stands for.
-- APPINST._FLAGS: 1 registered, 2 assigned through a file, 4 kept when the
-- asset is audited again; _FILES the files of the asset linked to it.
CREATE TABLE APPS (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _MFR citext,
    _APP citext,
    _VER citext,
    _FLAGS integer DEFAULT 0,
    _ALIAS integer DEFAULT 0,
    _LICTYPE integer DEFAULT 0,
    _LICCOUNT integer DEFAULT 0
);
CREATE INDEX APPS_NAMES ON APPS (_MFR, _APP, _VER);
CREATE INDEX APPS_ALIAS ON APPS (_ALIAS);
CREATE INDEX APPS_LICTYPE ON APPS (_LICTYPE);

CREATE TABLE APPINST (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _ASSET integer DEFAULT 0,
    _APP integer DEFAULT 0,
    _SERIAL citext,
    _FLAGS integer DEFAULT 0,
    _FILES integer DEFAULT 0
);
CREATE INDEX APPINST_ASSET_APP ON APPINST (_ASSET, _APP);
CREATE INDEX APPINST_APP ON APPINST (_APP);
