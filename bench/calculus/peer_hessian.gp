\\ The Hessian of bench_differentiate.cpp in PARI/GP: milliseconds per Hessian.
vars = [a, b, c, d, e, f];
p = 0; cnt = 0;
for (i = 0, 8, for (j = 0, 8 - i, for (k = 0, 8 - i - j, for (l = 0, 8 - i - j - k, for (m = 0, 8 - i - j - k - l, \
  n = 8 - i - j - k - l - m; \
  if ((i + 2*j + 3*k + 5*l + 7*m + 11*n) % 7 == 0, \
    p += (1 + cnt % 13) * a^i * b^j * c^k * d^l * e^m * f^n; cnt++))))));
t = getabstime(); reps = 20;
for (r = 1, reps, H = matrix(6, 6, i, j, deriv(deriv(p, vars[i]), vars[j])));
printf("hessian of %d terms: %.2f ms\n", cnt, (getabstime() - t) / reps);
quit;
