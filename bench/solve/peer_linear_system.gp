\\ The systems of bench_linear_system, solved by matsolve; prints the processor time and the
\\ bit length of the first unknown's denominator.
lcg(s) = (s * 6364136223846793005 + 1442695040888963407) % 2^64;
run(n, seed) = {
  my(s = seed, A = matrix(n, n), b = vector(n)~, v);
  for (i = 1, n,
    for (k = 1, n, s = lcg(s); A[i, k] = (s >> 32) % 19 - 9);
    s = lcg(s); b[i] = (s >> 32) % 19 - 9);
  my(t = getabstime(), x = matsolve(A, b));
  printf("matsolve %d: %d ms denominator_bits=%d\n", n, getabstime() - t, #binary(denominator(x[1])));
}
default(parisizemax, 2000000000);
default(threadsizemax, 2000000000);
run(100, 7);
run(500, 7);
