\\ The inputs of bench_factor and bench_multivariate, factored by the peer; prints
\\ the milliseconds of each workload and the number of factors as a checksum.
\\ Run from the repository root: gp -q bench/factor/peer_factor.gp
default(parisizemax, 2000000000);
time(name, f, reps) = {
  my(t = getabstime(), n = 0);
  for (i = 1, reps, n = f());
  printf("%-40s %10.3f ms  factors=%d\n", name, (getabstime() - t) / reps, n);
}
nfactors(F) = vecsum(F[, 2]~);
\\ Swinnerton-Dyer polynomial of the square roots of the entries of v.
sd(v) = my(p = x); for (i = 1, #v, p = polresultant(subst(p, x, x - y), y^2 - v[i], y)); p;
{
  my(lines = readstr("bench/factor/data/products_of_two.txt"), polys = []);
  for (i = 1, #lines, if (#lines[i] && Vec(lines[i])[1] != "#", polys = concat(polys, [eval(lines[i])])));
  time("ProductsOfTwo", () -> sum(i = 1, #polys, #factor(polys[i])~), 5);
  foreach([120, 127, 150, 180, 210, 240, 360], n,
    time(Str("Binomials/", n), () -> #factor(x^n - 1)~ + #factor(x^n + 1)~, 20));
  foreach([60, 120], n, time(Str("ShiftedBinomial/", n), () -> #factor((x + 1)^n + 1)~, 5));
  my(s16 = sd([2, 3, 5, 7]), s32 = sd([2, 3, 5, 7, 11]));
  time("SwinnertonDyerProduct/16", () -> #factor(s16 * subst(s16, x, x + 1))~, 20);
  time("SwinnertonDyerProduct/32", () -> #factor(s32 * subst(s32, x, x + 1))~, 5);
  my(mv = [x^6 - y^6, (x + y + 1)^3*(x - y), (x^2 + x*y + y + 1)*(x^3 - 2*y^2 + x*y - 3),
           (3*x*y^2 - y + 1)*(2*x^2 + x*y - 5)*(x - y^3 + 4), x^4*y^4 - 1,
           (x + 2*y - z + 1)*(3*x - y + 2*z - 4), (x + y + z)^2*(x^2 - y*z + 2*z^2),
           (4*x-5*y+5*z+4)*(3*x-5*y+7*z+6)*(2*x-2*y+4*z+7)*(2*x+3*y+7*z-2)*(3*x+6*y+5*z)^2,
           108*(x^2+4)*(7*x*y^2+3*y*z^2-4*z)*(x*y-2)^2*(-x+2*z)^3*(7*x+3*z)^3,
           (5*z*x + (-5*y - 3))*((4*y + (-2*z - 4))*x^2 + 3*z*x - 3)*((-5*y + 2*z^2)*x + (-5*z*y^2 - 3*z^2*y - 4))*(3*x + (7*z*y + 1))*(3*x + (7*z*y + 1)),
           (-y*x^2 + (y^2 - 6*y + 3))*((2*y - 4)*x + (y^2 + 3))*(-2*x^2 - 3*y*x + 5)*(2*x + (6*y - 5))*((4*y + 5)*x + (-5*y - 3))*(7*x^2 - 7*y*x - 6*y)*(x + (7*y + 4))*(-y*x^2 + (y^2 - 6*y + 3)),
           ((-3*y + (-7*z - 1)))*(5*z*x^2 + (-5*y^2 - 3))*((z - 4)*x)*(5*z*x + ((-4*z^2 - 5*z)*y + 3))*(-2*y*x + (-y + 2))*(5*z*x + ((-4*z^2 - 5*z)*y + 3))*((z - 4)*x),
           (6*x^2 + y*x + (-5*y - 4))*(-5*y*x^2 + 8*x - 5)*(-x^2 - 3*x + (6*y + 1))*(-7*x^2 + y*x + (-7*y^2 + 3))*(3*y*x^2 + 2*y*x + (-y + 2))*(-3*x^2 + (-3*y - 3))*(3*y*x^2 + 2*y*x + (-y + 2))*(-x^2 - 3*x + (6*y + 1))]);
  for (i = 1, #mv, my(f = mv[i]); time(Str("FactorMultivariate/", i - 1), () -> nfactors(factor(f)), 5));
}
