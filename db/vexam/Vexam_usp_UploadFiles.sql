-- usp_UploadFiles: merges one audit's folders and files, handed over as two
-- software dump files that the server reads itself, into SWFOLDER, SWFILE
-- and SWLINK for the asset named by the base name (the first of that name);
-- ret 0. The login needs the right to read server files
-- (pg_read_server_files, or a superuser).
--   p_path  the folder of the files as the server sees it, ending in its
--           separator ("\" on Windows, "/" elsewhere)
--   p_base  the base name: the asset's name
-- The files, 8-bit text (WIN1252), one line per row ending in CR LF, fields
-- separated by "|":
--   <base>.001  row|name|parent row                     (0: at the top)
--   <base>.002  folder row|name|size|CRC|date|manufacturer|product|version|application
-- In a text field "%" stands as %25, "|" as %7C, CR as %0D and LF as %0A,
-- so no text can shift a field or split a line. Folders and files are made
-- or found as usp_MergeFolder and usp_MergeFile make or find them, and each
-- link is made once, so loading the same audit again adds nothing. A file
-- that cannot be read, a line of another field count, a number that is
-- none, a folder whose parent row is missing or lies below it, or a file
-- whose folder row is missing stops the load with an error before anything
-- is stored.
CREATE OR REPLACE FUNCTION usp_UploadFiles(p_path citext, p_base citext, OUT ret integer)
AS $$
DECLARE
    v_asset integer;
    v_folders text;
    v_files text;
    v_bad record;
    v_count integer;
BEGIN
    SELECT pg_catalog.min(a._ID) INTO v_asset FROM ASSET a WHERE a._NAME = p_base;
    IF v_asset IS NULL THEN
        RAISE EXCEPTION 'usp_UploadFiles: there is no asset named %', p_base;
    END IF;
    v_folders := pg_catalog.convert_from(
        pg_catalog.pg_read_binary_file(p_path::text || p_base::text || '.001'), 'WIN1252');
    v_files := pg_catalog.convert_from(
        pg_catalog.pg_read_binary_file(p_path::text || p_base::text || '.002'), 'WIN1252');

    IF pg_catalog.to_regclass('pg_temp.upload_line') IS NOT NULL THEN
        DROP TABLE pg_temp.upload_line, pg_temp.upload_folder, pg_temp.upload_file;
    END IF;
    CREATE TEMP TABLE upload_line (kind integer, n bigint, f text[]) ON COMMIT DROP;
    CREATE TEMP TABLE upload_folder (row_id integer PRIMARY KEY, name citext, parent_row integer,
                                     folder_id integer) ON COMMIT DROP;
    CREATE TEMP TABLE upload_file (n bigint, folder_row integer, name citext, size integer, crc integer,
                                   fdate integer, mfr citext, app citext, ver citext, appid integer,
                                   folder_id integer, file_id integer) ON COMMIT DROP;

    -- The lines split into fields first, then each field decoded.
    INSERT INTO upload_line (kind, n, f)
    SELECT k.kind, t.n,
           ARRAY(SELECT pg_catalog.replace(pg_catalog.replace(pg_catalog.replace(pg_catalog.replace(
                            u.x, '%7C', '|'), '%0D', E'\r'), '%0A', E'\n'), '%25', '%')
                   FROM pg_catalog.unnest(pg_catalog.string_to_array(pg_catalog.rtrim(t.line, E'\r'), '|'))
                        WITH ORDINALITY AS u(x, i)
                  ORDER BY u.i)
      FROM (VALUES (1, v_folders), (2, v_files)) AS k(kind, content),
           pg_catalog.string_to_table(k.content, E'\n') WITH ORDINALITY AS t(line, n)
     WHERE pg_catalog.rtrim(t.line, E'\r') <> '';
    SELECT l.kind, l.n, pg_catalog.cardinality(l.f) AS fields INTO v_bad
      FROM upload_line l
     WHERE pg_catalog.cardinality(l.f) <> CASE l.kind WHEN 1 THEN 3 ELSE 9 END
     ORDER BY l.kind, l.n LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'usp_UploadFiles: line % of %.00% has % fields, not %',
            v_bad.n, p_base, v_bad.kind, v_bad.fields, CASE v_bad.kind WHEN 1 THEN 3 ELSE 9 END;
    END IF;

    -- Folders level by level from the top: each takes the row of its name
    -- below its parent's row, made when there is none.
    INSERT INTO upload_folder (row_id, name, parent_row)
    SELECT l.f[1]::integer, l.f[2], l.f[3]::integer FROM upload_line l WHERE l.kind = 1;
    LOOP
        INSERT INTO SWFOLDER (_NAME, _PARENT)
        SELECT DISTINCT ON (r.name, r.parent_id) r.name, r.parent_id
          FROM (SELECT u.row_id, u.name, coalesce(p.folder_id, 0) AS parent_id
                  FROM upload_folder u LEFT JOIN upload_folder p ON p.row_id = u.parent_row
                 WHERE u.folder_id IS NULL AND (u.parent_row = 0 OR p.folder_id IS NOT NULL)) AS r
         WHERE NOT EXISTS (SELECT 1 FROM SWFOLDER s WHERE s._PARENT = r.parent_id AND s._NAME = r.name)
         ORDER BY r.name, r.parent_id, r.row_id;
        UPDATE upload_folder u
           SET folder_id = (SELECT pg_catalog.min(s._ID) FROM SWFOLDER s
                             WHERE s._PARENT = r.parent_id AND s._NAME = u.name)
          FROM (SELECT c.row_id, coalesce(p.folder_id, 0) AS parent_id
                  FROM upload_folder c LEFT JOIN upload_folder p ON p.row_id = c.parent_row
                 WHERE c.folder_id IS NULL AND (c.parent_row = 0 OR p.folder_id IS NOT NULL)) AS r
         WHERE u.row_id = r.row_id;
        GET DIAGNOSTICS v_count = ROW_COUNT;
        EXIT WHEN v_count = 0;
    END LOOP;
    SELECT u.row_id, u.parent_row INTO v_bad FROM upload_folder u WHERE u.folder_id IS NULL
     ORDER BY u.row_id LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'usp_UploadFiles: folder row % of %.001 names parent row %, which is not in the file or lies below it',
            v_bad.row_id, p_base, v_bad.parent_row;
    END IF;

    -- Files: each takes the row of the same file, made when there is none.
    INSERT INTO upload_file (n, folder_row, name, size, crc, fdate, mfr, app, ver, appid)
    SELECT l.n, l.f[1]::integer, l.f[2], l.f[3]::integer, l.f[4]::integer, l.f[5]::integer,
           l.f[6], l.f[7], l.f[8], l.f[9]::integer
      FROM upload_line l WHERE l.kind = 2;
    UPDATE upload_file u SET folder_id = f.folder_id FROM upload_folder f WHERE f.row_id = u.folder_row;
    SELECT u.n, u.folder_row INTO v_bad FROM upload_file u WHERE u.folder_id IS NULL ORDER BY u.n LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION 'usp_UploadFiles: line % of %.002 names folder row %, which is not in %.001',
            v_bad.n, p_base, v_bad.folder_row, p_base;
    END IF;
    UPDATE upload_file u
       SET file_id = (SELECT pg_catalog.min(s._ID) FROM SWFILE s
                       WHERE s._NAME = u.name AND s._SIZE = u.size AND s._CRC = u.crc AND s._FDATE = u.fdate);
    INSERT INTO SWFILE (_NAME, _SIZE, _CRC, _FDATE, _RESMFR, _RESAPP, _RESVER, _APPID)
    SELECT DISTINCT ON (u.name, u.size, u.crc, u.fdate) u.name, u.size, u.crc, u.fdate, u.mfr, u.app, u.ver, u.appid
      FROM upload_file u WHERE u.file_id IS NULL
     ORDER BY u.name, u.size, u.crc, u.fdate, u.n;
    UPDATE upload_file u
       SET file_id = (SELECT pg_catalog.min(s._ID) FROM SWFILE s
                       WHERE s._NAME = u.name AND s._SIZE = u.size AND s._CRC = u.crc AND s._FDATE = u.fdate)
     WHERE u.file_id IS NULL;
    -- A file found without an application takes the one recognised now.
    UPDATE SWFILE s SET _APPID = a.appid
      FROM (SELECT DISTINCT ON (u.file_id) u.file_id, u.appid FROM upload_file u
             WHERE u.appid <> 0 ORDER BY u.file_id, u.n) AS a
     WHERE s._ID = a.file_id AND s._APPID = 0;

    -- The asset's links: each folder itself (file 0), then each file.
    INSERT INTO SWLINK (_ASSET, _FOLDER, _FILE)
    SELECT v_asset, d.folder_id, 0
      FROM (SELECT DISTINCT u.folder_id FROM upload_folder u) AS d
     WHERE NOT EXISTS (SELECT 1 FROM SWLINK l WHERE l._ASSET = v_asset AND l._FOLDER = d.folder_id AND l._FILE = 0)
     ORDER BY d.folder_id;
    INSERT INTO SWLINK (_ASSET, _FOLDER, _FILE)
    SELECT v_asset, d.folder_id, d.file_id
      FROM (SELECT u.folder_id, u.file_id, pg_catalog.min(u.n) AS n FROM upload_file u
             GROUP BY u.folder_id, u.file_id) AS d
     WHERE NOT EXISTS (SELECT 1 FROM SWLINK l
                        WHERE l._ASSET = v_asset AND l._FOLDER = d.folder_id AND l._FILE = d.file_id)
     ORDER BY d.n;

    DROP TABLE pg_temp.upload_line, pg_temp.upload_folder, pg_temp.upload_file;
    ret := 0;
END
$$ LANGUAGE plpgsql;
