-- usp_MergeFolder: makes or finds the folder of that name below the parent
-- (0 for the top) and links it to the asset, once. folder_id is the folder's
-- _ID (the first row when several match) and ret 0. Names compare without
-- letter case, as the file system the audits read does.
CREATE OR REPLACE FUNCTION usp_MergeFolder(p_asset integer, p_parent integer, p_name citext,
                                           OUT ret integer, OUT folder_id integer)
AS $$
BEGIN
    SELECT pg_catalog.min(f._ID) INTO folder_id
      FROM SWFOLDER f
     WHERE f._PARENT = p_parent AND f._NAME = coalesce(p_name, '');
    IF folder_id IS NULL THEN
        INSERT INTO SWFOLDER (_NAME, _PARENT) VALUES (coalesce(p_name, ''), p_parent)
        RETURNING _ID INTO folder_id;
    END IF;
    INSERT INTO SWLINK (_ASSET, _FOLDER, _FILE)
    SELECT p_asset, folder_id, 0
     WHERE NOT EXISTS (SELECT 1 FROM SWLINK l
                        WHERE l._ASSET = p_asset AND l._FOLDER = folder_id AND l._FILE = 0);
    ret := 0;
END
$$ LANGUAGE plpgsql;
