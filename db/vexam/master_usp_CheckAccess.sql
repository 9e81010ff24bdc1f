-- usp_CheckAccess(OUT access): 0 when the logged-on login is a superuser,
-- PostgreSQL's counterpart of SQL Server's sysadmin role; 1 otherwise.
-- A login that may not create the function in master (any login but the
-- owner of its schema) finds it in place when an administrator has
-- installed it before: the function is made only when it is missing.
DO $install$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'usp_checkaccess'
                   AND pronamespace = current_schema()::regnamespace) THEN
        CREATE FUNCTION usp_CheckAccess(OUT access integer) AS $$
        BEGIN
            SELECT CASE WHEN rolsuper THEN 0 ELSE 1 END INTO access
            FROM pg_roles WHERE rolname = session_user;
            access := coalesce(access, 1);
        END
        $$ LANGUAGE plpgsql;
    END IF;
END
$install$;
