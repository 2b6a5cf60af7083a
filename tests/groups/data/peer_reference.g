# Writes structure.txt, characters.txt, classical.txt and isomorphic.txt, the
# reference answers of the group tests. Run: gap -q -b peer_reference.g <<< 'QUIT;'
# (then put the two comment lines back at the top of each file). Tests never run it.
MySym := function(n) if n < 2 then return Group(()); fi; return Group((1,2), PermList(Concatenation([2..n],[1]))); end;
MyAlt := function(n) local g, i; if n <= 2 then return Group(()); fi; g := [(1,2,3)]; for i in [4..n] do Add(g, (1,2)*(3,i)); od; return Group(g); end;
MyCyc := function(n) if n <= 1 then return Group(()); fi; return Group(PermList(Concatenation([2..n],[1]))); end;
MyDih := function(n) return Group(PermList(Concatenation([2..n],[1])), PermList(List([0..n-1], i -> ((n-i) mod n) + 1))); end;
MyQ8 := Group((1,2,3,4)(5,6,7,8), (1,5,3,7)(2,8,4,6));
MyV4 := Group((1,2), (3,4));
groups := [ ["S3", MySym(3), 3], ["S4", MySym(4), 4], ["S5", MySym(5), 5], ["A4", MyAlt(4), 4], ["A5", MyAlt(5), 5], ["D4", MyDih(4), 4],
            ["D5", MyDih(5), 5], ["D6", MyDih(6), 6], ["C6", MyCyc(6), 6], ["C8", MyCyc(8), 8], ["Q8", MyQ8, 8], ["V4", MyV4, 4], ["S6", MySym(6), 6], ["A6", MyAlt(6), 6],
            ["D12", MyDih(12), 12], ["C12", MyCyc(12), 12] ];
out := OutputTextFile("structure.txt", false);
SetPrintFormattingStatus(out, false);
ords := l -> List(l, Size);
for e in groups do
  G := e[2]; nm := e[1]; n := e[3];
  AppendTo(out, nm, " | order | ", Size(G), "\n");
  AppendTo(out, nm, " | center | ", Size(Centre(G)), "\n");
  AppendTo(out, nm, " | commutator | ", Size(DerivedSubgroup(G)), "\n");
  AppendTo(out, nm, " | derived | ", ords(DerivedSeriesOfGroup(G)), "\n");
  AppendTo(out, nm, " | composition | ", ords(CompositionSeries(G)), "\n");
  AppendTo(out, nm, " | normal | ", SortedList(ords(NormalSubgroups(G))), "\n");
  AppendTo(out, nm, " | subgroups | ", SortedList(ords(AllSubgroups(G))), "\n");
  AppendTo(out, nm, " | classes | ", SortedList(List(ConjugacyClasses(G), Size)), "\n");
  AppendTo(out, nm, " | sylow | ", List(Set(Factors(Size(G))), p -> [p, Size(SylowSubgroup(G, p))]), "\n");
  AppendTo(out, nm, " | automorphisms | ", Size(AutomorphismGroup(G)), "\n");
  AppendTo(out, nm, " | flags | ", [IsAbelian(G), IsNilpotentGroup(G), IsSolvableGroup(G), IsSimpleGroup(G), IsTransitive(G, [1..n])], "\n");
  AppendTo(out, nm, " | orbits | ", Length(Orbits(G, [1..n])), "\n");
  AppendTo(out, nm, " | polya | ", List([0..4], c -> Sum(ConjugacyClasses(G), cl -> Size(cl) * c^Length(CycleLengths(Representative(cl), [1..n]))) / Size(G)), "\n");
od;
CloseStream(out);
out := OutputTextFile("characters.txt", false);
SetPrintFormattingStatus(out, false);
for e in [ ["S3", MySym(3)], ["S4", MySym(4)], ["D4", MyDih(4)], ["A4", MyAlt(4)], ["Q8", MyQ8], ["C6", MyCyc(6)],
           ["A5", MyAlt(5)], ["D5", MyDih(5)], ["C5", MyCyc(5)], ["S5", MySym(5)] ] do
  G := e[2]; nm := e[1]; ex := Exponent(G);
  irr := Irr(CharacterTable(G));
  AppendTo(out, "group ", nm, " ", ex, "\n");
  for g in AsList(G) do
    AppendTo(out, String(g), " |");
    for chi in irr do
      AppendTo(out, " ", JoinStringsWithSeparator(List(CoeffsCyc(g^chi, ex), String), ","));
    od;
    AppendTo(out, "\n");
  od;
od;
CloseStream(out);
out := OutputTextFile("classical.txt", false);
SetPrintFormattingStatus(out, false);
for n in [0..6] do for q in [2,3,4,5,7,8,9,16,25,27] do
  if n > 0 then AppendTo(out, "GL ", n, " ", q, " ", Size(GL(n,q)), "\n"); AppendTo(out, "SL ", n, " ", q, " ", Size(SL(n,q)), "\n"); fi;
  if n > 0 and n <= 4 then AppendTo(out, "Sp ", n, " ", q, " ", Size(Sp(2*n,q)), "\n"); AppendTo(out, "U ", n, " ", q, " ", Size(GU(n,q)), "\n"); fi;
  if n mod 2 = 1 then AppendTo(out, "O ", n, " ", q, " ", Size(GO(n,q)), "\n"); fi;
od; od;
CloseStream(out);
out := OutputTextFile("isomorphic.txt", false);
SetPrintFormattingStatus(out, false);
pairs := [ ["S3","D3"], ["A3","C3"], ["C4","V4"], ["S4","D12"], ["A4","D6"], ["C6","D3"], ["S2","C2"], ["S1","S0"], ["A2","C1"],
           ["Q8","D4"], ["Q8","C8"], ["D4","D4"], ["C2xC6","C12"], ["S5","A5"], ["D6","C2xS3"], ["D10","C2xD5"], ["S6","S6"], ["A5","A5"] ];
named := rec( S3 := MySym(3), D3 := MyDih(3), A3 := MyAlt(3), C3 := MyCyc(3), C4 := MyCyc(4), V4 := MyV4, S4 := MySym(4), D12 := MyDih(12),
              A4 := MyAlt(4), D6 := MyDih(6), C6 := MyCyc(6), S2 := MySym(2), C2 := MyCyc(2), S1 := Group(()), S0 := Group(()), A2 := Group(()), C1 := Group(()),
              Q8 := MyQ8, D4 := MyDih(4), C8 := MyCyc(8), C2xC6 := Group((1,2),(3,4,5,6,7,8)), C12 := MyCyc(12), S5 := MySym(5), A5 := MyAlt(5),
              C2xS3 := Group((1,2),(3,4),(3,4,5)), D10 := MyDih(10), C2xD5 := Group((1,2),(3,4,5,6,7),(4,7)(5,6)), S6 := MySym(6) );
for p in pairs do
  AppendTo(out, p[1], " ", p[2], " ", IsomorphismGroups(named.(p[1]), named.(p[2])) <> fail, "\n");
od;
CloseStream(out);
