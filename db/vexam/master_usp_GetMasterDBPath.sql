-- usp_GetMasterDBPath(OUT path): the folder of the server's database files.
-- On PostgreSQL the cluster's data folder holds every database, master's
-- too; reading it takes a superuser (or pg_read_all_settings), as reading
-- the master files' folder takes sysadmin on SQL Server.
CREATE FUNCTION usp_GetMasterDBPath(OUT path varchar(260)) AS $$
BEGIN
    path := current_setting('data_directory');
END
$$ LANGUAGE plpgsql;
