#!/bin/bash
# Builds the R package's shared library as R would on another platform:
# `configure` (configure.win on Windows) with that platform's compiler as R's
# C++20 compiler, then make with the src/Makevars it writes and the rules and
# flags of that platform's Makeconf.
#   windows        Rtools: MinGW-w64 GCC; R.dll is stood in for by an import
#                  library of the R API symbols the R entry's objects use.
#                  Checks that the DLL exports R_init_Velloran and that no
#                  object but the FMA variant's has an AVX or FMA instruction.
#   aarch64-clang  Linux aarch64 with clang 14, which rejects -frounding-math
#                  for that target: configure must go on without it and
#                  compile one variant.
#
#   scripts/rpkg_cross.sh TARGET WORKDIR
set -eu
cd "$(dirname "$0")/.."
target=$1
work=$(mkdir -p "$2" && cd "$2" && pwd)
rm -rf "$work/pkg" "$work/R"
mkdir -p "$work/pkg" "$work/R/bin"
cp -r DESCRIPTION NAMESPACE configure configure.win configure.ucrt src inst "$work/pkg/"
rm -f "$work/pkg/src/Makevars" "$work/pkg/src"/*.o "$work/pkg/src"/*/*.o

case $target in
  windows)
    cxx="x86_64-w64-mingw32-g++"
    cxxflags="-O2 -Wall -mfpmath=sse -msse2 -mstackrealign"
    shlib=Velloran.dll
    configure=configure.win ;;
  aarch64-clang)
    cxx="clang++ --target=aarch64-linux-gnu"
    cxxflags="-g -O2 -Wall"
    shlib=Velloran.so
    configure=configure ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac

# "R CMD config" as R on that platform answers it.
cat > "$work/R/bin/R" <<EOR
#!/bin/sh
case "\$1 \$2 \$3" in
  "CMD config CXX20") echo "$cxx" ;;
  "CMD config CXX20STD") echo "-std=gnu++20" ;;
  "CMD config CXX20FLAGS") echo "$cxxflags" ;;
  *) echo "unexpected: \$*" >&2; exit 1 ;;
esac
EOR
chmod +x "$work/R/bin/R"

# That platform's rules for a package's shared library.
{
  echo "CXX = $cxx -std=gnu++20"
  echo 'ALL_CPPFLAGS = -DNDEBUG $(PKG_CPPFLAGS) -I/usr/share/R/include'
  echo "ALL_CXXFLAGS = \$(PKG_CXXFLAGS) -fPIC $cxxflags"
  if [ "$target" = windows ]; then
    cat <<'EOM'
$(SHLIB): $(OBJECTS) libR.dll.a
	x86_64-w64-mingw32-g++ -shared -s -static-libgcc -o $@ $(OBJECTS) -L. -lR.dll
libR.dll.a: $(OBJECTS)
	(echo "LIBRARY R.dll"; echo "EXPORTS"; x86_64-w64-mingw32-nm -u r/*.o init.plain.o | \
	  sed -n -e 's/^ *U __imp_\([A-Z][A-Za-z_0-9]*\)$$/\1 DATA/p' -e 's/^ *U \([A-Z][A-Za-z_0-9]*\)$$/\1/p' | \
	  sort -u) > R.def
	x86_64-w64-mingw32-dlltool -d R.def -l $@
EOM
  else
    echo '$(SHLIB): $(OBJECTS)'
    printf '\t$(CXX) -shared -fuse-ld=lld -o $@ $(OBJECTS) 2>/dev/null || $(CXX) -shared -o $@ $(OBJECTS)\n'
  fi
} > "$work/Makeconf"

(cd "$work/pkg" && R_HOME="$work/R" sh "./$configure")
make -C "$work/pkg/src" -f Makevars -f "$work/Makeconf" SHLIB=$shlib -j"$(nproc 2>/dev/null || echo 2)"
objects=$(cd "$work/pkg/src" && ls ./*.o ./*/*.o)

if [ "$target" = windows ]; then
  x86_64-w64-mingw32-objdump -p "$work/pkg/src/$shlib" | grep -q "R_init_Velloran" ||
    { echo "R_init_Velloran not exported"; exit 1; }
  leaks=""
  for o in $objects; do
    case $o in *.fma.o) continue ;; esac
    if x86_64-w64-mingw32-objdump -d "$work/pkg/src/$o" | grep -qE '%ymm|vfmadd|vfmsub|vfnmadd|\bv(mov|add|sub|mul|div)'; then
      leaks="$leaks $o"
    fi
  done
  x86_64-w64-mingw32-objdump -d "$work/pkg/src/trig/sin.fma.o" | grep -q vfmadd ||
    { echo "the FMA variant of sin has no FMA instruction"; exit 1; }
  [ -z "$leaks" ] || { echo "AVX/FMA instructions outside the FMA variant:$leaks"; exit 1; }
  echo "$shlib linked from $(echo "$objects" | wc -l) objects; exports R_init_Velloran; AVX/FMA only in the .fma.o objects"
else
  grep -q -- "-frounding-math" "$work/pkg/src/Makevars" && { echo "-frounding-math kept although clang rejects it"; exit 1; }
  echo "$objects" | grep -q '\.fma\.o$' && { echo "an FMA variant compiled for aarch64"; exit 1; }
  [ -f "$work/pkg/src/$shlib" ] || { echo "$shlib not linked"; exit 1; }
  echo "$shlib linked from $(echo "$objects" | wc -l) objects (one variant; configure went on without -frounding-math)"
fi
