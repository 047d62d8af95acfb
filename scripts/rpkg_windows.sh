#!/bin/bash
# Builds the R package's DLL as R on Windows (Rtools) would, with the
# MinGW-w64 GCC: configure.win with that compiler as R's C++20 compiler, then
# make with the src/Makevars it writes and the rules and flags of Rtools'
# Makeconf.  R.dll is stood in for by an import library of the R API symbols
# that the R entry's objects use.  Then checks that the DLL exports the
# package's registration routine and that no object except the FMA variant's
# contains an AVX or FMA instruction (those objects run on every processor).
#
#   scripts/rpkg_windows.sh WORKDIR
set -eu
cd "$(dirname "$0")/.."
work=$(mkdir -p "$1" && cd "$1" && pwd)
rm -rf "$work/pkg" "$work/R"
mkdir -p "$work/pkg" "$work/R/bin"
cp -r DESCRIPTION NAMESPACE configure configure.win configure.ucrt src inst "$work/pkg/"
rm -f "$work/pkg/src/Makevars" "$work/pkg/src"/*.o "$work/pkg/src"/*/*.o

# Rtools' C++20 compiler and flags, as "R CMD config" reports them.
cat > "$work/R/bin/R" <<'EOR'
#!/bin/sh
case "$1 $2 $3" in
  "CMD config CXX20") echo "x86_64-w64-mingw32-g++" ;;
  "CMD config CXX20STD") echo "-std=gnu++20" ;;
  "CMD config CXX20FLAGS") echo "-O2 -Wall -mfpmath=sse -msse2 -mstackrealign" ;;
  *) echo "unexpected: $*" >&2; exit 1 ;;
esac
EOR
chmod +x "$work/R/bin/R"

# Rtools' rules for a package DLL.
cat > "$work/Makeconf" <<'EOM'
CXX = x86_64-w64-mingw32-g++ -std=gnu++20
ALL_CPPFLAGS = -DNDEBUG $(PKG_CPPFLAGS) -I/usr/share/R/include
ALL_CXXFLAGS = $(PKG_CXXFLAGS) -O2 -Wall -mfpmath=sse -msse2 -mstackrealign
$(SHLIB): $(OBJECTS) libR.dll.a
	x86_64-w64-mingw32-g++ -shared -s -static-libgcc -o $@ $(OBJECTS) -L. -lR.dll
libR.dll.a: $(OBJECTS)
	(echo "LIBRARY R.dll"; echo "EXPORTS"; x86_64-w64-mingw32-nm -u r/entry.plain.o init.plain.o | \
	  sed -n -e 's/^ *U __imp_\([A-Z][A-Za-z_0-9]*\)$$/\1 DATA/p' -e 's/^ *U \([A-Z][A-Za-z_0-9]*\)$$/\1/p' | \
	  sort -u) > R.def
	x86_64-w64-mingw32-dlltool -d R.def -l $@
EOM

(cd "$work/pkg" && R_HOME="$work/R" sh ./configure.win)
make -C "$work/pkg/src" -f Makevars -f "$work/Makeconf" SHLIB=Velloran.dll -j"$(nproc 2>/dev/null || echo 2)"

dll=$work/pkg/src/Velloran.dll
x86_64-w64-mingw32-objdump -p "$dll" | grep -q "R_init_Velloran" || { echo "R_init_Velloran not exported"; exit 1; }
objects=$(cd "$work/pkg/src" && ls ./*.o ./*/*.o)
leaks=""
for o in $objects; do
  case $o in *.fma.o) continue ;; esac
  if x86_64-w64-mingw32-objdump -d "$work/pkg/src/$o" | grep -qE '%ymm|vfmadd|vfmsub|vfnmadd|\bv(mov|add|sub|mul|div)'; then
    leaks="$leaks $o"
  fi
done
x86_64-w64-mingw32-objdump -d "$work/pkg/src/exp/exp.fma.o" | grep -q vfmadd ||
  { echo "the FMA variant of exp has no FMA instruction"; exit 1; }
[ -z "$leaks" ] || { echo "AVX/FMA instructions outside the FMA variant:$leaks"; exit 1; }
echo "Velloran.dll linked from $(echo "$objects" | wc -l) objects; exports R_init_Velloran; AVX/FMA only in the .fma.o objects"
