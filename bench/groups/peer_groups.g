# The workloads of bench_groups.cpp in GAP: every group is built afresh from
# the same generators in each repetition, so no stored attribute is reused.
# Prints the mean time per call and the checksum of each workload.
MySym := n -> Group((1,2), PermList(Concatenation([2..n], [1])));
MyAlt := function(n) local g, i; g := [(1,2,3)]; for i in [4..n] do Add(g, (1,2)*(3,i)); od; return Group(g); end;
MyCyc := n -> Group(PermList(Concatenation([2..n], [1])));
MyDih := n -> Group(PermList(Concatenation([2..n], [1])), PermList(List([0..n-1], i -> ((n-i) mod n) + 1)));
MyProd := function() local gens, start, p; gens := []; start := 0;
  for p in [2, 3, 5, 7, 11, 13] do Add(gens, PermList(Concatenation([1..start], [start+2..start+p], [start+1], [start+p+1..41]))); start := start + p; od;
  return Group(gens); end;
Bench := function(name, reps, f) local t, r, i;
  t := Runtimes().user_time;
  for i in [1..reps] do r := f(); od;
  Print(name, ": ", Float((Runtimes().user_time - t) / reps), " ms checksum=", r, "\n");
end;
Bench("order S8", 2000, {} -> Size(MySym(8)));
Bench("order A8", 2000, {} -> Size(MyAlt(8)));
Bench("order C2xC3xC5xC7xC11xC13", 2000, {} -> Size(MyProd()));
Bench("order S30", 200, {} -> Size(MySym(30)));
Bench("order A100", 20, {} -> Size(MyAlt(100)));
for n in [4..7] do Bench(Concatenation("classes S", String(n)), 50, {} -> Length(ConjugacyClasses(MySym(n)))); od;
for n in [4..7] do Bench(Concatenation("character table S", String(n)), 20, {} -> Length(Irr(CharacterTable(MySym(n))))); od;
for n in [4..5] do Bench(Concatenation("all subgroups S", String(n)), 10, {} -> Length(AllSubgroups(MySym(n)))); od;
Bench("automorphisms S4", 20, {} -> Size(AutomorphismGroup(MySym(4))));
Bench("automorphisms S5", 20, {} -> Size(AutomorphismGroup(MySym(5))));
Bench("automorphisms D12", 20, {} -> Size(AutomorphismGroup(MyDih(12))));
Bench("automorphisms A6", 10, {} -> Size(AutomorphismGroup(MyAlt(6))));
Polya := function(G, n, c) return Sum(ConjugacyClasses(G), cl -> Size(cl) * c^Length(CycleLengths(Representative(cl), [1..n]))) / Size(G); end;
Bench("polya C6 3", 200, {} -> Polya(MyCyc(6), 6, 3));
Bench("polya D12 4", 200, {} -> Polya(MyDih(12), 12, 4));
Bench("polya S6 5", 100, {} -> Polya(MySym(6), 6, 5));
