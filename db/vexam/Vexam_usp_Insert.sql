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
    v_columns text;
    v_column_count integer;
    v_missing text;
    v_values text;
    v_value_count integer;
    v_matched integer;
    v_last text;
BEGIN
    SELECT c.oid INTO v_table
      FROM pg_catalog.pg_class c
     WHERE c.relnamespace = pg_catalog.to_regnamespace(pg_catalog.current_schema())
       AND c.relkind IN ('r', 'p')
       AND c.relname = pg_catalog.lower(pg_catalog.btrim(p_table::text));
    IF v_table IS NULL THEN
        RAISE EXCEPTION 'usp_Insert: there is no table %', p_table;
    END IF;

    -- The columns by their catalogue names, in the order given.
    SELECT pg_catalog.string_agg(pg_catalog.quote_ident(a.attname), ',' ORDER BY l.n),
           pg_catalog.count(*),
           (pg_catalog.array_agg(pg_catalog.btrim(l.item) ORDER BY l.n) FILTER (WHERE a.attname IS NULL))[1]
      INTO v_columns, v_column_count, v_missing
      FROM pg_catalog.unnest(pg_catalog.string_to_array(p_columns::text, ',')) WITH ORDINALITY AS l(item, n)
      LEFT JOIN pg_catalog.pg_attribute a
        ON a.attrelid = v_table AND a.attnum > 0 AND NOT a.attisdropped
       AND a.attname = pg_catalog.lower(pg_catalog.btrim(l.item));
    IF v_column_count = 0 THEN
        RAISE EXCEPTION 'usp_Insert: no column given for table %', p_table;
    END IF;
    IF v_missing IS NOT NULL THEN
        RAISE EXCEPTION 'usp_Insert: table % has no column %', p_table, v_missing;
    END IF;

    -- The literals one by one, each with the comma or the end after it,
    -- quoted anew. They are the whole list only when the matches, which do
    -- not overlap, cover every character and the last one ends the list.
    SELECT pg_catalog.string_agg(
               CASE WHEN pg_catalog.upper(r.m[2]) = 'NULL' THEN 'NULL'
                    WHEN pg_catalog.left(r.m[2], 1) = '''' THEN
                        pg_catalog.quote_literal(pg_catalog.replace(
                            pg_catalog.substr(r.m[2], 2, pg_catalog.length(r.m[2]) - 2), '''''', ''''))
                    ELSE pg_catalog.quote_literal(r.m[2]) END, ',' ORDER BY r.n),
           pg_catalog.count(*),
           pg_catalog.sum(pg_catalog.length(r.m[1])),
           (pg_catalog.array_agg(r.m[3] ORDER BY r.n DESC))[1]
      INTO v_values, v_value_count, v_matched, v_last
      FROM pg_catalog.regexp_matches(p_values,
               '(\s*(''(?:[^'']|'''')*''|[-+]?[0-9]+(?:\.[0-9]+)?|[Nn][Uu][Ll][Ll])\s*(,|$))', 'g')
           WITH ORDINALITY AS r(m, n);
    IF v_value_count = 0 OR v_matched <> pg_catalog.length(p_values) OR v_last <> '' THEN
        RAISE EXCEPTION 'usp_Insert: the values for table % are not a list of literals', p_table;
    END IF;
    IF v_value_count <> v_column_count THEN
        RAISE EXCEPTION 'usp_Insert: % columns but % values for table %', v_column_count, v_value_count, p_table;
    END IF;

    EXECUTE pg_catalog.format('INSERT INTO %s (%s) VALUES (%s) RETURNING _ID', v_table::regclass, v_columns, v_values)
       INTO new_id;
    ret := 0;
END
$$ LANGUAGE plpgsql;
