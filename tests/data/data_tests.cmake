# Tests of the shipped position files and of their builder.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  message(STATUS "data tests skipped: GoogleTest not found")
  return()
endif()
include(GoogleTest)

# The shipped files through the program's own reader (no Swiss Ephemeris).
add_executable(data_files_test ${CMAKE_CURRENT_LIST_DIR}/data_files_test.cpp)
target_link_libraries(data_files_test PRIVATE orvane_core GTest::gtest GTest::gtest_main)
target_compile_definitions(data_files_test PRIVATE ORVANE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
gtest_discover_tests(data_files_test DISCOVERY_TIMEOUT 60)

# The builder, and the shipped files against their sources.
if(TARGET orvane_mkxyz_lib)
  add_executable(mkxyz_test ${CMAKE_CURRENT_LIST_DIR}/mkxyz_test.cpp)
  target_link_libraries(mkxyz_test PRIVATE orvane_mkxyz_lib GTest::gtest GTest::gtest_main)
  target_compile_definitions(mkxyz_test PRIVATE
    ORVANE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    ORVANE_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}"
    ORVANE_MKXYZ_ELEMENTS="${PROJECT_SOURCE_DIR}/tools/orvane-mkxyz/satellite-elements.tsv")
  gtest_discover_tests(mkxyz_test DISCOVERY_TIMEOUT 60)
  # The builder's options, inputs and safe writing.
  add_executable(mkxyz_inputs_test ${CMAKE_CURRENT_LIST_DIR}/mkxyz_inputs_test.cpp)
  target_link_libraries(mkxyz_inputs_test PRIVATE orvane_mkxyz_lib GTest::gtest GTest::gtest_main)
  target_compile_definitions(mkxyz_inputs_test PRIVATE
    ORVANE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    ORVANE_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}"
    ORVANE_MKXYZ_ELEMENTS="${PROJECT_SOURCE_DIR}/tools/orvane-mkxyz/satellite-elements.tsv")
  gtest_discover_tests(mkxyz_inputs_test DISCOVERY_TIMEOUT 60)
  # The orbit fit on small cases (the fit of the shipped files is the rebuild's).
  add_executable(orbit_fit_test ${CMAKE_CURRENT_LIST_DIR}/orbit_fit_test.cpp)
  target_link_libraries(orbit_fit_test PRIVATE orvane_mkxyz_lib erfa GTest::gtest GTest::gtest_main)
  target_compile_definitions(orbit_fit_test PRIVATE
    ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVANE_MKXYZ_ELEMENTS="${PROJECT_SOURCE_DIR}/tools/orvane-mkxyz/satellite-elements.tsv")
  gtest_discover_tests(orbit_fit_test DISCOVERY_TIMEOUT 60)
  # The uncertainty files' nodes against finite differences of the integration.
  add_executable(orbit_sigma_test ${CMAKE_CURRENT_LIST_DIR}/orbit_sigma_test.cpp)
  target_link_libraries(orbit_sigma_test PRIVATE orvane_mkxyz_lib GTest::gtest GTest::gtest_main)
  target_compile_definitions(orbit_sigma_test PRIVATE
    ORVANE_MKXYZ_ELEMENTS="${PROJECT_SOURCE_DIR}/tools/orvane-mkxyz/satellite-elements.tsv")
  gtest_discover_tests(orbit_sigma_test DISCOVERY_TIMEOUT 60)
  # The fit from a prior with a full covariance (orvane-fit's).
  add_executable(refit_test ${CMAKE_CURRENT_LIST_DIR}/refit_test.cpp)
  target_link_libraries(refit_test PRIVATE orvane_mkxyz_lib GTest::gtest GTest::gtest_main)
  target_compile_definitions(refit_test PRIVATE
    ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVANE_MKXYZ_ELEMENTS="${PROJECT_SOURCE_DIR}/tools/orvane-mkxyz/satellite-elements.tsv")
  gtest_discover_tests(refit_test DISCOVERY_TIMEOUT 60)
  if(TARGET orvane_fit_lib)
    # orvane-fit's prior and the uncertainty files it writes.
    add_executable(refit_sigma_test ${CMAKE_CURRENT_LIST_DIR}/refit_sigma_test.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/agreeing_observations.cpp)
    target_link_libraries(refit_sigma_test PRIVATE orvane_fit_lib erfa GTest::gtest GTest::gtest_main)
    target_compile_definitions(refit_sigma_test PRIVATE
      ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      ORVANE_TEST_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}"
      ORVANE_MKXYZ_ELEMENTS="${PROJECT_SOURCE_DIR}/tools/orvane-mkxyz/satellite-elements.tsv")
    gtest_discover_tests(refit_sigma_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900)
  endif()
  if(TARGET orvane-fit)
    add_test(NAME fit_cli
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fit_cli.sh $<TARGET_FILE:orvane-fit> $<TARGET_FILE:orvane-oc>
              $<TARGET_FILE:orvane-table> ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/fit-cli)
    set_tests_properties(fit_cli PROPERTIES TIMEOUT 900)
  endif()
  # The program itself on bad options and bad inputs.
  add_test(NAME mkxyz_cli
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/mkxyz_cli.sh $<TARGET_FILE:orvane-mkxyz> ${PROJECT_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/mkxyz-cli)
else()
  message(STATUS "builder tests skipped: orvane-mkxyz is not built")
endif()

# orvane-table on the shipped files: every satellite at the default instant and
# at the first and last dates the program accepts.
if(TARGET orvane-table)
  foreach(sat J6 J7 J8 J9 J10 J11 J12 J13)
    foreach(when "default" "01/01/1900 00:00:00.00" "01/07/2048 00:00:00.00")
      if(when STREQUAL "default")
        set(_args)
        set(_tag default)
      else()
        set(_args --start "${when}")
        string(SUBSTRING "${when}" 6 4 _tag)
      endif()
      add_test(NAME data_table_${sat}_${_tag}
               COMMAND orvane-table --data ${PROJECT_SOURCE_DIR}/data --satellite ${sat} --csv ${_args})
      # One CSV row after the heading, with finite numbers, and no stop.
      set_tests_properties(data_table_${sat}_${_tag} PROPERTIES
        PASS_REGULAR_EXPRESSION "\n[0-9/]+,[0-9:.]+,[0-9.]+,[0-9.]+,-?[0-9.]+,0\\.[0-9]+,[4-6]\\.[0-9]+"
        FAIL_REGULAR_EXPRESSION "stop|nan|inf")
    endforeach()
  endforeach()
endif()

# The rebuild's sameness, as docs/position-files.md and data/README.md state it: JUPITER.XYZ
# made again (a minute) is the shipped file, or places within 0.13 uas of it.
if(TARGET orvane-mkxyz AND TARGET orvane-table)
  add_test(NAME data_rebuild_identity
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/rebuild_identity.sh $<TARGET_FILE:orvane-mkxyz> $<TARGET_FILE:orvane-table>
            ${PROJECT_SOURCE_DIR}/data ${CMAKE_CURRENT_BINARY_DIR}/rebuild-identity)
  set_tests_properties(data_rebuild_identity PROPERTIES TIMEOUT 600 PROCESSORS 2)
endif()
