# GoogleTest from Debian's source package, built with the cross compiler.
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(t gtest gtest_main gmock gmock_main)
  if(TARGET ${t})
    target_compile_options(${t} PRIVATE -w)
  endif()
endforeach()

# The wine prefix of this build tree; the wrapper creates it on first use.
set(WINE_TEST_PREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE INTERNAL "")
# The test certificate authority of this build tree, made now when it is
# missing; the wrapper makes the prefix trust it, the test servers show
# certificates it signed.
set(WINE_TEST_TLS_DIR ${CMAKE_BINARY_DIR}/testenv/tls CACHE INTERNAL "")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/testenv/tls/test-ca ${WINE_TEST_TLS_DIR}
                RESULT_VARIABLE test_ca_result)
if(NOT test_ca_result EQUAL 0)
  message(FATAL_ERROR "tools/testenv/tls/test-ca failed (is openssl installed?)")
endif()

# add_wine_test(NAME name SOURCES ... [LIBS ...] [TIMEOUT seconds] [ENV VAR=VALUE ...]
#               [WRAPPER host-command ...] [LOCKS resource ...])
# One test program per module; CTest runs it under wine. A failing assertion,
# a crash and a hang (TIMEOUT) each fail the test. WRAPPER names a host-side
# command (such as a test server script) that runs the wine command line given
# after it and passes on its exit code. LOCKS names what the program shares
# with others beyond its own folders (every test program runs in the one wine
# prefix of the build tree, so a registry key is shared): CTest never runs two
# programs that lock the same resource at once.
function(add_wine_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV;WRAPPER;LOCKS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} gmock gtest_main)
  if(T_WRAPPER)
    add_test(NAME ${T_NAME}
             COMMAND ${T_WRAPPER} ${PROJECT_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:${T_NAME}> --gtest_color=no
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "WINEPREFIX=${WINE_TEST_PREFIX};SERVORA_TLS_DIR=${WINE_TEST_TLS_DIR};${T_ENV}")
  if(T_LOCKS)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
endfunction()
