-- usp_AddAppInst: leaves the asset with one installation of the
-- application and answers its _ID in inst_id (ret 0). A new installation
-- has the serial number and the source bits given; an existing one (the
-- first when there are several) gains the bits, and takes the serial number
-- when one is given. Source bit 2 (assigned through a file linked to the
-- application) counts the file in _FILES, which the unlinking of a file
-- counts down again.
CREATE OR REPLACE FUNCTION usp_AddAppInst(p_asset integer, p_app integer, p_serial citext, p_flags integer,
                                          OUT ret integer, OUT inst_id integer)
AS $$
DECLARE
    v_files integer := CASE WHEN (coalesce(p_flags, 0) & 2) <> 0 THEN 1 ELSE 0 END;
BEGIN
    SELECT pg_catalog.min(i._ID) INTO inst_id
      FROM APPINST i
     WHERE i._ASSET = p_asset AND i._APP = p_app;
    IF inst_id IS NULL THEN
        INSERT INTO APPINST (_ASSET, _APP, _SERIAL, _FLAGS, _FILES)
        VALUES (p_asset, p_app, coalesce(p_serial, ''), coalesce(p_flags, 0), v_files)
        RETURNING _ID INTO inst_id;
    ELSE
        UPDATE APPINST
           SET _FLAGS = _FLAGS | coalesce(p_flags, 0),
               _FILES = _FILES + v_files,
               _SERIAL = CASE WHEN coalesce(p_serial, '') = '' THEN _SERIAL ELSE p_serial END
         WHERE _ID = inst_id;
    END IF;
    ret := 0;
END
$$ LANGUAGE plpgsql;
