* loading.prg: loading the library, from package/README.txt.
SET LIBRARY TO Codewren.fll ADDITIVE
? CODEWREN_VERSION()          && "@CODEWREN_VERSION@"
? CODEWREN_TEST()             && "Codewren is working correctly!"

* ... your work ...

RELEASE LIBRARY Codewren.fll
