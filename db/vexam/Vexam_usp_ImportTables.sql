-- usp_ImportTables(folder): replaces the asset database's rows with the
-- exported tables of a folder (IMPORT.VXB). Each file <TABLE>.csv holds one
-- table: comma-separated values (CSV quoting), the first line naming the
-- columns of the values. Every table but VERSION is emptied first, then the
-- tables whose files are present are filled, with their _ID values, and
-- each table's next _ID follows its highest one. All of it is one
-- transaction: a file that does not load leaves the database as it was.
--
-- The server reads the files (COPY FROM a file, which takes a superuser or
-- the role pg_read_server_files), so the folder must be a path of the
-- server's own file system. A folder given in the Windows form of wine's
-- drive Z: (the host's root, Z:\work\data) is read at the same place of the
-- server host (/work/data); a UNC path or another drive cannot be reached.
CREATE FUNCTION usp_ImportTables(folder text) RETURNS void AS $$
DECLARE
    given text := btrim(folder, '"');
    dir text := given;
    t record;
    file text;
    header text;
    cols text;
    loaded integer := 0;
BEGIN
    IF dir ~ '^[Zz]:[\\/]' THEN
        dir := substr(dir, 3);
    END IF;
    dir := rtrim(replace(dir, '\', '/'), '/');
    -- A UNC path (\\server\share) names another machine's share.
    IF dir !~ '^/' OR dir ~ '^//' THEN
        RAISE EXCEPTION 'The server cannot read the folder %: give a folder of the server''s own file system', given;
    END IF;

    EXECUTE (SELECT 'TRUNCATE ' || string_agg(quote_ident(tablename), ', ') || ' RESTART IDENTITY'
             FROM pg_tables WHERE schemaname = current_schema() AND tablename <> 'version');

    FOR t IN SELECT tablename FROM pg_tables
             WHERE schemaname = current_schema() AND tablename <> 'version' ORDER BY tablename LOOP
        file := dir || '/' || upper(t.tablename) || '.csv';
        CONTINUE WHEN pg_stat_file(file, true) IS NULL;
        header := split_part(replace(pg_read_file(file, 0, 4096), E'\r', ''), E'\n', 1);
        SELECT string_agg(quote_ident(lower(btrim(c))), ', ') INTO cols
        FROM unnest(string_to_array(header, ',')) AS c;
        EXECUTE format('COPY %I (%s) FROM %L WITH (FORMAT csv, HEADER true)', t.tablename, cols, file);
        EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, ''_id''), coalesce((SELECT max(_id) FROM %I), 0) + 1, false)',
                       t.tablename, t.tablename);
        loaded := loaded + 1;
    END LOOP;

    IF loaded = 0 THEN
        RAISE EXCEPTION 'No exported table in %', given;
    END IF;
    RAISE NOTICE '% tables imported from %', loaded, given;
END
$$ LANGUAGE plpgsql;
