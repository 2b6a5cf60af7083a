\\ PARI/GP on the benchmark inputs written by bench_peer_write_inputs into the
\\ directory in the GP variable dir. Prints "name time_ms checksum" lines.
default(parisize, 2^28);
tm(f) = my(reps = 0, t0 = getabstime()); until(getabstime() - t0 >= 500, f(); reps++); (getabstime() - t0) / reps;
bits(v) = sum(i = 1, #v, my(f = factor(v[i])); sum(j = 1, #f~, #binary(f[j, 1])));
{
  foreach([100, 200], n,
    my(a = read(Str(dir, "/det", n, ".gp")));
    printf("det_ten_digit/%d %.3f %d\n", n, tm(() -> matdet(a)), matdet(a) % 1000000007));
  \\ Processor time (gettime) of one call each, as Google Benchmark's CPU column.
  my(a = read(Str(dir, "/small500.gp")), t, d, r);
  gettime(); d = matdet(a); t = gettime();
  printf("matdet_small/500 cpu %d ms, det mod 1e9+7 %d\n", t, d % 1000000007);
  gettime(); r = matrank(a); t = gettime();
  printf("matrank_small/500 cpu %d ms, rank %d\n", t, r);
  my(a = read(Str(dir, "/inv50.gp")));
  printf("inverse/50 %.3f\n", tm(() -> matsolve(a, matid(50))));
  foreach([40, 60], n,
    my(a = read(Str(dir, "/charpoly", n, ".gp")));
    printf("charpoly/%d %.3f %d\n", n, tm(() -> charpoly(a)), polcoef(charpoly(a), 0) % 1000000007));
  foreach([9, 15, 20], k,
    my(v = read(Str(dir, "/semiprimes", k, ".gp")));
    printf("semiprimes_%d_digits(20) %.3f %d\n", k, tm(() -> bits(v)), bits(v)));
}
quit;
