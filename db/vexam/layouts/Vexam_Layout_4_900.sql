-- Layout (4, 900), run on a database that holds layout 5.00. Its tables
-- and columns are those of 5.00: the conversion to 5.0.0 changes no table,
-- it rewrites the data of the older forms: the flat hardware categories
-- (_PARENT 0, _ICON 0) into the tree, the MAC and IP addresses from the
-- hardware items into ASSET, the status bits, and the IEHIST rows, one per
-- visit (their _PAGECOUNT unread), into one per asset, site and day.
UPDATE VERSION SET _MAJOR = 4, _MINOR = 900;
