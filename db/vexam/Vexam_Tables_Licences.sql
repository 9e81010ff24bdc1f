-- Licence types (_FLAGS: 1 per PC, 2 hidden), licence totals by
-- application name, and the registry places that hold serial numbers.
CREATE TABLE LICTYPE (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _NAME citext,
    _FLAGS integer DEFAULT 0
);

CREATE TABLE SWLIC (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _TYPE integer DEFAULT 0,
    _APP citext,
    _TOTAL integer DEFAULT 0,
    _AUTHORIZED integer DEFAULT 0
);
CREATE INDEX SWLIC_TYPE_APP ON SWLIC (_TYPE, _APP);

CREATE TABLE SWSERIAL (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _APPNAME citext,
    _REGKEY citext,
    _REGITEM citext
);
