# Shared test environment: the private ODBC configuration that 32-bit wine's
# odbc32 hands to the host unixODBC, and the helper library of the tests.
# Include it from any module that needs either; it defines everything once.
include_guard(GLOBAL)

set(TESTENV_DIR ${CMAKE_BINARY_DIR}/testenv CACHE INTERNAL "")
set(TESTENV_ODBC_DIR ${TESTENV_DIR}/odbc CACHE INTERNAL "")
set(TESTENV_I386_ODBC /usr/lib/i386-linux-gnu/odbc)

# The drivers are Linux libraries; unixODBC loads them by these names. "SQL
# Server" is the PostgreSQL ANSI driver standing in for the SQL Server client.
file(WRITE ${TESTENV_ODBC_DIR}/odbcinst.ini
"[ODBC]
Trace=No

[SQLite3 ODBC Driver]
Description=SQLite 3 (32-bit)
Driver=${TESTENV_I386_ODBC}/libsqlite3odbc.so

[PostgreSQL ANSI]
Description=PostgreSQL ANSI (32-bit)
Driver=${TESTENV_I386_ODBC}/psqlodbca.so

[SQL Server]
Description=PostgreSQL ANSI (32-bit) in the SQL Server role
Driver=${TESTENV_I386_ODBC}/psqlodbca.so
")
# Data sources are added at run time by the tests that need one (a test
# server's port is known only then); they write their own copy and point
# ODBCINI at it.
if(NOT EXISTS ${TESTENV_ODBC_DIR}/odbc.ini)
  file(WRITE ${TESTENV_ODBC_DIR}/odbc.ini "")
endif()
# The same settings for shell scripts (tools/run-agent): source this file.
file(WRITE ${TESTENV_ODBC_DIR}/env.sh
"export ODBCSYSINI='${TESTENV_ODBC_DIR}'\nexport ODBCINI='${TESTENV_ODBC_DIR}/odbc.ini'\n")

# ENV entries for add_wine_test.
set(TESTENV_ODBC_ENV "ODBCSYSINI=${TESTENV_ODBC_DIR}" "ODBCINI=${TESTENV_ODBC_DIR}/odbc.ini" CACHE INTERNAL "")

add_library(testenv STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TestFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostPaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoopbackPort.cpp)
target_include_directories(testenv PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(testenv PUBLIC platform_win ws2_32)


# The asset database's script folder (db/vexam): tests build their asset
# databases from it with testenv_vexam, which finds it through
# VEXAM_SCRIPT_FOLDER (TESTENV_VEXAM_ENV). VEXAM_INSTALL_SQL_ARGS are the
# test server's --sql arguments for the files that INSTALL.VXB runs in
# database Vexam, in its order: the current layout, for
#   WRAPPER .../pg-server run ${VEXAM_INSTALL_SQL_ARGS} --
set(VEXAM_SCRIPT_FOLDER ${PROJECT_SOURCE_DIR}/db/vexam CACHE INTERNAL "")
set(TESTENV_VEXAM_ENV "VEXAM_SCRIPT_FOLDER=${VEXAM_SCRIPT_FOLDER}" CACHE INTERNAL "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VEXAM_SCRIPT_FOLDER}/INSTALL.VXB)
file(STRINGS ${VEXAM_SCRIPT_FOLDER}/INSTALL.VXB vexam_install_lines)
set(vexam_install_args)
foreach(line IN LISTS vexam_install_lines)
  string(STRIP "${line}" line)
  if(line MATCHES "^[Ee][Xx][Ee][Cc][Ff][Ii][Ll][Ee],[Vv][Ee][Xx][Aa][Mm],(.+)$")
    list(APPEND vexam_install_args --sql ${VEXAM_SCRIPT_FOLDER}/${CMAKE_MATCH_1})
  elseif(line MATCHES "^[Ii][Nn][Ss][Tt][Aa][Ll][Ll][Ss][Pp],([Vv][Ee][Xx][Aa][Mm]),(.+)$")
    list(APPEND vexam_install_args --sql ${VEXAM_SCRIPT_FOLDER}/${CMAKE_MATCH_1}_${CMAKE_MATCH_2}.sql)
  endif()
endforeach()
set(VEXAM_INSTALL_SQL_ARGS ${vexam_install_args} CACHE INTERNAL "")

add_library(testenv_vexam STATIC ${CMAKE_CURRENT_LIST_DIR}/VexamDatabase.cpp)
target_link_libraries(testenv_vexam PUBLIC testenv platform_odbc)
