\\ The Taylor expansions of bench_taylor.cpp in PARI/GP: microseconds per expansion.
bench(name, f, reps) = {
  my(t = getabstime());
  for (i = 1, reps, f());
  printf("%s %.1f us\n", name, 1000.0 * (getabstime() - t) / reps);
}
foreach([10, 20, 40], n, \
  bench(Str("exp(sin(x)) ", n), () -> exp(sin(x + O(x^(n + 1)))), 2000); \
  bench(Str("1/(1-x-x^2) ", n), () -> 1 / (1 - x - x^2 + O(x^(n + 1))), 2000); \
  bench(Str("tan(x) ", n), () -> tan(x + O(x^(n + 1))), 2000));
quit;
