-- Creates the asset database: 8-bit text in the ANSI code page the programs
-- write, and the C locale, so that only the citext columns fold letter case.
-- It runs in master and on its own, since CREATE DATABASE runs in no
-- transaction. An existing database of the name makes it fail and stays as
-- it is.
CREATE DATABASE Vexam WITH TEMPLATE template0 ENCODING 'WIN1252' LC_COLLATE 'C' LC_CTYPE 'C'
