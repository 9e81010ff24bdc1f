-- The categories, makes and models that users add beside those of the
-- Knowledge Base. MAKE._CAT and MODEL._MAKE hold the parent in the combined
-- form: below 65535 a Knowledge Base id, else the row _ID shifted left by 16.
CREATE TABLE CAT (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _NAME citext,
    _TYPE integer DEFAULT 0
);
CREATE INDEX CAT_NAME ON CAT (_NAME);

CREATE TABLE MAKE (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _NAME citext,
    _CAT integer DEFAULT 0
);
CREATE INDEX MAKE_CAT_NAME ON MAKE (_CAT, _NAME);

CREATE TABLE MODEL (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _NAME citext,
    _MAKE integer DEFAULT 0
);
CREATE INDEX MODEL_MAKE_NAME ON MODEL (_MAKE, _NAME);
