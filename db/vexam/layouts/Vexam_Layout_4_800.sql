-- Layout (4, 800), run on a database that holds layout (4, 900): the assets
-- have no MAC and IP address columns yet. The conversion to 4.7 reads
-- SWLINK and SWFILE, writes APPS and APPINST and rebuilds the operating
-- system entries from HWDATA, and changes no table either; a file whose
-- SWFILE._APPID is above 65535 names a Knowledge Base application there.
ALTER TABLE ASSET DROP COLUMN _MACADDR;
ALTER TABLE ASSET DROP COLUMN _IPADDR;
UPDATE VERSION SET _MAJOR = 4, _MINOR = 800;
