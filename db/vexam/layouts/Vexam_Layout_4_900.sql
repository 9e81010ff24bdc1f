-- Layout (4, 900), run on a database that holds layout 5.00. Its tables
-- and columns are those of 5.00: the conversion to 5.0.0 changes no table,
-- it rewrites the data (flat hardware categories into the tree, the MAC and
-- IP addresses from the hardware items into ASSET, the status bits, one
-- IEHIST row per visit merged into one per asset, site and day).
UPDATE VERSION SET _MAJOR = 4, _MINOR = 900;
