-- usp_Insert: inserts one row into a table of the asset database and
-- answers the _ID the database gave it.
--   p_table    the table name
--   p_columns  the column names, separated by commas
--   p_values   one SQL literal per column, in the same order, separated by
--              commas: a text in apostrophes (an inner apostrophe doubled),
--              a number, or NULL
-- On success ret is 0 and new_id the new row _ID. A table of another schema
-- or one that does not exist, a column it lacks, a value list that is not
-- literals only or whose count differs from the columns raise an exception
-- and insert nothing. The statement is made of the catalogue names of the
-- table and columns and of the values quoted anew, so no text of the caller
-- reaches it but as a quoted name or a quoted literal.
CREATE OR REPLACE FUNCTION usp_Insert(p_table citext, p_columns citext, p_values text,
                                      OUT ret integer, OUT new_id integer)
AS $$
DECLARE
    v_table oid;
    v_column name;
    v_columns name[] := '{}';
    v_values text[] := '{}';
    v_item text;
    v_rest text;
    v_match text[];
    v_token text;
BEGIN
    SELECT c.oid INTO v_table
      FROM pg_catalog.pg_class c
     WHERE c.relnamespace = pg_catalog.to_regnamespace(pg_catalog.current_schema())
       AND c.relkind IN ('r', 'p')
       AND c.relname = pg_catalog.lower(pg_catalog.btrim(p_table::text));
    IF v_table IS NULL THEN
        RAISE EXCEPTION 'usp_Insert: there is no table %', p_table;
    END IF;

    FOREACH v_item IN ARRAY pg_catalog.string_to_array(p_columns::text, ',') LOOP
        SELECT a.attname INTO v_column
          FROM pg_catalog.pg_attribute a
         WHERE a.attrelid = v_table AND a.attnum > 0 AND NOT a.attisdropped
           AND a.attname = pg_catalog.lower(pg_catalog.btrim(v_item));
        IF v_column IS NULL THEN
            RAISE EXCEPTION 'usp_Insert: table % has no column %', p_table, pg_catalog.btrim(v_item);
        END IF;
        v_columns := v_columns || v_column;
    END LOOP;
    IF pg_catalog.cardinality(v_columns) = 0 THEN
        RAISE EXCEPTION 'usp_Insert: no column given for table %', p_table;
    END IF;

    -- One literal and the comma or end after it, each time from the start
    -- of what is left.
    v_rest := p_values;
    LOOP
        v_match := pg_catalog.regexp_match(v_rest,
            '^(\s*(''(?:[^'']|'''')*''|[-+]?[0-9]+(?:\.[0-9]+)?|[Nn][Uu][Ll][Ll])\s*(,|$))');
        IF v_match IS NULL THEN
            RAISE EXCEPTION 'usp_Insert: the values for table % are not a list of literals', p_table;
        END IF;
        v_token := v_match[2];
        IF pg_catalog.left(v_token, 1) = '''' THEN
            v_values := v_values || pg_catalog.replace(pg_catalog.substr(v_token, 2, pg_catalog.length(v_token) - 2),
                                                       '''''', '''');
        ELSIF pg_catalog.upper(v_token) = 'NULL' THEN
            v_values := v_values || NULL::text;
        ELSE
            v_values := v_values || v_token;
        END IF;
        EXIT WHEN v_match[3] = '';
        v_rest := pg_catalog.substr(v_rest, pg_catalog.length(v_match[1]) + 1);
    END LOOP;
    IF pg_catalog.cardinality(v_values) <> pg_catalog.cardinality(v_columns) THEN
        RAISE EXCEPTION 'usp_Insert: % columns but % values for table %',
            pg_catalog.cardinality(v_columns), pg_catalog.cardinality(v_values), p_table;
    END IF;

    EXECUTE pg_catalog.format('INSERT INTO %s (%s) VALUES (%s) RETURNING _ID', v_table::regclass,
        (SELECT pg_catalog.string_agg(pg_catalog.quote_ident(c), ',' ORDER BY n)
           FROM pg_catalog.unnest(v_columns) WITH ORDINALITY AS t(c, n)),
        (SELECT pg_catalog.string_agg(pg_catalog.quote_nullable(v), ',' ORDER BY n)
           FROM pg_catalog.unnest(v_values) WITH ORDINALITY AS t(v, n)))
    INTO new_id;
    ret := 0;
END
$$ LANGUAGE plpgsql;
