-- Helpdesk database, SQLite form: the tables and columns the mail agent
-- reads and writes. Text compares without regard to case, as the helpdesk's
-- databases compare; ids are assigned by the database; dates are date-time
-- columns holding 'YYYY-MM-DD HH:MM:SS'.

CREATE TABLE setting (
    sys_setting_name  TEXT COLLATE NOCASE,
    sys_setting_value TEXT COLLATE NOCASE
);

CREATE TABLE request (
    sys_request_id          INTEGER PRIMARY KEY AUTOINCREMENT,
    sys_requestclass_id     TEXT COLLATE NOCASE,
    sys_source              TEXT COLLATE NOCASE,
    sys_requeststatus       INTEGER,
    sys_requestdate         DATETIME,
    sys_eusername           TEXT COLLATE NOCASE,
    sys_problemsummary      TEXT COLLATE NOCASE,
    sys_problemdesc         TEXT COLLATE NOCASE,
    sys_requesttype_id      TEXT COLLATE NOCASE,
    sys_requestpriority     TEXT COLLATE NOCASE,
    sys_assignedto          TEXT COLLATE NOCASE,
    sys_assignedtoanalgroup TEXT COLLATE NOCASE,
    sys_resolve             DATETIME,
    sys_escalate1           DATETIME,
    sys_escalate2           DATETIME,
    sys_escalate3           DATETIME,
    sys_resolve_emailed     INTEGER,
    sys_resolve_assigned    INTEGER,
    sys_escalate1_emailed   INTEGER,
    sys_escalate1_assigned  INTEGER,
    sys_escalate2_emailed   INTEGER,
    sys_escalate2_assigned  INTEGER,
    sys_escalate3_emailed   INTEGER,
    sys_escalate3_assigned  INTEGER
);

CREATE TABLE comments (
    sys_comment_id     INTEGER PRIMARY KEY AUTOINCREMENT,
    sys_request_id     INTEGER,
    sys_commentdate    DATETIME,
    sys_visible_euser  INTEGER,
    sys_commentsubject TEXT COLLATE NOCASE,
    sys_comment        TEXT COLLATE NOCASE,
    sys_comment_euser  TEXT COLLATE NOCASE
);

CREATE TABLE auditrequest (
    sys_request_id    INTEGER,
    sys_timestamp     DATETIME,
    sys_user          TEXT COLLATE NOCASE,
    sys_changesummary TEXT COLLATE NOCASE,
    sys_changedfield  TEXT COLLATE NOCASE,
    sys_changedfrom   TEXT COLLATE NOCASE,
    sys_changedto     TEXT COLLATE NOCASE
);

CREATE TABLE euser (
    sys_eusername  TEXT COLLATE NOCASE,
    sys_email      TEXT COLLATE NOCASE,
    sys_department TEXT COLLATE NOCASE
);

CREATE TABLE user (
    sys_username       TEXT COLLATE NOCASE,
    sys_email          TEXT COLLATE NOCASE,
    sys_assign         INTEGER,
    sys_autoassign     INTEGER,
    sys_resolveemail   TEXT COLLATE NOCASE,
    sys_escalate1email TEXT COLLATE NOCASE,
    sys_escalate2email TEXT COLLATE NOCASE,
    sys_escalate3email TEXT COLLATE NOCASE
);

CREATE TABLE priority (
    sys_priority_id          TEXT COLLATE NOCASE,
    sys_resolvehours         REAL,
    sys_escalate1hours       REAL,
    sys_escalate2hours       REAL,
    sys_escalate3hours       REAL,
    sys_resolveemail         TEXT COLLATE NOCASE,
    sys_escalate1email       TEXT COLLATE NOCASE,
    sys_escalate2email       TEXT COLLATE NOCASE,
    sys_escalate3email       TEXT COLLATE NOCASE,
    sys_autoresolve_assignto TEXT COLLATE NOCASE,
    sys_autoesc1_assignto    TEXT COLLATE NOCASE,
    sys_autoesc2_assignto    TEXT COLLATE NOCASE,
    sys_autoesc3_assignto    TEXT COLLATE NOCASE
);

CREATE TABLE suspend (
    sys_suspend_id    INTEGER PRIMARY KEY AUTOINCREMENT,
    sys_request_id    INTEGER,
    sys_suspend_begin DATETIME,
    sys_suspend_end   DATETIME
);

CREATE TABLE emailkeywords (
    sys_keyword        TEXT COLLATE NOCASE,
    sys_requesttype_id TEXT COLLATE NOCASE
);

CREATE TABLE requesttype (
    sys_requesttype_id       TEXT COLLATE NOCASE,
    sys_requesttypeparent_id TEXT COLLATE NOCASE,
    sys_requesttype          TEXT COLLATE NOCASE,
    sys_priority_id          TEXT COLLATE NOCASE
);

CREATE TABLE requestclass (
    sys_requestclass_id TEXT COLLATE NOCASE
);

CREATE TABLE analgroup (
    sys_analgroup      TEXT COLLATE NOCASE,
    sys_resolveemail   TEXT COLLATE NOCASE,
    sys_escalate1email TEXT COLLATE NOCASE,
    sys_escalate2email TEXT COLLATE NOCASE,
    sys_escalate3email TEXT COLLATE NOCASE
);

CREATE TABLE analsite (
    sys_username TEXT COLLATE NOCASE,
    sys_siteid   TEXT COLLATE NOCASE
);

CREATE TABLE useranalgroup (
    sys_username  TEXT COLLATE NOCASE,
    sys_analgroup TEXT COLLATE NOCASE
);

CREATE TABLE userrequesttype (
    sys_username       TEXT COLLATE NOCASE,
    sys_requesttype_id TEXT COLLATE NOCASE
);

CREATE TABLE requesttypeanalgroup (
    sys_requesttype_id TEXT COLLATE NOCASE,
    sys_analgroup      TEXT COLLATE NOCASE
);

CREATE TABLE directoryfilter (
    sys_ad_type  TEXT COLLATE NOCASE,
    sys_ad_value TEXT COLLATE NOCASE,
    sys_ad_sub   INTEGER
);

CREATE TABLE directorymapping (
    sys_euser_attribute TEXT COLLATE NOCASE,
    sys_ad_attribute    TEXT COLLATE NOCASE
);

CREATE TABLE scheduledevents (
    sys_scheduleditem TEXT COLLATE NOCASE,
    sys_lastexecution DATETIME
);

-- The lookups the agent makes by key, so that none of them reads a whole
-- table that grows with the helpdesk's work: the open requests it counts per
-- helpdesk user and analyst group, the end user's newest request and comment,
-- the end users it finds by address and by name (the inbound mail, the
-- notices, the directory import), the users, groups and request types it
-- joins to, and the suspends of the working-time calendar. A helpdesk
-- database elsewhere wants the same indexes.
CREATE INDEX request_assignedto ON request (sys_assignedto, sys_requeststatus);
CREATE INDEX request_assignedtoanalgroup ON request (sys_assignedtoanalgroup, sys_requeststatus);
CREATE INDEX request_eusername ON request (sys_eusername);
CREATE INDEX comments_comment_euser ON comments (sys_comment_euser);
CREATE INDEX euser_eusername ON euser (sys_eusername);
CREATE INDEX euser_email ON euser (sys_email);
CREATE INDEX user_username ON user (sys_username);
CREATE INDEX priority_priority_id ON priority (sys_priority_id);
CREATE INDEX suspend_request_id ON suspend (sys_request_id);
CREATE INDEX requesttype_requesttype ON requesttype (sys_requesttype);
CREATE INDEX analgroup_analgroup ON analgroup (sys_analgroup);
CREATE INDEX useranalgroup_analgroup ON useranalgroup (sys_analgroup, sys_username);
CREATE INDEX userrequesttype_requesttype_id ON userrequesttype (sys_requesttype_id, sys_username);
CREATE INDEX requesttypeanalgroup_requesttype_id ON requesttypeanalgroup (sys_requesttype_id, sys_analgroup);
