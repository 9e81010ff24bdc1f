-- usp_AddApp: makes or finds the APPS row of the manufacturer, product and
-- version (compared without letter case; NULL counts as empty). A row found
-- gains the kind bits given and keeps every other column; a new row has
-- them alone. app_id is the row's _ID (the first row when several match)
-- and ret 0.
CREATE OR REPLACE FUNCTION usp_AddApp(p_mfr citext, p_app citext, p_ver citext, p_flags integer,
                                      OUT ret integer, OUT app_id integer)
AS $$
BEGIN
    SELECT pg_catalog.min(a._ID) INTO app_id
      FROM APPS a
     WHERE coalesce(a._MFR, '') = coalesce(p_mfr, '')
       AND coalesce(a._APP, '') = coalesce(p_app, '')
       AND coalesce(a._VER, '') = coalesce(p_ver, '');
    IF app_id IS NULL THEN
        INSERT INTO APPS (_MFR, _APP, _VER, _FLAGS)
        VALUES (coalesce(p_mfr, ''), coalesce(p_app, ''), coalesce(p_ver, ''), coalesce(p_flags, 0))
        RETURNING _ID INTO app_id;
    ELSE
        UPDATE APPS SET _FLAGS = _FLAGS | coalesce(p_flags, 0)
         WHERE _ID = app_id AND (_FLAGS | coalesce(p_flags, 0)) <> _FLAGS;
    END IF;
    ret := 0;
END
$$ LANGUAGE plpgsql;
