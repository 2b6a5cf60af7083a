\\ The degree-10 inputs of bench_solve, solved by polroots; prints the time and the root count.
lcg(s) = (s * 6364136223846793005 + 1442695040888963407) % 2^64;
{
  my(s = 2, P = vector(50), n = 10);
  for (i = 1, 50,
    my(c = vector(n + 1));
    for (k = 0, n, s = lcg(s); my(v = (s >> 32) % 41 - 20); if (k == n && v == 0, v = 1); c[k + 1] = v);
    P[i] = sum(k = 0, n, c[k + 1] * x^k));
  my(t = getabstime(), r = 0);
  for (rep = 1, 20, r = 0; for (i = 1, 50, r += #polroots(P[i])));
  printf("numeric degree ten (polroots, 38 digits): %.1f ms roots=%d\n", (getabstime() - t) / 20.0, r);
  default(realprecision, 19);
  t = getabstime();
  for (rep = 1, 20, r = 0; for (i = 1, 50, r += #polroots(P[i])));
  printf("numeric degree ten (polroots, 19 digits): %.1f ms roots=%d\n", (getabstime() - t) / 20.0, r);
}
\\ The long polynomials of BM_RealRootsOfLongPolynomials (seed 7001), by polrootsreal.
{
  foreach([300, 1000], n,
    my(s = 7001, c = vector(n + 1));
    c[1] = 1;
    for (k = 2, n + 1, s = lcg(s); c[k] = (s >> 33) % 19 - 9);
    my(P = sum(k = 0, n, c[k + 1] * x^(n - k)), t = getabstime(), r);
    for (rep = 1, 5, r = polrootsreal(P));
    printf("real roots of degree %d (polrootsreal): %.1f ms real=%d\n", n, (getabstime() - t) / 5.0, #r));
}
