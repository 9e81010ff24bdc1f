-- The hardware category tree (_ICON: the icon of the category in the asset
-- tree) and the hardware items of the assets as key and value.
CREATE TABLE HWCAT (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _NAME citext,
    _PARENT integer DEFAULT 0,
    _ICON integer DEFAULT 0
);
CREATE INDEX HWCAT_PARENT_NAME ON HWCAT (_PARENT, _NAME);
CREATE INDEX HWCAT_NAME ON HWCAT (_NAME);

CREATE TABLE HWDATA (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _ASSET integer DEFAULT 0,
    _CAT integer DEFAULT 0,
    _KEY citext,
    _VALUE citext
);
CREATE INDEX HWDATA_ASSET_CAT_KEY ON HWDATA (_ASSET, _CAT, _KEY);
CREATE INDEX HWDATA_CAT_KEY ON HWDATA (_CAT, _KEY);
