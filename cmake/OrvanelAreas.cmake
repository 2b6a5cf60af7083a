# Every engine area is a static library built from the .cpp files of its folder.
# The plug-in is one shared library over all areas; tests and benchmarks link the
# area they exercise (which pulls in what it depends on).

# orvanel_area(NAME [DEPS area...])
function(orvanel_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(orvanel_${name} STATIC ${srcs})
  target_include_directories(orvanel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/hov/include)
  target_link_libraries(orvanel_${name} PUBLIC orvanel_deps)
  foreach(dep IN LISTS A_DEPS)
    target_link_libraries(orvanel_${name} PUBLIC orvanel_${dep})
  endforeach()
endfunction()

# orvanel_area_tests(NAME [LIBS extra...]): one GoogleTest binary per area.
function(orvanel_area_tests name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE orvanel_${name} ${A_LIBS} GTest::gtest_main)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "ORVANEL_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# orvanel_area_bench(NAME): one Google Benchmark binary per area.
function(orvanel_area_bench name)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE orvanel_${name} benchmark::benchmark_main)
endfunction()
