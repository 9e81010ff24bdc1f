-- usp_MergeFile: makes or finds the file row and links it to the asset in
-- the folder, once; ret 0. A file is the same file when its name (without
-- letter case), size, checksum and date are equal; a new row takes the
-- version texts and the application given. A row found keeps its texts, and
-- takes the application only when it has none yet (an application set by
-- hand is never replaced by an audit's).
CREATE OR REPLACE FUNCTION usp_MergeFile(p_asset integer, p_folder integer, p_crc integer, p_name citext,
                                         p_size integer, p_date integer, p_mfr citext, p_app citext,
                                         p_ver citext, p_appid integer, OUT ret integer)
AS $$
DECLARE
    v_file integer;
BEGIN
    SELECT pg_catalog.min(f._ID) INTO v_file
      FROM SWFILE f
     WHERE f._NAME = coalesce(p_name, '') AND f._SIZE = p_size AND f._CRC = p_crc AND f._FDATE = p_date;
    IF v_file IS NULL THEN
        INSERT INTO SWFILE (_NAME, _SIZE, _CRC, _FDATE, _RESMFR, _RESAPP, _RESVER, _APPID)
        VALUES (coalesce(p_name, ''), p_size, p_crc, p_date, coalesce(p_mfr, ''), coalesce(p_app, ''),
                coalesce(p_ver, ''), coalesce(p_appid, 0))
        RETURNING _ID INTO v_file;
    ELSIF coalesce(p_appid, 0) <> 0 THEN
        UPDATE SWFILE SET _APPID = p_appid WHERE _ID = v_file AND _APPID = 0;
    END IF;
    INSERT INTO SWLINK (_ASSET, _FOLDER, _FILE)
    SELECT p_asset, p_folder, v_file
     WHERE NOT EXISTS (SELECT 1 FROM SWLINK l
                        WHERE l._ASSET = p_asset AND l._FOLDER = p_folder AND l._FILE = v_file);
    ret := 0;
END
$$ LANGUAGE plpgsql;
