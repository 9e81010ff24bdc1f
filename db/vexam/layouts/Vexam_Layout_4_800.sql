-- Layout (4, 800), run on a database that holds layout (4, 900): the assets
-- have no MAC and IP address columns yet. The conversion to 4.7 changes no
-- table: it reads SWLINK and SWFILE, writes APPS and APPINST (through
-- usp_Insert and usp_AddAppInst), repoints SWFILE._APPID and rebuilds the
-- operating-system entries from HWDATA. A file whose SWFILE._APPID lies
-- outside 0 to 65535 names a Knowledge Base application entry in its upper
-- 16 bits (from entry 32768 on the value is negative in the signed column).
ALTER TABLE ASSET DROP COLUMN _MACADDR;
ALTER TABLE ASSET DROP COLUMN _IPADDR;
UPDATE VERSION SET _MAJOR = 4, _MINOR = 800;
