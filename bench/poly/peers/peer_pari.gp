\\ The polynomial benchmarks of bench_poly on PARI/GP, for run_peers.sh: reads
\\ the inputs written by peer_flint --gp and prints "pari <case> <ms> <check>".
\\ Median over reps of the time per call of inner calls.
median(f, reps) = my(t = vector(reps), t0); for (r = 1, reps, t0 = getabstime(); f(); t[r] = getabstime() - t0); vecsort(t)[reps \ 2 + 1];
time_per(f, reps, inner) = 1. * median(() -> for (i = 1, inner, f()), reps) / inner;
P = dense_a * dense_b;
printf("pari dense_product/1000 %.3f %d\n", time_per(() -> dense_a * dense_b, 5, 50), poldegree(P) + 1);
printf("pari dense_exact_division/1000 %.3f %d\n", time_per(() -> P \ dense_b, 5, 10), poldegree(P \ dense_b));
{
  foreach([[200, 100, gcd_200_100], [200, 300, gcd_200_300], [500, 200, gcd_500_200],
           [1000, 100, gcd_1000_100], [1000, 300, gcd_1000_300]], c,
    my(in = c[3]);
    printf("pari gcd/%d/%d %.3f %d\n", c[1], c[2], time_per(() -> gcd(in[1], in[2]), 5, 5), poldegree(gcd(in[1], in[2]))));
}
quit;
