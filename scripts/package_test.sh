#!/usr/bin/env bash
# Builds the Debian package in a scratch build folder and checks it without
# installing it on this machine: its list of files (dpkg-deb -c), its fields
# (dpkg-deb -f), and what it holds once unpacked into a scratch root
# (dpkg-deb -x): both programs run, the manual pages format without a
# warning and show with man -l, bash loads the completion; and lintian
# finds neither an error nor a warning in it.
#
#   scripts/package_test.sh            (BUILD_DIR: the folder, build-package)
#
# Needs cpack (CMake) and dpkg-deb; dpkg-shlibdeps (dpkg-dev) finds the
# package's dependencies, groff and man-db show the pages, lintian checks
# the package. What is missing skips the stage, saying so (under CI it
# fails).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-package}

fail() {
  echo "package: FAILED - $*" >&2
  exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps groff man bash lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    [ -n "${CI:-}" ] && fail "$tool not found"
    echo "package: SKIPPED - $tool not found"
    exit 0
  fi
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVX_BUILD_TESTS=OFF -DKVX_BUILD_BENCH=OFF \
  -DKVX_SANITIZE=OFF -DKVX_FUZZ=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/korvandelix_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || {
  cat "$build/cpack.log" >&2
  fail "cpack -G DEB"
}
debs=("$build"/korvandelix_*.deb)
[ -f "${debs[0]}" ] || fail "cpack wrote no .deb"
deb=${debs[0]}
version=$(sed -n 's/^project(korvandelix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# The files, under /usr.
contents=$(dpkg-deb -c "$deb")
for path in usr/bin/korvandelix usr/bin/korvanplot usr/share/man/man1/korvandelix.1.gz \
  usr/share/man/man1/korvanplot.1.gz usr/share/bash-completion/completions/korvanplot \
  usr/share/bash-completion/completions/korvandelix usr/share/doc/korvandelix/copyright \
  usr/share/doc/korvandelix/changelog.gz; do
  grep -q " \./$path\$" <<<"$contents" || fail "$deb lacks /$path"
done

# The fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvandelix ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
grep -q "stereonet" <<<"$(field Description)" || fail "Description: $(field Description)"
# Every format korvanplot writes is named: the description is not of SVG alone.
grep -q "SVG, PDF or PNG" <<<"$(field Description)" || fail "Description: $(field Description)"
depends=$(field Depends)
for library in libc6 libstdc++6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# Unpacked into a scratch root: what a user gets.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
[ "$("$bin/korvanplot" --version)" = "korvanplot (korvandelix) $version" ] ||
  fail "korvanplot --version: $("$bin/korvanplot" --version)"
"$bin/korvanplot" examples/field_export.csv -o "$root/field.svg" || fail "korvanplot on a table"
grep -q 'class="line"' "$root/field.svg" || fail "no line markers in the picture"
screen=$(printf '\n1\nexamples/korvan_in.txt\n1\n2\n' | "$bin/korvandelix") ||
  fail "korvandelix ended with status $?"
grep -q "Converted     4 DATA" <<<"$screen" || fail "korvandelix did not convert the example"
[ "$("$bin/korvandelix" --version)" = "korvandelix $version" ] ||
  fail "korvandelix --version: $("$bin/korvandelix" --version)"
"$bin/korvandelix" --alphanumerical examples/korvan_in.txt -o "$root/batch.txt" 2>/dev/null ||
  fail "korvandelix's batch run ended with status $?"
[ "$(wc -l < "$root/batch.txt")" = 7 ] && tail -1 "$root/batch.txt" |
  grep -q "error: 1st direction should be E,W,N,S$" ||
  fail "korvandelix's batch run wrote: $(cat "$root/batch.txt")"
for page in korvandelix korvanplot; do
  file=$root/usr/share/man/man1/$page.1.gz
  gzip -t "$file" 2>/dev/null || fail "$page.1.gz is not a whole gzip file"
  warnings=$(gzip -dc "$file" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff on $page.1: $warnings"
  [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
  MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^NAME" || fail "man -l $page.1 shows no NAME"
done
for program in korvanplot korvandelix; do
  bash --norc -c "source '$root/usr/share/bash-completion/completions/$program' &&
    complete -p $program" >/dev/null || fail "bash does not load the completion of $program"
done
# The changelog's entry is of this version.
changelog=$(gzip -dc "$root/usr/share/doc/korvandelix/changelog.gz") || fail "changelog.gz"
[ "$(head -1 <<<"$changelog")" = "korvandelix ($version) unstable; urgency=medium" ] ||
  fail "changelog: $(head -1 <<<"$changelog")"

# lintian: no error and no warning (its notes for information are shown).
lint=$(lintian --fail-on error,warning "$deb" 2>/dev/null) || fail "lintian: $lint"
[ -z "$lint" ] || echo "$lint"

echo "package: $deb ($(du -k "$deb" | cut -f1) KiB): files, fields (Depends: $depends)," \
  "programs, pages, completions, changelog and lintian checked"
