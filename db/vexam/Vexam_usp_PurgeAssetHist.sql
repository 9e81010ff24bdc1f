-- usp_PurgeAssetHist: deletes the history rows of one asset dated before
-- p_before, except its first-audit row (code 65539: operation 1, class 3),
-- together with the events of the deleted rows. purged is the number of
-- history rows deleted and ret 0. The two integers after the date are
-- passed by the callers as 0 and not used.
CREATE OR REPLACE FUNCTION usp_PurgeAssetHist(p_asset integer, p_before timestamp,
                                              p_unused1 integer, p_unused2 integer,
                                              OUT ret integer, OUT purged integer)
AS $$
BEGIN
    WITH gone AS (
        DELETE FROM HISTORY
         WHERE _ASSET = p_asset AND _DATE < p_before AND _CODE <> 65539
        RETURNING _ID
    ), events AS (
        DELETE FROM EVENTLOG WHERE _HISTID IN (SELECT _ID FROM gone)
    )
    SELECT pg_catalog.count(*) INTO purged FROM gone;
    ret := 0;
END
$$ LANGUAGE plpgsql;
