-- From 5.10 to 5.12: the version, raised only when it is lower.
UPDATE VERSION SET _MAJOR = 5, _MINOR = 12 WHERE _MAJOR * 100 + _MINOR < 512;
