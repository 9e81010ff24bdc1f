-- Layout 5.00, run on a database that holds layout 5.10: the assets have
-- no audit date yet (ASSET._AUDDATE came with 5.10).
ALTER TABLE ASSET DROP COLUMN _AUDDATE;
UPDATE VERSION SET _MAJOR = 5, _MINOR = 0;
