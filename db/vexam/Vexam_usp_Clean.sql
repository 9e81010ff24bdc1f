-- usp_Clean: removes what deleted assets leave behind, in one statement so
-- that it happens whole or not at all; ret is 0.
--   rows of the per-asset tables whose asset is gone (a delete of the asset
--   that failed half way leaves some),
--   events whose history row is gone,
--   files that no link names any more,
--   folders that no link names and that hold no named folder below them.
-- The catalogue (APPS), the categories, the locations and the discovered
-- machines are not the assets, and stay.
CREATE OR REPLACE FUNCTION usp_Clean(OUT ret integer)
AS $$
BEGIN
    DELETE FROM ATTRDATA t WHERE NOT EXISTS (SELECT 1 FROM ASSET a WHERE a._ID = t._ASSET);
    DELETE FROM HWDATA t WHERE NOT EXISTS (SELECT 1 FROM ASSET a WHERE a._ID = t._ASSET);
    DELETE FROM SWLINK t WHERE NOT EXISTS (SELECT 1 FROM ASSET a WHERE a._ID = t._ASSET);
    DELETE FROM SWCAPTURE t WHERE NOT EXISTS (SELECT 1 FROM ASSET a WHERE a._ID = t._ASSET);
    DELETE FROM HISTORY t WHERE NOT EXISTS (SELECT 1 FROM ASSET a WHERE a._ID = t._ASSET);
    DELETE FROM APPINST t WHERE NOT EXISTS (SELECT 1 FROM ASSET a WHERE a._ID = t._ASSET);
    DELETE FROM IEHIST t WHERE NOT EXISTS (SELECT 1 FROM ASSET a WHERE a._ID = t._ASSET);
    DELETE FROM IECOOKIE t WHERE NOT EXISTS (SELECT 1 FROM ASSET a WHERE a._ID = t._ASSET);
    DELETE FROM EVENTLOG e WHERE NOT EXISTS (SELECT 1 FROM HISTORY h WHERE h._ID = e._HISTID);
    DELETE FROM SWFILE f WHERE NOT EXISTS (SELECT 1 FROM SWLINK l WHERE l._FILE = f._ID);
    WITH RECURSIVE kept(_ID) AS (
        SELECT l._FOLDER FROM SWLINK l
        UNION
        SELECT f._PARENT FROM SWFOLDER f JOIN kept k ON f._ID = k._ID WHERE f._PARENT <> 0
    )
    DELETE FROM SWFOLDER f WHERE NOT EXISTS (SELECT 1 FROM kept k WHERE k._ID = f._ID);
    ret := 0;
END
$$ LANGUAGE plpgsql;
