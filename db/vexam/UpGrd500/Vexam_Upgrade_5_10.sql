-- From 5.00 to 5.10, in one transaction: the audit date of the assets, then
-- the version, raised only when it is lower.
ALTER TABLE ASSET ADD COLUMN IF NOT EXISTS _AUDDATE timestamp(0);
UPDATE VERSION SET _MAJOR = 5, _MINOR = 10 WHERE _MAJOR * 100 + _MINOR < 510;
