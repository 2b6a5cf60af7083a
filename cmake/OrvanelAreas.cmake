# Precompiled headers: the standard library, GMP and MPFR (and GoogleTest or Google
# Benchmark) are most of what every translation unit parses. Only system headers
# go in, so that the compiler-cache key of the header set is the same in every
# clone. The first target of each kind (engine, test, bench) compiles the set;
# the others reuse it, as they share its compile options.
set(ORVANEL_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdlib>
    <functional> <map> <memory> <mutex> <numeric> <optional> <random> <set> <sstream> <string>
    <string_view> <unordered_map> <utility> <vector> <gmpxx.h> <mpfr.h>)

# orvanel_precompile(TARGET KIND): gives TARGET the precompiled header set of KIND.
function(orvanel_precompile target kind)
  if(NOT ORVANEL_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY ORVANEL_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
    return()
  endif()
  set(headers ${ORVANEL_PCH_HEADERS})
  if(kind STREQUAL "test")
    list(APPEND headers <gtest/gtest.h>)
  elseif(kind STREQUAL "bench")
    list(APPEND headers <benchmark/benchmark.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  set_property(GLOBAL PROPERTY ORVANEL_PCH_OWNER_${kind} ${target})
endfunction()

# Unity builds: the sources of a target are compiled in batches, each batch one
# translation unit, so that the project headers and the templates they instantiate
# are parsed and compiled once per batch instead of once per file. A file that
# must stay alone sets SKIP_UNITY_BUILD_INCLUSION.
# Files compiled alone: their file-local names (helpers of the same name in anonymous
# namespaces, using-directives at file scope) clash with another file of their batch.
set(ORVANEL_UNITY_ALONE
    bench/commalg/bench_resolution.cpp
    bench/factor/bench_multivariate.cpp
    bench/integrate/bench_integrate.cpp
    bench/integrate/bench_rule_families.cpp
    bench/poly/bench_resultant.cpp
    bench/simplify/bench_expand.cpp
    src/bindings/elliptic_commands.cpp
    src/bindings/ode_numeric_commands.cpp
    src/calculus/limit_growth.cpp
    src/calculus/limit_infinity.cpp
    src/calculus/limit_quotient.cpp
    src/calculus/limit_values.cpp
    src/calculus/limit_zero.cpp
    src/commalg/local_standard_basis.cpp
    src/commalg/prime_components.cpp
    src/commalg/radical.cpp
    src/elliptic/isogeny.cpp
    src/elliptic/reduction.cpp
    src/factor/evaluation_search.cpp
    src/factor/factor_poly.cpp
    src/factor/galois.cpp
    src/groebner/fglm_modp.cpp
    src/integrate/known_integrals_moments.cpp
    src/integrate/quadratic_radicals.cpp
    src/integrate/rules_exp_erf.cpp
    src/kernel/printer_infix.cpp
    src/kernel/printer_latex.cpp
    src/kernel/rational_text.cpp
    src/ode/fourier_transform.cpp
    src/ode/inverse_laplace_transform.cpp
    src/ode/laplace_transform.cpp
    src/ode/ode_characteristic_roots.cpp
    src/ode/transform_support.cpp
    src/simplify/eval_double.cpp
    src/simplify/simplify_rules_trig.cpp
    src/solve/linear_system.cpp
    src/solve/numeric_roots.cpp
    src/solve/polynomial_system.cpp
    src/solve/root_finders.cpp
    src/solve/symbolic_eigenvalues.cpp
    tests/commalg/test_ideal.cpp
    tests/commalg/test_modules.cpp
    tests/elliptic/test_saturation.cpp
    tests/factor/test_partial_fractions.cpp
    tests/groebner/test_groebner_q.cpp
    tests/groebner/test_reduction.cpp
    tests/groups/test_orbit_counting.cpp
    tests/groups/test_permutation.cpp
    tests/groups/test_permutation_group.cpp
    tests/integrate/test_rational_integration.cpp
    tests/integrate/test_rules_trig_special.cpp
    tests/kernel/test_expr.cpp
    tests/kernel/test_printers.cpp
    tests/kernel/test_rational.cpp
    tests/kernel/test_thread_pool.cpp
    tests/linalg/test_poly_matrix.cpp
    tests/numtheory/test_maximal_order.cpp
    tests/numtheory/test_units.cpp
    tests/poly/test_conversion.cpp
    tests/poly/test_modular_gcd.cpp
    tests/poly/test_multivariate_gcd.cpp
    tests/poly/test_poly_gcd.cpp
    tests/poly/test_resultant.cpp
    tests/simplify/test_eval_bigfloat.cpp
    tests/solve/test_polynomial_system.cpp)

# orvanel_unity(TARGET BATCH): compiles TARGET's sources in batches of BATCH files.
function(orvanel_unity target batch)
  if(NOT ORVANEL_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch}
                        UNITY_BUILD_MODE BATCH)
  get_target_property(srcs ${target} SOURCES)
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(rel IN_LIST ORVANEL_UNITY_ALONE)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Every engine area is a static library built from the .cpp files of its folder.
# Some areas call each other in both directions (the context replays its log
# through the matrix language, conversions return rational functions, ...), so
# they are linked as one group that the linker rescans: `orvanel_engine`. The plug-in, the tests and the benchmarks link it.

# orvanel_area(NAME): the static library orvanel_NAME from src/NAME/*.cpp.
function(orvanel_area name)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(orvanel_${name} STATIC ${srcs})
  target_include_directories(orvanel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/hov/include)
  target_link_libraries(orvanel_${name} PUBLIC orvanel_deps)
  orvanel_precompile(orvanel_${name} engine)
  orvanel_unity(orvanel_${name} ${ORVANEL_UNITY_BATCH})
endfunction()

# orvanel_area_tests(NAME): one GoogleTest binary per area, from tests/NAME/*.cpp.
function(orvanel_area_tests name)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE orvanel_engine GTest::gtest_main)
  orvanel_precompile(test_${name} test)
  orvanel_unity(test_${name} ${ORVANEL_UNITY_BATCH})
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
  target_link_libraries(bench_${name} PRIVATE orvanel_engine benchmark::benchmark_main)
  orvanel_precompile(bench_${name} bench)
  orvanel_unity(bench_${name} ${ORVANEL_UNITY_BATCH})
endfunction()
