-- Machines found on the network; _ASSET is the machine name, which an
-- ASSET row of the same _NAME is the same machine as.
CREATE TABLE DISCOVER (
    _ID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    _ASSET citext,
    _DOMAIN citext,
    _IPADDR citext
);
CREATE INDEX DISCOVER_ASSET ON DISCOVER (_ASSET);
